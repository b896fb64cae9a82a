// A declaration of 10,000 insured persons (each with a section A row and
// its companion row, and an income line of section E3; one in ten with a
// co-insured person), on both engines:
// - Open: the business object reads the list and enters the declaration
//   (header, employer sections, the insured list), against a raw read of
//   the same rows through pv::db::Query (every value of every row).
// - Checks: sv_VerificareDate over the declaration, against a raw read of
//   the rows it looks at (persons, sections A, B1, C, D, E3, co-insured,
//   section A of the employer).
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/ProgramBench.h"

#include <QApplication>
#include <QDate>
#include <memory>
#include <stdexcept>

#include "app/AllSubsystemDatabases.h"
#include "d112/BOD1122501Velmora.h"
#include "d112/D112Catalogue.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/IdentityCodes.h"

using namespace pv;
using namespace pv::db;

namespace {

const int Persons = pv::bench::Sized(10000, 30);
constexpr int Batch = 250;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

// Inserts rows in statements of `Batch` rows each.
void insertMany(Connection& con, const QString& head, int count, const std::function<QString(int)>& row)
{
    for (int from = 1; from <= count; from += Batch) {
        QStringList rows;
        for (int i = from; i < from + Batch && i <= count; ++i)
            rows << row(i);
        con.execute(head + rows.join(QStringLiteral(",\n")));
    }
}

// A valid CNP of its own for person i (1 to 45,954): born on 15 May 1980,
// registered in county 01 to 46 with a serial of 001 to 999 (neither the
// county 00 nor the serial 000 exists, so i cannot simply be written out).
QString cnpOf(int i)
{
    const int county = 1 + (i - 1) / 999, serial = 1 + (i - 1) % 999;
    const QString body = QStringLiteral("1800515%1%2").arg(county, 2, 10, QLatin1Char('0')).arg(serial, 3, 10, QLatin1Char('0'));
    for (int d = 0; d <= 9; ++d)
        if (pv::fmt::IsValidCnp(body + QString::number(d)))
            return body + QString::number(d);
    throw std::logic_error("no check digit makes a valid CNP of " + body.toStdString());
}

void fill(Connection& con)
{
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(
        QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (1120, 'Velmora Constructii SRL', 1)"));
    con.execute(QStringLiteral("insert into _HR_Firme (idFG, IdFirma) values (2, 1120)"));
    con.execute(QStringLiteral("insert into sv_soc (IdFG, IdDeclaratie, An, Luna, cif, den, caen, nume_declar, "
                               "prenume_declar, functie_declar, totalPlata_A) values (2, 1, 2025, 1, 12345674, "
                               "'Velmora Constructii SRL', '4120', 'Marinescu', 'Dan', 'Administrator', 0)"));
    // The employer's totals agree with the persons' rows.
    // Every person is insured for unemployment, leave and pension (CAS).
    con.execute(QStringLiteral("insert into sv_socSecB (IdFG, IdDeclaratie, IdSocSecB, B_brutSalarii, B_sal, B_cnp, "
                               "B_sanatate, B_pensie) values (2, 1, 1, %1, %2, %2, %2, %2)")
                    .arg(qint64(Persons) * 5000)
                    .arg(Persons));
    // The work insurance contribution: 2.25 % of the whole base, rounded
    // once (whole lei, half up), not per person.
    const qint64 workInsurance = (qint64(Persons) * 225 + 1) / 2;
    con.execute(QStringLiteral("insert into sv_socSecC (IdFG, IdDeclaratie, IdSocSecC, C4_baza, C4_ct) "
                               "values (2, 1, 1, %1, %2)")
                    .arg(qint64(Persons) * 5000)
                    .arg(workInsurance));
    const struct {
        int id, code;
        qint64 owed;
    } owed[] = {{1, 602, 325}, {2, 412, 1250}, {3, 432, 500}, {4, 480, 113}};
    qint64 total = 0;
    for (const auto& o : owed) {
        con.execute(
            QStringLiteral("insert into sv_socCreante (IdFG, IdDeclaratie, IdSocCreanta, A_codOblig, A_datorat, "
                           "A_deductibil, A_scutit, A_plata) values (2, 1, %1, %2, %3, 0, 0, %3)")
                .arg(o.id)
                .arg(o.code)
                .arg(o.code == 480 ? workInsurance : o.owed * Persons));
        total += o.code == 480 ? workInsurance : o.owed * Persons;
    }
    con.execute(QStringLiteral("update sv_soc set totalPlata_A = %1").arg(total));
    const QString keys = QStringLiteral("2, 1, %1");
    insertMany(con,
        QStringLiteral("insert into sv_socAsigurat (IdFG, IdDeclaratie, IdAsigurat, IdAsig, cnpAsig, "
                       "numeAsig, prenAsig, dataAng, casaSn, asigCI, asigSO, eSecAB, eSecD, eSecE) values "),
        Persons, [&](int i) {
            return QStringLiteral("(%1, %2, %3, 'Nume%2', 'Prenume%2', '2020-03-01', 'B_', 1, 1, 0, 0, 1)")
                .arg(keys.arg(i))
                .arg(i)
                .arg(cnpOf(i));
        });
    insertMany(con,
        QStringLiteral("insert into sv_AsigA (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_1, A_3, A_5, A_6, "
                       "A_8, A_11, A_12, A_13, A_14, A_sal1) values "),
        Persons, [&](int i) {
            return QStringLiteral("(%1, %2, 1, 'N', 5000, 168, 21, 5000, 500, 5000, 1250, 5000)")
                .arg(keys.arg(i))
                .arg(i);
        });
    insertMany(con,
        QStringLiteral("insert into sv_AsigA1 (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_13i, A_14i) values "),
        Persons, [&](int i) { return QStringLiteral("(%1, %2, 5000, 1250)").arg(keys.arg(i)).arg(i); });
    insertMany(con,
        QStringLiteral("insert into sv_AsigE3 (IdFG, IdDeclaratie, IdAsigurat, IdAsigE3, E3_1, E3_2, E3_3, "
                       "E3_4, E3_8, E3_9, E3_14, E3_15) values "),
        Persons, [&](int i) {
            return QStringLiteral("(%1, %2, 'A', 1, 1, 'P', 5000, 1750, 3250, 325)").arg(keys.arg(i)).arg(i);
        });
    insertMany(con,
        QStringLiteral("insert into sv_AsigCoasigurati (IdFG, IdDeclaratie, IdAsigurat, IdAsigCoasigurati, "
                       "tip, cnp, nume, prenume) values "),
        Persons / 10, [&](int i) {
            return QStringLiteral("(%1, %2, 'S', 2850308123468, 'Nume%1', 'Sot')").arg(keys.arg(i * 10)).arg(i);
        });
    tran.commit();
}

// The program's connection is the benchmark's target while it runs.
void useConnection(Target* t)
{
    CounterService counters;
    counters.connection = [t] { return t->con.get(); };
    RegisterCounterService(&targets, counters);
}

// Every value of every row of the SELECT.
qint64 readAll(Connection& con, const QString& sql, const Params& values)
{
    Query q(&con);
    q.setSql(sql);
    for (Param& p : q.params())
        p.value = values.value(p.name);
    q.open();
    qint64 n = 0;
    for (; !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            n += q.value(c).isNull() ? 0 : 1;
    return n;
}

void openInTheBusinessObject(benchmark::State& state, Target* t)
{
    useConnection(t);
    std::unique_ptr<TFBOD1122501Velmora> bo(CreateBO<TFBOD1122501Velmora>());
    for (auto _ : state) {
        bo->Master()->close();
        bo->Master()->open();
        bo->LockDocument();
        bo->GoToDetail();
        if (bo->Asig()->recordCount() != Persons)
            state.SkipWithError("the insured list is not whole");
        bo->GoToMaster();
        bo->UnlockDocument();
    }
    state.SetItemsProcessed(state.iterations() * Persons);
}

// The same rows as the object reads, straight through the query layer.
void openRawRead(benchmark::State& state, Target* t)
{
    const auto& cat = d112::D112Catalogue::instance();
    const auto& v = *cat.version(QStringLiteral("2501"));
    QStringList selects;
    for (const char* ds : {"Master", "SocSecACreante", "SocSecB", "SocSecC", "SocSecD", "SocSecE", "SocSecF1",
             "SocSecF2", "SocSecG", "Asig", "Erori"})
        selects << d112::D112Catalogue::selectSql(cat.dataSet(v.id, QString::fromLatin1(ds)), v);
    const Params key = params({{QStringLiteral("IdFG"), 2}, {QStringLiteral("IdDeclaratie"), 1}});
    for (auto _ : state)
        for (const QString& s : selects)
            benchmark::DoNotOptimize(readAll(*t->con, s, key));
    state.SetItemsProcessed(state.iterations() * Persons);
}

void runTheChecks(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Params p;
        p.set(QStringLiteral("@IdFG"), 2);
        p.set(QStringLiteral("@IdDeclaratie"), 1);
        t->con->callProcedure(QStringLiteral("sv_VerificareDate"), p);
    }
    const QString first = t->con->scalar(QStringLiteral("select min(Mesaj1) from sv_Verificari")).toString();
    if (!first.isEmpty())
        state.SkipWithError(("the checks found faults in a declaration that has none: " + first.toStdString()).c_str());
    state.SetItemsProcessed(state.iterations() * Persons);
}

// The rows the checks look at, read whole.
void checksRawRead(benchmark::State& state, Target* t)
{
    const Params key = params({{QStringLiteral("fg"), 2}, {QStringLiteral("d"), 1}});
    QStringList selects;
    for (const char* table : {"sv_soc", "sv_socAsigurat", "sv_AsigA", "sv_AsigB1", "sv_AsigC", "sv_AsigD", "sv_AsigE3",
             "sv_AsigCoasigurati", "sv_socCreante", "sv_socSecB", "sv_socSecC"})
        selects << QStringLiteral("select * from %1 where IdFG = :fg and IdDeclaratie = :d")
                       .arg(QString::fromLatin1(table));
    for (auto _ : state)
        for (const QString& s : selects)
            benchmark::DoNotOptimize(readAll(*t->con, s, key));
    state.SetItemsProcessed(state.iterations() * Persons);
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
    benchmark::RegisterBenchmark(("D112Open10k/BusinessObject/" + n).c_str(), openInTheBusinessObject, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112Open10k/RawRead/" + n).c_str(), openRawRead, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112Checks10k/sv_VerificareDate/" + n).c_str(), runTheChecks, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112Checks10k/RawRead/" + n).c_str(), checksRawRead, raw)
        ->Unit(benchmark::kMillisecond);
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterFrameworkDataClasses(); }, QStringLiteral("pv_bench_d112"), "bench_d112",
        [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
