/*
 * Builds the stock rows the benchmarks run on, then reads and writes them with as little between
 * the code and the engine as each path allows. fillProductsAndEntries has to come first: the
 * documents and picked lines point at its entries by their negative ids. writeReservedDocument
 * adds reservations, which both picker reads subtract from an entry's quantity and which
 * confirmWritesRaw uses up and then puts back. The reads prepare their text for libpq or sqlite3,
 * while the filling and RawPickedLines go through the data layer's commands. Nothing here checks
 * that a product, lot and entry belong together, so callers must pass values that fit the fill.
 */
#include "bench/support/StockBenchData.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"
#include "bench/support/BenchTable.h"
#include "bench/support/EngineStatement.h"

namespace pv::bench {

using namespace pv::db;

// The id comes back in the parameters themselves: @NextId goes in as null and is read from the
// same Params after the call.
qint64 nextCounterId(Connection& con, const QString& name)
{
    Params p;
    p.set(QStringLiteral("@Nume"), name);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.byName(QStringLiteral("@NextId")).value.toLongLong();
}

// The number is padded with zeros to five digits, so 42 gives "Produs 00042" and names sort as
// text in the order of their numbers up to 99999. The picker's list orders by this name.
QString benchProductName(int product) { return QStringLiteral("Produs %1").arg(product, 5, 10, QLatin1Char('0')); }

void fillProductsAndEntries(Connection& con, int products, int rows, const QDateTime& bbd)
{
    // The commit at the end is reached only when every insert has gone through without throwing.
    TransactionScope tran(con);
    // The ids are fixed (VAT rate 1, transaction 1, products from 1, entries from -1 down), so a
    // second fill of the same database would write the same ids again.
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, 19)"));
    QList<QVariantList> product, category, entry, stock;
    for (int p = 1; p <= products; ++p) {
        // Values stand in the order of the column list given to insertRows below; a column moved
        // there must move here too. The first 1 is the VAT rate just inserted.
        product.append({p, benchProductName(p), 1, 1, 10, QStringLiteral("C%1").arg(p)});
        category.append({p, 1, 1});
    }
    con.insertRows(QStringLiteral("_Produs"),
        {QStringLiteral("IdProdus"), QStringLiteral("Nume"), QStringLiteral("IdTVA"), QStringLiteral("IsActiv"),
            QStringLiteral("PretVanzare"), QStringLiteral("CodProdus")},
        product);
    con.insertRows(QStringLiteral("_ProdXCategXIer"),
        {QStringLiteral("IdProdus"), QStringLiteral("IdIerarhieProduse"), QStringLiteral("IdCategorieProduse")}, category);
    con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran) values (1, 1, 0, 0)"));
    for (int s = 1; s <= rows; ++s) {
        // With 100 products and 250 rows, s = 101 gives entry -101 of product 1 in lot L1, and s =
        // 250 gives entry -250 of product 50 in lot L2. `products` must be above 0 when there are
        // rows, since it divides. The 500 is 100 units at cost 5, and the last two values make the
        // entry its own origin.
        entry.append({1, -s, 1, 0, 1, (s - 1) % products + 1, 1, QStringLiteral("L%1").arg((s - 1) / products), bbd, 100,
            5, 500, -s, -s});
        // The stock row repeats the entry's key and quantity. The picker reads join it with an
        // inner join, so an entry without one would not be listed.
        stock.append({1, -s, 100});
    }
    con.insertRows(QStringLiteral("_ElemTranzactie"),
        {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemTran"), QStringLiteral("IdTran"), QStringLiteral("IdDocument"),
            QStringLiteral("Sens"), QStringLiteral("IdProdus"), QStringLiteral("IdGestiune"), QStringLiteral("Lot"),
            QStringLiteral("BBD"), QStringLiteral("CantUV"), QStringLiteral("Cost"), QStringLiteral("CostV"),
            QStringLiteral("IdElemTranOrig"), QStringLiteral("IdElemTranPrim")},
        entry);
    con.insertRows(QStringLiteral("_ElemStoc"), {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemTran"), QStringLiteral("CantUV")},
        stock);
    tran.commit();
}

