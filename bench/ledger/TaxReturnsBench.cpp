// The month's D394 and D300 of 100,000 invoices (two lines each, at 19 and
// 9 %, a tenth of the purchases under reverse charge) of 2,000 partners, on
// both engines, against a raw aggregate of the same lines in the same run:
//   - D394: the lines rebuilt from the invoices (_C_DoDeclariatie394
//     @GetFacturi = 1) and the file written from them (@GetFacturi = 0);
//     D394First the same for a return that has no lines yet; D394File the
//     file alone, written from the lines the return already holds (what
//     the screen's "save file" does once the lines are there);
//   - D300: the cells computed (_C_DoDeclaratie300 @ExportXML = false) and
//     the XDP file (true);
//   - the raw aggregate: base and VAT per partner, type and rate of the
//     month's lines, read to the client (on PostgreSQL with the memory for
//     sorts and hashes the returns are given);
//   - for the record, the D394's line rows alone written again from rows
//     already made (RawLinesWrite): what its stored lines cost to write;
//   - the targets, each timed against its floor in the same iteration:
//     D394RebuildTarget, the rebuild of the lines (one row per document
//     and rate) within 3 x RawRebuildFloor, which reads the month's lines
//     and writes the same rows with plain statements; D300Target, the
//     cells computed and the file within 2 x RawAggregate. An iteration
//     over its target is reported as an error.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Partners = pv::bench::Sized(2000, 20);
const int Invoices = pv::bench::Sized(100000, 200);
const QDate Start(2024, 3, 1), End(2024, 3, 31);
constexpr int D394Id = 1, D300Id = 2;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

int runReturn(Connection& con, const QString& procedure, const QList<QPair<QString, QVariant>>& args);

void addReturn(Connection& con, int id, const QString& type)
{
    con.execute(QStringLiteral("insert into _C_Declaratie (IdDeclaratie, Tip, Perioada, StartDate, EndDate, CodFiscal, Societate, "
                               "DomiciliuFiscal, Telefon, Nume, Prenume, Functie, Banca, ContBanca, ProRataDeducere, CodCAEN) "
                               "values (:i, :t, 'L', :s, :e, 'RO14399840', 'Bench SRL', 'Brasov', '0268', 'Pop', 'Ana', "
                               "'Administrator', 'Banca', 'RO49', 100, '4690')"),
                params({{QStringLiteral("i"), id},
                        {QStringLiteral("t"), type},
                        {QStringLiteral("s"), Start.startOfDay()},
                        {QStringLiteral("e"), End.startOfDay()}}));
}

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    QList<QVariantList> firms, docs, lines, values, codes;
    for (int p = 1; p <= Partners; ++p)
        firms << QVariantList{1000 + p, QStringLiteral("Partener %1").arg(p),
                              p % 10 == 0 ? QVariant() : QVariant(QStringLiteral("RO%1").arg(10000000 + p))};
    int line = 0;
    for (int i = 1; i <= Invoices; ++i) {
        const bool sale = i % 3 != 0;
        const QDateTime day(Start.addDays(i % 31), QTime(0, 0));
        docs << QVariantList{1, i, day, 0, 1, sale ? -1005 : 819, 1000 + (i % Partners) + 1, QString::number(i)};
        for (int rate : {19, 9}) {
            ++line;
            const qint64 cents = 10000 + (i * 37 + rate) % 90000;
            lines << QVariantList{1, line, i, 1, 1, rate};
            values << QVariantList{1, line, QString::number(cents / 100.0, 'f', 2),
                                   QString::number(double(cents * rate / 100) / 100.0, 'f', 2)};
            codes << QVariantList{1, line, (!sale && i % 10 == 0) ? QStringLiteral("TI%1").arg(rate) : QStringLiteral("TVA%1").arg(rate)};
        }
    }
    con.insertRows(QStringLiteral("_Firma"), {QStringLiteral("IdFirma"), QStringLiteral("Nume"), QStringLiteral("CodFiscal")}, firms);
    con.insertRows(QStringLiteral("_Document"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocument"), QStringLiteral("DataDocument"), QStringLiteral("IsAnulat"),
                    QStringLiteral("IsConfirmat"), QStringLiteral("IdTipTran"), QStringLiteral("IdPartener"), QStringLiteral("NumarDocument")},
                   docs);
    con.insertRows(QStringLiteral("_ElemDocument"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemDocument"), QStringLiteral("IdDocument"), QStringLiteral("CantDoc"),
                    QStringLiteral("Cant"), QStringLiteral("ProcTVA")},
                   lines);
    con.insertRows(QStringLiteral("_ElemDocumentValoare"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemDocument"), QStringLiteral("Valoare"), QStringLiteral("ValTVA")}, values);
    con.insertRows(QStringLiteral("_ElemDocumentFactura"), {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemDocument"), QStringLiteral("CodTVA")},
                   codes);
    addReturn(con, D394Id, QStringLiteral("394"));
    addReturn(con, D300Id, QStringLiteral("300"));
    tran.commit();
    // The write of the D394's lines alone, for the record (not a floor of
    // any target): the month's lines made once, and a table of their shape
    // and key that RawLinesWrite fills from them.
    runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
              {{QStringLiteral("@IdDeclaratie"), D394Id}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}});
    con.execute(QStringLiteral(
        "create table Bench394Lines (IdDeclaratie integer not null, TipTranzactie varchar(2), IdSpatiu integer not null, "
        "IdDocument integer not null, IdTipTran integer, TipDoc varchar(200), Partener varchar(200), RO varchar(100), "
        "ValTot numeric(19,4), BazaImp numeric(19,4), ValTVA numeric(19,4), IdAccountingNote integer, ProcTVA integer not null, "
        "TipPartener integer, IdFirma integer, CodTVA varchar(100), Comment varchar(300), Nr varchar(100), "
        "primary key (IdDeclaratie, IdSpatiu, IdDocument, ProcTVA))"));
    // The planner sees the month as a database kept by its server would
    // (statistics gathered), for the returns and the raw floor alike.
    pv::bench::plannerStatistics(con);
}

