// The consumption voucher on both engines, each step against the raw
// writes or read of the same rows in the same run, over 100,000 stock
// entries (2,000 products x 50 batches):
//   - 2,000 lines added as the user adds them: the picker filtered to the
//     product, its first batch picked, the line reserved by the voucher's
//     stock-out in a transaction of its own, the list read again; against
//     the line and its reservation inserted, each in a transaction of its
//     own;
//   - a stored voucher of 2,000 reserved lines confirmed (the head's cost
//     centre copied onto every line, stock taken, posted) and unconfirmed
//     (everything played back); against the raw writes of both;
//   - the picker's whole list against a plain SELECT of the same rows.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchTable.h"
#include "bench/support/ProgramBench.h"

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

constexpr int Lines = 2000;
constexpr int StockRows = 100000;
constexpr int Products = 2000;
constexpr int VoucherType = -110116;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    int voucher = 0;
};

std::vector<std::unique_ptr<Target>> targets;

qint64 nextOf(Connection& con, const QString& name)
{
    Params p;
    p.set(QStringLiteral("@Nume"), name);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.byName(QStringLiteral("@NextId")).value.toLongLong();
}

void useConnection(Target& t)
{
    CounterService counters;
    Connection* con = t.con.get();
    counters.connection = [con] { return con; };
    counters.nextId = [con](const QString& name) { return int(nextOf(*con, name)); };
    counters.nextDocNumber = [con](const QString& name) {
        Params p;
        p.set(QStringLiteral("@Nume"), name);
        p.set(QStringLiteral("@NextId"), QVariant());
        con->callProcedure(QStringLiteral("_GetNextNrDoc"), p);
        return p.byName(QStringLiteral("@NextId")).value.toInt();
    };
    RegisterCounterService(&targets, counters);
}

std::unique_ptr<TFBODocBonConsum> makeVoucher()
{
    std::unique_ptr<TFBODocBonConsum> bo(
        CreateByClassName<TFBODocBonConsum>(QStringLiteral("TFBODocBonConsum"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

QString productName(int p) { return QStringLiteral("Produs %1").arg(p, 5, 10, QLatin1Char('0')); }

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    const QDateTime bbd(QDate(2030, 1, 31), QTime(0, 0));
    {
        TransactionScope tran(con);
        con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, 19)"));
        for (int p = 1; p <= Products; ++p) {
            con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, PretVanzare, CodProdus) "
                                       "values (:p, :n, 1, 1, 10, :c)"),
                params({{QStringLiteral("p"), p}, {QStringLiteral("n"), productName(p)},
                    {QStringLiteral("c"), QStringLiteral("C%1").arg(p)}}));
            con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                       "values (:p, 1, 1)"),
                params({{QStringLiteral("p"), p}}));
        }
        con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran) values (1, 1, 0, 0)"));
        for (int s = 1; s <= StockRows; ++s) {
            const Params p = params({{QStringLiteral("s"), -s}, {QStringLiteral("p"), (s - 1) % Products + 1},
                {QStringLiteral("l"), QStringLiteral("L%1").arg((s - 1) / Products)}, {QStringLiteral("b"), bbd}});
            con.execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, Sens, "
                                       "IdProdus, IdGestiune, Lot, BBD, CantUV, Cost, CostV, IdElemTranOrig, "
                                       "IdElemTranPrim) values (1, :s, 1, 0, 1, :p, 1, :l, :b, 100, 5, 500, :s, :s)"),
                p);
            con.execute(QStringLiteral("insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) values (1, :s, 100)"), p);
        }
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
    t.voucher = int(nextOf(con, QStringLiteral("Document")));
    TransactionScope tran(con);
    const Params head = params({{QStringLiteral("d"), t.voucher}, {QStringLiteral("t"), VoucherType},
        {QStringLiteral("dt"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}});
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                               "IdCategTran, IdTipTran) values (1, :d, :dt, 0, 0, 701, :t)"),
        head);
    con.execute(QStringLiteral("insert into _BonConsum (IdSpatiu, IdDocument) values (1, :d)"), head);
    con.execute(QStringLiteral("insert into _DocumentXCentruCost (IdSpatiu, IdDocument, IdCentruCost1) values (1, :d, 1)"),
        head);
    for (int p = 1; p <= Lines; ++p) {
        const qint64 line = nextOf(con, QStringLiteral("ElemDocument"));
        const Params l = params({{QStringLiteral("l"), line}, {QStringLiteral("d"), t.voucher}, {QStringLiteral("p"), p},
            {QStringLiteral("b"), bbd}, {QStringLiteral("s"), -(Products + p)}, {QStringLiteral("ses"), con.sessionId()}});
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                   "Cant, PretDoc, PretFaraDisc, PretCuDisc, Lot, BBD, IdGestiune) "
                                   "values (1, :l, :d, :p, 1, 1, 5, 5, 5, 'L1', :b, 1)"),
            l);
        con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, "
                                   "Cant, SessionId, MARKEDFD) values (1, :l, :d, :s, 1, :ses, 0)"),
            l);
    }
    tran.commit();
}