int writeReservedDocument(Connection& con, int idTipTran, int idCategTran, int lines, int firstEntry, const QString& lot,
                          const QDateTime& bbd)
{
    // This id is taken before the transaction opens, so the counter's step is no part of it; the
    // ids of the lines are taken inside.
    const int document = int(nextCounterId(con, QStringLiteral("Document")));
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                               "IdCategTran, IdTipTran) values (1, :d, :dt, 0, 0, :c, :t)"),
        params({{QStringLiteral("d"), document}, {QStringLiteral("dt"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))},
            {QStringLiteral("c"), idCategTran}, {QStringLiteral("t"), idTipTran}}));
    for (int p = 1; p <= lines; ++p) {
        const qint64 line = nextCounterId(con, QStringLiteral("ElemDocument"));
        // One set of values serves both inserts, each text naming only those it needs. The entry
        // is of product p only if firstEntry is a multiple of the filled product count and p does
        // not exceed that count: with 100 products, firstEntry 200 and p = 3, entry -203 is of
        // product 3, in lot L2, so `lot` should then be "L2".
        const Params l = params({{QStringLiteral("l"), line}, {QStringLiteral("d"), document}, {QStringLiteral("p"), p},
            {QStringLiteral("b"), bbd}, {QStringLiteral("lot"), lot}, {QStringLiteral("s"), -(firstEntry + p)},
            {QStringLiteral("ses"), con.sessionId()}});
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                   "Cant, PretDoc, PretFaraDisc, PretCuDisc, Lot, BBD, IdGestiune) "
                                   "values (1, :l, :d, :p, 1, 1, 5, 5, 5, :lot, :b, 1)"),
            l);
        // A reservation with a document id and MARKEDFD 0 counts as held in both picker reads,
        // which leave out only those with document 0 and MARKEDFD 1.
        con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, "
                                   "Cant, SessionId, MARKEDFD) values (1, :l, :d, :s, 1, :ses, 0)"),
            l);
    }
    tran.commit();
    return document;
}

// Plain joins of the tables the list reads, the reservations summed once per
// entry; the two free columns are the picker's own (it shows the free
// quantity twice, once as the quantity a pick takes by default).
static const char* const PickerListSql =
    "select ET.IdElemTran, ET.IdSpatiu, ET.IdGestiune, G.Nume, ET.IdProdus, P.Nume, P.CodProdus, ET.Lot, ET.BBD, "
    "ET.IdCelula, C.NumeAlfa, ET.IdRaft, ES.CantUV, coalesce(R.Rezervat, 0), ES.CantUV - coalesce(R.Rezervat, 0), "
    "ES.CantUV - coalesce(R.Rezervat, 0), ET.Cost, ET.Data, P.PretVanzare, P.PretAmanuntMax, P.PretRidicata "
    "from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
    "inner join _Produs P on P.IdProdus = ET.IdProdus "
    "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
    "left join _Celula C on C.IdSpatiu = ET.IdSpatiu and C.IdCelula = ET.IdCelula "
    "left join (select R.IDSPATIU, R.IdElemTran, sum(R.Cant) as Rezervat from _ELEMSTOCREZERVAT R "
    "where not (R.IdDocument = 0 and R.MARKEDFD = 1) group by R.IDSPATIU, R.IdElemTran) R "
    "on R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran "
    "where ES.CantUV - coalesce(R.Rezervat, 0) > 0 "
    "order by P.Nume, ET.IdGestiune, case when ET.BBD is null then 1 else 0 end, ET.BBD, ET.IdElemTran";

// The engine does the subtraction and the filter: an entry of 100 units with 1 reserved comes back
// with 99 free, and one wholly reserved does not come back. RawProductEntries::read filters on its
// own side instead.
qint64 readEntriesRaw(Connection& con) { return engineRead(con, PickerListSql); }

qint64 readEntriesQSqlQuery(Connection& con) { return rawRead(con, QString::fromLatin1(PickerListSql)); }

