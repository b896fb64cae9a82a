// Posting confirmed documents into notes by their templates, on both
// engines, against writing the same note rows raw in the same run:
//   - 10,000 confirmed purchase invoices of two lines each, posted one by one
//     through the posting procedure (template read, source rows read through
//     the posting view, expressions evaluated, earlier notes looked for, the
//     note and its two lines written through the note writer);
//   - the same 10,000 notes (a _C_Doc row, the note, two lines) written by
//     plain INSERT statements with ids known beforehand.
// Each document is posted (or its rows written) in a transaction of its
// own, as a confirmation saves one document; after the run (not timed) the
// notes are removed again.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <QDate>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

// PV_BENCH_DOCUMENTS sets the number of documents, to see how the cost grows.
const int Documents = pv::bench::Sized("PV_BENCH_DOCUMENTS", 10000, 20);

// One engine's database. The benchmarks are registered with a plain pointer to this object, so it
// must stay in place until the last run.
struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

// Holding the elements by unique_ptr keeps their addresses unchanged when another target is added.
std::vector<std::unique_ptr<Target>> targets;

// Prepares confirmed documents with what posting them needs: accounts, a template, open months and
// the documents' link rows. It writes no notes, and removeNotes brings the tables back to that
// state after each run, so both benchmarks start from the same rows.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    // The accounts become 9001 (371), 9002 (401) and 9003 (4426) in the order of the list.
    // writeNotesRaw uses these ids as literals, so the order must not change.
    int id = 1;
    for (const char* s : {"371", "401", "4426"})
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (:i, 0, :s, :s)"),
                    params({{QStringLiteral("i"), 9000 + id++}, {QStringLiteral("s"), QString::fromLatin1(s)}}));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                               "values (900, 'D', 'Facturi bench')"));
    // ObiectMacheta names the view that the source rows are read through. DocumentNumber and
    // IdPartener hold names of columns here, not values.
    con.execute(QStringLiteral("insert into _C_MachetaContare (IdMachetaContare, Denumire, Tip, ObiectMacheta, "
                               "DocumentNumber, IdPartener, Grupare) values (900, 'Achizitie', 'D', "
                               "'_vw_C_Contare_D_Document', 'NumarDocument', 'IdPartener', 1)"));
    // Ties the documents' IdTipTran 901 to template 900; this row is the only link between the
    // documents and the template.
    con.execute(QStringLiteral("insert into _C_MachetaContareXTipTran (IdTipTran, IdMachetaContare) values (901, 900)"));
    // The columns hold expressions. Tripled quotes store a quoted text, so '''371''' becomes the
    // constant '371', while Valoare stays a column name. The first explanation joins a text and a
    // column: document 1 gives Marfuri F1. Two template lines make the two note lines that the
    // checks count.
    con.execute(QStringLiteral("insert into _C_ElemMachetaContare (IdElemMachetaContare, IdMachetaContare, "
                               "IdTipDocumentContabil, NrLinie, DebitAccount, CreditAccount, Value, Explicatie) values "
                               "(9001, 900, 900, 1, '''371''', '''401''', 'Valoare', '''Marfuri '' + NumarDocument'), "
                               "(9002, 900, 900, 2, '''4426''', '''401''', 'ValTVA', '''TVA''')"));
    const QDateTime when(QDate(2026, 3, 10), QTime(0, 0));
    // The documents' financial year, its months open: notes are refused
    // outside every month.
    con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, State, FirstDay) "
                               "values (9026, '2026', 2026, 1, :First)"),
                params({{QStringLiteral("First"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}));
    // Months get the ids 902601 to 902612. The end is the first day of the next month less one
    // day, so February ends on the 28th without a table of month lengths.
    for (int m = 1; m <= 12; ++m)
        con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, "
                                   "StartDate, EndDate) values (:Id, 9026, :Name, :M, 1, :S, :E)"),
                    params({{QStringLiteral("Id"), 902600 + m}, {QStringLiteral("Name"), QStringLiteral("Luna %1 2026").arg(m)},
                            {QStringLiteral("M"), m}, {QStringLiteral("S"), QDateTime(QDate(2026, m, 1), QTime(0, 0))},
                            {QStringLiteral("E"), QDateTime(QDate(2026, m, 1).addMonths(1).addDays(-1), QTime(0, 0))}}));
    for (int d = 1; d <= Documents; ++d) {
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsConfirmat, IdTipTran, "
                                   "IdPartener, NumarDocument) values (1, :d, :w, 1, 901, 7, :n)"),
                    params({{QStringLiteral("d"), d}, {QStringLiteral("w"), when},
                            {QStringLiteral("n"), QStringLiteral("F%1").arg(d)}}));
        // Line ids are d * 2 + l, so document 1 has 2 and 3, document 2 has 4 and 5, and none
        // collide. The values 100 and 101 add up to 201 and the two VAT amounts of 19 to 38, the
        // sums writeNotesRaw writes as literals; change them together.
        for (int l = 0; l < 2; ++l) {
            // Shared by both inserts, though the first does not use :t.
            const auto p = params({{QStringLiteral("e"), d * 2 + l}, {QStringLiteral("d"), d},
                                   {QStringLiteral("v"), 100.0 + l}, {QStringLiteral("t"), 19.0}});
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, CantDoc, PretDoc) "
                                       "values (1, :e, :d, 1, :v)"),
                        p);
            con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                       "values (1, :e, :v, :t)"),
                        p);
        }
        // The link row starts without an IdDoc. Its id equals the document's number, which is how
        // writeNotesRaw finds it again.
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) "
                                   "values (:d, 1, :d, 1)"),
                    params({{QStringLiteral("d"), d}}));
    }
    tran.commit();
    // The planner's statistics of a company database in use (autovacuum
    // keeps them), not those of tables filled a moment ago.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

