// The bank's statement file on both engines, against the raw floor in the
// same run:
//   - import: an MT940 file of 10,000 transactions (message blocks, two
//     information lines each, structured sub-fields on every other one)
//     read from disk, checked, its kinds and partners looked up and
//     written into the statement's rows in one transaction;
//   - raw insert: the same 10,000 rows, already made, written in one
//     transaction the same way.
//   - process: the 10,000 rows, ticked and each of a partner, turned into
//     bank collections and payments by _C_PrelucreazaFisier in one
//     transaction (each row claimed, its document written, checked,
//     posted, the row marked);
//   - raw documents: the same 10,000 documents' rows (head, bank row,
//     document link) written and the rows marked, in one transaction;
//   - raw documents and notes: the same, with each document's accounting
//     note (its _C_Doc row, the note, its extension row and its line), the
//     balances' stale mark and the counters' steps: every row the
//     processing leaves, with the same columns.
// The collections and payments post by templates of the demo's shape
// (5121 = 4111, 401 = 5121, exchange differences when there are any).
// The statement's earlier rows (and documents) are removed outside the
// timing. PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "bench/support/BenchDatabases.h"
#include "cashbank/database/Mt940Reader.h"
#include "cashbank/database/StatementImport.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

// Every count here follows from this value: the movements in the file, the length of rawRows, the
// checks after a run and the id arithmetic in rawWrites. The "10k" in the benchmark names and the
// "10000" in the file name are fixed text and stay the same when the count differs.
const int Transactions = pv::bench::Sized(10000, 50);
// The key shared by the statement's _C_AccountingNoteMaster and _ExtrasCont rows. The imported and
// raw rows hang from it too, and emptyRows finds them by it.
constexpr int Statement = 5001;
// The bank's own account. It has the same number as Partner, but the two are keys of different
// tables (_ContBanca and _Firma); in fill the account belongs to firm 1, not to Partner.
constexpr int Account = 501;
constexpr int Partner = 501;
// Goes both into the file's :25: field and into _ContBanca.NrCont, so the account named by the
// file is the one the database holds.
const char* const Iban = "RO49RNCB0082000000000501";

// One engine's open connection. The vector holds it through a unique_ptr, so the Target* handed to
// the benchmarks stays valid when the vector grows.
struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;
std::unique_ptr<QTemporaryDir> folder;
QString filePath;
// Made once by makeFile and then used as a master copy: the setups copy it and change the copy, so
// each repetition starts from the same values. The row at index i describes the same movement as
// the i-th :61: line of the file.
QList<QVariantList> rawRows;
// The order is a contract with code that addresses cells by number: 0 is the row id, 3 the date, 5
// the document kind, 6 the partner, 12 the tick and 14 the available amount. A column put in the
// middle shifts those positions in rawInsert, processableRows and rawWrites.
const QStringList rawColumns{QStringLiteral("IdExtrasOnline"), QStringLiteral("IdAccountingNoteMaster"),
                             QStringLiteral("IdContBanca"), QStringLiteral("Data"), QStringLiteral("TipTran"),
                             QStringLiteral("IdTipDocument"), QStringLiteral("IdPartener"), QStringLiteral("Debit"),
                             QStringLiteral("Credit"), QStringLiteral("Referinta"), QStringLiteral("Descriere"),
                             QStringLiteral("NumeFisier"), QStringLiteral("Selectat"), QStringLiteral("Prelucrat"),
                             QStringLiteral("ValoareDisponibila"), QStringLiteral("LiniaFisier")};

