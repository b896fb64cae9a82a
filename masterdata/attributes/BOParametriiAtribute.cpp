/*
 * Gathers the lookup definition from the current record and has it checked before it is stored,
 * and fills its fields from two catalogue lists, qTabele and qColoane. The column list depends on
 * the table written in the record, so it has to be read again after that table changes. The copy
 * methods take the current row of their list, which the caller positions first.
 */
#include "masterdata/attributes/BOParametriiAtribute.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "masterdata/attributes/AttributeParamCheck.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

QString Text(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name))->asString(); }

// Only a browsing record is switched to edit; one already being edited or inserted keeps its state
// and what was typed.
void Edit(ds::DataSet* d)
{
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
}

} // namespace

void TFBOParametriiAtribute::BOManager_M_OnCheckMaster()
{
    // The inherited checks come first: if they raise, the catalogue is not consulted.
    TFBONomenclator::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    AttributeLookupDefinition d;
    d.LookupTable = Text(m, "LookupTable");
    d.LookupField = Text(m, "LookupField");
    d.KeyField = Text(m, "KeyField");
    d.OrderField = Text(m, "OrderField");
    d.WhereClause = Text(m, "WhereClause");
    d.TreeKey = Text(m, "TreeKey");
    d.ParentId = Text(m, "ParentId");
    // Only 1 makes a tree, for which TreeKey and ParentId become required.
    d.IsTree = m->fieldByName(QStringLiteral("IsTree"))->asInteger() == 1;
    const QString refusal = CheckAttributeLookup(RequireProgramConnection(), d);
    if (!refusal.isEmpty())
        RaiseError(refusal);
}

void TFBOParametriiAtribute::RereadTables()
{
    ds::DataSet* tables = Component<ds::DataSet>(QStringLiteral("qTabele"));
    tables->close();
    tables->open();
}

void TFBOParametriiAtribute::RereadColumns()
{
    ds::DataSet* columns = Component<ds::DataSet>(QStringLiteral("qColoane"));
    columns->close();
    // The parameter changes while the query is closed, so the rows read next belong to the table
    // now in the record.
    columns->params().set(QStringLiteral("Tabela"), Text(Master(), "LookupTable"));
    columns->open();
}

void TFBOParametriiAtribute::CopyTable()
{
    ds::DataSet* tables = Component<ds::DataSet>(QStringLiteral("qTabele"));
    // With no row to copy, the record is not even put into edit.
    if (!tables->isActive() || tables->isEmpty())
        return;
    Edit(Master());
    Master()->fieldByName(QStringLiteral("LookupTable"))->setValue(Text(tables, "name"));
}

void TFBOParametriiAtribute::CopyColumn(const QString& field)
{
    ds::DataSet* columns = Component<ds::DataSet>(QStringLiteral("qColoane"));
    if (!columns->isActive() || columns->isEmpty())
        return;
    Edit(Master());
    Master()->fieldByName(field)->setValue(Text(columns, "name"));
}

} // namespace pv

#include "moc_BOParametriiAtribute.cpp"
