#pragma once
// Attribute parameters: the list, and under it the choice from the
// database's catalogue: the tables (by alias) with their "Reciteste", the
// columns of the table in "Tabel Lookup" with theirs, and the "<<< "
// buttons that copy the chosen table (its catalogue name) or column into
// the record.

#include "framework/forms/FMaster.h"

class QListWidget;

namespace pv {

class TFBOParametriiAtribute;

class TFFParametriiAtribute : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFParametriiAtribute(QObject* owner = nullptr);

    TFBOParametriiAtribute* BOParam() const;
    QListWidget* lstTabele = nullptr;
    QListWidget* lstColoane = nullptr;

    void RereadTables();
    void RereadColumns();
    // "<<< ": the chosen table into LookupTable; the chosen column into
    // `field` (LookupField, KeyField, TreeKey or ParentId).
    void CopyTable();
    void CopyColumn(const QString& field);
};

} // namespace pv
