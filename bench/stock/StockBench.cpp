// The consumption voucher on both engines, each step against the raw
// writes or read of the same rows in the same run, over 100,000 stock
// entries (2,000 products x 50 batches):
//   - 2,000 lines added as the user adds them: the picker filtered to the
//     product, its first batch picked, the line reserved by the voucher's
//     stock-out in a transaction of its own, the picked row of the list
//     showing the hold (the picker updates that row in place); against
//     the floor of the same (AddLinesRaw): for each line the product's
//     entries read by its name with what the list shows of them (a plain
//     prepared select), then the line and its reservation inserted in a
//     transaction of their own; the writes alone beside it
//     (AddLinesRawWrites, explanatory: they leave the list's read out);
//   - a stored voucher of 2,000 reserved lines confirmed (the head's cost
//     centre copied onto every line, stock taken, posted) and unconfirmed
//     (everything played back); against the raw writes of both;
//   - the picker's whole list against the engine's own read of the same
//     rows and columns (RawRead), the same SELECT through a QSqlQuery
//     beside it.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/DocumentBench.h"
#include "bench/support/ProgramCounters.h"
#include "bench/support/StockBenchData.h"

#include <QDate>
#include <memory>

#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"
#include "stock/StockClasses.h"
#include "stock/adjustments/BODocBonConsum.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Lines = pv::bench::Sized(2000, 20);
const int StockRows = pv::bench::Sized(100000, 200);
const int Products = pv::bench::Sized(2000, 20);
constexpr int VoucherType = -110116;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    int voucher = 0;
};

std::vector<std::unique_ptr<Target>> targets;

void useConnection(Target& t) { pv::bench::UseConnectionAsProgram(&targets, *t.con); }

std::unique_ptr<TFBODocBonConsum> makeVoucher()
{
    std::unique_ptr<TFBODocBonConsum> bo(
        CreateByClassName<TFBODocBonConsum>(QStringLiteral("TFBODocBonConsum"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

// The setup's hundred thousand entries and what each repetition of adding
// lines writes and takes back (2,000 lines and their holds) settled outside
// the timing, so that no repetition pays for the server's or SQLite's
// catching up with what the setup or the one before left.
void settle(Target& t)
{
    pv::bench::settleWrites(*t.con, {"_ElemDocument", "_ELEMSTOCREZERVAT", "_ElemTranzactie", "_ElemStoc", "_Produs",
                                     "_Document"});
}

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    const QDateTime bbd(QDate(2030, 1, 31), QTime(0, 0));
    pv::bench::fillProductsAndEntries(con, Products, StockRows, bbd);
    {
        TransactionScope tran(con);
        // One cost centre of the first level, the voucher's destination.
        con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv, IsMandatory, Ordine) "
                                   "values (1, 'Departament', 1, 0, 1)"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name) values (1, 1, 'Atelier')"));
        con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, Denumire, DataInceput) values "
                                   "(1, 'V', '2020-01-01 00:00:00')"));
        con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, Name, "
                                   "Cod) values (1, 1, 1, 'Atelier', 'AT')"));
        tran.commit();
    }
    // The stored voucher: 2,000 lines, each holding 1 of its own entry (lot
    // L1 of every product), the head's cost centre, unconfirmed.
    useConnection(t);
    t.voucher = pv::bench::writeReservedDocument(con, VoucherType, 701, Lines, Products, QStringLiteral("L1"), bbd);
    TransactionScope tran(con);
    const Params head = params({{QStringLiteral("d"), t.voucher}});
    con.execute(QStringLiteral("insert into _BonConsum (IdSpatiu, IdDocument) values (1, :d)"), head);
    con.execute(QStringLiteral("insert into _DocumentXCentruCost (IdSpatiu, IdDocument, IdCentruCost1) values (1, :d, 1)"),
        head);
    tran.commit();
    pv::bench::plannerStatistics(con);
    settle(t);
}