void confirmWritesRaw(Connection& con, int document, const QString& lot)
{
    // The rows are held in memory because the first loop deletes them from the table, and the undo
    // needs their ids, quantities and sessions to write them again. Both loops index them in this
    // column order: r[0] is the reservation, r[1] the line, r[2] the entry, r[3] the quantity,
    // r[4] the session.
    const auto lines =
        con.select(QStringLiteral("select R.IdRezervare, R.IDELEMDocument, R.IdElemTran, R.Cant, R.SessionId "
                                  "from _ELEMSTOCREZERVAT R where R.IdDocument = :d"),
            params({{QStringLiteral("d"), document}}));
    // Each statement prepared once by the engine itself and run without the
    // data layer's savepoint per statement, as the plain writer does it.
    EngineStatement take(con, "update _ElemStoc set CantUV = CantUV - $1 where IdSpatiu = 1 and IdElemTran = $2");
    EngineStatement give(con, "update _ElemStoc set CantUV = CantUV + $1 where IdSpatiu = 1 and IdElemTran = $2");
    EngineStatement drop(con, "delete from _ELEMSTOCREZERVAT where IdRezervare = $1");
    // The old IdRezervare is written explicitly, so a reservation returns under the id it had.
    // MARKEDFD is not among the columns read and returns as 0, the value writeReservedDocument
    // gives it.
    EngineStatement remake(con, "insert into _ELEMSTOCREZERVAT (IdRezervare, IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, "
                                "Cant, SessionId, MARKEDFD) values ($1, 1, $2, $3, $4, $5, $6, 0)");
    // The outgoing element carries a positive quantity with Sens -1, where the filled entries have
    // 1. $6 is used twice: the entry taken from becomes both origin columns.
    EngineStatement move(con, "insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, IdElemDocument, "
                              "Sens, IdProdus, IdGestiune, Lot, CantUV, Cost, CostV, IdElemTranOrig, IdElemTranPrim) "
                              "values (1, $1, 1, $2, $3, -1, 1, 1, $4, $5, 5, 5, $6, $6)");
    EngineStatement unmove(con, "delete from _ElemTranzactie where IdSpatiu = 1 and IdElemTran = $1");
    EngineStatement link(con, "insert into _ElemTranOutXIn (IdSpatiu, IdElemTranOut, IdElemTranIn, Cant) values (1, $1, $2, $3)");
    EngineStatement unlink(con, "delete from _ElemTranOutXIn where IdSpatiu = 1 and IdElemTranOut = $1");
    engineCommand(con, "begin");
    // Each element takes ++m, so the first is 900000001, well away from the fill's negative ids.
    int m = 900000000;
    for (const auto& r : lines.rows) {
        take.run({r[3], r[2]});
        drop.run({r[0]});
        move.run({++m, document, r[1], lot, r[3], r[2]});
        link.run({m, r[2], r[3]});
    }
    engineCommand(con, "commit");
    engineCommand(con, "begin");
    // Starting the count again and walking the same rows in the same order gives each row the
    // element id it had in the first loop.
    m = 900000000;
    for (const auto& r : lines.rows) {
        give.run({r[3], r[2]});
        remake.run({r[0], r[1], document, r[2], r[3], r[4]});
        // m is raised here and reused in the next line, so both deletes hit the same element; the
        // link goes before the element it names.
        unlink.run({++m});
        unmove.run({m});
    }
    engineCommand(con, "commit");
}

RawPickedLines::RawPickedLines(pv::db::Connection& con, int price, const QVariant& vatRate, const QDateTime& bbd)
    : m_line(&con), m_hold(&con), m_price(price), m_vat(vatRate), m_bbd(bbd)
{
    // :pr fills three price columns from one parameter, so write sets it once.
    m_line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                 "Cant, PretDoc, PretFaraDisc, PretCuDisc, ProcTVA, Lot, BBD, IdGestiune) values (1, :l, "
                                 ":d, :p, 1, 1, :pr, :pr, :pr, :vat, 'L0', :b, 1)"));
    m_hold.setSql(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                                 "SessionId, MARKEDFD) values (1, :l, :d, :s, 1, :ses, 0)"));
}

// Ids come from the caller, so no counter call is part of the write, and no transaction is opened
// here.
void RawPickedLines::write(qint64 line, qint64 document, int product, const QVariant& session)
{
    m_line.paramByName(QStringLiteral("l")).value = line;
    m_line.paramByName(QStringLiteral("d")).value = document;
    m_line.paramByName(QStringLiteral("p")).value = product;
    m_line.paramByName(QStringLiteral("pr")).value = m_price;
    m_line.paramByName(QStringLiteral("vat")).value = m_vat;
    m_line.paramByName(QStringLiteral("b")).value = m_bbd;
    m_line.execute();
    m_hold.paramByName(QStringLiteral("l")).value = line;
    m_hold.paramByName(QStringLiteral("d")).value = document;
    // In the filled data, entry -product is the first entry of that product and lies in lot L0,
    // which is the batch fixed in the line's text.
    m_hold.paramByName(QStringLiteral("s")).value = -product;
    m_hold.paramByName(QStringLiteral("ses")).value = session;
    m_hold.execute();
}

