/*
 * Turns an administrator's lookup definition into one select statement plus named values.
 * BuildAttributeLookupSQL reads the table's columns from the catalogue once, checks the
 * definition's column names against them and appends the clauses in the order SQL needs;
 * BindCondition rewrites the condition token by token and moves its literals into Params. Names go
 * into the statement unquoted, so one that fails a check ends the build through Refuse, which
 * throws. Bound later hands Params over in the form a query takes.
 */
#include "framework/data/AttributeLookupSQL.h"

#include <QRegularExpression>

#include "database/Catalogue.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

[[noreturn]] void Refuse(const QString& what)
{
    throw EQivException(QStringLiteral("Definitia listei atributului nu este valida: ") + what);
}

bool IsIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The columns of a table or view, lower-cased; empty when there is none.
QStringList LowerCaseColumns(db::Connection& con, const QString& table)
{
    QStringList out;
    for (const QString& c : CatalogueColumns(con, table))
        out << c.toLower();
    return out;
}

void RequireColumn(const QStringList& columns, const QString& name, const char* role)
{
    // A column the catalogue does hold is still refused when its name is not a plain identifier,
    // since it is written into the statement without quotes. Case does not count: the catalogue
    // list is already lower-cased.
    if (!IsIdentifier(name) || !columns.contains(name.toLower()))
        Refuse(QStringLiteral("%1 \"%2\" nu este o coloana a tabelei").arg(QString::fromLatin1(role), name));
}

// The condition rewritten with its values as parameters. Allowed: columns
// of the table, numbers, quoted texts, brackets, comparison operators and
// the words below.
QString BindCondition(const QString& where, const QStringList& columns, QVariantMap& params)
{
    static const QStringList words = {"and", "or", "not", "is", "null", "in", "like", "between"};
    static const QRegularExpression token(QStringLiteral(
        R"(\s*(?:([A-Za-z_][A-Za-z0-9_]*)|(-?[0-9]+(?:\.[0-9]+)?)|'((?:[^']|'')*)'|(<>|<=|>=|!=|=|<|>|\(|\)|,)))"));
    QString out;
    int at = 0;
    while (at < where.size()) {
        if (where.mid(at).trimmed().isEmpty())
            break;
        // Anchored at the offset, so a match has to start where the last one ended; without that
        // the search would skip over a character it does not know, such as a semicolon, and accept
        // the rest.
        const auto m = token.match(where, at, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || m.capturedLength() == 0)
            Refuse(QStringLiteral("conditia contine \"%1\"").arg(where.mid(at).trimmed().left(20)));
        if (!m.captured(1).isEmpty()) {
            const QString word = m.captured(1);
            if (words.contains(word.toLower()))
                out += QLatin1Char(' ') + word.toLower();
            else if (columns.contains(word.toLower()))
                out += QLatin1Char(' ') + word;
            else
                Refuse(QStringLiteral("conditia foloseste \"%1\"").arg(word));
        } else if (!m.captured(2).isEmpty() || m.capturedStart(3) >= 0) {
            // capturedStart finds an empty text '' too, whose capture is empty but present. The
            // name is the number of values held so far: "Activ = 1 and Tip = 'A'" becomes "Activ =
            // :w0 and Tip = :w1" with w0 = 1.0 and w1 = A. A doubled quote inside a text is bound
            // as one.
            const QString name = QStringLiteral("w%1").arg(params.size());
            params.insert(name, !m.captured(2).isEmpty() ? QVariant(m.captured(2).toDouble())
                                                         : QVariant(m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"))));
            out += QStringLiteral(" :") + name;
        } else {
            out += QLatin1Char(' ') + m.captured(4);
        }
        at = m.capturedEnd();
    }
    return out.trimmed();
}

} // namespace

TAttributeLookupSQL BuildAttributeLookupSQL(db::Connection& Con, const TAttributeLookupDef& Def)
{
    if (!IsIdentifier(Def.LookupTable))
        Refuse(QStringLiteral("tabela \"%1\"").arg(Def.LookupTable));
    const QStringList columns = LowerCaseColumns(Con, Def.LookupTable);
    if (columns.isEmpty())
        Refuse(QStringLiteral("tabela \"%1\" nu exista").arg(Def.LookupTable));
    RequireColumn(columns, Def.KeyField, "cheia");
    RequireColumn(columns, Def.LookupField, "campul afisat");
    TAttributeLookupSQL out;
    QString sql = QStringLiteral("select ") + Def.KeyField + QStringLiteral(" , ");
    if (!Def.TreeKey.trimmed().isEmpty()) {
        RequireColumn(columns, Def.TreeKey.trimmed(), "cheia arborelui");
        sql += Def.TreeKey.trimmed() + QStringLiteral(" , ");
    }
    sql += Def.LookupField;
    if (!Def.ParentId.trimmed().isEmpty()) {
        const QString parent = Def.ParentId.trimmed();
        RequireColumn(columns, parent, "parintele");
        // A row without a parent reads as parent 0, under the column's own name.
        sql += QStringLiteral(" , coalesce(%1 , 0) as %1").arg(parent);
    }
    sql += QStringLiteral(" from ") + Def.LookupTable;
    if (!Def.WhereClause.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + BindCondition(Def.WhereClause, columns, out.Params);
    if (!Def.OrderField.trimmed().isEmpty()) {
        QStringList order;
        for (const QString& part : Def.OrderField.split(QLatin1Char(','))) {
            // "Nume  DESC" gives two words and passes; an empty part, as in "a,,b", gives one
            // empty word, which RequireColumn refuses.
            QStringList w = part.simplified().split(QLatin1Char(' '));
            if (w.size() > 2 || (w.size() == 2 && w[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0
                                 && w[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) != 0))
                Refuse(QStringLiteral("ordinea \"%1\"").arg(Def.OrderField));
            RequireColumn(columns, w[0], "ordinea");
            order << w.join(QLatin1Char(' '));
        }
        sql += QStringLiteral(" order by  ") + order.join(QStringLiteral(", "));
    }
    out.SQL = sql;
    return out;
}

db::Params TAttributeLookupSQL::Bound() const
{
    db::Params p;
    for (auto v = Params.begin(); v != Params.end(); ++v)
        p.set(v.key(), v.value());
    return p;
}

} // namespace pv
