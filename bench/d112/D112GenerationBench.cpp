// Writing the declaration file of a declaration of 10,000 insured persons
// (each with a section A row and an income line of section E3, a tenth of
// them with a co-insured person): sv_GenereazaXML and the writing of its
// lines to a file, against a raw QSqlQuery read of the same tables' rows in
// the same run. PostgreSQL runs when PV_TEST_PG is set
// (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

#include "d112/database/D112Database.h"
#include "d112/file/D112Files.h"
#include "d112/file/DeclarationLayouts.h"
#include "database/Schema.h"
#include "platform/db/Params.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

// Sets the number of person rows in fill and the lower bound on lines in generate, so both follow
// a change of size.
const int Persons = pv::bench::Sized(10000, 30);

// The tables the declaration's text is read from.
const char* const DeclarationTables[] = {
    "sv_soc",     "sv_socCreante", "sv_socSecB",   "sv_socSecC", "sv_socSecD", "sv_socSecE",
    "sv_socSecF1", "sv_socSecF2",  "sv_socSecG",   "sv_socAsigurat", "sv_AsigCoasigurati", "sv_AsigA",
    "sv_AsigA1",  "sv_AsigB1",     "sv_AsigB234",  "sv_AsigC",   "sv_AsigD",   "sv_AsigE12",
    "sv_AsigE3",  "sv_AsigE4"};

// Held through unique_ptr so that its address stays the same when the list of targets grows: the
// registered benchmarks keep a plain pointer to it.
struct Target {
    std::unique_ptr<Connection> con;
    QTemporaryDir dir;
    // Counted at the end of fill and compared in both read benchmarks, so nothing may add or
    // remove rows of declaration 1 of IdFG 1 after that. With 10,000 persons fill writes 41,003:
    // four rows for each person, 1,000 co-insured, two obligations and the header.
    qint64 rows = 0;  // rows of the declaration over all its tables
};

// Owns the targets, which must live until the benchmarks have run; main clears the list in its
// last callback.
std::vector<std::unique_ptr<Target>> targets;

// Inserts rows in statements of up to 500 rows each; `row(i)` gives the
// values of row i as SQL literals (numbers and plain texts made here).
void insertMany(Connection& con, const QString& head, int count, const std::function<QString(int)>& row)
{
    // Counts from 0, unlike the ids in the rows. With a count of 1,200 this makes three
    // statements, for rows 0 to 499, 500 to 999 and 1,000 to 1,199; a count of 0 executes nothing.
    for (int from = 0; from < count; from += 500) {
        QStringList values;
        for (int i = from; i < qMin(count, from + 500); ++i)
            values << QLatin1Char('(') + row(i) + QLatin1Char(')');
        // The head comes without the word "values" and the rows without their brackets, as both
        // are added here. The texts go into the statement unescaped, so a row must not hold a
        // quote inside a text.
        con.executeDirect(head + QStringLiteral(" values ") + values.join(QStringLiteral(", ")));
    }
}