// The narrowed list's rows, the product found by its name (through its
// index). The entry's quantity and its holds come last, so that what is free
// is worked out from them as each row is taken.
static const char* const ProductEntriesSql =
    "select ET.IdElemTran, ET.IdSpatiu, ET.IdGestiune, G.Nume, ET.IdProdus, P.Nume, P.CodProdus, ET.Lot, ET.BBD, "
    "ET.IdCelula, C.NumeAlfa, ET.IdRaft, ET.Cost, ET.Data, P.PretVanzare, P.PretAmanuntMax, P.PretRidicata, ES.CantUV, "
    "(select coalesce(sum(R.Cant), 0) from _ELEMSTOCREZERVAT R where R.IDSPATIU = ET.IdSpatiu "
    "and R.IdElemTran = ET.IdElemTran and not (R.IdDocument = 0 and R.MARKEDFD = 1)) "
    "from _Produs P inner join _ElemTranzactie ET on ET.IdProdus = P.IdProdus "
    "inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
    "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
    "left join _Celula C on C.IdSpatiu = ET.IdSpatiu and C.IdCelula = ET.IdCelula "
    "where P.Nume = $1 and ES.CantUV > 0 "
    "order by ET.IdGestiune, case when ET.BBD is null then 1 else 0 end, ET.BBD, ET.IdElemTran";

RawProductEntries::RawProductEntries(Connection& con) : m_con(con)
{
    // The variant holds the driver's native connection pointer, so constData() points at that
    // pointer and is read through once. The connection still belongs to the driver and is not
    // closed here.
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == Engine::PostgreSQL) {
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        // The statement's name belongs to the session, so only one such object can live on a
        // PostgreSQL connection at a time; a second would fail to prepare and throw. The null type
        // list leaves the type of $1 to the server.
        PGresult* r = PQprepare(pg, "pv_bench_product_entries", ProductEntriesSql, 1, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(pg));
        // Only one of m_pg and m_sqlite is ever set, and read and the destructor choose the engine
        // by which one it is.
        m_pg = pg;
        return;
    }
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_stmt* st = nullptr;
    // ?1 gives the parameter the number that read binds by. The changed text is a temporary that
    // lives until the call returns, which is enough, as SQLite does not need it once the statement
    // is compiled.
    if (sqlite3_prepare_v2(lite, QByteArray(ProductEntriesSql).replace("$1", "?1").constData(), -1, &st, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(lite));
    m_sqlite = st;
}

// The connection must still be open at this point, since both branches use it.
RawProductEntries::~RawProductEntries()
{
    if (m_sqlite)
        sqlite3_finalize(static_cast<sqlite3_stmt*>(m_sqlite));
    if (m_pg) {
        PGresult* r = PQexec(static_cast<PGconn*>(m_pg), "deallocate pv_bench_product_entries");
        PQclear(r);
    }
}

qint64 RawProductEntries::read(const QString& productName)
{
    const QByteArray name = productName.toUtf8();
    qint64 rows = 0;
    if (m_pg) {
        PGconn* pg = static_cast<PGconn*>(m_pg);
        // The pointer refers into `name`, which must outlive the call. With null lengths and
        // formats the value goes as zero-terminated text, and the final 0 asks for text results.
        const char* values[1] = {name.constData()};
        PGresult* r = PQexecPrepared(pg, "pv_bench_product_entries", 1, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(pg));
        }
        const int n = PQntuples(r), columns = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            touchPostgresRow(r, i);
            // The last two columns must stay quantity and holds, in that order. The query drops
            // only entries with no quantity, so wholly reserved ones arrive here: 100 less 3
            // counts, 1 less 1 does not.
            if (QByteArray(PQgetvalue(r, i, columns - 2)).toDouble() - QByteArray(PQgetvalue(r, i, columns - 1)).toDouble()
                > 0)
                ++rows;
        }
        PQclear(r);
        return rows;
    }
    sqlite3_stmt* st = static_cast<sqlite3_stmt*>(m_sqlite);
    // SQLite refuses to bind to a statement in the middle of a run, so the reset comes before the
    // bind.
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        touchSqliteRow(st);
        if (sqlite3_column_double(st, columns - 2) - sqlite3_column_double(st, columns - 1) > 0)
            ++rows;
    }
    // Ends the run at once, so the statement does not keep a read open on the database between
    // calls.
    sqlite3_reset(st);
    return rows;
}

} // namespace pv::bench