// The file and the rows a raw writer would write for it.
void makeFile()
{
    // The directory lives until main's last callback resets it; the import reads the file again in
    // each iteration, so it must not go earlier.
    folder = std::make_unique<QTemporaryDir>();
    filePath = folder->filePath(QStringLiteral("extras-10000.sta"));
    QByteArray b = "{1:F01RNCBROBUAXXX0000000000}{2:I940RNCBROBUXXXXN}{4:\r\n:20:BENCH\r\n:25:RNCBROBU/";
    b += Iban;
    b += "\r\n:28C:1/1\r\n:60F:C260101RON0,00\r\n";
    // Starts at zero to agree with the :60F: opening balance of 0,00, so the :62F: closing balance
    // is exactly the sum of the movements.
    Money balance;
    const QDate day(2026, 1, 1);
    for (int i = 0; i < Transactions; ++i) {
        // Every third movement, starting with i = 0, leaves the account. For 10,000 transactions
        // that makes 3,334 payments and 6,666 collections, so both posting templates are used.
        const bool in = i % 3 != 0;
        // The whole part runs from 100 to 999 and then starts over: i = 950 gives 100 + 50 = 150,
        // plus a raw part of 50 * 100 = 5000. The amount is always positive; the direction is
        // carried apart from it.
        const Money amount = Money::fromInt(100 + i % 900) + Money::fromRaw((i % 100) * 100);
        balance += in ? amount : -amount;
        // MT940 writes amounts with a decimal comma, so the point is replaced after formatting.
        QString text = amount.toString(2);
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        // 500 movements a day, so 10,000 of them cover 1 to 20 January 2026 and stay inside the
        // year fill opens.
        const QDate d = day.addDays(i / 500);
        // Two references in one field: the part before the slashes is the customer's, the part
        // after them the bank's. rawWrites uses just the first part, such as REF7, as the document
        // number.
        const QString ref = QStringLiteral("REF%1//B%2").arg(i).arg(i);
        // Value date, entry date, direction mark, amount, kind and references follow each other
        // without separators. For i = 0 the line is :61:2601010101D100,00NTRFREF0//B0.
        b += QStringLiteral(":61:%1%2%3%4NTRF%5\r\n")
                 .arg(d.toString(QStringLiteral("yyMMdd")), d.toString(QStringLiteral("MMdd")),
                      in ? QStringLiteral("C") : QStringLiteral("D"), text, ref)
                 .toLatin1();
        // Even rows carry ?20, ?21, ?31 and ?32 sub-fields, odd rows plain text. The chained arg
        // calls fill the lowest place marker left, so their order must follow the numbering. The
        // account's tail is padded to five digits (i = 7 gives 00007), and the client names repeat
        // after 300.
        const QString info = i % 2 == 0
                                 ? QStringLiteral("166?20Plata factura %1 din data?21 %2?31RO55BTRL000000500%3?32Client %4")
                                       .arg(i)
                                       .arg(d.toString(QStringLiteral("dd.MM.yyyy")))
                                       .arg(i % 10000, 5, 10, QLatin1Char('0'))
                                       .arg(i % 300)
                                 : QStringLiteral("Plata furnizor %1 contravaloare servicii luna").arg(i);
        // Splits the text after 60 characters to get two lines. In even rows the cut falls inside
        // the ?31 account, so a sub-field continues on the next line. Odd rows have 44 to 47
        // characters, so their second line is just " detalii"; that suffix keeps it from being
        // empty.
        b += (":86:" + info.left(60) + "\r\n" + info.mid(60) + " detalii\r\n").toLatin1();
        // The row mirrors the movement just written: a collection gets kind -250 and its amount in
        // Credit, a payment kind 2032 and its amount in Debit, with zero on the other side. The id
        // of 0 is a placeholder that the setups overwrite before inserting, and the partner stays
        // null until processableRows sets it.
        rawRows.append(QVariantList{QVariant(0), QVariant(Statement), QVariant(Account), QVariant(QDateTime(d, QTime())),
                                    QVariant(QStringLiteral("NTRF")), QVariant(in ? -250 : 2032), QVariant(),
                                    QVariant::fromValue(in ? Money() : amount), QVariant::fromValue(in ? amount : Money()),
                                    QVariant(ref), QVariant(info + QStringLiteral(" detalii")), QVariant(filePath),
                                    QVariant(0), QVariant(0), QVariant::fromValue(amount), QVariant(i)});
    }
    // The balance's sign is given by the C or D letter in :62F:, so the number itself is written
    // without one.
    QString closing = (balance < Money() ? -balance : balance).toString(2);
    closing.replace(QLatin1Char('.'), QLatin1Char(','));
    b += QStringLiteral(":62F:%1%2RON%3\r\n-}\r\n")
             .arg(balance < Money() ? QStringLiteral("D") : QStringLiteral("C"), QStringLiteral("261231"), closing)
             .toLatin1();
    // Closed, and so flushed, when f goes out of scope at the end of the function, before main
    // reads the file back.
    QFile f(filePath);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

// Called once for each database, before its benchmarks are registered. It writes fixed ids with
// plain inserts and neither checks for nor removes earlier ones, so it expects a database that
// does not hold these rows. The schema is brought up to date first, since the inserts need its
// tables.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Banca (IdBanca, Nume, IsActiv) values (1, 'BCR', 1)"));
    // One partner marked both client and supplier, because processableRows gives it to collections
    // and payments alike.
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsFurnizor, IsActiv) values (:p, 'Partener', 1, 1, 1)"),
                params({{QStringLiteral("p"), Partner}}));
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, NrCont) values (:a, 1, 1, :n)"),
                params({{QStringLiteral("a"), Account}, {QStringLiteral("n"), QString::fromLatin1(Iban)}}));
    con.execute(QStringLiteral("insert into _C_AccountingNoteMaster (IdAccountingNoteMaster, IdDocumentC, IdSpatiu) "
                               "values (:s, 0, 1)"),
                params({{QStringLiteral("s"), Statement}}));
    con.execute(QStringLiteral("insert into _ExtrasCont (IdAccountingNoteMaster, IdContBanca, DataInitial, Data, Numar, "
                               "IsAnulat, IsConfirmat) values (:s, :a, :d, :d, 1, 0, 0)"),
                params({{QStringLiteral("s"), Statement}, {QStringLiteral("a"), Account},
                        {QStringLiteral("d"), QDateTime(QDate(2026, 1, 1), QTime())}}));
    // The chart, the open year of the statement and the two kinds' templates.
    int id = 0;
    // The ids come from the order of the list: 5121 is 9101, 4111 is 9102, 401 is 9103, 665 is
    // 9104 and 765 is 9105. rawWrites has 9101 to 9103 written in its note lines, so reordering
    // the list would make it post to other accounts.
    for (const char* a : {"5121", "4111", "401", "665", "765"})
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (:i, 0, :s, :s)"),
                    params({{QStringLiteral("i"), 9100 + ++id}, {QStringLiteral("s"), QString::fromLatin1(a)}}));
    con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, State, FirstDay) values (9026, '2026', 2026, 1, :f)"),
                params({{QStringLiteral("f"), QDateTime(QDate(2026, 1, 1), QTime())}}));
    // Month m gets id 902600 + m, a rule rawWrites repeats when it works out a note's period. The
    // end date is the first of the next month less one day, which gives 28 February for m = 2
    // without a table of month lengths.
    for (int m = 1; m <= 12; ++m)
        con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, StartDate, "
                                   "EndDate) values (:Id, 9026, :Name, :M, 1, :S, :E)"),
                    params({{QStringLiteral("Id"), 902600 + m}, {QStringLiteral("Name"), QStringLiteral("Luna %1").arg(m)},
                            {QStringLiteral("M"), m}, {QStringLiteral("S"), QDateTime(QDate(2026, m, 1), QTime())},
                            {QStringLiteral("E"), QDateTime(QDate(2026, m, 1).addMonths(1).addDays(-1), QTime())}}));
    const int noteType = ledger::DemoInvoiceNoteType(con);
    const QString view = QStringLiteral("_vw_C_Contare_DF_PlataIncasare");
    // The inner quotes belong to the value: the templates hold expressions, where a quoted account
    // or text is a literal and an unquoted name such as DifPozitiva stands for a value.
    const QString x = QStringLiteral("'Diferente de curs'");
    // The id -250 is the kind makeFile gives to incoming rows. The first line has no condition;
    // the other two apply when there is a difference. rawWrites writes one line for each note,
    // matching a collection without differences.
    ledger::WriteDemoTemplate(con, -250, QStringLiteral("Incasare banca"), noteType,
                              {{QString(), QStringLiteral("'5121'"), QStringLiteral("'4111'"), QStringLiteral("ValoareFaraDif"),
                                QStringLiteral("'Incasare'")},
                               {QStringLiteral("DifPozitiva <> 0"), QStringLiteral("'5121'"), QStringLiteral("'765'"),
                                QStringLiteral("DifPozitiva"), x},
                               {QStringLiteral("DifNegativa <> 0"), QStringLiteral("'665'"), QStringLiteral("'4111'"),
                                QStringLiteral("DifNegativa"), x}},
                              view);
    // The same three lines for outgoing rows, kind 2032. The sides are reversed against the
    // collection's template: here a positive difference is debited to 665 and a negative one
    // credited to 765.
    ledger::WriteDemoTemplate(con, 2032, QStringLiteral("Plata banca"), noteType,
                              {{QString(), QStringLiteral("'401'"), QStringLiteral("'5121'"), QStringLiteral("ValoareFaraDif"),
                                QStringLiteral("'Plata'")},
                               {QStringLiteral("DifPozitiva <> 0"), QStringLiteral("'665'"), QStringLiteral("'5121'"),
                                QStringLiteral("DifPozitiva"), x},
                               {QStringLiteral("DifNegativa <> 0"), QStringLiteral("'401'"), QStringLiteral("'765'"),
                                QStringLiteral("DifNegativa"), x}},
                              view);
    tran.commit();
}

