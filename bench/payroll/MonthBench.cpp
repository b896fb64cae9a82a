// A salary month of 10,000 employees (one contract and annex each, one in
// fifty on a medical leave, one in three with an advance), on both engines.
// Each step runs the way the screens run it, against a raw read of the
// rows it produces, in the same run:
// - Timesheet: _HR_GetPontaj of the whole month (310,000 day lines), against
//   a read of those lines.
// - Settlement: _HR_GetLichidare (settlement, breakdown and tax rows),
//   against a raw read of the three tables' rows of the month. It stays
//   within 10 x that read (docs/benchmarks.md).
// - Contributions: _HR_CalculDariLichidare, against the same read.
// - D112: the month's declaration filled from the settlement, against
//   D112/RawInputsAndWrites: what the fill reads, each in one plain
//   statement through the engine's own calls (sqlite3_step, libpq; every
//   value taken, no driver in between), the timesheet summed by the engine
//   as the fill sums it; then, in one transaction, the declaration's tables
//   emptied and the rows the fill writes (taken from a fill before the
//   timing) written by COPY on PostgreSQL and prepared inserts on SQLite.
//   The fill stays within 3 x that floor. Beside it, to explain the cost
//   and none of them a target: D112/RawRead, the engine's read of the
//   declaration's rows the fill writes; D112/QtRead, that read through a
//   forward-only QSqlQuery; and D112/RawRewrite, the rows read, then
//   deleted and written again the same plain way.
// - Timesheet screen: the timesheet screen's object on the month, the user
//   asking for every employee's timesheet again ("Toti angajatii", yes):
//   the procedure, then the month's summary per employee and the first
//   employee's days read back into the screen. Against its floor,
//   Timesheet/PlainWrite: in one transaction, the month's lines deleted,
//   the annexes and leaves read, the same 310,000 lines written the plain
//   way (prepared inserts on SQLite, COPY on PostgreSQL), then the summary
//   per employee summed by the engine and the first employee's days read.
//   Target 5 x.
// Other raw reads go through a forward-only QSqlQuery (bench/support). Every
// step runs once before the timed runs, so that a raw read finds the rows
// whatever order the interleaving picks. PV_BENCH_EMPLOYEES sets the size
// of the month (10,000 by default) to see how the cost grows.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"
#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <QDate>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "d112/database/D112Procedures.h"
#include "database/Schema.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/MessageHook.h"
#include "framework/data/UtilCounters.h"
#include "payroll/month/BOPontaj.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Employees = pv::bench::Sized("PV_BENCH_EMPLOYEES", 10000, 30);
constexpr int Batch = 250;

struct DeclarationCopy;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::shared_ptr<DeclarationCopy> declaration; // the rows a fill writes
};

std::vector<std::unique_ptr<Target>> targets;

void insertMany(Connection& con, const QString& head, int count, const std::function<QString(int)>& row)
{
    for (int from = 1; from <= count; from += Batch) {
        QStringList rows;
        for (int i = from; i < from + Batch && i <= count; ++i)
            rows << row(i);
        con.execute(head + rows.join(QStringLiteral(",\n")));
    }
}

void fill(Connection& con)
{
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsActiv) values (1120, 'Bench SRL', "
                               "'RO12345674', 1)"));
    con.execute(
        QStringLiteral("insert into _HR_Firme (idFG, IdFirma, Denumire, AreAvans) values (2, 1120, 'Bench', 1)"));
    con.execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (1, 2, 2025, 3)"));
    con.execute(QStringLiteral("insert into _HR_Calendar (IdCalendar, Denumire) values (1, 'Standard')"));
    insertMany(con, QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) values "),
        Employees, [](int i) {
            return QStringLiteral("(%1, 'Nume%1 Prenume', 'Nume%1', 'Prenume', '1800515123451')").arg(100000 + i);
        });
    insertMany(con, QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG) values "), Employees,
        [](int i) { return QStringLiteral("(%1, %2, 2)").arg(i).arg(100000 + i); });
    insertMany(con,
        QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, IdCalendar) "
                       "values "),
        Employees, [](int i) { return QStringLiteral("(%1, %1, '2024-01-01 00:00:00', 1, 1)").arg(i); });
    insertMany(con,
        QStringLiteral("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, "
                       "IdContract, DeLa, SalIncadrare, OreLucruZi, Avans) values "),
        Employees, [](int i) {
            return QStringLiteral("(%1, %1, %1, '2024-01-01 00:00:00', %2, 8, %3)")
                .arg(i)
                .arg(4050 + (i % 40) * 100)
                .arg(i % 3 == 0 ? 1000 : 0);
        });
    insertMany(con,
        QStringLiteral("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, "
                       "PanaLa) values "),
        Employees / 50, [](int i) {
            return QStringLiteral("(%1, %2, -200063, '2025-03-10 00:00:00', '2025-03-14 00:00:00')").arg(i).arg(i * 50);
        });
    tran.commit();
}

