#pragma once
// What the document and stock benchmarks share: products with stock
// entries (an opening transaction of entries with ids below zero, as an
// upgrade makes them), the raw read of those entries, and the raw writes a
// confirmation of an outgoing document and its undoing make.

#include <QDateTime>
#include <QString>
#include <benchmark/benchmark.h>

#include "platform/db/Query.h"
#include "platform/db/Connection.h"

namespace pv::bench {

// The next id of a counter (_GetNextId).
qint64 nextCounterId(pv::db::Connection& con, const QString& name);

// `products` products ("Produs 00001" ...) and `rows` entries of 100 units
// at 5 in stock location 1: entry -s of product (s - 1) % products + 1, lot
// "L" + (s - 1) / products, best-before `bbd`; in one transaction.
void fillProductsAndEntries(pv::db::Connection& con, int products, int rows, const QDateTime& bbd);

// The product's name as fillProductsAndEntries writes it.
QString benchProductName(int product);

// A stored, unconfirmed outgoing document in location 1 (type `idTipTran`,
// category `idCategTran`, dated 2026-03-10) of `lines` lines, line p of
// product p, 1 unit at 5 from its own entry -(firstEntry + p) (batch `lot`,
// best-before `bbd`), each line holding its unit by a reservation of this
// session; in one transaction. Answers the document's id.
int writeReservedDocument(pv::db::Connection& con, int idTipTran, int idCategTran, int lines, int firstEntry,
                          const QString& lot, const QDateTime& bbd);

// The raw floor of the pickers' whole list: every entry with something
// free, with exactly the columns the picker shows (its location's and
// cell's names, what reservations hold of it, what is free), in the list's
// order, read through the engine's own calls (engineRead: the pickers read
// the engines directly, so a driver's read is no floor of theirs); answers
// the rows read.
qint64 readEntriesRaw(pv::db::Connection& con);

// The same statement through a forward-only QSqlQuery: an explanatory
// figure beside the floor, not the floor.
qint64 readEntriesQSqlQuery(pv::db::Connection& con);

// One round of what confirming and unconfirming `document` writes, as plain
// statements: for each of its reservations the entry taken, the reservation
// deleted, an outgoing element written; then all of it undone. `lot` is
// the elements' batch.
void confirmWritesRaw(pv::db::Connection& con, int document, const QString& lot);

// The raw floor of picking a line: the line (1 unit at `price`, VAT rate
// `vatRate` or none, batch "L0", best-before `bbd`, stock location 1) and the
// reservation of its entry -product, held by `session` (null: by the
// document), written with prepared statements.
class RawPickedLines {
public:
    RawPickedLines(pv::db::Connection& con, int price, const QVariant& vatRate, const QDateTime& bbd);
    void write(qint64 line, qint64 document, int product, const QVariant& session = QVariant());

private:
    pv::db::Command m_line;
    pv::db::Command m_hold;
    int m_price;
    QVariant m_vat;
    QDateTime m_bbd;
};

// The raw floor of a name typed in a picker: the entries of the product of
// that name, with exactly the columns the picker shows, each entry's
// reservations summed by the engine (as the narrowed list sums them), in the
// list's order; one statement prepared once, run through the engine's own
// calls (libpq, sqlite3). What is free is the quantity less the holds,
// worked out as each row is taken. Answers the entries with something free.
class RawProductEntries {
public:
    explicit RawProductEntries(pv::db::Connection& con);
    ~RawProductEntries();
    RawProductEntries(const RawProductEntries&) = delete;
    RawProductEntries& operator=(const RawProductEntries&) = delete;
    qint64 read(const QString& productName);

private:
    pv::db::Connection& m_con;
    void* m_pg = nullptr;
    void* m_sqlite = nullptr;
};

} // namespace pv::bench
