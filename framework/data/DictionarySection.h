#pragma once
// What every section of the global dictionary reaches through the
// dictionary it belongs to: the program's connection, the windows around it
// (DictionaryHost) and the dictionary's own named datasets. The sections
// (session and location, settings, answers, rights and menus, document
// services) derive from it; each keeps its own state, and the dictionary
// (TFBODictionary) forwards its public methods to them.

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

class QObject;

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
}

namespace pv {

class DictionaryHost;
class TFBODictionary;

// A dataset the dictionary owns as a direct child, by name; a missing one
// is a fault of the program (std::logic_error).
ds::DataSet* requiredDictionaryDataSet(const QObject& dictionary, const char* name);

class DictionarySection {
public:
    DictionarySection(const DictionarySection&) = delete;
    DictionarySection& operator=(const DictionarySection&) = delete;

protected:
    explicit DictionarySection(TFBODictionary& dictionary) : m_dict(dictionary) {}
    ~DictionarySection() = default;

    db::Connection& con() const;
    // The registered host, or a window-less one (tests, the start-up).
    DictionaryHost* host() const;
    QVariant scalar(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> values = {}) const;
    // A shared lookup of the dictionary by name; a missing one is a fault
    // of the program.
    ds::DataSet* requiredChild(const char* name) const;

    TFBODictionary& m_dict;
};

} // namespace pv
