// The ten payroll files of a month of 10,000 insured persons (each with a
// section A line and an income line of section E3, a tenth of them with a
// co-insured person): staged, filed and built into a declaration
// (sv_ImpCSV, sv_ImpDec), against the raw floor of inserting the
// declaration's rows in the same run (see rawInsert). PV_BENCH_PERSONS sets
// the number of insured persons (10,000 by default). PostgreSQL runs when PV_TEST_PG is
// set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <memory>

#include "d112/database/D112Csv.h"
#include "d112/database/D112Database.h"
#include "d112/file/DeclarationLayouts.h"
#include "d112/import/CsvLayouts.h"
#include "d112/import/PayrollFiles.h"
#include "database/Schema.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;
using namespace pv::d112;

namespace {

// Sizes the files as well as the rows of the raw floor, so both benchmarks deal with the same
// number of persons.
const int Persons = pv::bench::Sized("PV_BENCH_PERSONS", 10000, 30);

// The paths in files lie inside dir, which deletes its contents when it is destroyed, so they are
// good only as long as the Target lives.
struct Target {
    std::unique_ptr<Connection> con;
    QTemporaryDir dir;
    // In slot order, 1 to 10, which is also the order in which import stages them.
    QStringList files;
};

// Owner of the targets; the registered benchmarks hold plain pointers into it, so it is cleared
// only by main's last callback.
std::vector<std::unique_ptr<Target>> targets;

// The values of a line under a file's header.
QStringList line(const QStringList& header, const QHash<QString, QString>& values)
{
    // Follows the header's order, not that of the hash. A column without a value becomes an empty
    // field, and a key that the header lacks is dropped without notice, so a misspelt column name
    // in writeFiles shows up only as an empty field.
    QStringList out;
    for (const QString& c : header)
        out << values.value(c);
    return out;
}

// Collects the lines of all ten slots in memory and writes the files at the end, since one person
// adds lines to several slots.
void writeFiles(Target& t)
{
    // The period here must be the one written in the "perioada" column below.
    const CsvLayout layout = csvLayoutOfPeriod(202503);
    // Eleven entries let the slots 1 to 10 serve as indexes directly; entry 0 stays unused.
    QList<QStringList> lines(11), headers(11);
    for (int slot = 1; slot <= 10; ++slot) {
        headers[slot] = layout.header(slot);
        // The header is the first line of its file. Slots 3, 7, 8 and 9 get nothing more, so their
        // files hold the header alone.
        lines[slot] << csvLine(headers[slot]);
    }
    auto add = [&](int slot, const QHash<QString, QString>& v) { lines[slot] << csvLine(line(headers[slot], v)); };
    const QString p = QStringLiteral("202503"), cif = QStringLiteral("12345674");
    add(1, {{QStringLiteral("perioada"), p}, {QStringLiteral("FCO"), QStringLiteral("001")},
            {QStringLiteral("an_r"), QStringLiteral("2025")}, {QStringLiteral("luna_r"), QStringLiteral("3")},
            {QStringLiteral("d_rec"), QStringLiteral("0")}, {QStringLiteral("cif"), cif},
            {QStringLiteral("den"), QStringLiteral("Firma Mare SRL")}, {QStringLiteral("caen"), QStringLiteral("4120")}});
    add(2, {{QStringLiteral("perioada"), p}, {QStringLiteral("cif"), cif}, {QStringLiteral("A_codOblig"), QStringLiteral("412")},
            {QStringLiteral("A_datorat"), QStringLiteral("500000")}, {QStringLiteral("A_plata"), QStringLiteral("500000")}});
    for (int i = 0; i < Persons; ++i) {
        // The gross runs from 4000 to 6999 and then starts again: person 1 has 4000, person 3,000
        // has 6999 and person 3,001 has 4000 once more.
        const QString id = QString::number(i + 1), gross = QString::number(4000 + i % 3000);
        const QHash<QString, QString> key{{QStringLiteral("perioada"), p}, {QStringLiteral("cif"), cif},
                                          {QStringLiteral("idAsig"), id}};
        // Starts from a copy of the key columns, so that the lines of one person carry the same
        // period, cif and idAsig in each file.
        auto with = [&](std::initializer_list<std::pair<QString, QString>> more) {
            QHash<QString, QString> v = key;
            for (const auto& [k, val] : more)
                v.insert(k, val);
            return v;
        };
        add(4, with({{QStringLiteral("cnpAsig"), QString::number(1800101000000LL + i)},
                     {QStringLiteral("numeAsig"), QStringLiteral("Nume") + id},
                     {QStringLiteral("prenAsig"), QStringLiteral("Prenume") + id},
                     {QStringLiteral("dataAng"), QStringLiteral("01.03.2020")}, {QStringLiteral("casaSn"), QStringLiteral("B_")}}));
        // One line carries what the raw floor splits over two tables: A_11 belongs to sv_AsigA
        // there and A_11i to sv_AsigA1.
        add(6, with({{QStringLiteral("A_1"), QStringLiteral("1")}, {QStringLiteral("A_3"), QStringLiteral("N")},
                     {QStringLiteral("A_5"), gross}, {QStringLiteral("A_11"), gross}, {QStringLiteral("A_11i"), gross}}));
        add(10, with({{QStringLiteral("E3_1"), QStringLiteral("A")}, {QStringLiteral("E3_2"), QStringLiteral("1")},
                      {QStringLiteral("E3_8"), gross}, {QStringLiteral("sectiune"), QStringLiteral("asiguratE3")}}));
        // Picks persons 1, 11, 21 and so on, which makes 1,000 of 10,000.
        if (i % 10 == 0)
            add(5, with({{QStringLiteral("tip"), QStringLiteral("S")},
                         {QStringLiteral("cnp"), QString::number(2850101000000LL + i)},
                         {QStringLiteral("nume"), QStringLiteral("Sot") + id}}));
    }
    for (int slot = 1; slot <= 10; ++slot) {
        const QString path = t.dir.filePath(QStringLiteral("202503_") + csvSlotCode(slot) + QStringLiteral(".csv"));
        writeCsvFile(path, lines[slot]);
        t.files << path;
    }
}

// Creates the firm that the files belong to; the import itself is left to the benchmark. The
// fiscal code is the files' cif with RO in front, so the two have to be changed together.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    con.executeDirect(QStringLiteral("insert into _Firma (IdFirma, Nume, CodFiscal, IsActiv) "
                                     "values (1, 'Firma Mare SRL', 'RO12345674', 1)"));
    // Links idFG 2 to the firm inserted just before; the raw floor writes its rows under the same
    // IdFG.
    con.executeDirect(QStringLiteral("insert into _HR_Firme (idFG, IdFirma) values (2, 1)"));
    writeFiles(t);
}

