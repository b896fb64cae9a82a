// The product list on both engines with 100,000 products, each against a
// raw read of the same rows in the same run:
//   - the list opened (every visible product with its accounts and cost
//     centres read into the business object) against the engine's own read
//     of the list's own statement (OpenListEngineRead: sqlite3_step / libpq,
//     every value of every row, no driver; the same rows and columns, joined
//     and sorted as the list reads them), the floor of the 2 x target;
//     beside it TableEngineRead, the engine's read of the product table
//     alone (what the list's joins and order cost the engine), and the
//     same two through a forward-only QSqlQuery (ListSelectRawRead,
//     OpenListRawRead);
//   - the list filtered by name ("starts with", as the filter dialog
//     writes it) against the same filtered SELECT;
//   - one product's card opened (the record and its settings grids)
//     against plain SELECTs of the same rows.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"
#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilCounters.h"
#include "masterdata/MasterDataClasses.h"
#include "masterdata/products/BOProdus.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Products = pv::bench::Sized(100000, 1000);
const int CardProduct = pv::bench::Sized(54321, 321);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::unique_ptr<QObject> lookups;
};

std::vector<std::unique_ptr<Target>> targets;

void useConnection(Target& t)
{
    CounterService counters;
    Connection* con = t.con.get();
    counters.connection = [con] { return con; };
    counters.nextId = [con](const QString& name) {
        Params p;
        p.set(QStringLiteral("@Nume"), name);
        p.set(QStringLiteral("@NextId"), QVariant());
        con->callProcedure(QStringLiteral("_GetNextId"), p);
        return p.byName(QStringLiteral("@NextId")).value.toInt();
    };
    RegisterCounterService(&targets, counters);
    if (!t.lookups) {
        t.lookups = std::make_unique<QObject>();
        CreateDictionaryLookups(t.lookups.get());
    }
    SetSharedLookupOwner(t.lookups.get());
}

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (1, 19)"));
    // The product type dictionary and its default type (-1001) come with
    // the schema.
    const char* const stems[] = {"Paracetamol", "Ibuprofen", "Amoxicilina", "Crema", "Sampon", "Manusi", "Seringi",
        "Vitamina", "Omeprazol", "Metformin"};
    QList<QVariantList> products, accounts, cells;
    for (int p = 1; p <= Products; ++p) {
        products << QVariantList{p, QStringLiteral("%1 %2").arg(QString::fromLatin1(stems[p % 10])).arg(p),
                                 QStringLiteral("C%1").arg(p), -1001, -9912, 1, 1};
        accounts << QVariantList{p, -50001, QStringLiteral("371 - Marfuri"), QStringLiteral("371")};
        cells << QVariantList{p, 1};
    }
    con.insertRows(QStringLiteral("_Produs"),
                   {QStringLiteral("IdProdus"), QStringLiteral("Nume"), QStringLiteral("CodProdus"),
                    QStringLiteral("IdTipProdus"), QStringLiteral("IdUV"), QStringLiteral("IdTVA"), QStringLiteral("IsActiv")},
                   products);
    con.insertRows(QStringLiteral("_ProdusContare"),
                   {QStringLiteral("IdProdus"), QStringLiteral("IdTipContare"), QStringLiteral("Cont"), QStringLiteral("SymbolCont")},
                   accounts);
    con.insertRows(QStringLiteral("_ProdXCelula"), {QStringLiteral("IdProdus"), QStringLiteral("IdCelula")}, cells);
    tran.commit();
    pv::bench::plannerStatistics(con);
    // Writing the accounts rewrote every product row once (the row keeps a
    // copy of them); the server's autovacuum reclaims the old versions of a
    // table at rest, which both the list and its raw floor would otherwise
    // read past.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("vacuum _Produs"));
}

std::unique_ptr<TFBOProdus> makeProducts()
{
    std::unique_ptr<TFBOProdus> bo(CreateByClassName<TFBOProdus>(QStringLiteral("TFBOProdus"), nullptr, QString()));
    bo->SetRightsLevel(2);
    return bo;
}

// The list's own SELECT, with its parameter bound, read row by row.
int readRaw(Target& t, const QString& sql)
{
    Query q(t.con.get());
    q.setSql(sql);
    if (q.params().find(QStringLiteral("IsSuperMode")))
        q.paramByName(QStringLiteral("IsSuperMode")).value = 0;
    int n = 0;
    for (q.open(); !q.eof(); q.next()) {
        for (int c = 0; c < q.fieldCount(); ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

QString listSQL(TFBOProdus& bo) { return bo.qMaster()->SQL().join(QLatin1Char('\n')); }

void openList(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    for (auto _ : state) {
        bo->Master()->close();
        bo->Master()->open();
        if (bo->Master()->recordCount() != Products)
            state.SkipWithError("products missing");
    }
    state.SetItemsProcessed(state.iterations() * Products);
}

// The raw floor of the list: every column of every product, as stored.
void openListRaw(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::rawRead(*t->con, QStringLiteral("select * from _Produs")) != Products)
            state.SkipWithError("products missing");
    state.SetItemsProcessed(state.iterations() * Products);
}

void tableEngineRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::engineRead(*t->con, "select * from _Produs") != Products)
            state.SkipWithError("products missing");
    state.SetItemsProcessed(state.iterations() * Products);
}

