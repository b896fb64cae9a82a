#pragma once
// Attribute parameters: how the values of a user-defined attribute are
// chosen (a date, a list or a tree read from a table of the database). The
// lookup definition is checked against the catalogue before it is stored
// (AttributeParamCheck.h).

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOParametriiAtribute : public TFBONomenclator {
    Q_OBJECT

public:
    using TFBONomenclator::TFBONomenclator;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();

    // "Reciteste": the catalogue's tables; the columns of the table written
    // in LookupTable.
    Q_INVOKABLE void RereadTables();
    Q_INVOKABLE void RereadColumns();
    // "<<< ": the current table's catalogue name (with its underscore) into
    // LookupTable; the current column into `field` (LookupField, KeyField,
    // TreeKey or ParentId). The record is put into edit when browsing.
    Q_INVOKABLE void CopyTable();
    Q_INVOKABLE void CopyColumn(const QString& field);
};

} // namespace pv