// The tables of many rows that the import and the raw floor leave dead rows
// in on PostgreSQL: the previous declaration the import replaces, the lines
// it stages and removes, the floor's rows taken back.
void settle(Target* t)
{
    // Both benchmarks call this before each iteration with the clock stopped. A further table that
    // either of them fills with many rows belongs in this list too.
    pv::bench::settleWrites(*t->con, {"sv_socAsigurat", "sv_AsigA", "sv_AsigA1", "sv_AsigE3", "sv_AsigCoasigurati",
                                      "sv_ImpCSVLinii", "CSVVelmora_impD112", "sv_soc"});
}

// One iteration stages the ten files one by one and then builds the declaration with a single
// procedure call; both parts are timed.
void import(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        state.PauseTiming();
        settle(t);
        state.ResumeTiming();
        for (const QString& f : t->files)
            stagePayrollFile(*t->con, f);
        // From the second iteration on, the declaration of the previous one is still there, so the
        // call asks for it to be replaced.
        Params p = params({{QStringLiteral("@LogLevel"), 1}, {QStringLiteral("@Inlocuieste"), 1}});
        const ResultSet rs = t->con->callProcedure(QStringLiteral("sv_ImpDec"), p);
        // An empty Mesaj is taken as success. Any text becomes the benchmark's error and ends the
        // run at once, as later iterations would time a failing import.
        if (!rs.value(0, QStringLiteral("Mesaj")).toString().isEmpty()) {
            state.SkipWithError(rs.value(0, QStringLiteral("Mesaj")).toString().toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Persons);
}

// The raw floor of writing the same rows (persons, sections A with their
// companions, income lines, co-insured): on SQLite one prepared statement
// of the engine per table with bound values; on PostgreSQL libpq's COPY of each table's
// rows, on the driver's connection. In one transaction, then taken back.
struct RawTable {
    // Goes unchanged into both "copy ..." and "insert into ...". The SQLite branch counts its
    // commas to find the number of columns, so it may hold no others, and the values of row must
    // come in the same order.
    const char* copyHead;   // "table (columns)"
    // Used as the step of the loop over persons: 10 gives 1,000 rows for 10,000 persons.
    int every;              // a row for every n-th person
    // Gets the id to write, which the callers start at 100000, and not the person's index.
    std::function<QVariantList(int)> row;
};

const std::vector<RawTable>& rawTables()
{
    static const std::vector<RawTable> tables = {
        {"sv_socAsigurat (IdFG, IdDeclaratie, IdAsigurat, IdAsig, cnpAsig, numeAsig, prenAsig, casaSn)", 1,
         [](int i) { return QVariantList{2, 999, i, i, QString::number(i), QStringLiteral("Nume"), QStringLiteral("Prenume"), QStringLiteral("B_")}; }},
        {"sv_AsigA (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_1, A_3, A_5, A_11)", 1,
         [](int i) { return QVariantList{2, 999, i, i, 1, QStringLiteral("N"), 4000 + i % 3000, 4000 + i % 3000}; }},
        {"sv_AsigA1 (IdFG, IdDeclaratie, IdAsigurat, IdAsigA, A_11i)", 1,
         [](int i) { return QVariantList{2, 999, i, i, 4000 + i % 3000}; }},
        {"sv_AsigE3 (IdFG, IdDeclaratie, IdAsigurat, IdAsigE3, E3_1, E3_2, E3_8)", 1,
         [](int i) { return QVariantList{2, 999, i, i, QStringLiteral("A"), 1, 4000 + i % 3000}; }},
        {"sv_AsigCoasigurati (IdFG, IdDeclaratie, IdAsigurat, IdAsigCoasigurati, tip, cnp, nume)", 10,
         [](int i) { return QVariantList{2, 999, i, i, QStringLiteral("S"), QString::number(i), QStringLiteral("Sot")}; }},
    };
    return tables;
}

// True only for commands that return no rows, such as begin and rollback; a select would report
// another status and give false. The result is freed in either case, as libpq leaves that to the
// caller.
bool pgExec(PGconn* pg, const char* sql)
{
    PGresult* r = PQexec(pg, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

// Works on the engine's own handle, taken from the open connection, so neither the program's layer
// nor the Qt driver takes part in the inserts.
void rawInsert(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    QSqlDatabase db = con.database();
    PGconn* pg = nullptr;
    // The driver's handle is a QVariant that holds a PGconn pointer, so constData() gives the
    // address of that pointer and has to be dereferenced once. The connection stays the driver's
    // and must not be closed here. On SQLite pg remains null, which selects the other branch
    // below.
    if (con.engine() == Engine::PostgreSQL) {
        const QVariant h = db.driver()->handle();
        pg = *static_cast<PGconn* const*>(h.constData());
    }
    for (auto _ : state) {
        state.PauseTiming();
        settle(t);
        state.ResumeTiming();
        if (pg) {
            // Sent on the driver's own session; the rollback at the end of the iteration takes
            // back what the copies wrote.
            pgExec(pg, "begin");
            for (const RawTable& table : rawTables()) {
                // The text of a whole table is put together first and sent in one piece; building
                // it is part of the measured time.
                QByteArray data;
                for (int i = 0; i < Persons; i += table.every) {
                    const QVariantList row = table.row(100000 + i);
                    for (int c = 0; c < row.size(); ++c) {
                        // COPY's text format parts columns with a tab and ends a row with a
                        // newline. The values are appended unescaped, so those in rawTables must
                        // hold no tab, newline or backslash; a null would arrive as an empty text.
                        if (c > 0)
                            data.append('\t');
                        data.append(row[c].toString().toUtf8());
                    }
                    data.append('\n');
                }
                const QByteArray copy = QByteArray("copy ") + table.copyHead + " from stdin";
                PGresult* r = PQexec(pg, copy.constData());
                // Data may be sent only after the server has answered that it is ready to receive
                // it.
                const bool copying = PQresultStatus(r) == PGRES_COPY_IN;
                PQclear(r);
                // Null as the second argument of PQputCopyEnd ends the copy normally; a text there
                // would make the server fail it.
                if (!copying || PQputCopyData(pg, data.constData(), int(data.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1) {
                    state.SkipWithError("copy failed");
                    break;
                }
                // The outcome of the copy arrives only now, and the results must be read until
                // null before the connection accepts another command. The error message belongs to
                // the result, so it is used before PQclear.
                while (PGresult* done = PQgetResult(pg)) {
                    if (PQresultStatus(done) != PGRES_COMMAND_OK)
                        state.SkipWithError(PQresultErrorMessage(done));
                    PQclear(done);
                }
            }
            // Leaves the tables without the floor's rows, so the next iteration can insert the
            // same ids again.
            pgExec(pg, "rollback");
            continue;
        }
        // SQLite: the engine's own prepared statement per table, values
        // bound as integers and UTF-8 texts (no driver in between).
        sqlite3* lite = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
        // Keeps all the tables in one transaction, so SQLite doesn't commit after each row.
        sqlite3_exec(lite, "begin", nullptr, nullptr, nullptr);
        for (const RawTable& table : rawTables()) {
            const QByteArray head(table.copyHead);
            // One more than the commas: "sv_AsigA1 (IdFG, IdDeclaratie, IdAsigurat, IdAsigA,
            // A_11i)" has four, which gives five columns and "values (?,?,?,?,?)".
            const int columns = int(head.count(',') + 1);
            QByteArray sql = "insert into " + head + " values (?";
            for (int c = 1; c < columns; ++c)
                sql += ",?";
            sql += ')';
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(lite));
                break;
            }
            for (int i = 0; i < Persons; i += table.every) {
                const QVariantList row = table.row(100000 + i);
                for (int c = 0; c < row.size(); ++c) {
                    // The rows hold only texts and whole numbers. A value of another type would go
                    // through toLongLong and lose its fraction.
                    if (row[c].typeId() == QMetaType::QString) {
                        const QByteArray text = row[c].toString().toUtf8();
                        // Parameters are numbered from 1, hence c + 1. SQLITE_TRANSIENT makes
                        // SQLite take its own copy, which it needs because text is gone before the
                        // statement is stepped.
                        sqlite3_bind_text(st, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    } else {
                        sqlite3_bind_int64(st, c + 1, row[c].toLongLong());
                    }
                }
                if (sqlite3_step(st) != SQLITE_DONE) {
                    state.SkipWithError(sqlite3_errmsg(lite));
                    break;
                }
                // Makes the statement ready to run again. The old values stay bound, which does no
                // harm as each row binds all the columns anew.
                sqlite3_reset(st);
            }
            // Also reached when a step has failed, so the statement is released before the
            // rollback.
            sqlite3_finalize(st);
        }
        sqlite3_exec(lite, "rollback", nullptr, nullptr, nullptr);
    }
    // Counts persons, as import does, though 10,000 of them make 41,000 rows here.
    state.SetItemsProcessed(state.iterations() * Persons);
}

// Upgrades the schema and writes the files before registering, so neither is timed. The plain
// pointer stays valid after the move into targets, because only the unique_ptr moves.
void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    fill(*t);
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("D112Import10k/RawInsert/" + n).c_str(), rawInsert, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("D112Import10k/Import/" + n).c_str(), import, raw)->Unit(benchmark::kMillisecond);
    targets.push_back(std::move(t));
}

} // namespace

// The layouts are installed before the databases are opened, since writeFiles asks for the layout
// of its period as soon as a target is added. The targets are cleared in the last callback, while
// the application object is still alive.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::RegisterD112Database();
    pv::d112::installDeclarationLayouts();
    pv::d112::installCsvLayouts();
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_d112import"), "bench_d112_import",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
