#pragma once
// The right of each group for each command (_GrupXActiuneXDrept) and the
// membership of each user in a group at a location (_GrupXUtilizator):
// lists keyed by several columns, whose rows are found again by the keys
// they were read with, so any key may be changed in place.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOGrupXActiune : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // Reopens the dictionary's lists its lookups read.
    Q_INVOKABLE void BOManagerInitializeDictionary();

    // Group, command and level are required; a group has one level per
    // command.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

class TFBOGrupXUtilizator : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // Reopens the dictionary's lists its lookups read.
    Q_INVOKABLE void BOManagerInitializeDictionary();

    // Adds a row with the location and group of the current one, for the
    // user to be chosen; nothing on an empty list.
    void AddSameLocationAndGroup();

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Location, group and user are required.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

} // namespace pv