// Brings the schema up to date first, as the inserts need its tables, then writes one declaration
// under the key (1, 1) that the other functions here select by.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    // Puts all the inserts under a single commit instead of one for each statement.
    TransactionScope tran(con);
    con.executeDirect(QStringLiteral(
        "insert into sv_soc (IdFG, IdDeclaratie, An, Luna, d_rec, rec, nume_declar, prenume_declar, functie_declar, "
        "cif, rgCom, caen, den, adrSoc, casaAng, datCAM, totalPlata_A) values (1, 1, 2025, 3, 0, 1, 'Popa', 'Dan', "
        "'Administrator', 12345674, 'J40/1/2010', '4120', 'Firma Mare SRL', 'Bucuresti', 'B_', 1, 1000000)"));
    con.executeDirect(QStringLiteral("insert into sv_socCreante (IdFG, IdDeclaratie, IdSocCreanta, A_codOblig, "
                                     "A_datorat, A_deductibil, A_scutit, A_plata) values "
                                     "(1, 1, 1, 412, 500000, 0, 0, 500000), (1, 1, 2, 432, 200000, 0, 0, 200000)"));
    // Each arg() call replaces the lowest marker left, in all its places, so the first one fills
    // IdAsigurat, IdAsig and both names with i + 1. The personal number is only made distinct by
    // adding i; no check digit is worked out.
    insertMany(con,
               QStringLiteral("insert into sv_socAsigurat (IdFG, IdDeclaratie, IdAsigurat, IdAsig, cnpAsig, numeAsig, "
                              "prenAsig, dataAng, casaSn, asigCI, asigSO, asigExc, asigScu, eSecAB, eSecD, eSecE, detasat)"),
               Persons, [](int i) {
                   return QStringLiteral("1, 1, %1, %1, %2, 'Nume%1', 'Prenume%1', '2020-03-01', 'B_', 1, 1, 0, 0, 0, 0, 1, 0")
                       .arg(i + 1)
                       .arg(1800101000000LL + i);
               });
    // The base runs from 4000 to 6999 and then starts again; the other two amounts are a tenth and
    // a quarter of it in whole numbers. For i = 5 the row gets 4005, 400 and 1001.
    insertMany(con,
               QStringLiteral("insert into sv_AsigA (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_1, A_2, A_3, A_4, A_5, "
                              "A_6, A_7, A_8, A_9, A_11, A_12, A_13, A_14, A_sal1, A_sal2)"),
               Persons, [](int i) {
                   return QStringLiteral("1, 1, %1, %1, 1, 0, 'N', 8, %2, 168, 0, 21, %2, %2, %3, %2, %4, %2, 0")
                       .arg(i + 1)
                       .arg(4000 + i % 3000)
                       .arg((4000 + i % 3000) / 10)
                       .arg((4000 + i % 3000) / 4);
               });
    // Uses the same ids and the same base as the section A row of that person, so the two rows
    // form a pair.
    insertMany(con,
               QStringLiteral("insert into sv_AsigA1 (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_11i, A_13i, A_5i, SalBrut_A)"),
               Persons, [](int i) { return QStringLiteral("1, 1, %1, %1, %2, %2, %2, %2").arg(i + 1).arg(4000 + i % 3000); });
    insertMany(con,
               QStringLiteral("insert into sv_AsigE3 (IdFG, IdDeclaratie, IdAsigurat, IdAsigE3, E3_1, E3_2, E3_3, E3_4, "
                              "E3_8, E3_9, E3_12, E3_14, E3_15)"),
               Persons, [](int i) {
                   // The same formula as in section A, so both sections show one income. Integer
                   // division cuts the fractions off: for i = 7 the gross is 4007, 35 % gives
                   // 1402, 65 % gives 2604 and the last amount is 260.
                   const int gross = 4000 + i % 3000;
                   return QStringLiteral("1, 1, %1, %1, 'A', 1, 1, 'P', %2, %3, 0, %4, %5")
                       .arg(i + 1)
                       .arg(gross)
                       .arg(gross * 35 / 100)
                       .arg(gross * 65 / 100)
                       .arg(gross * 65 / 1000);
               });
    insertMany(con,
               QStringLiteral("insert into sv_AsigCoasigurati (IdFG, IdDeclaratie, IdAsigurat, IdAsigCoasigurati, tip, "
                              "cnp, nume, prenume)"),
               Persons / 10, [](int i) {
                   // Goes to persons 1, 11, 21 and so on, up to 9,991 of 10,000, so IdAsigurat
                   // points to a person inserted above.
                   return QStringLiteral("1, 1, %1, %2, 'S', %3, 'Sot%1', 'Prenume%1'")
                       .arg(i * 10 + 1)
                       .arg(i + 1)
                       .arg(2850101000000LL + i);
               });
    tran.commit();
    // No statistics gathered (as right after a payroll import, before the
    // server's autovacuum comes by): the generation must not depend on the
    // planner's guesses.
    for (const char* table : DeclarationTables)
        t.rows += con.select(QStringLiteral("select count(*) from %1 where IdFG = 1 and IdDeclaratie = 1")
                                 .arg(QString::fromLatin1(table)))
                      .rows[0][0]
                      .toLongLong();
}

