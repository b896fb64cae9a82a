/*
 * Turns a query assembled from column indexes into a parameterised SQL select. AdHocValue converts
 * typed text into a typed QVariant, check() looks for a missing field or an ungrouped one, and
 * BuildAdHocStatement writes the clauses and binds each condition's value as a named parameter.
 * The builder does not call check() itself, so with no fields it would produce a select list that
 * is empty. Column names come from the query's columns, and operators are looked up by number in
 * AdHocOperators().
 */
#include "reports/tools/AdHocReport.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <stdexcept>

#include "platform/db/Money.h"

namespace pv::reports {

// The position in this list is the operator's number, as stored in a condition's op.
// AdHocOperatorWords() runs parallel to it, so an entry added or moved here must be added or moved
// there, and AdHocLike must still point at " like ".
const QStringList& AdHocOperators()
{
    static const QStringList ops{QStringLiteral(" = "),  QStringLiteral(" > "),    QStringLiteral(" >= "),
                                 QStringLiteral(" < "),  QStringLiteral(" <= "),   QStringLiteral(" like "),
                                 QStringLiteral(" <> ")};
    return ops;
}

const QStringList& AdHocOperatorWords()
{
    static const QStringList words{QStringLiteral(" egal cu "),        QStringLiteral(" mai mare decat "),
                                   QStringLiteral(" mai mare sau egal cu "), QStringLiteral(" mai mic decat "),
                                   QStringLiteral(" mai mic sau egal cu "),  QStringLiteral(" incepe cu "),
                                   QStringLiteral(" diferit de ")};
    return words;
}

// Quotes an identifier for SQL, doubling any quote inside it: a"b becomes "a""b". It works on a
// copy because replace() changes the string in place.
QString AdHocName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString AdHocQuery::entryText(const AdHocEntry& e) const
{
    const QString& name = columns.value(e.column).name;
    return e.aggregate.trimmed().isEmpty() ? name : e.aggregate + QStringLiteral("( ") + name + QStringLiteral(" )");
}

// Returns the message to show, or an empty string when the selection is acceptable. Once there is
// a group or an aggregate, each plain field must also be among the groups, as SQL requires.
QString AdHocQuery::check() const
{
    if (fields.isEmpty())
        return QStringLiteral("Alegeti cel putin un camp!");
    bool aggregated = !groups.isEmpty();
    for (const auto& f : fields)
        aggregated = aggregated || !f.aggregate.isEmpty();
    if (aggregated)
        for (const auto& f : fields)
            if (f.aggregate.isEmpty() && !groups.contains(f.column))
                return QStringLiteral("Campul ") + columns.value(f.column).name
                       + QStringLiteral(" nu se afla in nici o grupare!");
    return {};
}

AdHocStatement BuildAdHocStatement(const AdHocQuery& q)
{
    AdHocStatement st;
    auto name = [&](int c) { return AdHocName(q.columns.value(c).name); };
    QStringList select;
    for (const auto& f : q.fields) {
        // An aggregate is aliased with its entryText(), so SUM on Total gives SUM( "Total" ) as
        // "SUM( Total )".
        if (f.aggregate.isEmpty())
            select << QLatin1Char(' ') + name(f.column);
        else
            select << f.aggregate + QStringLiteral("( ") + name(f.column) + QStringLiteral(" )") + QStringLiteral(" as ")
                          + AdHocName(q.entryText(f));
    }
    st.sql = QStringLiteral("select ") + select.join(QStringLiteral(" , ")) + QStringLiteral(" from ") + q.source;

    // The counter is shared by both calls of the lambda, so parameter names stay unique across
    // where and having: two plain conditions take p1 and p2, and an aggregated one then takes p3,
    // whatever their order in the list.
    int next = 0;
    auto conditions = [&](bool onAggregates) {
        QString text;
        bool first = true;
        for (const auto& c : q.conditions) {
            // Skips the conditions that belong to the other clause: aggregated ones for where,
            // plain ones for having.
            if (c.aggregate.isEmpty() == onAggregates)
                continue;
            const QString param = QStringLiteral("p%1").arg(++next);
            auto& p = st.params.set(param, c.value);
            // Follows the types AdHocValue returns; a QVariant of another type, a plain int
            // included, is bound as a string.
            p.type = c.value.userType() == qMetaTypeId<pv::Money>() ? pv::db::FieldType::Money
                     : c.value.metaType().id() == QMetaType::LongLong ? pv::db::FieldType::Integer
                     : c.value.metaType().id() == QMetaType::QDateTime ? pv::db::FieldType::DateTime
                                                                       : pv::db::FieldType::String;
            const QString op = AdHocOperators().value(c.op);
            const QString target =
                onAggregates ? c.aggregate + QLatin1Char('(') + name(c.column) + QLatin1Char(')') : name(c.column);
            const QString lead = first ? QString() : QStringLiteral(" AND ");
            // AdHocValue upper-cases the text, so the column is upper-cased too and the match
            // ignores case.
            if (c.op == AdHocLike)
                text += lead + QStringLiteral(" UPPER(") + target + QStringLiteral(") ") + op + QLatin1Char(':') + param;
            else
                text += lead + target + op + QLatin1Char(':') + param;
            first = false;
        }
        return text;
    };
    const QString where = conditions(false);
    if (!where.isEmpty())
        st.sql += QStringLiteral(" where ") + where;
    QStringList groups;
    for (int g : q.groups)
        groups << name(g);
    if (!groups.isEmpty())
        st.sql += QStringLiteral(" group by ") + groups.join(QStringLiteral(" , "));
    const QString having = conditions(true);
    if (!having.isEmpty())
        st.sql += QStringLiteral(" having ") + having;
    QStringList orders;
    for (const auto& o : q.orders) {
        const QString target = o.aggregate.isEmpty()
                                   ? name(o.column)
                                   : o.aggregate + QStringLiteral("( ") + name(o.column) + QStringLiteral(" )");
        orders << target + (o.descending ? QStringLiteral(" desc ") : QString());
    }
    if (!orders.isEmpty())
        st.sql += QStringLiteral(" order by ") + orders.join(QStringLiteral(" , "));
    return st;
}

// Throws std::invalid_argument, quoting the text as typed, when it does not fit the kind. Text
// itself is not trimmed or refused; with like set, "ab" becomes "AB%", a starts-with pattern.
QVariant AdHocValue(AdHocKind kind, const QString& text, bool like)
{
    const QString t = text.trimmed();
    auto refuse = [&] {
        throw std::invalid_argument(QStringLiteral("Valoarea \"%1\" nu este corecta!").arg(text).toStdString());
    };
    switch (kind) {
    case AdHocKind::Text:
        return QString(text.toUpper() + (like ? QStringLiteral("%") : QString()));
    case AdHocKind::Integer: {
        static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // The pattern accepts only digits with an optional sign; ok also catches numbers too large
        // for 64 bits.
        if (!digits.match(t).hasMatch() || !ok)
            refuse();
        return v;
    }
    case AdHocKind::Float: {
        const auto m = pv::Money::parse(t);
        // refuse() throws, so the dereference below is reached only with a parsed value.
        if (!m)
            refuse();
        return QVariant::fromValue(*m);
    }
    case AdHocKind::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            refuse();
        // Midnight as a QDateTime, the type the builder binds as DateTime.
        return QDateTime(d, QTime(0, 0));
    }
    }
    return {};
}

} // namespace pv::reports