int runReturn(Connection& con, const QString& procedure, const QList<QPair<QString, QVariant>>& args)
{
    Params p;
    for (const auto& a : args)
        p.set(a.first, a.second);
    return con.callProcedure(procedure, p).rowCount();
}

void d394(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
                  {{QStringLiteral("@IdDeclaratie"), D394Id}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}});
        const int rows = runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
                                   {{QStringLiteral("@IdDeclaratie"), D394Id}, {QStringLiteral("@GetFacturi"), 0}, {QStringLiteral("@Tip"), 0}});
        if (rows < Partners)
            state.SkipWithError("the file lacks its operations");
    }
}

// The file alone, from the lines the fill's rebuild left in the return.
void d394File(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        const int rows = runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
                                   {{QStringLiteral("@IdDeclaratie"), D394Id}, {QStringLiteral("@GetFacturi"), 0}, {QStringLiteral("@Tip"), 0}});
        if (rows < Partners)
            state.SkipWithError("the file lacks its operations");
    }
}

// The month's first D394: a return whose lines are not there yet, made
// for each iteration and removed again outside the timing.
void d394First(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    static int next = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const int id = ++next;
        addReturn(con, id, QStringLiteral("394"));
        state.ResumeTiming();
        runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
                  {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}});
        const int rows = runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
                                   {{QStringLiteral("@IdDeclaratie"), id}, {QStringLiteral("@GetFacturi"), 0}, {QStringLiteral("@Tip"), 0}});
        state.PauseTiming();
        if (rows < Partners)
            state.SkipWithError("the file lacks its operations");
        TransactionScope tran(con);
        const Params p = params({{QStringLiteral("i"), id}});
        con.execute(QStringLiteral("delete from _C_Declaratia394_Facturi where IdDeclaratie = :i"), p);
        con.execute(QStringLiteral("delete from _C_Declaratie where IdDeclaratie = :i"), p);
        tran.commit();
        state.ResumeTiming();
    }
}

void d300(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        runReturn(con, QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), D300Id}, {QStringLiteral("@ExportXML"), false}});
        if (runReturn(con, QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), D300Id}, {QStringLiteral("@ExportXML"), true}}) == 0)
            state.SkipWithError("no file");
    }
}

void rawAggregate(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    // The returns raise PostgreSQL's memory for sorts and hashes for their
    // calls; the floor reads with the same, so that the setting is no
    // advantage of the paths (it is the default's 4 MB otherwise).
    const bool postgres = con.engine() == Engine::PostgreSQL;
    if (postgres)
        con.executeDirect(QStringLiteral("set work_mem = '64MB'"));
    for (auto _ : state) {
        Query q(&con);
        q.setSql(QStringLiteral("select D.IdPartener, D.IdTipTran, ED.ProcTVA, sum(EV.Valoare), sum(EV.ValTVA), count(*) "
                                "from _Document D inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                                "inner join _ElemDocumentValoare EV on EV.IdSpatiu = ED.IdSpatiu and EV.IdElemDocument = ED.IdElemDocument "
                                "where D.DataDocument >= :Day and D.DataDocument < :NextDay and D.IsConfirmat = 1 "
                                "group by D.IdPartener, D.IdTipTran, ED.ProcTVA"));
        q.params().set(QStringLiteral("Day"), Start.startOfDay());
        q.params().set(QStringLiteral("NextDay"), End.addDays(1).startOfDay());
        int rows = 0;
        for (q.open(); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.value(3));
            ++rows;
        }
        if (rows == 0)
            state.SkipWithError("no rows");
    }
    if (postgres)
        con.executeDirect(QStringLiteral("reset work_mem"));
}

