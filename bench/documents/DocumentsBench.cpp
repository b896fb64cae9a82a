// The document bases on both engines, each against a raw read or write of
// the same rows in the same run:
//   - a document of 2,000 lines opened (head and lines read into the
//     business object) against a plain SELECT of its lines;
//   - every line changed and the document saved against 2,000 UPDATE
//     statements in one transaction;
//   - the outgoing document confirmed (stock taken, reservations used up)
//     and unconfirmed again against the raw writes a confirmation makes
//     (2,000 entry updates, 2,000 reservation deletes, 2,000 outgoing
//     elements with their links to the entries) and their undoing;
//   - the stock picker's list over 100,000 stock entries against the
//     engine's own read of the same rows and columns (RawRead), the same
//     SELECT through a QSqlQuery beside it.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/DocumentBench.h"
#include "bench/support/ProgramCounters.h"
#include "bench/support/StockBenchData.h"

#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <QDate>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/BODocOut.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Lines = pv::bench::Sized(2000, 20);
const int StockRows = pv::bench::Sized(100000, 200);
const int Products = pv::bench::Sized(2000, 20);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    int idDocument = 0;
};

std::vector<std::unique_ptr<Target>> targets;

// The business objects reach the target's connection as the program's.
void useConnection(Target& t) { pv::bench::UseConnectionAsProgram(&targets, *t.con); }

std::unique_ptr<TFBODocOut> makeOut()
{
    std::unique_ptr<TFBODocOut> bo(CreateByClassName<TFBODocOut>(QStringLiteral("TFBODocOut"), nullptr, QString()));
    bo->SetRightsLevel(2);
    bo->Procedure(QStringLiteral("spStoc"))->setProcedureName(QStringLiteral("_DoStocTranOut"));
    return bo;
}

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    // 100,000 entries of an opening transaction, 100 of each at 5.
    pv::bench::fillProductsAndEntries(con, Products, StockRows, QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    // The outgoing document: 2,000 lines, each reserving 1 of its own stock
    // entry (lot L0 of every product), saved unconfirmed. Written directly:
    // adding 2,000 lines through the picker re-reads the stock list after
    // each line, which is the user's pace, not what is measured here.
    useConnection(t);
    t.idDocument = pv::bench::writeReservedDocument(con, 351, 350, Lines, 0, QStringLiteral("L0"),
                                                    QDateTime(QDate(2027, 1, 31), QTime(0, 0)));
    pv::bench::plannerStatistics(con);
}

void openDocument(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeOut();
    for (auto _ : state) {
        bo->OpenDocument(1, t->idDocument);
        if (bo->Detail()->recordCount() != Lines)
            state.SkipWithError("lines missing");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void readLinesRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Query q(t->con.get());
        q.setSql(QStringLiteral("select ED.*, P.Nume as Produs from _ElemDocument ED inner join _Produs P on "
                                "P.IdProdus = ED.IdProdus where ED.IdSpatiu = :s and ED.IdDocument = :d"));
        q.paramByName(QStringLiteral("s")).value = 1;
        q.paramByName(QStringLiteral("d")).value = t->idDocument;
        int n = 0;
        for (q.open(); !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c)
                benchmark::DoNotOptimize(q.value(c)), ++n;
        if (n == 0)
            state.SkipWithError("no rows");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void changeEveryLineAndSave(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeOut();
    bo->OpenDocument(1, t->idDocument);
    bo->GoToDetail();
    int round = 0;
    for (auto _ : state) {
        // The user's edits are not what is measured: the save is.
        state.PauseTiming();
        ++round;
        ds::DataSet* d = bo->Detail();
        for (d->first(); !d->eof(); d->next()) {
            d->edit();
            d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(Money::fromInt(5 + round % 7));
            d->fieldByName(QStringLiteral("MotivDif"))->setAsString(QStringLiteral("r%1").arg(round));
            d->post();
        }
        state.ResumeTiming();
        bo->Save();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same rows written with the same statement the lines' update
// component runs (every column of the line), values bound directly.
void updateLinesRaw(benchmark::State& state, Target* t)
{
    const QStringList columns{"IdProdus", "CantDoc", "MotivDif", "PretDoc", "BBD", "Lot", "Cant", "ProcDisc", "ProcTVA",
        "PretFaraDisc", "PretCuDisc", "IdGestiune", "IdCelula", "PretVanzare", "PretAmanunt", "PretRidicata"};
    const auto rows = t->con->select(QStringLiteral("select IdSpatiu, IdElemDocument, ")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(" from _ElemDocument where IdDocument = :d"),
        params({{QStringLiteral("d"), t->idDocument}}));
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = :") + c;
    Command cmd(t->con.get());
    cmd.setSql(QStringLiteral("update _ElemDocument set ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" where IdSpatiu = :OLD_IdSpatiu and IdElemDocument = :OLD_IdElemDocument"));
    int round = 0;
    for (auto _ : state) {
        ++round;
        TransactionScope tran(*t->con);
        for (const auto& row : rows.rows) {
            for (int c = 0; c < columns.size(); ++c)
                cmd.paramByName(columns[c]).value = row[c + 2];
            cmd.paramByName(QStringLiteral("PretCuDisc")).value = QVariant::fromValue(Money::fromInt(5 + round % 7));
            cmd.paramByName(QStringLiteral("MotivDif")).value = QStringLiteral("r%1").arg(round);
            cmd.paramByName(QStringLiteral("OLD_IdSpatiu")).value = row[0];
            cmd.paramByName(QStringLiteral("OLD_IdElemDocument")).value = row[1];
            cmd.execute();
        }
        tran.commit();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void confirmAndUnconfirm(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeOut();
    bo->OpenDocument(1, t->idDocument);
    bo->GoToDetail();
    pv::bench::confirmThenUnconfirm(state, *bo, Lines);
}

// What a confirmation and its undoing write, as plain statements: each
// line's entry taken and given back, its reservation deleted and made
// again, an outgoing element and its link to the entry written and deleted.
void confirmWritesRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        pv::bench::confirmWritesRaw(*t->con, t->idDocument, QStringLiteral("L0"));
    state.SetItemsProcessed(state.iterations() * Lines);
}

void stockPicker(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeOut();
    for (auto _ : state) {
        bo->FilterStock(QStringLiteral("%"));
        if (bo->spStock()->recordCount() != StockRows)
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
    reg("Doc2000/Open", openDocument);
    reg("Doc2000/OpenRawRead", readLinesRaw);
    reg("Doc2000/SaveChangedLines", changeEveryLineAndSave);
    reg("Doc2000/ChangeRawWrites", updateLinesRaw);
    reg("Doc2000/ConfirmUnconfirm", confirmAndUnconfirm);
    reg("Doc2000/ConfirmUnconfirmRawWrites", confirmWritesRaw);
    reg("Stock100k/Picker", stockPicker);
    reg("Stock100k/RawRead", readStockRaw);
    reg("Stock100k/RawReadQSqlQuery", readStockQSqlQuery);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterFrameworkDocumentsClasses(); }, QStringLiteral("pv_bench_documents"),
        "bench_documents", [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
