// Saving 10,000 edited rows in one transaction on both engines: through a
// client dataset's update statements (collect the delta, apply it record by
// record through the provider and the update component) against running
// the same statement with the same values directly through a command.
// Every iteration rolls its transaction back, so each one writes the same
// rows. PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Rows = pv::bench::Sized(10000, 50);
// Both benchmarks run this one statement. It sets five columns whether or not they changed, and
// finds the row by :OLD_Id, the key as it was before the edit.
const QStringList ModifySQL{"update E", "set", "  Cod = :Cod,", "  Nume = :Nume,", "  Suma = :Suma,",
                            "  Data = :Data,", "  Cant = :Cant", "where", "  Id = :OLD_Id"};

// Everything a timed pass needs is prepared once by fill: the packets and servers for the apply,
// and the parameter values for the direct command.
struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TQivClientDataSet> dataSet;
    TDeltaPackets deltas;
    TAppServers servers;
    std::vector<Params> direct; // the values each direct statement receives
};

std::vector<std::unique_ptr<Target>> targets;

// Creates and fills the table, then edits every row in a client dataset and records the same edits
// twice: as delta packets and as plain parameter lists. The edits reach the table later, inside
// the benchmarks' transactions.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    con.executeDirect(QStringLiteral("create table E (Id integer primary key, Cod varchar(20), Nume varchar(100), "
                                     "Suma numeric(18,4), Data timestamp(3), Cant integer)"));
    // One transaction around all the inserts spares a commit for each row.
    TransactionScope tran(con);
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0));
    for (int i = 1; i <= Rows; ++i)
        con.execute(QStringLiteral("insert into E values (:Id, :Cod, :Nume, :Suma, :Data, :Cant)"),
                    params({{QStringLiteral("Id"), i},
                            {QStringLiteral("Cod"), QStringLiteral("C%1").arg(i)},
                            {QStringLiteral("Nume"), QStringLiteral("Articol %1").arg(i)},
                            {QStringLiteral("Suma"), QVariant::fromValue(pv::Money::fromRaw(qint64(i) * 12345))},
                            {QStringLiteral("Data"), base.addSecs(i * 61)},
                            {QStringLiteral("Cant"), i % 1000}}));
    tran.commit();

    // Every row edited: two of its columns change, the others stay.
    t.dataSet = std::make_unique<TQivClientDataSet>();
    // The connection, the select and the update statement are all set before the dataset is
    // opened.
    t.dataSet->Set_Connection(&con);
    t.dataSet->Set_SQL({"select Id, Cod, Nume, Suma, Data, Cant from E order by Id"});
    t.dataSet->Update()->SetModifySQL(ModifySQL);
    t.dataSet->open();
    // Row 1, for example, goes from "Articol 1" with a raw Suma of 12345 to "Articol modificat 1"
    // with a raw Suma of 999.
    for (t.dataSet->first(); !t.dataSet->eof(); t.dataSet->next()) {
        t.dataSet->edit();
        const int id = t.dataSet->field(0)->asInteger();
        t.dataSet->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Articol modificat %1").arg(id));
        t.dataSet->fieldByName(QStringLiteral("Suma"))->setValue(QVariant::fromValue(pv::Money::fromRaw(qint64(id) * 999)));
        t.dataSet->post();

        // Read back from the dataset after the post, so the direct command writes what the dataset
        // holds. Cod, Data and Cant are unchanged but still needed, because the statement sets
        // them too.
        Params p;
        p.set(QStringLiteral("Cod"), t.dataSet->fieldByName(QStringLiteral("Cod"))->value());
        p.set(QStringLiteral("Nume"), t.dataSet->fieldByName(QStringLiteral("Nume"))->value());
        p.set(QStringLiteral("Suma"), t.dataSet->fieldByName(QStringLiteral("Suma"))->value());
        p.set(QStringLiteral("Data"), t.dataSet->fieldByName(QStringLiteral("Data"))->value());
        p.set(QStringLiteral("Cant"), t.dataSet->fieldByName(QStringLiteral("Cant"))->value());
        // Id itself is not edited, so its current value is also the old one.
        p.set(QStringLiteral("OLD_Id"), id);
        t.direct.push_back(p);
    }
    // Collected after the last post, so that the packet covers all the edited rows. With one
    // dataset in the list, its packet is deltas[0].
    const TDeltaCDS dataSets{t.dataSet.get()};
    CollectDeltas(dataSets, t.deltas);
    CollectAppServers(dataSets, t.servers);
}

void applyThroughUpdateStatements(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made with the timer paused, so its cost is not charged to the apply.
        TDeltaPackets deltas = t->deltas; // the apply turns each packet into its result
        state.ResumeTiming();
        // The start of the transaction and its rollback are timed here as they are in
        // executeDirectly, which keeps the two figures comparable.
        TransactionScope tran(*t->con);
        ApplyDeltaPackets(deltas, t->servers);
        tran.rollback(); // every pass starts from the same rows
        // After the apply, a null packet means that no record failed; anything else marks the run
        // as an error.
        if (!IsNullPacket(deltas[0]))
            state.SkipWithError("the apply reported failed records");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The floor for the apply: the same statement and values, without the delta, the provider or the
// update component.
void executeDirectly(benchmark::State& state, Target* t)
{
    QString text;
    // Joins the lines into one statement text, each followed by a line end, which also separates
    // words such as "set" and "Cod".
    for (const QString& line : ModifySQL)
        text += line + QStringLiteral("\r\n");
    Command cmd(t->con.get());
    // Set once, outside the loop; after that, each row changes just the parameter values.
    cmd.setSql(text);
    for (auto _ : state) {
        TransactionScope tran(*t->con);
        for (const Params& values : t->direct) {
            // Values are matched by name, so the order in which fill stored them does not matter,
            // but the names must agree with those in ModifySQL.
            for (Param& p : cmd.params())
                p.value = values.value(p.name);
            cmd.execute();
        }
        tran.rollback();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    fill(*t);
    // The benchmarks keep this pointer, which stays valid after the move until targets is cleared.
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Apply10k/UpdateStatements/" + n).c_str(), applyThroughUpdateStatements, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Apply10k/DirectCommand/" + n).c_str(), executeDirectly, raw)
        ->Unit(benchmark::kMillisecond);
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    // Created before any database is opened, since Qt's SQL drivers are plugins that need the
    // application object.
    QCoreApplication app(argc, argv);
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_apply"), "bench_framework_data",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
