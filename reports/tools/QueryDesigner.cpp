/*
 * Turns the fields and conditions chosen in the report designer into one select statement and runs
 * it. The readers fetch fields and conditions with their link histories; BuildDesignerSql collects
 * the links through UsedLinks, resolves each to an object, alias and join condition, and assembles
 * the select, from, where and group by parts; RunDesignerStatement executes the result under
 * restrictions. Names, aggregates and operators are checked on the way into the text and throw
 * DbError when refused, while values of built conditions travel as parameters. Links form a tree
 * stored as id paths in ParentHistory, on which joining, sorting and deleting all depend.
 */
#include "reports/tools/QueryDesigner.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"
#include "platform/db/UserSql.h"

namespace pv::reports {

namespace designerdetail {

using pv::db::DbError;

// Names cannot be bound as parameters, so object, alias and column names pass through here before
// they enter the SQL text. Returns the trimmed name; an empty one is refused too.
QString plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString n = name.trimmed();
    if (!plain.match(n).hasMatch())
        throw DbError(QStringLiteral("Numele \"%1\" nu poate fi folosit in raport!").arg(name));
    return n;
}

// Makes any text usable as a column heading by doubling the quotes inside it: Pret "net" becomes
// "Pret ""net""".
QString caption(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Returns the aggregate in capitals, so " sum " becomes "SUM". Empty is allowed and means a plain
// column.
QString aggregateOf(const QString& a)
{
    const QString t = a.trimmed().toUpper();
    if (!t.isEmpty() && t != QLatin1String("SUM") && t != QLatin1String("AVG") && t != QLatin1String("MIN")
        && t != QLatin1String("MAX"))
        throw DbError(QStringLiteral("Agregatul \"%1\" nu este cunoscut!").arg(a));
    return t;
}

// Accepts only the listed operators. An empty one, as read for a condition whose operator row is
// missing, is refused here.
QString operandOf(const QString& o)
{
    static const QStringList allowed{"=", "<>", ">", ">=", "<", "<=", "like"};
    const QString t = o.trimmed().toLower();
    if (!allowed.contains(t))
        throw DbError(QStringLiteral("Operatorul \"%1\" nu este permis!").arg(o));
    return t;
}

// Decides how conditionValue reads the text typed for a condition.
enum class ValueKind { Text, Integer, Amount, Date };

// The length is cut off before the exact comparison: "numeric(18,2)" becomes "numeric" and so an
// Amount. Unlisted types count as Text.
ValueKind kindOfType(const QString& type)
{
    QString t = type.trimmed().toLower();
    const int paren = int(t.indexOf(QLatin1Char('(')));
    if (paren >= 0)
        t = t.left(paren);
    if (QStringList{"int", "integer", "smallint", "bigint", "tinyint", "bit"}.contains(t))
        return ValueKind::Integer;
    if (QStringList{"float", "money", "numeric", "decimal", "real"}.contains(t))
        return ValueKind::Amount;
    if (QStringList{"datetime", "smalldatetime", "date", "timestamp"}.contains(t))
        return ValueKind::Date;
    return ValueKind::Text;
}

// The value of a condition for its column's type; refused when it is none.
QVariant conditionValue(const DesignerCondition& c)
{
    const QString v = c.value.trimmed();
    // Always throws; the QVariant return type is there only so that it can stand in the
    // conditional expressions below.
    auto refuse = [&]() -> QVariant {
        throw DbError(QStringLiteral("Valoarea \"%1\" a campului %2 nu este corecta!").arg(c.value, c.field.caption));
    };
    switch (kindOfType(c.field.type)) {
    case ValueKind::Integer: {
        // Both tests are needed: the pattern admits only a sign and digits, and ok catches
        // overflow. "9223372036854775808" fits the pattern but is one above the 64-bit limit and
        // is refused.
        static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return digits.match(v).hasMatch() && ok ? QVariant(n) : refuse();
    }
    case ValueKind::Amount: {
        const auto m = pv::Money::parse(v);
        return m ? QVariant::fromValue(*m) : refuse();
    }
    case ValueKind::Date: {
        // The first format that yields a real date wins: "05/03/2024", "2024-03-05" and "20240305"
        // all become 5 March 2024 at midnight, while "31/02/2024" fits none and is refused.
        for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "yyyyMMdd"}) {
            const QDate d = QDate::fromString(v, QString::fromLatin1(f));
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
        return refuse();
    }
    case ValueKind::Text:
        break;
    }
    // Text goes out untrimmed, since spaces at its ends may matter to "=" or "like".
    return c.value;
}

// Reads the type from what conditionValue produced. A new kind of value there needs its own case
// here, or it would be bound as a string.
pv::db::FieldType fieldTypeOf(const QVariant& v)
{
    if (v.userType() == qMetaTypeId<pv::Money>())
        return pv::db::FieldType::Money;
    if (v.metaType().id() == QMetaType::LongLong)
        return pv::db::FieldType::Integer;
    if (v.metaType().id() == QMetaType::QDateTime)
        return pv::db::FieldType::DateTime;
    return pv::db::FieldType::String;
}

// The links a statement uses, in the order they are first met, each
// resolved once.
struct UsedLinks {
    pv::db::Connection& con;
    QList<int> order;
    QHash<int, DesignerLink> links;