// After the setup's deletes, outside the timing (a checkpoint of the previous
// repetition's deletes landed on the next timed commit, path or floor alike,
// and made single repetitions several times slower). The timed work still
// writes, commits and checkpoints its own rows.
void settle(Connection& con, std::initializer_list<const char*> tables)
{
    pv::bench::settleWrites(con, tables);
}

// Removes the rows by statement, whichever benchmark left them, so the benchmarks that write to
// this table do not depend on the order they run in.
void emptyRows(Connection& con)
{
    con.execute(QStringLiteral("delete from _ExtrasOnline where IdAccountingNoteMaster = :s"),
                params({{QStringLiteral("s"), Statement}}));
}

// The time covers reading the file as well as the database work, because ReadMt940File is called
// after the timer resumes. The ReadOnly benchmark gives the share of the reading alone.
void importFile(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        state.PauseTiming();
        emptyRows(con);
        settle(con, {"_ExtrasOnline"});
        state.ResumeTiming();
        TransactionScope tran(con);
        const auto r = cashbank::ImportStatementRows(con, Statement, cashbank::ReadMt940File(filePath), false);
        tran.commit();
        // A run that wrote a different number of rows is reported as an error, so a quick but
        // incomplete import cannot pass for a good time.
        if (r.rows != Transactions)
            state.SkipWithError("rows missing");
    }
}

