#pragma once
// Banks with their address. The county and town boxes of the screen choose
// from the bank's own copies of the county and town lists, narrowed to the
// bank's country and county: other screens keep the whole shared lists.

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOBanca : public TFBONomenclator {
    Q_OBJECT

public:
    using TFBONomenclator::TFBONomenclator;

    // The bank's key from "Banca" and its address's from "Adresa".
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A new country empties the county, a new county the town.
    Q_INVOKABLE void MasterIdTaraChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdJudetChange(pv::ds::Field* Sender);
    // Before the county (town) box drops down: the bank's own county (town)
    // list keeps the rows of the bank's country (county), none without one.
    Q_INVOKABLE void FilterCounties();
    Q_INVOKABLE void FilterTowns();
};

} // namespace pv