    // Registers the links on the field's path and returns the last one, whose alias the column
    // takes. With paths "1;4;" and "1;6;" order becomes 1, 4, 6 and link 1 is read once. The
    // reference points into the hash, and a later call may insert and move its entries, so use it
    // before calling again.
    const DesignerLink& use(const DesignerField& f)
    {
        const QList<int> path = DesignerHistoryIds(f.parentHistory);
        for (int id : path)
            if (!order.contains(id)) {
                order << id;
                links.insert(id, ResolveDesignerLink(con, id));
            }
        const int own = path.isEmpty() ? f.idViewLink : path.last();
        if (!links.contains(own))
            links.insert(own, ResolveDesignerLink(con, own));
        return links[own];
    }
};

// Qualifies by the link's alias, not the object's name, because the same object may be joined
// through several links.
QString column(const DesignerLink& link, const DesignerField& f)
{
    return plainName(link.alias) + QLatin1Char('.') + plainName(f.column);
}

} // namespace designerdetail

// Splits a stored path into ids, in order. Empty and non-numeric pieces are skipped: "3; 7;;x;12"
// gives 3, 7, 12, and an empty path gives an empty list.
QList<int> DesignerHistoryIds(const QString& parentHistory)
{
    QList<int> ids;
    for (const QString& piece : parentHistory.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Reads the parent's alias through a left join, so a root link is found too and gets an empty
// parent alias. A missing link throws, as no statement can be built without it.
DesignerLink ResolveDesignerLink(pv::db::Connection& con, int idViewLink)
{
    const auto rs = con.select(QStringLiteral("select L.Alias, V.DBName, L.LinkSQL, P.Alias from Rep_ViewLink L "
                                              "inner join Rep_View V on V.IdView = L.IdView "
                                              "left join Rep_ViewLink P on P.IdViewLink = L.IdViewLinkParent "
                                              "where L.IdViewLink = :id"),
                               pv::db::params({{QStringLiteral("id"), idViewLink}}));
    if (rs.isEmpty())
        throw pv::db::DbError(QStringLiteral("Legatura %1 nu exista!").arg(idViewLink));
    const auto& r = rs.rows[0];
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()};
}

// Sorts by the number of ids in the path, so "1;4;9;", "1;", "1;4;" come out as "1;", "1;4;",
// "1;4;9;" and a parent precedes its children. Links of equal depth keep the query's order.
QList<QList<QVariant>> DesignerLinksParentsFirst(const pv::db::ResultSet& links, int historyColumn)
{
    QList<QList<QVariant>> rows;
    for (const auto& r : links.rows)
        rows.append(r);
    // A link's history is longer than its parent's.
    std::stable_sort(rows.begin(), rows.end(), [historyColumn](const QList<QVariant>& a, const QList<QVariant>& b) {
        return DesignerHistoryIds(a.value(historyColumn).toString()).size()
               < DesignerHistoryIds(b.value(historyColumn).toString()).size();
    });
    return rows;
}

// The caption is the report's own, not the one declared for the column. The inner joins leave out
// a row whose column or link no longer exists.
QList<DesignerField> ReadDesignerFields(pv::db::Connection& con, int idReport)
{
    const auto rs = con.select(
        QStringLiteral("select R.IdField, R.IdViewLink, L.ParentHistory, F.DBName, R.Caption, R.Aggregate, F.Type "
                       "from Rep_ReportField R inner join Rep_ViewField F on F.IdField = R.IdField "
                       "inner join Rep_ViewLink L on L.IdViewLink = R.IdViewLink where R.IdReport = :r"),
        pv::db::params({{QStringLiteral("r"), idReport}}));
    QList<DesignerField> out;
    for (const auto& r : rs.rows)
        out.append({r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(),
                    r.value(4).toString(), r.value(5).toString(), r.value(6).toString()});
    // By the numbers of the key (field, then link): read as text, "12X7"
    // would come before "5X7".
    std::stable_sort(out.begin(), out.end(), [](const DesignerField& a, const DesignerField& b) {
        return std::pair(a.idField, a.idViewLink) < std::pair(b.idField, b.idViewLink);
    });
    return out;
}

// The operator comes through a left join: a condition with an unknown operator is still returned,
// with an empty operand, and operandOf then refuses it instead of the filter silently losing a
// condition.
QList<DesignerCondition> ReadDesignerConditions(pv::db::Connection& con, int idFilter)
{
    const auto rs = con.select(
        QStringLiteral("select C.IdField, C.IdViewLink, L.ParentHistory, F.DBName, F.Caption, F.Type, O.Operand, "
                       "C.FieldValue from Rep_FilterField C inner join Rep_ViewField F on F.IdField = C.IdField "
                       "inner join Rep_ViewLink L on L.IdViewLink = C.IdViewLink "
                       "left join Rep_Operator O on O.IdOperator = C.IdOperator "
                       "where C.IdFilter = :f order by C.IdFilterField"),
        pv::db::params({{QStringLiteral("f"), idFilter}}));
    QList<DesignerCondition> out;
    for (const auto& r : rs.rows) {
        DesignerCondition c;
        c.field = {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(), r.value(3).toString(),
                   r.value(4).toString(), QString(), r.value(5).toString()};
        c.operand = r.value(6).toString();
        c.value = r.value(7).toString();
        out << c;
    }
    return out;
}

// Builds a field from two ids before any report row exists. The query pairs two key lookups, so it
// returns a row only when both the field and the link are there. The aggregate is passed on
// unchecked; aggregateOf tests it when the statement is built.
DesignerField DesignerFieldOf(pv::db::Connection& con, int idField, int idViewLink, const QString& aggregate)
{
    const auto rs = con.select(
        QStringLiteral("select L.ParentHistory, F.DBName, F.Caption, F.Type from Rep_ViewField F, Rep_ViewLink L "
                       "where F.IdField = :f and L.IdViewLink = :l"),
        pv::db::params({{QStringLiteral("f"), idField}, {QStringLiteral("l"), idViewLink}}));
    if (rs.rows.isEmpty())
        throw pv::db::DbError(QStringLiteral("Campul %1 sau legatura %2 nu mai exista!").arg(idField).arg(idViewLink));
    const auto& r = rs.rows.first();
    return {idField, idViewLink, r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), aggregate,
            r.value(3).toString()};
}

