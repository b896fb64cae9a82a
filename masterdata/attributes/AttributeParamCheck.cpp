#include "masterdata/attributes/AttributeParamCheck.h"

#include "database/Catalogue.h"
#include "framework/data/AttributeLookupSQL.h"
#include "framework/data/QivError.h"

namespace pv {

namespace {

bool Holds(const QStringList& names, const QString& name)
{
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

} // namespace

QString CheckAttributeLookup(db::Connection& con, const AttributeLookupDefinition& d)
{
    if (d.LookupTable.trimmed().isEmpty()) {
        if (!d.LookupField.trimmed().isEmpty() || !d.KeyField.trimmed().isEmpty() || !d.WhereClause.trimmed().isEmpty()
            || !d.OrderField.trimmed().isEmpty())
            return QStringLiteral("Alegeti tabelul lookup!");
        return QString();
    }
    if (!Holds(CatalogueTables(con), d.LookupTable))
        return QStringLiteral("Tabelul %1 nu exista in baza de date!").arg(d.LookupTable.trimmed());
    const QStringList columns = CatalogueColumns(con, d.LookupTable.trimmed());
    QList<QPair<QString, bool>> named = {{d.LookupField, true}, {d.KeyField, true}};
    if (d.IsTree)
        named << qMakePair(d.TreeKey, true) << qMakePair(d.ParentId, true);
    else
        named << qMakePair(d.TreeKey, false) << qMakePair(d.ParentId, false);
    for (const auto& [column, required] : named) {
        if (column.trimmed().isEmpty()) {
            if (required)
                return QStringLiteral("Alegeti campurile lookup!");
            continue;
        }
        if (!Holds(columns, column))
            return QStringLiteral("Campul %1 nu exista in tabelul %2!").arg(column.trimmed(), d.LookupTable.trimmed());
    }
    // What the owners' lists will run is built here once: a definition the
    // builder refuses (a function call or a subquery in the condition, an
    // order that is not a list of columns) is not stored.
    try {
        BuildAttributeLookupSQL(
            con, {d.LookupTable, d.KeyField, d.LookupField, d.TreeKey, d.ParentId, d.OrderField, d.WhereClause});
    } catch (const EQivException& e) {
        return e.message();
    }
    return QString();
}

} // namespace pv
