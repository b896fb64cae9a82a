#pragma once
// The statement of an attribute parameter's list (_AttributeParam): the
// table, key, shown column, tree columns, order and condition that
// administrators write. Every reader of such a list builds it here, and the
// parameter's screen refuses at store time what this refuses at run time:
// the table and every column must be in the database's catalogue, the
// order is a list of columns each with an optional direction, and the
// condition holds only columns, numbers, quoted texts, comparisons and
// and / or / not / is / null / in / like / between (no function call, no
// subquery, no separator, no comment); its values are bound, never pasted.

#include <QString>
#include <QVariantMap>

#include "platform/db/Params.h"

namespace pv::db {
class Connection;
}

namespace pv {

struct TAttributeLookupDef {
    QString LookupTable, KeyField, LookupField, TreeKey, ParentId, OrderField, WhereClause;
};

// The statement of the lookup and its bound values.
struct TAttributeLookupSQL {
    QString SQL;
    QVariantMap Params;
    // Params as the statement's parameters.
    db::Params Bound() const;
};

// Raises (EQivException) "Definitia listei atributului nu este valida: ..."
// naming what is wrong; answers the statement to run otherwise.
TAttributeLookupSQL BuildAttributeLookupSQL(db::Connection& Con, const TAttributeLookupDef& Def);

} // namespace pv
