// A partner list of 50,000 partners (address, work point and bank account
// each), on both engines. Each step runs the partner object's own SQL text
// (read from its compiled resource), against a raw read of the same rows in
// the same run:
// - Open: the whole list opened as the list screen opens it (the partner
//   object's list dataset, its address and first bank account), against
//   the engine's own read of the list's own statement (Open/EngineRead,
//   sqlite3_step / libpq, every value of every row: the same rows and
//   columns, joined and sorted as the list has them), the floor of the
//   target; beside it Open/ListSelect, the same statement read through
//   pv::db::Query alone, Open/TableEngineRead, the engine's read of the
//   partner table alone, and Open/RawRead, the partners joined to their
//   addresses through a forward-only QSqlQuery.
// - Filter: the list narrowed by a name prefix, against the same prefix on
//   the raw read.
// - Card: one partner by its id with its work points, bank accounts and VAT
//   periods, against a read of the same tables' rows of the partner.
// Targets in docs/benchmarks.md: each within 2 x its raw read.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchTable.h"
#include "bench/support/BenchDatabases.h"
#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/UtilCounters.h"
#include "masterdata/MasterDataClasses.h"
#include "masterdata/partners/BOPartener.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Partners = pv::bench::Sized(50000, 1000);
constexpr int Batch = 500;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::unique_ptr<QObject> lookups;
};
std::vector<std::unique_ptr<Target>> targets;

// The business objects of the target's engine read through its connection.
void useConnection(Target& t)
{
    CounterService counters;
    Connection* con = t.con.get();
    counters.connection = [con] { return con; };
    RegisterCounterService(&targets, counters);
    if (!t.lookups) {
        t.lookups = std::make_unique<QObject>();
        CreateDictionaryLookups(t.lookups.get());
    }
    SetSharedLookupOwner(t.lookups.get());
}

// The SQL texts of the partner object's resource, by component name.
QHash<QString, QString> resourceSql()
{
    QHash<QString, QString> out;
    QFile f(QStringLiteral(":/bo/masterdata/partners/BOPartener.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader x(&f);
    QString component;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.attributes().hasAttribute(QStringLiteral("name")) && x.name() != QLatin1String("Field")
            && x.name() != QLatin1String("Param"))
            component = x.attributes().value(QStringLiteral("name")).toString();
        if (x.name() == QLatin1String("SQL"))
            out.insert(component, x.readElementText());
    }
    return out;
}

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
    const int base = 100000;
    insertMany(con, QStringLiteral("insert into _Adresa (IdAdresa, IdTara, IdJudet, IdOras, Adresa, Telefon) values "),
               Partners, [](int i) {
                   return QStringLiteral("(%1, 2, %2, %2, 'Str. Principala nr. %3', '0257%3')")
                       .arg(base + i).arg(1 + i % 42).arg(i);
               });
    insertMany(con, QStringLiteral("insert into _Firma (IdFirma, Nume, IdAdresa, CodFiscal, IsActiv, IsClient, "
                                   "IsFurnizor) values "),
               Partners, [](int i) {
                   return QStringLiteral("(%1, 'Partener %2 SRL', %1, 'RO%3', %4, 1, %5)")
                       .arg(base + i)
                       .arg(i, 5, 10, QLatin1Char('0'))
                       .arg(1000000 + i)
                       .arg(i % 50 == 0 ? -1 : 1)
                       .arg(i % 3 == 0 ? 1 : 0);
               });
    insertMany(con, QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IdAdresa, IsActiv) values "),
               Partners, [](int i) { return QStringLiteral("(%1, %1, 'Punct %1', %1, 1)").arg(base + i); });
    con.execute(QStringLiteral("insert into _Banca (IdBanca, Nume, IsActiv) values (900, 'Banca Bench', 1)"));
    insertMany(con, QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, "
                                   "IsImplicit) values "),
               Partners, [](int i) {
                   return QStringLiteral("(%1, %1, 900, 1, 'RO49AAAA1B310075938%2', 1)").arg(base + i).arg(i, 5, 10, QLatin1Char('0'));
               });
    tran.commit();
    pv::bench::plannerStatistics(con);
    // Writing the bank accounts rewrote every partner row once (the row
    // keeps its first account); the server's autovacuum reclaims the old
    // versions of a table at rest, which both the list and its raw floor
    // would otherwise read past.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("vacuum _Firma"));
}

