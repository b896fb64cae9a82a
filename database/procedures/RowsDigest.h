#pragma once
// A digest of the rows of a set of tables under one key: every table's rows
// as text, each hashed and the hashes sorted, so that the order the engine
// gives them back in does not count. A writer that has just written most of the rows hands them over
// (WrittenRowsScope), so that they need not be read back.

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <map>

#include "platform/db/Connection.h"

namespace pv::database::procedures {

// Rows as a writer bound them, its columns named; its key columns included.
struct WrittenRows {
    QStringList columns;
    QList<QVariantList> rows;
};
// By table name in lower case (a map: a writer keeps a reference to its
// entry while others are added).
using WrittenTables = std::map<QString, WrittenRows>;

// The text of one value in a row of the digest (UTF-8): \N for null, an
// integer or a Boolean in decimal, an amount in ten-thousandths, a date as
// its Julian day, a date-time as the milliseconds from the start of its
// Julian day 0, anything else as QVariant writes it.
void AppendDigestValue(QByteArray& row, const QVariant& v);

// SHA-256 (hex) of the rows of `tables` that `where` picks (a condition on
// the parameters of `key`): each table's name followed by the 64-bit hashes
// of its rows' texts (values joined by 0x1f) in ascending order. A table of
// `written` is digested from those rows as the engine gives such values
// back, when every value is of a kind that comes back as it went in and
// the table holds exactly those rows (counted, and one row read back found
// among them); otherwise, and for the other tables, the rows are read.
QString RowsDigest(pv::db::Connection& con, const QStringList& tables, const QString& where,
                   const pv::db::Params& key, const WrittenTables* written = nullptr);

// The rows this thread has just written under a key, for the procedure it
// calls next (the digest of what it wrote); one scope at a time per thread.
class WrittenRowsScope {
public:
    WrittenRowsScope(const pv::db::Params& key, const WrittenTables& tables);
    ~WrittenRowsScope();
    WrittenRowsScope(const WrittenRowsScope&) = delete;
    WrittenRowsScope& operator=(const WrittenRowsScope&) = delete;
    // The rows handed over for this key (every parameter of the scope's key
    // equal in `key`); null when none.
    static const WrittenTables* current(const pv::db::Params& key);

private:
    pv::db::Params m_key;
    const WrittenTables& m_tables;
    WrittenRowsScope* m_previous;
};

} // namespace pv::database::procedures
