#pragma once
// The statement of the one-table report form: chosen columns (plain or
// aggregated), conditions on columns and on aggregates, groupings and
// orderings over one table or view, made into one SELECT. Names are the
// source's own, quoted; every value typed by the user is a bound parameter,
// read the same whatever the regional settings.

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/Params.h"

namespace pv::reports {

// The value form of a column.
enum class AdHocKind { Text, Integer, Float, Date };

struct AdHocColumn {
    QString name;
    AdHocKind kind = AdHocKind::Text;
};

// A report entry: a column, aggregated ("SUM", "AVG", "MAX", "MIN") or not.
struct AdHocEntry {
    int column = 0;
    QString aggregate;
};

struct AdHocOrder {
    int column = 0;
    QString aggregate;
    bool descending = false;
};

// The operators of "Conditie filtrare", in the order of its choices: egal,
// mai mare, mai mare sau egal, mai mic, mai mic sau egal, incepe cu, diferit.
const QStringList& AdHocOperators();        // " = ", " > ", ..., " like ", " <> "
const QStringList& AdHocOperatorWords();    // " egal cu ", " mai mare decat ", ...
constexpr int AdHocLike = 5;

struct AdHocCondition {
    int column = 0;
    int op = 0;          // index into AdHocOperators()
    QVariant value;      // as AdHocValue read it
    QString aggregate;   // empty: a condition on the column (where), else on the aggregate (having)
};

struct AdHocQuery {
    QString source;
    QList<AdHocColumn> columns;
    QList<AdHocEntry> fields;
    QList<int> groups;
    QList<AdHocOrder> orders;
    QList<AdHocCondition> conditions;

    // "Alegeti cel putin un camp!", or "Campul X nu se afla in nici o
    // grupare!" for a plain entry beside a grouping or an aggregate; empty
    // when the report may run.
    QString check() const;
    // The text shown for an entry: "X" or "SUM( X )".
    QString entryText(const AdHocEntry& e) const;
};

struct AdHocStatement {
    QString sql;
    pv::db::Params params;
};

// The SELECT of the query (check() first).
AdHocStatement BuildAdHocStatement(const AdHocQuery& q);

// The value typed for a column of that kind: a text upper-cased (a "%"
// after it for "incepe cu"); an integer or an amount read with "." or ","
// as the decimal mark; a date dd/mm/yyyy as that day. Throws
// std::invalid_argument naming the text when it is not one.
QVariant AdHocValue(AdHocKind kind, const QString& text, bool like);

// A name as it goes into the statement: between double quotes.
QString AdHocName(const QString& name);

} // namespace pv::reports