// The D394's 200,000 line rows written again, as its rebuild writes them
// (the earlier ones deleted first), from rows already made: what writing
// them costs without any reading of the invoices.
void rawLinesWrite(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        TransactionScope tran(con);
        con.execute(QStringLiteral("delete from Bench394Lines"));
        // Columns by name: an upgrade may rebuild a column of the lines' table at
        // its end, so the tables' column orders need not agree.
        con.execute(QStringLiteral("insert into Bench394Lines (%1) select %1 from _C_Declaratia394_Facturi where IdDeclaratie = %2")
                        .arg(QStringLiteral("IdDeclaratie, TipTranzactie, IdSpatiu, IdDocument, IdTipTran, TipDoc, Partener, RO, ValTot, "
                                            "BazaImp, ValTVA, IdAccountingNote, ProcTVA, TipPartener, IdFirma, CodTVA, Comment, Nr"))
                        .arg(D394Id));
        tran.commit();
    }
}

// The floor of the D394's rebuild: the month's lines read to the client as
// plain rows (document, kind, partner, rate, base, VAT, VAT code), summed
// there per document and rate, and the same rows written with plain
// statements (the earlier ones deleted first), in one transaction.
void rawRebuildFloorOnce(Connection& con)
{
    Query q(&con);
    q.setSql(QStringLiteral("select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, ED.ProcTVA, EV.Valoare, EV.ValTVA, EF.CodTVA "
                            "from _Document D inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                            "left join _ElemDocumentValoare EV on EV.IdSpatiu = ED.IdSpatiu and EV.IdElemDocument = ED.IdElemDocument "
                            "left join _ElemDocumentFactura EF on EF.IdSpatiu = ED.IdSpatiu and EF.IdElemDocument = ED.IdElemDocument "
                            "where D.DataDocument >= :Day and D.DataDocument < :NextDay and D.IsConfirmat = 1 and D.IsAnulat = 0"));
    q.params().set(QStringLiteral("Day"), Start.startOfDay());
    q.params().set(QStringLiteral("NextDay"), End.addDays(1).startOfDay());
    struct Row {
        QVariantList key;
        double base = 0, vat = 0;
        bool reverse = false;
    };
    QHash<QString, Row> rows;
    for (q.open(); !q.eof(); q.next()) {
        const int rate = q.value(4).toInt();
        Row& r = rows[QStringLiteral("%1/%2/%3").arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong()).arg(rate)];
        if (r.key.isEmpty())
            r.key = QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), rate};
        r.base += q.value(5).toDouble();
        r.vat += q.value(6).toDouble();
        r.reverse = r.reverse || q.value(7).toString().startsWith(QLatin1String("TI"));
    }
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (const Row& r : std::as_const(rows))
        out << QVariantList{D394Id, r.reverse ? QStringLiteral("C") : QStringLiteral("L"), r.key[0], r.key[1], r.key[2],
                            QStringLiteral("Factura"), QStringLiteral("Partener"), QStringLiteral("RO1"), r.base + r.vat, r.base, r.vat,
                            r.key[4], 1, r.key[3]};
    TransactionScope tran(con);
    con.execute(QStringLiteral("delete from Bench394Lines"));
    con.insertRows(QStringLiteral("Bench394Lines"),
                   {QStringLiteral("IdDeclaratie"), QStringLiteral("TipTranzactie"), QStringLiteral("IdSpatiu"), QStringLiteral("IdDocument"),
                    QStringLiteral("IdTipTran"), QStringLiteral("TipDoc"), QStringLiteral("Partener"), QStringLiteral("RO"),
                    QStringLiteral("ValTot"), QStringLiteral("BazaImp"), QStringLiteral("ValTVA"), QStringLiteral("ProcTVA"),
                    QStringLiteral("TipPartener"), QStringLiteral("IdFirma")},
                   out);
    tran.commit();
}

void rawRebuildFloor(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        rawRebuildFloorOnce(*t->con);
}

void rebuildOnce(Connection& con)
{
    runReturn(con, QStringLiteral("_C_DoDeclariatie394"),
              {{QStringLiteral("@IdDeclaratie"), D394Id}, {QStringLiteral("@GetFacturi"), 1}, {QStringLiteral("@Tip"), 0}});
}

void d394Rebuild(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        rebuildOnce(*t->con);
}

