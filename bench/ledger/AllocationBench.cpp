// The allocation's candidate list of a partner with 50,000 notes, on both
// engines, against a raw read of the same rows in the same run:
//   - candidate list: the invoices the allocation chooser reads
//     (_vw_DocumenteDocAlocare for the partner, location and side: what each
//     note moved on partner accounts, what allocations and compensations
//     took of it, its due date), ordered as the chooser shows them;
//   - raw read: the partner's notes joined with their lines, in the same
//     order, through a plain cursor, without any of that.
// The partner has 40,000 supplier invoices of two lines (goods and VAT) and
// 10,000 payments; 5,000 of the invoices are partly allocated. Another
// 50,000 notes of 100 other partners stand beside them.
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

// Measures how long the allocation's candidate list takes to read for one busy partner, next to a
// plain read of the notes behind it. main hands addTarget to the database runner as a callback;
// addTarget opens a target, fills it once and registers both reads on it. The reads change
// nothing, so they can share the filled rows and the query parameters in any order. Both check
// their row count against the size constants, so a change to what fill writes has to be matched in
// those checks.
constexpr int Partner = 7;
const int Invoices = pv::bench::Sized(40000, 80);
const int Payments = pv::bench::Sized(10000, 20);
const int OtherNotes = pv::bench::Sized(50000, 100);
const int Allocated = pv::bench::Sized(5000, 10);

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

// Owns the targets. The registered benchmarks hold plain pointers to the elements, and as the
// vector stores unique_ptr, those pointers stay valid when it grows.
std::vector<std::unique_ptr<Target>> targets;

// Fixed ids, so that the account rows and the note entries written by fill agree.
enum Account { Goods = 9001, Supplier = 9002, Vat = 9003, Bank = 9004 };

// Note ids are given out in sequence, so a note's kind follows from its id: with 40,000 invoices
// and 10,000 payments, the invoices are 1 to 40,000, the payments 40,001 to 50,000, and the other
// partners' notes come after. The allocations at the end rely on that order.
void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    const struct {
        int id;
        const char* symbol;
    } accounts[] = {{Goods, "371"}, {Supplier, "401"}, {Vat, "4426"}, {Bank, "5121"}};
    for (const auto& a : accounts)
        con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (:i, 0, :s, :s)"),
                    params({{QStringLiteral("i"), a.id}, {QStringLiteral("s"), QString::fromLatin1(a.symbol)}}));
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire) "
                               "values (900, 'D', 'Facturi bench')"));
    // Partner 7 and the hundred after it, 8 to 107, which own the other notes.
    for (int p = Partner; p <= Partner + 100; ++p)
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) values (:p, :n, 1)"),
                    params({{QStringLiteral("p"), p}, {QStringLiteral("n"), QStringLiteral("Partener %1").arg(p)}}));
    con.execute(QStringLiteral("insert into _Furnizor (IdFirma, TermenPlata) values (:p, 30)"),
                params({{QStringLiteral("p"), Partner}}));

    const QDate start(2026, 1, 1);
    // Shared by all calls of note, so line ids are unique over the whole table and not just within
    // one note.
    int line = 0;
    // Writes one note and its entries, each a debit account, a credit account and a value. The day
    // counts from 1 January 2026 and wraps after 365, so no date leaves the year.
    const auto note = [&](int id, int partner, const QString& number, int day,
                          const QList<std::tuple<int, int, double>>& entries) {
        con.execute(QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, "
                                   "Number, Data, DocumentNumber, DocumentDate, IdTipDocumentContabil, State, "
                                   "IsGenerated, IdPartener, List) values (1, :n, 0, :nr, :w, :nr, :w, 900, 0, 0, :p, 1)"),
                    params({{QStringLiteral("n"), id}, {QStringLiteral("nr"), number}, {QStringLiteral("p"), partner},
                            {QStringLiteral("w"), QDateTime(start.addDays(day % 365), QTime(0, 0))}}));
        // The same value goes to the debit and the credit side, so each line balances.
        for (const auto& [debit, credit, value] : entries)
            con.execute(QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, "
                                       "IdAccountingNote, IdDebitAccount, DebitValue, IdCreditAccount, CreditValue) "
                                       "values (1, :l, :n, :d, :v, :c, :v)"),
                        params({{QStringLiteral("l"), ++line}, {QStringLiteral("n"), id}, {QStringLiteral("d"), debit},
                                {QStringLiteral("c"), credit}, {QStringLiteral("v"), value}}));
    };
    int id = 0;
    // 110 invoices fall on a day, so invoice 39,999 lands on day 363. Totals with VAT run from 119
    // to 168, so the 50 allocated below never uses up an invoice; candidateList expects all of
    // them in the list.
    for (int i = 0; i < Invoices; ++i)
        note(++id, Partner, QStringLiteral("F%1").arg(i), i / 110,
             {{Goods, Supplier, 100.0 + i % 50}, {Vat, Supplier, 19.0}});
    // A payment is a single line that debits the supplier account, the opposite side from an
    // invoice.
    for (int i = 0; i < Payments; ++i)
        note(++id, Partner, QStringLiteral("OP%1").arg(i), i / 28, {{Supplier, Bank, 500.0}});
    // i % 100 deals these notes out in turn to partners 8 to 107, so none of them reaches the
    // measured partner's row counts.
    for (int i = 0; i < OtherNotes; ++i)
        note(++id, Partner + 1 + i % 100, QStringLiteral("X%1").arg(i), i / 137, {{Goods, Supplier, 80.0}});
    // Payments allocated in part to the first invoices.
    for (int i = 0; i < Allocated; ++i) {
        // One parameter set serves the three inserts, though none of them names all of it. For i =
        // 0 with 40,000 invoices, document 1 ties payment note 40,001 to invoice note 1. The
        // modulo starts again at the first payment if there are more allocations than payments.
        const auto p = params({{QStringLiteral("d"), i + 1}, {QStringLiteral("fin"), Invoices + 1 + i % Payments},
                               {QStringLiteral("doc"), i + 1}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, "
                                   "IdTipDocument, ValDocument) values (1, :d, 0, -400040, 500)"),
                    p);
        con.execute(QStringLiteral("insert into _C_AccountingNote_Alocare (IdSpatiu, IdDocumentFinanciar, "
                                   "IdAccountingNoteFin) values (1, :d, :fin)"),
                    p);
        // IdAlocare takes the financial document's number, as each document here has one
        // allocation row.
        con.execute(QStringLiteral("insert into _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAlocare, "
                                   "IdDocumentFinanciar, IdAccountingNoteDoc, ValoareAlocata) values (1, :d, :d, :doc, 50)"),
                    p);
    }
    tran.commit();
    // The planner's statistics of a company database in use.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