Params month()
{
    Params p;
    p.set(QStringLiteral("@An"), 2025);
    p.set(QStringLiteral("@Luna"), 3);
    p.set(QStringLiteral("@IdFG"), 2);
    p.set(QStringLiteral("@IdLunaSalariu"), 1);
    p.set(QStringLiteral("@IdAngajat"), QVariant());
    p.set(QStringLiteral("@Diference"), QVariant());
    return p;
}

void runProc(Connection& con, const char* name, Params p)
{
    TransactionScope tran(con);
    con.callProcedure(QString::fromLatin1(name), p);
    tran.commit();
}

qint64 readAll(Connection& con, const QString& sql)
{
    return pv::bench::rawRead(con, sql);
}

void timesheet(benchmark::State& state, Target* t)
{
    Params p = month();
    p.set(QStringLiteral("@JustConcedii"), 0);
    for (auto _ : state)
        runProc(*t->con, "_HR_GetPontaj", p);
    if (t->con->scalar(QStringLiteral("select count(*) from _HR_Pontaj")).toInt() != Employees * 31)
        state.SkipWithError("the timesheet is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

void timesheetRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(*t->con, QStringLiteral("select * from _HR_Pontaj where IdLunaSalariu = 1")));
    state.SetItemsProcessed(state.iterations() * Employees);
}

void advance(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        runProc(*t->con, "_HR_GetAvans", month());
    state.SetItemsProcessed(state.iterations() * Employees);
}

void settlement(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        runProc(*t->con, "_HR_GetLichidare", month());
    if (t->con->scalar(QStringLiteral("select count(*) from _HR_LichidareG")).toInt() != Employees)
        state.SkipWithError("the settlement is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

const char* const settlementTables[] = {"_HR_LichidareG", "_HR_Lichidare", "_HR_LichidareAngajat"};

void settlementRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        for (const char* table : settlementTables)
            benchmark::DoNotOptimize(readAll(
                *t->con, QStringLiteral("select * from %1 where IdLunaSalariu = 1").arg(QString::fromLatin1(table))));
    state.SetItemsProcessed(state.iterations() * Employees);
}

void contributions(benchmark::State& state, Target* t)
{
    Params p;
    p.set(QStringLiteral("@An"), 2025);
    p.set(QStringLiteral("@Luna"), 3);
    p.set(QStringLiteral("@IdFG"), 2);
    p.set(QStringLiteral("@IdLunaSalariu"), 1);
    for (auto _ : state)
        runProc(*t->con, "_HR_CalculDariLichidare", p);
    state.SetItemsProcessed(state.iterations() * Employees);
}

void declaration(benchmark::State& state, Target* t)
{
    Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), 1);
    for (auto _ : state)
        runProc(*t->con, "_HR_CompleteazaD112", p);
    if (t->con->scalar(QStringLiteral("select count(*) from sv_socAsigurat")).toInt() != Employees)
        state.SkipWithError("the declaration is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

const char* const declarationTables[] = {"sv_socAsigurat", "sv_AsigA", "sv_AsigA1", "sv_AsigB1", "sv_AsigB234",
                                         "sv_AsigD", "sv_AsigE3", "sv_AsigE4", "sv_AsigCoasigurati"};

void declarationQtRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        for (const char* table : declarationTables)
            benchmark::DoNotOptimize(
                readAll(*t->con, QStringLiteral("select * from %1").arg(QString::fromLatin1(table))));
    state.SetItemsProcessed(state.iterations() * Employees);
}

void declarationRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        for (const char* table : declarationTables)
            benchmark::DoNotOptimize(pv::bench::engineRead(*t->con, QByteArray(QByteArray("select * from ") + table).constData()));
    state.SetItemsProcessed(state.iterations() * Employees);
}

void pgCommand(PGconn* pg, const char* sql)
{
    PGresult* r = PQexec(pg, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok)
        throw std::runtime_error(PQerrorMessage(pg));
}