// An unknown id gives an empty string, which operandOf refuses later.
QString DesignerOperand(pv::db::Connection& con, int idOperator)
{
    const auto rs = con.select(QStringLiteral("select Operand from Rep_Operator where IdOperator = :o"),
                               pv::db::params({{QStringLiteral("o"), idOperator}}));
    return rs.rows.isEmpty() ? QString() : rs.rows.first().value(0).toString();
}

// Fields are handled before conditions, so the first link of the first field's path opens the from
// clause. With no fields the statement stays empty, and RunDesignerStatement answers it with an
// empty result.
DesignerStatement BuildDesignerSql(pv::db::Connection& con, const QList<DesignerField>& fields,
                                   const QList<DesignerCondition>& conditions, bool useFilterText,
                                   const QString& filterText)
{
    using namespace designerdetail;
    DesignerStatement st;
    if (fields.isEmpty())
        return st;
    UsedLinks used{con, {}, {}};
    // Columns without an aggregate are also gathered in plain, for the group by at the end.
    QStringList select, plain;
    bool aggregated = false;
    for (const auto& f : fields) {
        const DesignerLink& link = used.use(f);
        const QString agg = aggregateOf(f.aggregate);
        const QString col = column(link, f);
        if (agg.isEmpty()) {
            select << col + QStringLiteral(" as ") + caption(f.caption);
            plain << col;
        } else {
            select << agg + QLatin1Char('(') + col + QStringLiteral(") as ") + caption(f.caption);
            aggregated = true;
        }
    }
    QString where;
    int n = 0;
    for (const auto& c : conditions) {
        // A condition may use a link that no selected field needs; registering it here adds its
        // join.
        const DesignerLink& link = used.use(c.field);
        // Parameters are named f1, f2 and so on in the order of the conditions, so the same column
        // can be tested twice, for instance as the two ends of a range.
        const QString param = QStringLiteral("f%1").arg(++n);
        const QVariant value = conditionValue(c);
        st.params.set(param, value).type = fieldTypeOf(value);
        where += (where.isEmpty() ? QStringLiteral("where ") : QStringLiteral(" and \n\r")) + column(link, c.field)
                 + QLatin1Char(' ') + operandOf(c.operand) + QStringLiteral(" :") + param;
    }
    // The text replaces the whole clause and must bring its own "where". The loop above has still
    // run, so the conditions' links stay joined and the text can name their aliases. The
    // parameters are emptied because nothing refers to them now.
    if (useFilterText) {
        // The filter's own text: the designer's, run read-only.
        where = filterText;
        st.params = pv::db::Params();
        st.freeFilter = true;
    }
    QString from;
    // Each join names its parent's alias, so the parent must already stand in the clause; this
    // relies on paths listing ancestors first. Fields from two separate roots are refused: the
    // second root has no parent alias and plainName throws on the empty name.
    for (int id : used.order) {
        const DesignerLink& link = used.links[id];
        const QString object = plainName(link.objectName) + QLatin1Char(' ') + plainName(link.alias);
        if (from.isEmpty()) {
            from = QStringLiteral("from ") + object;
            continue;
        }
        QString on = link.linkSql;
        // With parent alias F and child alias C, "[p].IdClient = [c].IdClient" becomes "F.IdClient
        // = C.IdClient". The rest of the condition enters the statement as written.
        on.replace(QStringLiteral("[p]"), plainName(link.parentAlias)).replace(QStringLiteral("[c]"), plainName(link.alias));
        from += QStringLiteral("\n\rinner join ") + object + QStringLiteral(" on ") + on;
    }
    // Needed only when aggregates and plain columns are mixed: client and SUM(valoare) group by
    // the client column, aggregates alone give one row for everything.
    const QString groupBy = aggregated && !plain.isEmpty() ? QStringLiteral("group by ") + plain.join(QStringLiteral(", "))
                                                            : QString();
    st.sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral("\n\r") + from
             + QStringLiteral("\n\r") + where + QStringLiteral("\n\r") + groupBy;
    return st;
}

