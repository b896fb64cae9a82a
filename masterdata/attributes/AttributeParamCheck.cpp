#include "masterdata/attributes/AttributeParamCheck.h"

#include <QRegularExpression>

#include "masterdata/database/Catalogue.h"

namespace pv {

namespace {

bool Holds(const QStringList& names, const QString& name)
{
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

// "Nume, Cod desc": columns of the table, each with an optional direction.
bool ValidOrder(const QStringList& columns, const QString& order)
{
    for (const QString& item : order.split(QLatin1Char(','))) {
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || !Holds(columns, words[0]))
            return false;
        if (words.size() == 2 && words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0
            && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A condition is one expression: no separator, no comment, no second
// statement hidden in it, quotes closed.
bool ValidCondition(const QString& where)
{
    if (where.contains(QLatin1Char(';')) || where.contains(QLatin1String("--")) || where.contains(QLatin1String("/*"))
        || where.contains(QLatin1String("*/")) || where.count(QLatin1Char('\'')) % 2 != 0
        || where.contains(QLatin1Char(':')))
        return false;
    static const QRegularExpression statement(
        QStringLiteral("\\b(insert|update|delete|drop|alter|create|exec|execute|grant|revoke|truncate|into|union|"
                       "attach|detach|pragma|copy)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !statement.match(where).hasMatch();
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
    if (!d.OrderField.trimmed().isEmpty() && !ValidOrder(columns, d.OrderField))
        return QStringLiteral("Clauza order trebuie sa contina doar campuri ale tabelului!");
    if (!d.WhereClause.trimmed().isEmpty() && !ValidCondition(d.WhereClause))
        return QStringLiteral("Clauza where nu poate contine separatori, comentarii sau alte comenzi!");
    return QString();
}

} // namespace pv