// What reading the file alone costs (no database).
void parseOnly(benchmark::State& state, Target*)
{
    // DoNotOptimize keeps the compiler from discarding a result nobody uses. The target is
    // ignored; the parameter is there so the function fits the same registration as the others.
    for (auto _ : state)
        benchmark::DoNotOptimize(cashbank::ReadMt940File(filePath).statements.size());
}

// The ids keep counting across iterations: the first uses 1000001 to 1010000 and the second goes
// on from there. The other writers start at 3000000 and 5000000.
void rawInsert(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    int next = 1000000;
    for (auto _ : state) {
        state.PauseTiming();
        emptyRows(con);
        // Changing the ids detaches this copy from rawRows, which stays as it was. It happens
        // while the timer is paused, so the floor pays for the insert and the commit but not for
        // preparing the rows.
        QList<QVariantList> rows = rawRows;
        for (QVariantList& r : rows)
            r[0] = ++next;
        settle(con, {"_ExtrasOnline"});
        state.ResumeTiming();
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_ExtrasOnline"), rawColumns, rows);
        tran.commit();
    }
}

// Ticked rows of a partner, as the user leaves them for processing; the
// documents of an earlier run gone.
void processableRows(Connection& con, int& next)
{
    emptyRows(con);
    con.execute(QStringLiteral("delete from _DocumentBanca where IdContBancaProprie = :a"), params({{QStringLiteral("a"), Account}}));
    // The links have no partner column to filter by here and are found through their documents, so
    // this must run before _DocumentFinanciar is emptied below. The other way round, the subselect
    // would find nothing and the old links would stay.
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdDocumentFinanciar in (select IdDocumentFinanciar from "
                               "_DocumentFinanciar where IdPartener = :p)"),
                params({{QStringLiteral("p"), Partner}}));
    // The notes of an earlier run (the bench's only notes).
    for (const char* table : {"_C_ContareInAsteptare", "_C_AccountingNoteDetail", "_C_AccountingNote_Ex",
                              "_C_AccountingNote_All", "_C_Doc", "_C_Account_BalanceStale"})
        con.execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    con.execute(QStringLiteral("delete from _DocumentFinanciar where IdPartener = :p"), params({{QStringLiteral("p"), Partner}}));
    QList<QVariantList> rows = rawRows;
    // Gives the rows consecutive ids in the order of rawRows and leaves the last one in the
    // caller's next. rawWrites relies on both when it pairs rows with documents by arithmetic.
    for (QVariantList& r : rows) {
        r[0] = ++next;
        r[6] = Partner;
        r[12] = 1;
    }
    TransactionScope tran(con);
    con.insertRows(QStringLiteral("_ExtrasOnline"), rawColumns, rows);
    tran.commit();
    // Names the tables emptied above and those the timed part is about to fill.
    settle(con,
        {"_ExtrasOnline", "_DocumentFinanciar", "_DocumentBanca", "_C_DocXDocument", "_C_Doc", "_C_AccountingNote_All",
            "_C_AccountingNote_Ex", "_C_AccountingNoteDetail", "_C_ContareInAsteptare", "_C_Account_BalanceStale"});
}