// Writes the conditions as a where clause with the values in the text, the form BuildDesignerSql
// takes as filterText. Values and operators pass the same checks as there. The links serve only
// for their aliases; no joins are written.
QString DesignerFilterText(pv::db::Connection& con, const QList<DesignerCondition>& conditions)
{
    using namespace designerdetail;
    UsedLinks used{con, {}, {}};
    QString where;
    for (const auto& c : conditions) {
        const DesignerLink& link = used.use(c.field);
        const QVariant v = conditionValue(c);
        QString literal;
        // Numbers stand bare, dates are quoted in year-month-day order, and text has its quotes
        // doubled: D'Artagnan becomes 'D''Artagnan'.
        if (v.userType() == qMetaTypeId<pv::Money>())
            literal = v.value<pv::Money>().toPlainString();
        else if (v.metaType().id() == QMetaType::LongLong)
            literal = QString::number(v.toLongLong());
        else if (v.metaType().id() == QMetaType::QDateTime)
            literal = QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        else
            literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        where += (where.isEmpty() ? QStringLiteral("where ") : QStringLiteral(" and \n\r")) + column(link, c.field)
                 + QLatin1Char(' ') + operandOf(c.operand) + QLatin1Char(' ') + literal;
    }
    return where;
}

// The caller says whether the user has the designer's right. A free filter without it is refused
// before anything reaches the database.
pv::db::ResultSet RunDesignerStatement(pv::db::Connection& con, const DesignerStatement& st, bool designerRight)
{
    if (st.sql.isEmpty())
        return {};
    if (st.freeFilter && !designerRight)
        throw pv::db::DbError(QStringLiteral("Filtrul scris ca text il pot folosi doar cei cu dreptul de proiectare "
                                             "a rapoartelor!"));
    // Whatever the designers' texts hold (the free filter, the links'
    // conditions), the statement cannot write, calls no function outside
    // the list and runs under the reader role.
    pv::db::UserSqlScope userText(con, st.sql);
    // Must run while userText is alive, since the restrictions last as long as that object.
    return con.select(st.sql, st.params);
}

// Deletes the link and all links below it, with the report and filter fields that use them. It
// opens no transaction itself; deleteView calls it inside its own, so that a failure does not
// leave half a tree.
void DeleteDesignerLink(pv::db::Connection& con, int idViewLink)
{
    QList<int> gone;
    const auto links = con.select(QStringLiteral("select IdViewLink, ParentHistory from Rep_ViewLink"));
    for (const auto& r : links.rows) {
        const int id = r.value(0).toInt();
        // A link lies below the given one when its path contains that id. Ids are compared as
        // numbers, so deleting 2 takes "2;5;" but not "12;".
        if (id == idViewLink || DesignerHistoryIds(r.value(1).toString()).contains(idViewLink))
            gone << id;
    }
    // The ids were all collected before the first delete, as the paths that reveal the descendants
    // disappear with the rows.
    for (int id : gone)
        for (const char* sql : {"delete from Rep_ReportField where IdViewLink = :l",
                                "delete from Rep_FilterField where IdViewLink = :l",
                                "delete from Rep_ViewLink where IdViewLink = :l"})
            con.execute(QString::fromLatin1(sql), pv::db::params({{QStringLiteral("l"), id}}));
}

} // namespace pv::reports