qint64 readAll(Connection& con, const QString& sql, const Params& p = Params())
{
    Query q(&con);
    q.setSql(sql);
    for (const Param& x : p)
        q.params().set(x.name, x.value);
    q.open();
    qint64 n = 0;
    for (; !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            n += q.value(c).isNull() ? 0 : 1;
    return n;
}

QString listSql(const QString& condition)
{
    QString sql = resourceSql().value(QStringLiteral("qMaster"));
    sql.replace(QStringLiteral("--filtru--"), condition);
    return sql;
}

const QString RawList = QStringLiteral("select F.*, A.* from _Firma F left join _Adresa A on A.IdAdresa = F.IdAdresa "
                                       "where F.IsActiv >= 0 %1 order by F.Nume");
const QString NameFilter = QStringLiteral("and F.Nume like 'Partener 123%'");

Params superMode()
{
    Params p;
    p.set(QStringLiteral("IsSuperMode"), 0);
    return p;
}

// The list as its screen opens it: the partner object's list dataset.
void open(benchmark::State& state, Target* t)
{
    useConnection(*t);
    std::unique_ptr<TFBOPartener> bo(CreateByClassName<TFBOPartener>(QStringLiteral("TFBOPartener"), nullptr, QString()));
    bo->SetRightsLevel(2);
    for (auto _ : state) {
        bo->Master()->close();
        bo->Master()->open();
        if (bo->Master()->recordCount() < Partners - Partners / 50)
            state.SkipWithError("partners missing");
    }
    state.SetItemsProcessed(state.iterations() * Partners);
}

// The list's statement alone through pv::db::Query, apart from the dataset.
void openListSelect(benchmark::State& state, Target* t)
{
    const QString sql = listSql(QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(*t->con, sql, superMode()));
    state.SetItemsProcessed(state.iterations() * Partners);
}

void openRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pv::bench::rawRead(*t->con, RawList.arg(QString())));
    state.SetItemsProcessed(state.iterations() * Partners);
}

// The floor of the list: the engine's own read (sqlite3_step, libpq; every
// value taken, no driver in between) of the list's own statement, so the
// same rows and columns, joined and ordered as the list reads them.
void openEngineRead(benchmark::State& state, Target* t)
{
    const QByteArray sql = listSql(QString()).replace(QStringLiteral(":IsSuperMode"), QStringLiteral("0")).toUtf8();
    for (auto _ : state)
        if (pv::bench::engineRead(*t->con, sql.constData()) < Partners - Partners / 50)
            state.SkipWithError("partners missing");
    state.SetItemsProcessed(state.iterations() * Partners);
}

// The partner table alone through the engine: what the list's joins and
// order cost the engine over it.
void openTableEngineRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::engineRead(*t->con, "select * from _Firma") < Partners)
            state.SkipWithError("partners missing");
    state.SetItemsProcessed(state.iterations() * Partners);
}

void filter(benchmark::State& state, Target* t)
{
    const QString sql = listSql(NameFilter);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(*t->con, sql, superMode()));
}

void filterRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(*t->con, RawList.arg(NameFilter)));
}

void card(benchmark::State& state, Target* t)
{
    const QHash<QString, QString> sql = resourceSql();
    QString one = sql.value(QStringLiteral("qMaster"));
    one.replace(QStringLiteral("(:IsSuperMode = 1 or F.IsActiv >= 0)"), QStringLiteral("F.IdFirma = :IdFirma"));
    one.remove(QStringLiteral("--filtru--"));
    Params p;
    p.set(QStringLiteral("IdFirma"), 125000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(*t->con, one, p));
        for (const char* detail : {"PunctLucru", "Conturi", "TipDecontTVA", "SplitTVA"})
            benchmark::DoNotOptimize(readAll(*t->con, sql.value(QString::fromLatin1(detail)), p));
    }
}

void cardRaw(benchmark::State& state, Target* t)
{
    Params p;
    p.set(QStringLiteral("IdFirma"), 125000);
    for (auto _ : state)
        for (const char* table : {"_Firma", "_PunctLucru", "_ContBanca", "_FirmaXPerioada", "_FirmaXTVASplit"})
            benchmark::DoNotOptimize(readAll(
                *t->con, QStringLiteral("select * from %1 where IdFirma = :IdFirma").arg(QString::fromLatin1(table)), p));
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    fill(*t->con);
    Target* raw = t.get();
    const std::string n = name.toStdString();
    auto reg = [&](const std::string& what, void (*fn)(benchmark::State&, Target*)) {
        benchmark::RegisterBenchmark(("Partners50k/" + what + "/" + n).c_str(), fn, raw)->Unit(benchmark::kMillisecond);
    };
    reg("Open/List", open);
    reg("Open/RawRead", openRaw);
    reg("Open/EngineRead", openEngineRead);
    reg("Open/ListSelect", openListSelect);
    reg("Open/TableEngineRead", openTableEngineRead);
    reg("FilterByName/List", filter);
    reg("FilterByName/RawRead", filterRaw);
    reg("Card/OnePartner", card);
    reg("Card/RawRead", cardRaw);
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv,
        [] {
            RegisterFrameworkDataClasses();
            RegisterMasterDataClasses();
        },
        QStringLiteral("pv_bench_masterdata"), "bench_masterdata",
        [](const QString& engine, const QString& con) {
            if (resourceSql().value(QStringLiteral("qMaster")).isEmpty())
                throw std::runtime_error("the partner list's resource is missing");
            addTarget(engine, con);
        },
        [] {
            SetSharedLookupOwner(nullptr);
            UnregisterCounterService(&targets);
            for (auto& t : targets)
                t->lookups.reset();
            targets.clear();
        });
}