void processRows(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    int next = 3000000;
    for (auto _ : state) {
        state.PauseTiming();
        processableRows(con, next);
        state.ResumeTiming();
        // The procedure runs inside this transaction, so the measured time includes a single
        // commit for all the documents.
        TransactionScope tran(con);
        Params p;
        p.set(QStringLiteral("@IdAccountingNoteMaster"), Statement);
        p.set(QStringLiteral("@NumeFisier"), QString());
        con.callProcedure(QStringLiteral("_C_PrelucreazaFisier"), p);
        tran.commit();
        // The counting queries below are checks, not part of the processing, so they stay outside
        // the time.
        state.PauseTiming();
        // The count can be compared with Transactions directly because processableRows removed the
        // partner's earlier documents.
        const int made = con.scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdPartener = :p"),
                                    params({{QStringLiteral("p"), Partner}}))
                             .toInt();
        if (made != Transactions)
            state.SkipWithError("documents missing");
        // Counts the whole table without a filter, which is right because the setup empties it
        // before each run.
        if (con.scalar(QStringLiteral("select count(*) from _C_AccountingNote_All")).toInt() != Transactions)
            state.SkipWithError("notes missing");
        // The timer has to be running again at the end of the body, because the next iteration
        // opens with PauseTiming.
        state.ResumeTiming();
    }
}

