#pragma once
// The definition of an attribute parameter is SQL that administrators write
// (the table, columns, order and condition of the values' lookup) and that
// the owners of attributes later put into a statement. It is checked where
// it is stored: the table and every column must be in the database's
// catalogue (a column of that table), and the list's statement must build
// as every owner builds it (framework/data/AttributeLookupSQL.h), so that
// what is stored is exactly what runs.

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv {

struct AttributeLookupDefinition {
    QString LookupTable, LookupField, KeyField, OrderField, WhereClause, TreeKey, ParentId;
    bool IsTree = false;
};

// Empty when the definition may be stored, else the message saying why not.
// A definition without a table (a plain or date attribute) needs nothing.
QString CheckAttributeLookup(pv::db::Connection& con, const AttributeLookupDefinition& d);

} // namespace pv