// The user's way: for each line the picker filtered to the product, its
// first batch picked with 1 unit (reserved at once, the list read again).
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
            bo->FilterStock(productName(p));
            bo->AddStockLine(1);
        }
        state.PauseTiming();
        if (bo->Detail()->recordCount() != Lines)
            state.SkipWithError("lines missing");
        bo->CancelChangesWithoutQuestion();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same lines and reservations written as plain statements, each
// reservation in a transaction of its own; removed afterwards (not timed).
void addLinesRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    Command line(&con), hold(&con);
    line.setSql(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                               "PretDoc, PretFaraDisc, PretCuDisc, Lot, BBD, IdGestiune) values (1, :l, 0, :p, 1, 1, 5, 5, "
                               "5, 'L0', :b, 1)"));
    hold.setSql(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                               "SessionId, MARKEDFD) values (1, :l, 0, :s, 1, :ses, 0)"));
    const QDateTime bbd(QDate(2030, 1, 31), QTime(0, 0));
    for (auto _ : state) {
        for (int p = 1; p <= Lines; ++p) {
            TransactionScope tran(con);
            line.paramByName(QStringLiteral("l")).value = 800000000 + p;
            line.paramByName(QStringLiteral("p")).value = p;
            line.paramByName(QStringLiteral("b")).value = bbd;
            line.execute();
            hold.paramByName(QStringLiteral("l")).value = 800000000 + p;
            hold.paramByName(QStringLiteral("s")).value = -p;
            hold.paramByName(QStringLiteral("ses")).value = con.sessionId();
            hold.execute();
            tran.commit();
        }
        state.PauseTiming();
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDELEMDocument > 800000000"));
        con.execute(QStringLiteral("delete from _ElemDocument where IdElemDocument > 800000000"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

void confirmAndUnconfirm(benchmark::State& state, Target* t)
{
    useConnection(*t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    auto bo = makeVoucher();
    bo->OpenDocument(1, t->voucher);
    bo->GoToDetail();
    for (auto _ : state) {
        bo->Master()->edit();
        bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo->Master()->post();
        bo->Save();
        if (!bo->UnconfirmDocument())
            state.SkipWithError("not unconfirmed");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// What the confirmation and its undoing write, as plain statements: each
// line's cost-centre row, its entry taken and given back, its reservation
// deleted and made again, its outgoing element and link written and deleted.
void confirmWritesRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const auto lines =
        con.select(QStringLiteral("select R.IdRezervare, R.IDELEMDocument, R.IdElemTran, R.Cant, R.SessionId "
                                  "from _ELEMSTOCREZERVAT R where R.IdDocument = :d"),
            params({{QStringLiteral("d"), t->voucher}}));
    Command take(&con), give(&con), drop(&con), remake(&con), move(&con), unmove(&con), centre(&con), uncentre(&con);
    take.setSql(QStringLiteral("update _ElemStoc set CantUV = CantUV - :q where IdSpatiu = 1 and IdElemTran = :s"));
    give.setSql(QStringLiteral("update _ElemStoc set CantUV = CantUV + :q where IdSpatiu = 1 and IdElemTran = :s"));
    drop.setSql(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdRezervare = :r"));
    remake.setSql(
        QStringLiteral("insert into _ELEMSTOCREZERVAT (IdRezervare, IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, "
                       "Cant, SessionId, MARKEDFD) values (:r, 1, :l, :d, :s, :q, :ses, 0)"));
    move.setSql(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, IdElemDocument, "
                               "Sens, IdProdus, IdGestiune, Lot, CantUV, Cost, CostV, IdElemTranOrig, IdElemTranPrim) "
                               "values (1, :m, 1, :d, :l, -1, 1, 1, 'L1', :q, 5, 5, :s, :s)"));
    unmove.setSql(QStringLiteral("delete from _ElemTranzactie where IdSpatiu = 1 and IdElemTran = :m"));
    centre.setSql(QStringLiteral("update _ElemDocument set MotivDif = 'C' where IdSpatiu = 1 and IdElemDocument = :l"));
    uncentre.setSql(QStringLiteral("update _ElemDocument set MotivDif = null where IdSpatiu = 1 and IdElemDocument = :l"));
    const auto run = [&](bool forward) {
        TransactionScope tran(con);
        int m = 900000000;
        for (const auto& r : lines.rows) {
            Command& stock = forward ? take : give;
            stock.paramByName(QStringLiteral("q")).value = r[3];
            stock.paramByName(QStringLiteral("s")).value = r[2];
            stock.execute();
            Command& mark = forward ? centre : uncentre;
            mark.paramByName(QStringLiteral("l")).value = r[1];
            mark.execute();
            if (forward) {
                drop.paramByName(QStringLiteral("r")).value = r[0];
                drop.execute();
                move.paramByName(QStringLiteral("m")).value = ++m;
                move.paramByName(QStringLiteral("d")).value = t->voucher;
                move.paramByName(QStringLiteral("l")).value = r[1];
                move.paramByName(QStringLiteral("s")).value = r[2];
                move.paramByName(QStringLiteral("q")).value = r[3];
                move.execute();
            } else {
                remake.paramByName(QStringLiteral("r")).value = r[0];
                remake.paramByName(QStringLiteral("l")).value = r[1];
                remake.paramByName(QStringLiteral("d")).value = t->voucher;
                remake.paramByName(QStringLiteral("s")).value = r[2];
                remake.paramByName(QStringLiteral("q")).value = r[3];
                remake.paramByName(QStringLiteral("ses")).value = r[4];
                remake.execute();
                unmove.paramByName(QStringLiteral("m")).value = ++m;
                unmove.execute();
            }
        }
        tran.commit();
    };
    for (auto _ : state) {
        run(true);
        run(false);
    }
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
    for (auto _ : state) {
        const qint64 n = pv::bench::rawRead(
            *t->con, QStringLiteral("select ET.IdElemTran, ET.IdGestiune, ET.IdProdus, P.Nume, P.CodProdus, ET.Lot, ET.BBD, "
                                    "ES.CantUV, ET.Cost, P.PretVanzare from _ElemTranzactie ET inner join _ElemStoc ES "
                                    "on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                                    "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                    "order by P.Nume, ET.IdGestiune, ET.BBD, ET.IdElemTran"));
        if (n != StockRows)
            state.SkipWithError("stock rows missing");
    }
    state.SetItemsProcessed(state.iterations() * StockRows);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    Target* raw = t.get();
    targets.push_back(std::move(t));
    fill(*raw);
    const std::string n = name.toStdString();
    auto reg = [&](const char* what, void (*fn)(benchmark::State&, Target*)) {
        benchmark::RegisterBenchmark((std::string(what) + "/" + n).c_str(), fn, raw)->Unit(benchmark::kMillisecond);
    };
    reg("Voucher2000/AddLines", addLines);
    reg("Voucher2000/AddLinesRawWrites", addLinesRaw);
    reg("Voucher2000/ConfirmUnconfirm", confirmAndUnconfirm);
    reg("Voucher2000/ConfirmUnconfirmRawWrites", confirmWritesRaw);
    reg("Stock100k/VoucherPicker", stockPicker);
    reg("Stock100k/RawRead", readStockRaw);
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
