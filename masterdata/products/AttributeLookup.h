#pragma once
// The lists of the product card's attribute values, read once per
// attribute parameter through the one builder of such lists
// (framework/data/AttributeLookupSQL.h).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "framework/data/AttributeLookupSQL.h"

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
}

namespace pv {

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
