/*
 * Resolves what the dictionary's sections share at the moment of each call: the connection, the
 * host and the named datasets. Nothing is cached here, so a host registered later replaces the
 * fallback on the next call. A missing host is tolerated, while a missing dataset throws.
 */
#include "framework/data/DictionarySection.h"

#include <stdexcept>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {
// The host of tests and of a program without a main window yet.
DictionaryHost& fallbackHost()
{
    static DictionaryHost host;
    return host;
}
} // namespace

db::Connection& DictionarySection::con() const { return RequireProgramConnection(); }

DictionaryHost* DictionarySection::host() const
{
    // Never returns null, so the sections call through the result without checking it.
    DictionaryHost* h = dictionaryHost();
    return h ? h : &fallbackHost();
}

QVariant DictionarySection::scalar(const QString& sql,
                                   std::initializer_list<std::pair<QString, QVariant>> values) const
{
    return con().scalar(sql, db::params(values));
}

ds::DataSet* requiredDictionaryDataSet(const QObject& dictionary, const char* name)
{
    // Name and type must both match, so a direct child of that name which is not a DataSet also
    // throws.
    auto* d = dictionary.findChild<ds::DataSet*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!d)
        throw std::logic_error(std::string("The dictionary has no dataset ") + name);
    return d;
}

ds::DataSet* DictionarySection::requiredChild(const char* name) const
{
    return requiredDictionaryDataSet(m_dict, name);
}

} // namespace pv
