// The accounting notes' list on both engines, with 200,000 notes of one line
// each, against a raw read of the same notes in the same run:
//   - the list as the screen opens it: the business object's Master over
//     its list query, behind the access rule (vw_NCAcces), with the
//     document type, partner, location, operator and the lines' sum;
//   - the same list query read through a plain cursor (no client dataset);
//   - the raw read: the notes' columns and their lines' sum, without the
//     access rule and the lookups' joins.
// The session is the administrator's, who sees every note, so all three
// read the same 200,000 rows. PostgreSQL runs when PV_TEST_PG is set.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "ledger/LedgerClasses.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

// Times three ways of reading one set of notes, from the full business object down to bare SQL, so
// that the cost of each layer shows in the differences. addTarget fills a database, points the
// process-wide counter service and lookup owner at it, and registers the reads. The targets share
// those two services, so the reads that build a business object call useConnection first. The runs
// only read, and each checks that it got exactly Notes rows. At the end the services are detached
// before the targets they point into are destroyed.
const int Notes = pv::bench::Sized(200000, 400);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    // Owner of this target's dictionary lookups. Declared after con and so destroyed before it, as
    // members go in reverse order.
    std::unique_ptr<QObject> lookups;
};

// Its address also serves as the key under which the counter service is registered and
// unregistered.
std::vector<std::unique_ptr<Target>> targets;

// @NextId goes in empty and is read back from the same Params after the call. A value that cannot
// be converted gives 0.
qint64 nextOf(Connection& con, const QString& name)
{
    Params p;
    p.set(QStringLiteral("@Nume"), name);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.byName(QStringLiteral("@NextId")).value.toLongLong();
}

// Makes t the target that the counter service and the shared lookups work on. The lambdas keep a
// plain pointer to the connection, so t must live until the service is unregistered or registered
// for another target.
void useConnection(Target& t)
{
    CounterService counters;
    Connection* con = t.con.get();
    counters.connection = [con] { return con; };
    counters.nextId = [con](const QString& name) { return int(nextOf(*con, name)); };
    RegisterCounterService(&targets, counters);
    SetSharedLookupOwner(t.lookups.get());
}

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "values (1, 'NC', 'Nota contabila', 1)"));
    con.execute(QStringLiteral("insert into _C_AccountSystem (IdAccountSystem, Code, Name) select 0, 'RAS', 'RAS' "
                               "where not exists (select 1 from _C_AccountSystem where IdAccountSystem = 0)"));
    // Operators 1001 to 1020 with access levels 5 to 100 in steps of 5. The notes are dealt out to
    // them by 1001 + i % 20, so each gets an equal share, 10,000 of 200,000.
    for (int p = 1; p <= 20; ++p)
        con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                                   "values (:p, :n, 1, :l)"),
            params({{QStringLiteral("p"), 1000 + p}, {QStringLiteral("n"), QStringLiteral("Operator %1").arg(p)},
                {QStringLiteral("l"), p * 5}}));
    // The person the session below is registered for, through @IdUser 1.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, IsActiv, NivAccesConta) "
                               "values (1, 'Administrator', 1, 100)"));
    // The notes and their lines, made by the database in two statements.
    con.execute(QStringLiteral(
        "insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Number, Data, DocumentNumber, "
        "DocumentDate, IdTipDocumentContabil, IdPersoana, State, IsGenerated, IdDoc, List) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "select -1, i, 0, cast(i as varchar(20)), '2025-01-01', 'D' || cast(i as varchar(20)), '2025-01-01', 1, "
        "1001 + (i % 20), i % 2, 1, i, 1 from n")
                    .arg(Notes));
    // Line i belongs to note i, so each note has one line and its sum is 100.
    con.execute(QStringLiteral(
        "insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, IdDebitAccount, "
        "DebitValue, IdCreditAccount, CreditValue) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "select -1, i, i, 1, 100, 2, 100 from n")
                    .arg(Notes));
    tran.commit();
    // The administrator's session: the access rule lets it see every note.
    Params p;
    p.set(QStringLiteral("@IdConnection"), 0);
    p.set(QStringLiteral("@IP"), QString());
    p.set(QStringLiteral("@HostName"), QStringLiteral("bench"));
    p.set(QStringLiteral("@IdUser"), 1);
    p.set(QStringLiteral("@Versiune"), QString());
    // The call is made for the session it registers; the id that comes back here is not read.
    p.set(QStringLiteral("@NewIdConnection"), QVariant());
    con.callProcedure(QStringLiteral("_RegisterConnection"), p);
    // Rows loaded a moment ago have no planner statistics until something collects them, and the
    // list's joins would be planned on default guesses.
    if (con.engine() == Engine::PostgreSQL)
        con.execute(QStringLiteral("analyze"));
}

