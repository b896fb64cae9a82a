#pragma once
// Attribute parameters: the list, and the record page of one: its name,
// "Este tip data" and "Este tree", the lookup's table and columns each with
// a "<<< " button that copies the choice from the database's catalogue
// beside them (the tables by alias with their "Reciteste", the columns of
// the table in "Tabel Lookup" with theirs; a table goes in by its catalogue
// name), the where and order clauses and the picker's width. "Anuleaza"
// keeps the record page.

#include "framework/forms/FMasterEx.h"

class QListWidget;

namespace pv {

class TFBOParametriiAtribute;

class TFFParametriiAtribute : public TFFMasterEx {
    Q_OBJECT

public:
    explicit TFFParametriiAtribute(QObject* owner = nullptr);

    TFBOParametriiAtribute* BOParam() const;
    QListWidget* lstTabele = nullptr;
    QListWidget* lstColoane = nullptr;

    void FormCreate() override;

    void RereadTables();
    void RereadColumns();
    // "<<< ": the chosen table into LookupTable; the chosen column into
    // `field` (LookupField, KeyField, TreeKey or ParentId).
    void CopyTable();
    void CopyColumn(const QString& field);
};

} // namespace pv