// Counts the whole table without a condition, which works because fill writes no note lines and
// each run's lines are removed before the next.
int noteLines(Connection& con) { return con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteDetail")).toInt(); }

// Puts the database back as fill left it, in a transaction of its own. The callers pause the timer
// around it.
void removeNotes(Connection& con)
{
    TransactionScope tran(con);
    // Rows that depend on others go first: the lines' extra tables before the lines, the lines
    // before the notes, and the _C_Doc rows last. The deletes have no condition and empty the
    // tables, so this belongs on a benchmark database only.
    for (const char* t : {"_C_AccountingNoteDetail_Values", "_C_AccountingNoteDetail_Ex", "_C_AccountingNoteDetail",
                          "_C_AccountingNote_Ex", "_C_AccountingNote_All", "_C_Doc"})
        con.execute(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // Clears the link to the deleted _C_Doc rows, so that the next run meets documents that are
    // not tied to one.
    con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = null"));
    tran.commit();
}

// One iteration posts the whole set of documents, so the reported time is for all of them and the
// item rate gives the documents per second.
void postByTemplates(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        for (int d = 1; d <= Documents; ++d) {
            // Opened and committed inside the loop, so the cost of a commit per document is part
            // of the time, as it is in writeNotesRaw.
            TransactionScope tran(con);
            Params p;
            p.set(QStringLiteral("@IdSpatiu"), 1);
            p.set(QStringLiteral("@IdDocument"), d);
            // Matches the Tip of the template that fill writes.
            p.set(QStringLiteral("@Tip"), QStringLiteral("D"));
            con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
            tran.commit();
        }
        state.PauseTiming();
        // 10,000 documents must give 20,000 lines. Only the number is checked, not accounts or
        // values. It runs while the timer is paused and before removeNotes, which would leave
        // nothing to count.
        if (noteLines(con) != 2 * Documents)
            state.SkipWithError("note lines missing");
        removeNotes(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Documents);
}

// Writes the rows with values worked out beforehand, so the difference to postByTemplates is the
// cost of reading templates, evaluating them and finding ids.
void writeNotesRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QDateTime when(QDate(2026, 3, 10), QTime(0, 0));
    for (auto _ : state) {
        // Note ids start at 1,000,001. The same number serves as the note's id and as its IdDoc.
        const int base = 1000000;
        for (int d = 1; d <= Documents; ++d) {
            TransactionScope tran(con);
            const int note = base + d;
            const auto h = params({{QStringLiteral("n"), note}, {QStringLiteral("w"), when},
                                   {QStringLiteral("nr"), QStringLiteral("F%1").arg(d)}});
            con.execute(QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, DocumentNumber) "
                                       "values (:n, 900, :w, :nr)"),
                        h);
            con.execute(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, "
                                       "Number, Data, DocumentNumber, DocumentDate, IdTipDocumentContabil, State, "
                                       "IsGenerated, IdPartener, IdDoc, List) values (1, :n, 0, :nr, :w, :nr, :w, 900, 0, "
                                       "1, 7, :n, 1)"),
                        h);
            // Sets the same link that removeNotes clears; IdDocXDoc equals the document's number
            // in the rows from fill.
            con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = :n where IdDocXDoc = :d"),
                        params({{QStringLiteral("n"), note}, {QStringLiteral("d"), d}}));
            // The sums of a document's two lines: 100 + 101 = 201 for the goods and 19 + 19 = 38
            // for the VAT. Each row debits its own account, while the credit account 9002 stands
            // in the SQL.
            const struct {
                int debit;
                double value;
                const char* text;
            } lines[] = {{9001, 201.0, "Marfuri"}, {9003, 38.0, "TVA"}};
            // Line ids are note * 2 + k, so note 1,000,001 gets 2,000,002 and 2,000,003 and the
            // next note goes on at 2,000,004.
            int k = 0;
            for (const auto& l : lines)
                con.execute(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, "
                                           "IdAccountingNote, IdDebitAccount, DebitValue, IdCreditAccount, CreditValue, "
                                           "IdPartenerDebit, IdPartenerCredit, Explicatie) values (1, :l, :n, :a, :v, "
                                           "9002, :v, 7, 7, :x)"),
                            params({{QStringLiteral("l"), note * 2 + k++}, {QStringLiteral("n"), note},
                                    {QStringLiteral("a"), l.debit}, {QStringLiteral("v"), l.value},
                                    {QStringLiteral("x"), QString::fromLatin1(l.text)}}));
            tran.commit();
        }
        state.PauseTiming();
        if (noteLines(con) != 2 * Documents)
            state.SkipWithError("note lines missing");
        removeNotes(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Documents);
}

// Fills the database before registering, so the preparation is in no timing. The two benchmarks
// can follow each other on one database because each removes its notes at the end.
void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const std::string n = name.toStdString();
    auto reg = [&](const char* what, void (*fn)(benchmark::State&, Target*)) {
        // One iteration is enough, as it already repeats the work for each document, and fixing it
        // stops the library from choosing a count of its own.
        benchmark::RegisterBenchmark((std::string(what) + "/" + n).c_str(), fn, raw)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    };
    reg("Post10k/ByTemplate", postByTemplates);
    reg("Post10k/RawNoteWrites", writeNotesRaw);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    // Clearing targets in the last callback closes the connections while app still exists, not
    // during the destruction of globals after main.
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_posting"), "bench_ledger_posting",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