// The user's way: for each line the picker filtered to the product, its
// first batch picked with 1 unit (reserved at once, the picked row of the
// list updated in place to show the hold; the next name typed reads the
// list again).
// The lines are given up afterwards (not timed).
void addLines(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto bo = makeVoucher();
    for (auto _ : state) {
        state.PauseTiming();
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        state.ResumeTiming();
        for (int p = 1; p <= Lines; ++p) {
            bo->FilterStock(pv::bench::benchProductName(p));
            bo->AddStockLine(1);
        }
        state.PauseTiming();
        if (bo->Detail()->recordCount() != Lines)
            state.SkipWithError("lines missing");
        bo->CancelChangesWithoutQuestion();
        settle(*t);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same lines and reservations written as plain statements, each line
// with its reservation in a transaction of its own; with `readList` each
// line's product's entries read first, as the name typed in the picker reads
// them. Removed afterwards (not timed).
void writeLinesRaw(benchmark::State& state, Target* t, bool readList)
{
    Connection& con = *t->con;
    pv::bench::RawPickedLines lines(con, 5, QVariant(), QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
    pv::bench::RawProductEntries entries(con);
    for (auto _ : state) {
        for (int p = 1; p <= Lines; ++p) {
            if (readList && entries.read(pv::bench::benchProductName(p)) != StockRows / Products)
                state.SkipWithError("entries missing");
            TransactionScope tran(con);
            lines.write(800000000 + p, 0, p, con.sessionId());
            tran.commit();
        }
        state.PauseTiming();
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDELEMDocument > 800000000"));
        con.execute(QStringLiteral("delete from _ElemDocument where IdElemDocument > 800000000"));
        settle(*t);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void addLinesRaw(benchmark::State& state, Target* t) { writeLinesRaw(state, t, true); }

void addLinesRawWrites(benchmark::State& state, Target* t) { writeLinesRaw(state, t, false); }

void confirmAndUnconfirm(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeVoucher();
    bo->OpenDocument(1, t->voucher);
    bo->GoToDetail();
    pv::bench::confirmThenUnconfirm(state, *bo, Lines);
}

// What the confirmation and its undoing write, as plain statements.
void confirmWritesRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        pv::bench::confirmWritesRaw(*t->con, t->voucher, QStringLiteral("L1"));
    state.SetItemsProcessed(state.iterations() * Lines);
}

void stockPicker(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeVoucher();
    for (auto _ : state) {
        bo->FilterStock(QStringLiteral("%"));
        if (bo->spStock()->recordCount() < StockRows - Lines)
            state.SkipWithError("stock rows missing");
    }
    state.SetItemsProcessed(state.iterations() * StockRows);
}

void readStockRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::readEntriesRaw(*t->con) != StockRows)
            state.SkipWithError("stock rows missing");
    state.SetItemsProcessed(state.iterations() * StockRows);
}

// The same rows through a forward-only QSqlQuery: explains how much of the
// floor a driver's read would add, not the floor.
void readStockQSqlQuery(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::readEntriesQSqlQuery(*t->con) != StockRows)
            state.SkipWithError("stock rows missing");
    state.SetItemsProcessed(state.iterations() * StockRows);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Voucher2000/AddLines", addLines);
    reg("Voucher2000/AddLinesRaw", addLinesRaw);
    reg("Voucher2000/AddLinesRawWrites", addLinesRawWrites);
    reg("Voucher2000/ConfirmUnconfirm", confirmAndUnconfirm);
    reg("Voucher2000/ConfirmUnconfirmRawWrites", confirmWritesRaw);
    // A read of about half a second: left to the library, one iteration a
    // repetition, too few for a ratio that one slow moment of the host
    // decides. Path and floor take the same count.
    reg("Stock100k/VoucherPicker", stockPicker)->Iterations(5);
    reg("Stock100k/RawRead", readStockRaw)->Iterations(5);
    reg("Stock100k/RawReadQSqlQuery", readStockQSqlQuery)->Iterations(5);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv,
        [] {
            RegisterFrameworkDocumentsClasses();
            pv::RegisterStockClasses();
        },
        QStringLiteral("pv_bench_stock"), "bench_stock", [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