void liteCommand(sqlite3* lite, const char* sql)
{
    if (sqlite3_exec(lite, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(lite));
}

// Every table a fill replaces (sv_FlushAll's list): the floor empties them
// all as the fill does and writes back those that had rows.
QList<QByteArray> replacedTables()
{
    QList<QByteArray> out;
    for (const QString& t : pv::database::d112::DeclarationTables())
        out << t.toLatin1();
    return out;
}

// The declaration's rows as a fill left them, taken once: on PostgreSQL
// the text of a COPY out per table, on SQLite each value as stored.
struct DeclarationCopy {
    QList<QByteArray> tables;
    std::vector<QByteArray> copies; // PostgreSQL
    struct Table {
        int columns = 0;
        std::vector<sqlite3_value*> values;
    };
    std::vector<Table> lite; // SQLite
    DeclarationCopy() = default;
    DeclarationCopy(const DeclarationCopy&) = delete;
    DeclarationCopy& operator=(const DeclarationCopy&) = delete;
    ~DeclarationCopy()
    {
        for (Table& t : lite)
            for (sqlite3_value* v : t.values)
                sqlite3_value_free(v);
    }
};

void takeDeclaration(Connection& con, DeclarationCopy& out)
{
    out.tables = replacedTables();
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == Engine::PostgreSQL) {
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        for (const QByteArray& table : out.tables) {
            PGresult* r = PQexec(pg, QByteArray("copy (select * from " + table + ") to stdout").constData());
            const bool copyOut = PQresultStatus(r) == PGRES_COPY_OUT;
            PQclear(r);
            if (!copyOut)
                throw std::runtime_error(PQerrorMessage(pg));
            QByteArray data;
            char* chunk = nullptr;
            int n = 0;
            while ((n = PQgetCopyData(pg, &chunk, 0)) > 0) {
                data.append(chunk, n);
                PQfreemem(chunk);
            }
            while (PGresult* done = PQgetResult(pg)) {
                const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
                PQclear(done);
                if (!ok)
                    throw std::runtime_error(PQerrorMessage(pg));
            }
            out.copies.push_back(std::move(data));
        }
        return;
    }
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    for (const QByteArray& table : out.tables) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(lite, QByteArray("select * from " + table).constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(lite));
        DeclarationCopy::Table t;
        t.columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < t.columns; ++c)
                t.values.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
        sqlite3_finalize(st);
        out.lite.push_back(std::move(t));
    }
}

