#pragma once
// A digest of the rows of a set of tables under one key, computed by the
// engine without the rows leaving it: per table its number of rows and the
// XOR of a 64-bit hash of each row (every column, in the table's order),
// so that the order the rows are stored in does not count. PostgreSQL hashes
// a row with its own hash functions (hash_record_extended, mixed by
// hashint8extended), SQLite with the row_hash aggregate the program
// registers on every connection: a digest is compared only with one the same
// engine computed. Both hash the stored values alone, so a dump and restore
// (or a copy of the file) keeps them, while any stored value changed, added
// or removed changes them; a value stored again in another form (an amount
// written as 1.50 where it was 1.5 on SQLite) may change them too, which
// only ever makes the caller treat the rows as changed.

#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include "platform/db/Connection.h"

struct sqlite3_stmt;

namespace pv::database::procedures {

// One table's part of a digest: its number of rows and the XOR of their
// hashes.
struct TableDigest {
    qint64 rows = 0;
    quint64 hash = 0;
};

// SHA-256 (hex) of every table's name, row count and rows' hash for the rows
// of `tables` that `where` picks (a condition on the parameters of `key`).
// The tables in `known` are not read: their parts are the ones given, which
// the caller computed from the rows it has just written (StoredRowsHash).
QString RowsDigest(pv::db::Connection& con, const QStringList& tables, const QString& where,
                   const pv::db::Params& key, const QHash<QString, TableDigest>& known = {});

// Known parts as the text a procedure's parameter carries, and back (an
// entry that does not read whole is dropped: that table is then read).
QString TableDigestsText(const QHash<QString, TableDigest>& parts);
QHash<QString, TableDigest> TableDigestsFromText(const QString& text);

// SQLite's row_hash of one row: each value's storage class and stored
// bytes, FNV-1a over all of them, mixed at the end. The aggregate and the
// program's own hashing of written rows share it, so they cannot drift apart.
class SqliteRowHash {
public:
    enum Class : unsigned char { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    void addNull() { byte(Null); }
    void addInteger(qint64 v)
    {
        byte(Integer);
        bytes(&v, sizeof v);
    }
    void addReal(double v)
    {
        byte(Real);
        bytes(&v, sizeof v);
    }
    void addText(const char* p, int n, Class c = Text)
    {
        byte(c);
        bytes(&n, sizeof n);
        bytes(p, size_t(n));
    }
    // Mixed (splitmix64's finaliser) before the XOR, so that rows differing
    // in a few bits do not cancel out in the same bits.
    quint64 value() const
    {
        quint64 h = m_h;
        h ^= h >> 30;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebULL;
        h ^= h >> 31;
        return h;
    }

private:
    void byte(unsigned char c) { bytes(&c, 1); }
    void bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            m_h ^= p[i];
            m_h *= 1099511628211ULL;
        }
    }
    quint64 m_h = 14695981039346656037ULL;
};

// The part of a table's digest for rows the program writes through
// Connection::insertRows (BatchInsert), hashed from the values as they are
// written and as the columns store them. SQLite, by the columns' affinity:
// a whole number, or an amount with no decimals, in a numeric column as an
// integer, an amount with decimals as the REAL the engine itself parses
// from its text, texts and dates as their text. PostgreSQL, by the
// columns' types and with the server's own hash functions (as
// hash_record_extended calls them): whole numbers as integers, amounts and
// numbers as numeric rounded to the column's scale, texts as their UTF-8
// bytes, dates as timestamps. A column not written holds null. A row with
// a value it cannot tell how the engine stores (a column with a default, of
// REAL affinity or of another type, a text that may read as a number in a
// form not followed, one longer than its column) makes it unusable: the
// engine then hashes the table.
class StoredRowsHash {
public:
    StoredRowsHash(pv::db::Connection& con, const QString& table, const QStringList& columns);
    ~StoredRowsHash();
    void add(const QVariantList& values);
    bool usable() const { return m_usable; }
    const QString& table() const { return m_table; }
    TableDigest digest() const { return m_digest; }

private:
    enum class Affinity { Integer, Text, Blob, Real, Numeric };
    // A PostgreSQL column: its type, and its numeric scale, varchar length
    // or timestamp precision (-1 none); `at` its value's place in a row.
    struct PgColumn {
        enum Kind { Int2, Int4, Int8, Numeric, Text, Timestamp } kind = Int4;
        int limit = -1;
        int at = -1;
    };
    void initPostgres(const QString& table, const QStringList& columns);
    void addPostgres(const QVariantList& values);
    quint64 pgValueHash(const QVariant& v, const PgColumn& c);
    quint64 pgTextHash(const QString& text, const PgColumn& c);
    quint64 pgMoneyHash(qint64 raw, int scale);
    void addValue(SqliteRowHash& h, const QVariant& v, Affinity a);
    void addText(SqliteRowHash& h, const QByteArray& t, Affinity a);
    double parsedReal(const QByteArray& t);

    pv::db::Connection& m_con;
    QString m_table;
    int m_moneyKind;
    bool m_usable = false;
    bool m_postgres = false;
    QList<PgColumn> m_pg;
    QList<Affinity> m_affinity; // per column of the table, in its order
    QList<int> m_written;       // per column of the table: its value's place in a row, -1 none
    QHash<QByteArray, double> m_reals;
    ::sqlite3_stmt* m_parse = nullptr;
    TableDigest m_digest;
};

} // namespace pv::database::procedures