// The floor: the documents' own rows written as a bulk writer writes them
// and the rows marked with their documents.
// With `notes`, each document's note too, with every row and column the
// processing leaves: its _C_Doc row, the note, its extension row and its
// line, the balances' stale mark, the counters the ids came from. The
// documents' rows carry the same columns and values as the processing's
// (checked against a processed statement: a floor that writes fewer
// columns than the path is no floor).
void rawWrites(benchmark::State& state, Target* t, bool notes)
{
    Connection& con = *t->con;
    int next = 5000000;
    int document = 7000000;
    // This list and the ones after it are matched by position with the values appended in the loop
    // below. A column added to one of them needs its value at the same place in the matching
    // append.
    const QStringList heads{QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IsAnulat"),
                            QStringLiteral("Numar"), QStringLiteral("Data"), QStringLiteral("DataContabila"),
                            QStringLiteral("ValDocument"), QStringLiteral("ValDisponibila"), QStringLiteral("MomentOperare"),
                            QStringLiteral("IdOperator"), QStringLiteral("IdTipDocument"), QStringLiteral("IsStornat"),
                            QStringLiteral("IdValuta"), QStringLiteral("Curs"), QStringLiteral("DataConfirmare"),
                            QStringLiteral("SeContabilizeaza"), QStringLiteral("IsConfirmat"), QStringLiteral("Sens"),
                            QStringLiteral("IsAlocat"), QStringLiteral("IdPartener"), QStringLiteral("IdPunctLucru"),
                            QStringLiteral("IsAvans"), QStringLiteral("IdValutaAlocare"), QStringLiteral("CursValutarAlocare"),
                            QStringLiteral("ValoareValutaFacturi"), QStringLiteral("Comment")};
    const QStringList banks{QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdContBanca"),
                            QStringLiteral("IdContBancaProprie"), QStringLiteral("IdTipDocBanca")};
    const QStringList links{QStringLiteral("IdDocXDoc"), QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"),
                            QStringLiteral("IdLocatie"), QStringLiteral("IdDoc")};
    const QStringList docs{QStringLiteral("IdDoc"), QStringLiteral("IdTipDocumentContabil"), QStringLiteral("DocumentDate"),
                           QStringLiteral("DocumentNumber")};
    const QStringList noteHeads{
        QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"), QStringLiteral("IdPeriod"),
        QStringLiteral("IdAccountPeriod"), QStringLiteral("IdAccountSystem"), QStringLiteral("Number"), QStringLiteral("Data"),
        QStringLiteral("DocumentNumber"), QStringLiteral("DocumentDate"), QStringLiteral("IdTipDocumentContabil"),
        QStringLiteral("IdPersoana"), QStringLiteral("InternalTime"), QStringLiteral("State"), QStringLiteral("IdExplicatie"),
        QStringLiteral("Comment"), QStringLiteral("IdValuta"), QStringLiteral("ExchangeRate"), QStringLiteral("IsGenerated"),
        QStringLiteral("IdPartener"), QStringLiteral("IdBanca"), QStringLiteral("IdJurnal"), QStringLiteral("IdDoc"),
        QStringLiteral("IdLocatie"), QStringLiteral("List")};
    const QStringList noteEx{QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"), QStringLiteral("IdModelContare"),
                             QStringLiteral("IsBlocked")};
    const QStringList noteLines{
        QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("IdAccountingNote"),
        QStringLiteral("CodTVA"), QStringLiteral("IdDebitAccount"), QStringLiteral("DebitValue"), QStringLiteral("IdValutaDebit"),
        QStringLiteral("DebitExchangeRate"), QStringLiteral("IdPartenerDebit"), QStringLiteral("RefDebitValue"),
        QStringLiteral("IdCreditAccount"), QStringLiteral("CreditValue"), QStringLiteral("IdValutaCredit"),
        QStringLiteral("CreditExchangeRate"), QStringLiteral("IdPartenerCredit"), QStringLiteral("RefCreditValue"),
        QStringLiteral("Explicatie"), QStringLiteral("IdJurnalDebit"), QStringLiteral("IdJurnalCredit")};
    const int noteType = ledger::DemoInvoiceNoteType(con);
    // The rate of 1 that goes into the exchange rate columns of the documents, notes and note
    // lines.
    const QVariant one = QVariant::fromValue(Money::fromInt(1));
    for (auto _ : state) {
        state.PauseTiming();
        processableRows(con, next);
        // The first row id of this iteration, worked back from the last one used. In the first
        // iteration next ends at 5010000, so first is 5000001.
        const int first = next - Transactions + 1;
        const QVariant now = QDateTime::currentDateTime();
        // All rows are built while the timer is paused; the timed part just sends them.
        QList<QVariantList> h, b, l, nd, nh, ne, nl;
        for (int i = 0; i < Transactions; ++i) {
            const QVariantList& r = rawRows[i];
            const int id = ++document;
            const bool in = r[5].toInt() == -250;
            const QVariant value = r[14];
            const QString number = QStringLiteral("REF%1").arg(i);
            h.append({1, id, 0, number, r[3], r[3], value, value, now, 1, r[5], 0, QVariant(), one, r[3], 1, 1,
                      in ? QStringLiteral("I") : QStringLiteral("O"), 0, Partner, QVariant(), 0, QVariant(), one, value,
                      QVariant()});
            b.append({1, id, QVariant(), Account, 1602});
            // One number serves as link id and document id. The accounting document is filled in
            // when notes are written and stays null otherwise, since no _C_Doc row exists then.
            l.append({id, 1, id, 1, notes ? QVariant(id) : QVariant()});
            if (notes) {
                nd.append({id, noteType, r[3], number});
                // The period follows fill's numbering: a January date gives 902601 + 1 - 1 =
                // 902601. The document's id is reused as the note's id, its number and its _C_Doc
                // key, so no lookup is needed to tie them together.
                nh.append({1, id, 9026, 902601 + r[3].toDate().month() - 1, 0, QString::number(id), r[3], number, r[3],
                           noteType, QVariant(), now, 0, QVariant(), in ? QStringLiteral("Incasare banca") : QStringLiteral("Plata banca"),
                           QVariant(), one, 1, Partner, QVariant(), QVariant(), id, QVariant(), 1});
                ne.append({1, id, QVariant(), 0});
                // Debit and credit follow the first line of each template: a collection posts 9101
                // against 9102 (5121 = 4111), a payment 9103 against 9101 (401 = 5121).
                nl.append({1, id, id, QVariant(), in ? 9101 : 9103, value, QVariant(), one, Partner, value,
                           in ? 9102 : 9101, value, QVariant(), one, Partner, value,
                           in ? QStringLiteral("Incasare") : QStringLiteral("Plata"), QVariant(), QVariant()});
            }
        }
        state.ResumeTiming();
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_DocumentFinanciar"), heads, h);
        con.insertRows(QStringLiteral("_DocumentBanca"), banks, b);
        con.insertRows(QStringLiteral("_C_DocXDocument"), links, l);
        if (notes) {
            con.insertRows(QStringLiteral("_C_Doc"), docs, nd);
            con.insertRows(QStringLiteral("_C_AccountingNote_All"), noteHeads, nh);
            con.insertRows(QStringLiteral("_C_AccountingNote_Ex"), noteEx, ne);
            con.insertRows(QStringLiteral("_C_AccountingNoteDetail"), noteLines, nl);
            con.execute(QStringLiteral("insert into _C_Account_BalanceStale (IdAccountSystem, StaleFrom) values (0, :f)"),
                        params({{QStringLiteral("f"), QDateTime(QDate(2026, 1, 1), QTime())}}));
            // The ids' counters, stepped by the documents taken.
            con.execute(QStringLiteral("update _Counter set Valoare = Valoare + :n where lower(Nume) in ('documentfinanciar', "
                                       "'_c_docxdocument', 'doc', '_notacontabila', '_notacontabiladetail')"),
                        params({{QStringLiteral("n"), Transactions}}));
        }
        // Marks all rows in one statement by shifting one id range onto the other. In the first
        // iteration row 5000001 gets 5000001 - 5000001 + 7000001 = 7000001, and row 5010000 gets
        // 7010000. It holds because both ranges are gapless, equally long and in the order of
        // rawRows.
        con.execute(QStringLiteral("update _ExtrasOnline set Prelucrat = 1, IdDocumentFinanciar = IdExtrasOnline - :f + :d "
                                   "where IdAccountingNoteMaster = :s"),
                    params({{QStringLiteral("f"), first}, {QStringLiteral("d"), document - Transactions + 1},
                            {QStringLiteral("s"), Statement}}));
        tran.commit();
    }
}