// The raw aggregate of the month's lines (the D300's floor), once.
void rawAggregateOnce(Connection& con)
{
    Query q(&con);
    q.setSql(QStringLiteral("select D.IdPartener, D.IdTipTran, ED.ProcTVA, sum(EV.Valoare), sum(EV.ValTVA), count(*) "
                            "from _Document D inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                            "inner join _ElemDocumentValoare EV on EV.IdSpatiu = ED.IdSpatiu and EV.IdElemDocument = ED.IdElemDocument "
                            "where D.DataDocument >= :Day and D.DataDocument < :NextDay and D.IsConfirmat = 1 "
                            "group by D.IdPartener, D.IdTipTran, ED.ProcTVA"));
    q.params().set(QStringLiteral("Day"), Start.startOfDay());
    q.params().set(QStringLiteral("NextDay"), End.addDays(1).startOfDay());
    for (q.open(); !q.eof(); q.next())
        benchmark::DoNotOptimize(q.value(3));
}

void d300ComputeOnce(Connection& con)
{
    runReturn(con, QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), D300Id}, {QStringLiteral("@ExportXML"), false}});
}

void d300Once(Connection& con)
{
    runReturn(con, QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), D300Id}, {QStringLiteral("@ExportXML"), false}});
    runReturn(con, QStringLiteral("_C_DoDeclaratie300"), {{QStringLiteral("@IdDeclaratie"), D300Id}, {QStringLiteral("@ExportXML"), true}});
}

// A path against its floor in every iteration: the iteration's time is the
// path's; the counters say the floor's, the ratio of each iteration and the
// worst; an iteration over `limit` x its floor is an error.
void against(benchmark::State& state, Target* t, void (*path)(Connection&), void (*floor)(Connection&), double limit)
{
    Connection& con = *t->con;
    const bool postgres = con.engine() == Engine::PostgreSQL;
    double worst = 0, floorTotal = 0;
    int n = 0;
    for (auto _ : state) {
        if (postgres)
            con.executeDirect(QStringLiteral("set work_mem = '64MB'"));
        QElapsedTimer f;
        f.start();
        floor(con);
        const double floorMs = f.nsecsElapsed() / 1e6;
        if (postgres)
            con.executeDirect(QStringLiteral("reset work_mem"));
        QElapsedTimer p;
        p.start();
        path(con);
        const double pathMs = p.nsecsElapsed() / 1e6;
        state.SetIterationTime(pathMs / 1000.0);
        worst = std::max(worst, pathMs / floorMs);
        floorTotal += floorMs;
        ++n;
    }
    state.counters["floor_ms"] = n ? floorTotal / n : 0;
    state.counters["worst_ratio"] = worst;
    state.counters["limit"] = limit;
    // A small run (CI) shows that the path runs whole, not its speed: at a
    // few hundred lines a ratio is the fixed costs' and the host's.
    if (worst > limit && !pv::bench::smallRun()) {
        static std::string message;
        message = "over the target at some iteration: " + std::to_string(worst) + " x the floor of " +
                  std::to_string(n ? floorTotal / n : 0) + " ms";
        state.SkipWithError(message.c_str());
    }
}

void d394RebuildTarget(benchmark::State& state, Target* t) { against(state, t, rebuildOnce, rawRebuildFloorOnce, 3.0); }
void d300Target(benchmark::State& state, Target* t) { against(state, t, d300Once, rawAggregateOnce, 2.0); }
// The cells alone, for the record.
void d300ComputeRatio(benchmark::State& state, Target* t) { against(state, t, d300ComputeOnce, rawAggregateOnce, 1e9); }

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const std::string n = name.toStdString();
    auto reg = [&](const char* what, void (*fn)(benchmark::State&, Target*)) {
        benchmark::RegisterBenchmark((std::string(what) + "/" + n).c_str(), fn, raw)->Unit(benchmark::kMillisecond)->Iterations(3);
    };
    reg("Month100k/D394", d394);
    reg("Month100k/D394First", d394First);
    reg("Month100k/D394File", d394File);
    reg("Month100k/D300", d300);
    reg("Month100k/RawAggregate", rawAggregate);
    reg("Month100k/RawLinesWrite", rawLinesWrite);
    reg("Month100k/D394Rebuild", d394Rebuild);
    reg("Month100k/RawRebuildFloor", rawRebuildFloor);
    using Fn = void (*)(benchmark::State&, Target*);
    for (const auto& [what, fn] : {std::pair<const char*, Fn>{"Month100k/D394RebuildTarget", d394RebuildTarget},
                                   std::pair<const char*, Fn>{"Month100k/D300Target", d300Target},
                                   std::pair<const char*, Fn>{"Month100k/D300ComputeRatio", d300ComputeRatio}})
        benchmark::RegisterBenchmark((std::string(what) + "/" + n).c_str(), fn, raw)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_returns"), "bench_ledger_returns",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