// In one transaction, every table of the declaration emptied (the header
// last) and the taken rows written back (the header first) the fastest
// plain way: COPY on PostgreSQL, one prepared insert per table on SQLite (a
// table without rows is only emptied).
void writeDeclaration(Connection& con, const DeclarationCopy& copy)
{
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == Engine::PostgreSQL) {
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        pgCommand(pg, "begin");
        for (const QByteArray& table : copy.tables)
            pgCommand(pg, QByteArray("delete from " + table).constData());
        for (qsizetype i = copy.tables.size() - 1; i >= 0; --i) {
            const QByteArray& table = copy.tables[i];
            const QByteArray& data = copy.copies[size_t(i)];
            if (data.isEmpty())
                continue;
            PGresult* r = PQexec(pg, QByteArray("copy " + table + " from stdin").constData());
            const bool copyIn = PQresultStatus(r) == PGRES_COPY_IN;
            PQclear(r);
            if (!copyIn || PQputCopyData(pg, data.constData(), int(data.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
                throw std::runtime_error(PQerrorMessage(pg));
            while (PGresult* done = PQgetResult(pg)) {
                const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
                PQclear(done);
                if (!ok)
                    throw std::runtime_error(PQerrorMessage(pg));
            }
        }
        pgCommand(pg, "commit");
        return;
    }
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    liteCommand(lite, "begin");
    for (const QByteArray& table : copy.tables)
        liteCommand(lite, QByteArray("delete from " + table).constData());
    for (qsizetype i = copy.tables.size() - 1; i >= 0; --i) {
        const QByteArray& table = copy.tables[i];
        const DeclarationCopy::Table& t = copy.lite[size_t(i)];
        if (t.values.empty())
            continue;
        QByteArray marks("?");
        for (int c = 1; c < t.columns; ++c)
            marks += ",?";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(lite, QByteArray("insert into " + table + " values (" + marks + ")").constData(), -1, &st,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(lite));
        for (size_t row = 0; row < t.values.size(); row += size_t(t.columns)) {
            for (int c = 0; c < t.columns; ++c)
                sqlite3_bind_value(st, c + 1, t.values[row + size_t(c)]);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(lite));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    liteCommand(lite, "commit");
}

// What the fill reads, each in one plain statement through the engine's own
// calls (every value of the answer taken), the timesheet summed by the
// engine as the fill sums it: per annex the hours worked and their days,
// the hours of technical unemployment and their days, and the suspended
// hours (a line is one day of one annex, so a count of lines is a count of
// days). Then the settlement's rows per contract, the settlement's figures
// of each employee with his person and exception reason, the contracts'
// starts, the annexes with their contracts, and the month's medical
// certificates. Left out, so the floor is if anything low: the order of the
// persons by name, the month's rates, the certificates' own figures, and
// the check that the declaration was not edited since its last fill.
const char* const declarationInputs[] = {
    "select IdAngajat, IdContractAditional, sum(OreLucrate), count(case when OreLucrate > 0 then 1 end), "
    "sum(OreSomajTehnic), count(case when OreSomajTehnic > 0 then 1 end), "
    "sum(OreConcediuFaraPlata + OreConcediuCrestereCopil + OreNemotivate) "
    "from _HR_Pontaj where IdLunaSalariu = 1 group by IdAngajat, IdContractAditional",
    "select IdAngajat, IdContract, VenitBrut, CMFNUASS, SomajTehnicBuget from _HR_LichidareG where IdLunaSalariu = 1",
    "select L.IdAngajat, P.IdPersoana, P.CNP, P.NumeFamilie, P.Prenume, P.Nume, L.VenitBrut, L.BazaContributii, L.CAS, "
    "L.CASS, L.Impozit, L.CAM, L.DeducereAcordata, L.IsPensionar, L.BazaCAS, L.BazaCASS, L.Somaj, L.ValoareTichete, "
    "L.BazaCalculImpozit, L.VenitScutit, L.ImpozitScutit, L.CASDiferenta, L.CASSDiferenta, L.BazaDiferenta, "
    "A.MotivExceptie from _HR_LichidareAngajat L join _HR_Angajat A on A.IdAngajat = L.IdAngajat "
    "join _Persoana P on P.IdPersoana = A.IdPersoana where L.IdLunaSalariu = 1",
    "select IdAngajat, DeLa from _HR_AngajatContract where DeLa is not null",
    "select X.IdAngajat, X.IdContract, X.IdContractAditional, X.DeLa, X.PanaLa, C.DeLa, C.PanaLa, X.SalIncadrare, "
    "X.OreLucruZi, C.IsConstructii, X.IsFunctieBaza from _HR_AngajatContractAditional X "
    "join _HR_AngajatContract C on C.IdContract = X.IdContract join _HR_Angajat A on A.IdAngajat = X.IdAngajat "
    "where A.IdFG = 2",
    "select C.IdConcediu, C.IdAngajat, C.DeLa, C.PanaLa from _HR_AngajatConcediu C "
    "join _ElemDictionar T on T.IdElemDic = C.IdTipConcediu where T.Cod = 'CM'"};

// The floor of the fill: its inputs read as above, then the declaration's
// rows replaced by the rows the fill writes (taken from a fill before the
// timing).
void declarationInputsAndWrites(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        for (const char* sql : declarationInputs)
            benchmark::DoNotOptimize(pv::bench::engineRead(*t->con, sql));
        writeDeclaration(*t->con, *t->declaration);
    }
    if (t->con->scalar(QStringLiteral("select count(*) from sv_socAsigurat")).toInt() != Employees)
        state.SkipWithError("the declaration is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

// Every row of the declaration's tables read, then, in one transaction,
// deleted and written back with the same values the fastest plain way.
// The tables end as they were.
void rewriteDeclaration(Connection& con)
{
    DeclarationCopy copy;
    takeDeclaration(con, copy);
    writeDeclaration(con, copy);
}

void declarationRewrite(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        rewriteDeclaration(*t->con);
    if (t->con->scalar(QStringLiteral("select count(*) from sv_socAsigurat")).toInt() != Employees)
        state.SkipWithError("the declaration is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

// The program's connection is the benchmark's target while it runs.
void useConnection(Target* t)
{
    CounterService counters;
    counters.connection = [t] { return t->con.get(); };
    RegisterCounterService(&targets, counters);
}

void timesheetScreen(benchmark::State& state, Target* t)
{
    useConnection(t);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    std::unique_ptr<TFBOPontaj> bo(CreateBO<TFBOPontaj>());
    bo->ChooseMonth(1);
    for (auto _ : state) {
        bo->FetchAll();
        if (bo->Master()->recordCount() != Employees || bo->Detail()->recordCount() != 31)
            state.SkipWithError("the screen does not show the whole timesheet");
    }
    bo.reset();
    UnregisterCounterService(&targets);
    state.SetItemsProcessed(state.iterations() * Employees);
}

// The lines of the month the plain way, from the annexes and leaves read
// once: a work day (Monday to Friday) carries the annex's hours as norm and
// as worked hours unless a leave covers it, then as medical leave.
struct PlainLine {
    int employee, annex, day, worked, norm, contract, medical;
    const char* kind;
};

std::vector<PlainLine> plainLines(Connection& con)
{
    QHash<int, QPair<QDate, QDate>> leaves;
    for (const auto& r : con.select(QStringLiteral("select IdAngajat, DeLa, PanaLa from _HR_AngajatConcediu")).rows)
        leaves.insert(r[0].toInt(), {r[1].toDateTime().date(), r[2].toDateTime().date()});
    std::vector<PlainLine> out;
    out.reserve(size_t(Employees) * 31);
    for (const auto& r : con.select(QStringLiteral("select IdAngajat, IdContractAditional, OreLucruZi "
                                                   "from _HR_AngajatContractAditional")).rows) {
        const int who = r[0].toInt(), hours = r[2].toInt();
        const auto leave = leaves.constFind(who);
        for (int day = 1; day <= 31; ++day) {
            const QDate d(2025, 3, day);
            const bool work = d.dayOfWeek() < 6;
            const bool ill = work && leave != leaves.constEnd() && leave->first <= d && d <= leave->second;
            out.push_back({who, r[1].toInt(), day, work && !ill ? hours : 0, work ? hours : 0, hours,
                           ill ? hours : 0, work ? "L" : "WE"});
        }
    }
    return out;
}

const char* const summarySql =
    "select P.IdAngajat, P.IdContractAditional, sum(P.OreLucrate), sum(P.OreSuplimentare100), sum(P.OreNoapte), "
    "sum(P.OreNemotivate), sum(P.OreConcediuFaraPlata), sum(P.OreSomajTehnic), sum(P.OreConcediuOdihna), "
    "sum(P.OreConcediuBoala), sum(P.OreNorma), max(PE.Nume) from _HR_Pontaj P "
    "left join _HR_Angajat A on A.IdAngajat = P.IdAngajat left join _Persoana PE on PE.IdPersoana = A.IdPersoana "
    "where P.IdLunaSalariu = 1 group by P.IdAngajat, P.IdContractAditional";
const char* const daysSql = "select * from _HR_Pontaj where IdLunaSalariu = 1 and IdAngajat = 1 order by Zi";

void plainTimesheet(Connection& con)
{
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == Engine::PostgreSQL) {
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        pgCommand(pg, "begin");
        pgCommand(pg, "delete from _HR_Pontaj where IdLunaSalariu = 1");
        const std::vector<PlainLine> lines = plainLines(con);
        QByteArray data;
        data.reserve(int(lines.size()) * 96);
        for (const PlainLine& l : lines)
            data += QByteArray("2\t1\t") + QByteArray::number(l.employee) + "\t2025\t3\t" + QByteArray::number(l.day) +
                    '\t' + QByteArray::number(l.annex) + "\t2025-03-" + QByteArray::number(l.day).rightJustified(2, '0') +
                    "\t" + QByteArray::number(l.worked) + '\t' + QByteArray::number(l.norm) + '\t' +
                    QByteArray::number(l.contract) + "\t0\t" + QByteArray::number(l.medical) + "\t0\t0\t0\t" + l.kind +
                    "\t0\n";
        PGresult* r = PQexec(pg, "copy _HR_Pontaj (IdFG, IdLunaSalariu, IdAngajat, An, Luna, Zi, IdContractAditional, "
                                 "Data, OreLucrate, OreNorma, OreContract, OreConcediuOdihna, OreConcediuBoala, "
                                 "OreConcediuFaraPlata, OreSomajTehnic, OrePlatite75, TipZi, OreSomajTehnicBuget) "
                                 "from stdin");
        const bool copyIn = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!copyIn || PQputCopyData(pg, data.constData(), int(data.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(pg));
        while (PGresult* done = PQgetResult(pg)) {
            const bool ok = PQresultStatus(done) == PGRES_COMMAND_OK;
            PQclear(done);
            if (!ok)
                throw std::runtime_error(PQerrorMessage(pg));
        }
        pgCommand(pg, "commit");
    } else {
        sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
        liteCommand(lite, "begin");
        liteCommand(lite, "delete from _HR_Pontaj where IdLunaSalariu = 1");
        const std::vector<PlainLine> lines = plainLines(con);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(lite,
                "insert into _HR_Pontaj (IdFG, IdLunaSalariu, IdAngajat, An, Luna, Zi, IdContractAditional, Data, "
                "OreLucrate, OreNorma, OreContract, OreConcediuOdihna, OreConcediuBoala, OreConcediuFaraPlata, "
                "OreSomajTehnic, OrePlatite75, TipZi, OreSomajTehnicBuget) "
                "values (2, 1, ?, 2025, 3, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, ?, 0)",
                -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(lite));
        for (const PlainLine& l : lines) {
            const QByteArray date = QByteArray("2025-03-") + QByteArray::number(l.day).rightJustified(2, '0') +
                                    " 00:00:00.000";
            sqlite3_bind_int(st, 1, l.employee);
            sqlite3_bind_int(st, 2, l.day);
            sqlite3_bind_int(st, 3, l.annex);
            sqlite3_bind_text(st, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 5, l.worked);
            sqlite3_bind_int(st, 6, l.norm);
            sqlite3_bind_int(st, 7, l.contract);
            sqlite3_bind_int(st, 8, l.medical);
            sqlite3_bind_text(st, 9, l.kind, -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(lite));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        liteCommand(lite, "commit");
    }
    benchmark::DoNotOptimize(pv::bench::engineRead(con, summarySql));
    benchmark::DoNotOptimize(pv::bench::engineRead(con, daysSql));
}

void timesheetPlainWrite(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        plainTimesheet(*t->con);
    if (t->con->scalar(QStringLiteral("select count(*) from _HR_Pontaj")).toInt() != Employees * 31)
        state.SkipWithError("the timesheet is not whole");
    state.SetItemsProcessed(state.iterations() * Employees);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    fill(*t->con);
    {
        Params p = month();
        p.set(QStringLiteral("@JustConcedii"), 0);
        runProc(*t->con, "_HR_GetPontaj", p);
        runProc(*t->con, "_HR_GetAvans", month());
        runProc(*t->con, "_HR_GetLichidare", month());
        Params d;
        d.set(QStringLiteral("@IdLunaSalariu"), 1);
        runProc(*t->con, "_HR_CompleteazaD112", d);
    }
    // The planner's statistics of a company database in use (autovacuum
    // keeps them), not those of tables filled a moment ago: without them
    // PostgreSQL took the month's 310,000 timesheet lines for 1,240 and the
    // declaration's 10,000 persons for one, and its plans followed.
    pv::bench::plannerStatistics(*t->con);
    t->declaration = std::make_shared<DeclarationCopy>();
    takeDeclaration(*t->con, *t->declaration);
    Target* raw = t.get();
    const std::string n = name.toStdString();
    auto reg = [&](const std::string& what, void (*fn)(benchmark::State&, Target*)) {
        benchmark::RegisterBenchmark(("PayrollMonth10k/" + what + "/" + n).c_str(), fn, raw)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    };
    reg("Timesheet/_HR_GetPontaj", timesheet);
    reg("Timesheet/RawRead", timesheetRead);
    reg("Timesheet/Screen", timesheetScreen);
    reg("Timesheet/PlainWrite", timesheetPlainWrite);
    reg("Advance/_HR_GetAvans", advance);
    reg("Settlement/_HR_GetLichidare", settlement);
    reg("Settlement/RawRead", settlementRead);
    reg("Contributions/_HR_CalculDariLichidare", contributions);
    reg("D112/_HR_CompleteazaD112", declaration);
    reg("D112/RawRead", declarationRead);
    reg("D112/QtRead", declarationQtRead);
    reg("D112/RawInputsAndWrites", declarationInputsAndWrites);
    reg("D112/RawRewrite", declarationRewrite);
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterFrameworkDataClasses(); }, QStringLiteral("pv_bench_payroll"), "bench_payroll",
        [](const QString& engine, const QString& con) { addTarget(engine, con); }, [] { targets.clear(); });
}