// Creates the object by its class name, so RegisterLedgerClasses has to have run before. No
// connection is passed in, so the caller calls useConnection first.
std::unique_ptr<TFBONotaContabila> makeBO()
{
    std::unique_ptr<TFBONotaContabila> bo(
        CreateByClassName<TFBONotaContabila>(QStringLiteral("TFBONotaContabila"), nullptr, QString()));
    bo->SetRightsLevel(2);
    // An active filter could leave fewer notes than the row checks expect.
    bo->Filter()->SetActive(false);
    return bo;
}

// Reads q to its end and touches each column of each row, so that fetching the values is part of
// the time. The caller must have set the SQL.
void readAll(benchmark::State& state, Query& q)
{
    int n = 0;
    for (q.open(); !q.eof(); q.next()) {
        for (int c = 0; c < q.fieldCount(); ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    if (n != Notes)
        state.SkipWithError("notes missing");
}

// The object is built before the loop, so the time covers opening its dataset and not creating it.
void listThroughBO(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeBO();
    for (auto _ : state) {
        // Closed first so that each iteration reads the list anew.
        bo->Master()->close();
        bo->Master()->open();
        if (bo->Master()->recordCount() != Notes)
            state.SkipWithError("notes missing");
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

// Takes the SQL from the business object itself, so this read follows any change to the list that
// listThroughBO opens. The object only supplies the text; the rows come through a new Query in
// each iteration.
void listQuery(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeBO();
    const QString sql = bo->qMaster()->SQL().join(QLatin1Char('\n'));
    for (auto _ : state) {
        Query q(t->con.get());
        q.setSql(sql);
        readAll(state, q);
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

// Needs no useConnection, since it goes straight to the target's connection and builds no business
// object.
void rawRead(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Query q(t->con.get());
        // The filled notes have State 0 or 1, so the condition on State drops none of them. The
        // subselect gives one sum per note and adds no rows.
        q.setSql(QStringLiteral(
            "select N.*, (select sum(D.DebitValue) from _C_AccountingNoteDetail D where D.IdSpatiu = N.IdSpatiu and "
            "D.IdAccountingNote = N.IdAccountingNote) as Valoare from _C_AccountingNote_All N where N.State > -2 "
            "order by N.Data, N.IdAccountingNote"));
        readAll(state, q);
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    // lookups is still null here, so the shared owner is null while the lookups are being created.
    // The benchmarks that need the owner call useConnection again and set it then.
    useConnection(*raw);
    raw->lookups = std::make_unique<QObject>();
    CreateDictionaryLookups(raw->lookups.get());
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Notes200k/ListThroughBO", listThroughBO);
    reg("Notes200k/ListQuery", listQuery);
    reg("Notes200k/RawRead", rawRead);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterLedgerClasses(); }, QStringLiteral("pv_bench_ledger"), "bench_ledger",
        [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            // The registered lambdas and the shared owner point into the targets, so both are
            // detached before clear destroys them.
            UnregisterCounterService(&targets);
            SetSharedLookupOwner(nullptr);
            targets.clear();
        });
}