// The list's own SELECT alone, raw: what the SELECT costs over the plain
// read of the table, apart from the business object's work.
void listSelectRaw(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    const QString sql = listSQL(*bo).replace(QStringLiteral(":IsSuperMode"), QStringLiteral("0"));
    for (auto _ : state)
        if (pv::bench::rawRead(*t->con, sql) != Products)
            state.SkipWithError("products missing");
    state.SetItemsProcessed(state.iterations() * Products);
}

// The floor of the list: its own SELECT through the engine's own read, the
// statement's work (its order by name, the cost centres' joins) without our
// layers.
void openListEngineRead(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    const QByteArray sql = listSQL(*bo).replace(QStringLiteral(":IsSuperMode"), QStringLiteral("0")).toUtf8();
    for (auto _ : state)
        if (pv::bench::engineRead(*t->con, sql.constData()) != Products)
            state.SkipWithError("products missing");
    state.SetItemsProcessed(state.iterations() * Products);
}

void filterByName(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    TFilterClientDataset* f = bo->Filter();
    f->AddCondition(
        QStringLiteral("Produs"), QStringLiteral(" like "), QStringLiteral("vitamina 7"), QStringLiteral("vitamina 7"));
    for (auto _ : state) {
        bo->Master()->close();
        bo->Master()->open();
        if (bo->Master()->recordCount() == 0 || bo->Master()->recordCount() >= Products / 10)
            state.SkipWithError("the filter did not apply");
    }
}

void filterByNameRaw(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    QString sql = listSQL(*bo);
    sql.replace(QStringLiteral("--filtru--"), QStringLiteral("and UPPER(CAST(P.Nume AS VARCHAR)) like 'VITAMINA 7%'"));
    for (auto _ : state) {
        const int n = readRaw(*t, sql);
        if (n == 0 || n >= Products / 10)
            state.SkipWithError("the filter did not apply");
    }
}

void openCard(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    for (auto _ : state) {
        bo->OpenDocument(0, CardProduct);
        if (bo->Master()->recordCount() != 1 || bo->ProdusContare()->recordCount() != 8)
            state.SkipWithError("card incomplete");
    }
}

void openCardRaw(benchmark::State& state, Target* t)
{
    useConnection(*t);
    auto bo = makeProducts();
    QString sql = listSQL(*bo);
    sql.replace(
        QStringLiteral("(:IsSuperMode = 1 or P.IsActiv >= 0)"), QStringLiteral("P.IdProdus = %1").arg(CardProduct));
    const QString id = QString::number(CardProduct);
    const QStringList side = {
        QStringLiteral("select E.IdElemDic, E.Nume, PC.Cont from _ElemDictionar E left join _ProdusContare PC on "
                       "PC.IdTipContare = E.IdElemDic and PC.IdProdus = %1 where E.IdDic = -610")
            .arg(id),
        QStringLiteral("select * from _ProdXCelula where IdProdus = %1").arg(id),
        QStringLiteral("select * from _ProdusXGestiune where IdProdus = %1").arg(id),
        QStringLiteral("select * from _ProdXCategXIer where IdProdus = %1").arg(id),
        QStringLiteral("select * from _ProdusXTipAutorizatie where IdProdus = %1").arg(id)};
    for (auto _ : state) {
        if (readRaw(*t, sql) != 1)
            state.SkipWithError("card incomplete");
        for (const QString& s : side)
            readRaw(*t, s);
    }
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Products100k/OpenList", openList);
    reg("Products100k/OpenListRawRead", openListRaw);
    reg("Products100k/OpenListEngineRead", openListEngineRead);
    reg("Products100k/TableEngineRead", tableEngineRead);
    reg("Products100k/ListSelectRawRead", listSelectRaw);
    reg("Products100k/FilterByName", filterByName);
    reg("Products100k/FilterByNameRawRead", filterByNameRaw);
    reg("Products100k/OpenCard", openCard);
    reg("Products100k/OpenCardRawRead", openCardRaw);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterMasterDataClasses(); }, QStringLiteral("pv_bench_products"),
        "bench_masterdata_products", [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            SetSharedLookupOwner(nullptr);
            UnregisterCounterService(&targets);
            for (auto& t : targets)
                t->lookups.reset();
            targets.clear();
        });
}