// Reads on the same open connection as the program's layer but through Qt's own query class, which
// leaves out the layer's conversions.
void readRaw(benchmark::State& state, Target* t)
{
    qint64 values = 0;
    for (auto _ : state) {
        qint64 rows = 0;
        for (const char* table : DeclarationTables) {
            QSqlQuery q(t->con->database());
            // Tells the driver that rows are visited once and in order, so it need not keep those
            // already passed. It has to be set before exec.
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select * from %1 where IdFG = 1 and IdDeclaratie = 1")
                            .arg(QString::fromLatin1(table)))) {
                // The loop may be left early only once the error has been reported to the
                // benchmark library.
                state.SkipWithError("query failed");
                return;
            }
            // Asked once for each table, because record() builds a new object at every call.
            const int columns = q.record().count();
            while (q.next()) {
                // Fetches each value and hands it to DoNotOptimize, so that the compiler can't
                // drop the conversion being measured.
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                values += columns;
                ++rows;
            }
        }
        // A faster time means nothing if rows were missed, so the count must equal the one taken
        // in fill.
        if (rows != t->rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * t->rows);
    benchmark::DoNotOptimize(values);
}

// The same rows through the program's database layer (values converted to
// their columns' types, held in memory), which the procedure reads with.
void readThroughLayer(benchmark::State& state, Target* t)
{
    // Each table is held whole in a result set until its rows are counted, so memory for the
    // widest or longest table is part of this time.
    for (auto _ : state) {
        qint64 rows = 0;
        for (const char* table : DeclarationTables)
            rows += t->con
                        ->select(QStringLiteral("select * from %1 where IdFG = 1 and IdDeclaratie = 1")
                                     .arg(QString::fromLatin1(table)))
                        .rowCount();
        if (rows != t->rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * t->rows);
}

// Times the procedure call, the copying of its lines into a list and the writing of the file
// together.
void generate(benchmark::State& state, Target* t)
{
    const QString file = t->dir.filePath(QStringLiteral("D112_12345674_2025_03.xml"));
    qint64 lines = 0;
    for (auto _ : state) {
        Params p = params({{QStringLiteral("@IdFG"), 1}, {QStringLiteral("@IdDeclaratie"), 1},
                           {QStringLiteral("@Tip"), QStringLiteral("DUK")}});
        const ResultSet rs = t->con->callProcedure(QStringLiteral("sv_GenereazaXML"), p);
        QStringList text;
        text.reserve(rs.rowCount());
        for (const auto& row : rs.rows)
            text << row[0].toString();
        pv::d112::writeDeclarationLines(file, text);
        lines = text.size();
    }
    // Looks at the last iteration only and outside the timing. It is a lower bound, 30,000 lines
    // for 10,000 persons, and not an exact count.
    if (lines < Persons * 3)
        state.SkipWithError("the file is too short");
    // Counts table rows, not lines written, so the rate can be set beside those of the two reads.
    state.SetItemsProcessed(state.iterations() * t->rows);
}

// Opens and fills the database before registering, so none of that work is timed.
void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    fill(*t);
    // Taken before the move below; moving the unique_ptr leaves the Target itself where it is. The
    // name strings may be temporaries, since the library keeps its own copy.
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("D112File10k/RawRead/" + n).c_str(), readRaw, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112File10k/LayerRead/" + n).c_str(), readThroughLayer, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112File10k/Generate/" + n).c_str(), generate, raw)->Unit(benchmark::kMillisecond);
    targets.push_back(std::move(t));
}

} // namespace

// The application object and both set-up calls come before RunOnBenchDatabases, because addTarget
// upgrades the schema and fills the tables as soon as it is called. The last callback destroys the
// targets, and with them their connections, while the application object still exists.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::RegisterD112Database();
    pv::d112::installDeclarationLayouts();
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_d112file"), "bench_d112_generation",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
