/*
 * Turns stored attribute values into readable texts and offers the lists they are chosen from. The
 * public methods go through entry, which reads a parameter's definition, builds and runs its list
 * query and keeps the result in memory. Later calls for the same key are answered without the
 * database.
 */
#include "masterdata/products/AttributeLookup.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv {

// The reference is used at once by the callers, since a later insertion into the hash may move its
// entries.
TAttributeLookupCache::Entry& TAttributeLookupCache::entry(db::Connection& Con, const QString& ParamKey)
{
    auto it = m_entries.find(ParamKey);
    if (it == m_entries.end()) {
        // The entry is stored before anything is read, so a failing query is not repeated on the
        // next call.
        it = m_entries.insert(ParamKey, Entry());
        bool numeric = false;
        // A key that is no number gets an entry without a list.
        const int id = ParamKey.trimmed().toInt(&numeric);
        if (numeric) {
            const db::ResultSet row = Con.select(
                QStringLiteral("select IsDateTime, LookupTable, KeyField, LookupField, TreeKey, ParentId, OrderField, "
                               "WhereClause, IsTree from _AttributeParam where IdAttributeParam = :id"),
                db::params({{QStringLiteral("id"), id}}));
            // Column 0 is IsDateTime: the list is built just for a row that exists and has 0
            // there.
            if (!row.rows.isEmpty() && row.rows[0][0].toInt() == 0) {
                const auto& r = row.rows[0];
                const TAttributeLookupDef def{r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                                              r[5].toString(), r[6].toString(), r[7].toString()};
                // A definition that fails its check, or a list that fails to
                // run, leaves the entry without a list: the values show as
                // stored from then on. The error reaches the user once.
                const TAttributeLookupSQL q = BuildAttributeLookupSQL(Con, def);
                const db::ResultSet list = Con.select(q.SQL, q.Bound());
                const bool treeKey = !def.TreeKey.trimmed().isEmpty();
                // With a tree key the list's columns are key, tree key, text, parent, so the text
                // is column 2; without one it directly follows the key.
                const int textColumn = treeKey ? 2 : 1;
                // A tree: its nodes are the tree key's values, each under
                // the node its parent column names (0: a root).
                it->IsTree = r[8].toInt() == 1 && treeKey && !def.ParentId.trimmed().isEmpty();
                auto rows = std::make_shared<ds::DataSet>();
                rows->addFieldDef(QStringLiteral("Key"), db::FieldType::String, 300);
                rows->addFieldDef(QStringLiteral("Text"), db::FieldType::String, 300);
                rows->addFieldDef(QStringLiteral("Node"), db::FieldType::String, 300);
                rows->addFieldDef(QStringLiteral("Parent"), db::FieldType::String, 300);
                rows->createDataSet();
                for (const auto& lr : list.rows) {
                    // If a key occurs twice, the later text wins here, while the dataset below
                    // keeps both rows.
                    it->Texts.insert(lr[0].toString(), lr[textColumn].toString());
                    rows->appendRecord({lr[0].toString(), lr[textColumn].toString(),
                                        it->IsTree ? lr[1].toString() : QString(),
                                        it->IsTree ? lr[3].toString() : QString()});
                }
                rows->first();
                it->Rows = rows;
                it->HasList = true;
            }
        }
    }
    return *it;
}

QString TAttributeLookupCache::DisplayText(db::Connection& Con, const QString& ParamKey, const QString& Value)
{
    const Entry& e = entry(Con, ParamKey);
    return e.HasList ? e.Texts.value(Value) : Value;
}

ds::DataSet* TAttributeLookupCache::List(db::Connection& Con, const QString& ParamKey)
{
    // The dataset stays owned by the cache; the caller must not delete it or use it after the
    // cache is gone.
    return entry(Con, ParamKey).Rows.get();
}

bool TAttributeLookupCache::IsTree(db::Connection& Con, const QString& ParamKey)
{
    return entry(Con, ParamKey).IsTree;
}

} // namespace pv