// Built once before main, so neither loop spends time on it. rawRead passes it too, though its SQL
// has no :Sens.
const Params key = params({{QStringLiteral("IdPartener"), Partner}, {QStringLiteral("IdSpatiu"), 1},
                           {QStringLiteral("Sens"), QStringLiteral("F")}});

// The chooser's SELECT (BOAlocareNoteContabile.xml, DocumenteDoc).
void candidateList(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        const auto rs = t->con->select(
            QStringLiteral("select TipDocument, DocumentNumber, DocumentDate, Partener, IdPartener, Valoare, IdSpatiu, "
                           "IdAccountingNote, ValoareNealocata, ValoareAlocata, DataScadenta "
                           "from _vw_DocumenteDocAlocare "
                           "where IdPartener = :IdPartener and IdSpatiu = :IdSpatiu and Sens = :Sens "
                           "order by DocumentDate, DocumentNumber, IdAccountingNote"),
            key);
        // The list must hold the invoices and nothing else, so a payment slipping in fails the
        // check just as a missing invoice does. SkipWithError marks the run as failed but does not
        // leave the loop.
        if (rs.rows.size() != Invoices)
            state.SkipWithError("candidates missing");
        benchmark::DoNotOptimize(rs.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

void rawRead(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        const auto rs = t->con->select(
            QStringLiteral("select N.IdSpatiu, N.IdAccountingNote, N.IdPartener, N.DocumentNumber, N.DocumentDate, "
                           "N.IdTipDocumentContabil, D.IdDebitAccount, D.DebitValue, D.IdCreditAccount, D.CreditValue "
                           "from _C_AccountingNote_All N "
                           "inner join _C_AccountingNoteDetail D on D.IdSpatiu = N.IdSpatiu "
                           "and D.IdAccountingNote = N.IdAccountingNote "
                           "where N.IdPartener = :IdPartener and N.IdSpatiu = :IdSpatiu "
                           "order by N.DocumentDate, N.DocumentNumber, N.IdAccountingNote"),
            key);
        // Two lines per invoice and one per payment: 2 * 40,000 + 10,000 = 90,000 rows.
        if (rs.rows.size() != 2 * Invoices + Payments)
            state.SkipWithError("lines missing");
        benchmark::DoNotOptimize(rs.rows.size());
    }
    // Counts invoices, not the lines read, so that the rate can be set beside that of
    // candidateList.
    state.SetItemsProcessed(state.iterations() * Invoices);
}

void addTarget(const QString& name, const QString& cs)
{
    // The plain pointer goes into the registrations, so the target has to stay in targets until
    // the runs are over.
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    reg("Partner50k/CandidateList", candidateList);
    reg("Partner50k/RawRead", rawRead);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    // The last callback destroys the connections explicitly; otherwise they would go with the
    // globals after main, when app no longer exists.
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_allocation"), "bench_ledger_allocation",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