// The database is filled before anything is registered for it. The benchmarks keep the raw pointer
// while targets owns the object, so targets must not be cleared until they have run.
void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Mt940File10k/Import", importFile);
    reg("Mt940File10k/RawInsert", rawInsert);
    reg("Mt940File10k/ReadOnly", parseOnly);
    reg("StatementRows10k/Process", processRows);
    // The lambdas fix the notes flag, so both floors share one body and differ just by the note
    // rows.
    reg("StatementRows10k/RawDocuments", [](benchmark::State& s, Target* t) { rawWrites(s, t, false); });
    reg("StatementRows10k/RawDocumentsAndNotes", [](benchmark::State& s, Target* t) { rawWrites(s, t, true); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    // Made once, before any engine is opened, so all engines work on the same file and the same
    // raw rows.
    makeFile();
    try {
        // A trial read with the result dropped: if the reader rejects the file, the program ends
        // with a message and exit code 1 before any database is set up.
        cashbank::ReadMt940File(filePath);
    } catch (const cashbank::BankFileError& e) {
        fprintf(stderr, "bench_cashbank: %s\n", qPrintable(e.message()));
        return 1;
    }
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_cashbank"), "bench_cashbank",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] {
                                              // Closes the connections while main is still
                                              // running. Left to the globals' own destruction,
                                              // they would go after the QCoreApplication object is
                                              // gone.
                                              targets.clear();
                                              folder.reset();
                                          });
}
