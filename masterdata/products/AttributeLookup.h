#pragma once
// The lookup of an attribute parameter (_AttributeParam): the list an
// attribute's value is chosen from. Its table, columns, order and condition
// are written by administrators, so they are checked before anything runs
// and before the definition is stored: the table and every column must be
// in the database's catalogue, the order is a list of columns, and the
// condition is a few comparisons of columns with values (no statement
// separator, no comment, no subquery); its values are bound, never pasted.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
}

namespace pv {

struct TAttributeLookupDef {
    QString LookupTable, KeyField, LookupField, TreeKey, ParentId, OrderField, WhereClause;
};

// The statement of the lookup and its bound values.
struct TAttributeLookupSQL {
    QString SQL;
    QVariantMap Params;
};

// Raises (EQivException) "Definitia listei atributului nu este valida: ..."
// naming what is wrong; answers the statement to run otherwise.
TAttributeLookupSQL BuildAttributeLookupSQL(db::Connection& Con, const TAttributeLookupDef& Def);

// The shown texts of one attribute parameter's values, read once: key ->
// lookup text. Date-time parameters and parameters without a row have
// none (their values show as stored).
class TAttributeLookupCache {
public:
    // The text shown for Value of the parameter whose id is written in
    // ParamKey (the attribute's Alte): the lookup's text, empty when the
    // value is not among its keys, the value itself when the parameter has
    // no list.
    QString DisplayText(db::Connection& Con, const QString& ParamKey, const QString& Value);
    // The parameter's list as a dataset of Key and Text (in the list's
    // order) for the value picker; nullptr when it has none. For a tree,
    // Node is the row's tree key and Parent its parent's ("0" for a root).
    ds::DataSet* List(db::Connection& Con, const QString& ParamKey);
    // True when the parameter's values form a tree (IsTree with its key and
    // parent columns).
    bool IsTree(db::Connection& Con, const QString& ParamKey);

private:
    struct Entry {
        bool HasList = false;
        bool IsTree = false;
        QHash<QString, QString> Texts;
        std::shared_ptr<ds::DataSet> Rows;
    };
    Entry& entry(db::Connection& Con, const QString& ParamKey);
    QHash<QString, Entry> m_entries;
};

} // namespace pv
