// Payments on both engines, against the raw floor of the same rows in the
// same run:
//   - a bank collection of a client with 10,000 open invoices allocated in
//     list order (the open invoices read, 10,000 lines appended, the
//     document saved with its allocation rows and every invoice's rest
//     checked and written under its row lock), against a raw read of the
//     same invoices plus the raw writes of the head and the 10,000 lines.
//   - a multiple payment of 5,000 supplier invoices of 100 suppliers: the
//     invoices chosen in the chooser (the list read, every invoice ticked,
//     5,000 lines appended and the batch saved), the batch confirmed (the
//     database makes, allocates and checks one payment document per line)
//     and its bank file written, against the raw writes of the rows those
//     payment documents are (head, bank row, location row, allocation and
//     its date, the batch's link).
//   - 10,000 saved bank payments, each allocating one supplier invoice,
//     confirmed one by one in one payment screen's business object (the
//     document opened, "Confirmat" ticked, saved: number, checks, partner
//     balance, the posting by its template into a note of one line),
//     against a raw floor of the same reads and writes: the document's head
//     (with its bank row and partner) and its allocations read as the
//     screen opens them, then the head marked confirmed, the note's document
//     row, the note, its line and the document's link written by plain
//     statements, one transaction a document.
//   - the same 10,000 payments listed by the bank statement's "Confirmare
//     plati banca", all ticked and confirmed together in one transaction,
//     against the same notes, links and confirmed heads written by bulk
//     writes in one transaction.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

#include "bench/support/BenchDatabases.h"
#include "bench/support/EngineStatement.h"
#include "bench/support/BenchTable.h"
#include "bench/support/ProgramBench.h"
#include "bench/support/ProgramCounters.h"
#include "database/Schema.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "cashbank/database/CashBankProcedureGroups.h"
#include "payments/PaymentsClasses.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "ledger/database/DocumentPosting.h"
#include "payments/database/PaymentKinds.h"
#include "payments/multiple/BOPlataMultipla.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

// The allocation benches' loops, row lists and checks use this constant, so they follow whatever
// size Sized returns. It has a ceiling: invoice ids count up from FirstInvoice, so 10,000 invoices
// end at 919999, right before FirstSupplierInvoice. A larger count would run into the supplier
// invoices' ids in _Document and _Factura, and the later ranges would have to move up with it.
const int Invoices = pv::bench::Sized("PV_BENCH_INVOICES", 10000, 30);
// The same number serves as the firm's id and as the id of its one work point, two separate
// tables. The tax code in fill spells it out as text, so changing the constant does not change
// that code.
constexpr int Client = 91001;
constexpr int FirstInvoice = 910000;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

// Held by pointer, so the Target address given to the registered benches stays valid while the
// vector grows. The address of the vector itself is the key under which the counter service is
// registered and later removed.
std::vector<std::unique_ptr<Target>> targets;

// One fixed day at midnight, so the rows do not depend on when the bench runs. It must fall inside
// the open account month that fillConfirm provides (March 2026), because the confirmed payments
// are posted on this day.
QDateTime benchDay() { return QDateTime(QDate(2026, 3, 10), QTime(0, 0)); }

// The client, its work point and its confirmed invoices of 10 + i % 90 lei,
// each dated a day apart before the bench day.
void fill(Target& t)
{
    Connection& con = *t.con;
    // The schema has to stand before the first insert, and it is brought up outside the
    // transaction that follows. fillBatch and fillConfirm do not repeat this step, so fill must be
    // the first of the three to run on a connection.
    pv::database::upgradeSchema(con);
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient, IsActiv, CodFiscal) values (:c, 'Client Plati Bench', 1, 1, "
                               "'RO91001')"),
                params({{QStringLiteral("c"), Client}}));
    con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) values (:c, :c, 'Sediu', 1)"),
                params({{QStringLiteral("c"), Client}}));
    // The statement texts are set once and the loop changes only their parameters. An invoice is
    // three rows, one in each table, tied together by IdSpatiu 1 and the same IdDocument, so the
    // three commands must get the same id in each round.
    Command head(&con), invoice(&con), own(&con);
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdPartener, IdPunctLucru, Numar, NumarDocument, ValDocument, Curs) values (1, :d, :dt, 0, 1, 701, "
                               "-1005, :c, :c, :n, :n, :v, 1)"));
    // The rest to pay starts at the full value: :v is bound once and fills both columns, so each
    // invoice begins wholly open.
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"));
    own.setSql(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 30)"));
    for (int i = 0; i < Invoices; ++i) {
        const int id = FirstInvoice + i;
        const double value = 10 + i % 90;
        head.paramByName(QStringLiteral("d")).value = id;
        // Gives each invoice its own day, which leaves no ties when they are sorted by date. With
        // 10,000 invoices, i = 0 lies 10,000 days before the bench day and i = 9999 one day before
        // it, so the ids and the dates rise together.
        head.paramByName(QStringLiteral("dt")).value = benchDay().addDays(-(Invoices - i));
        head.paramByName(QStringLiteral("c")).value = Client;
        head.paramByName(QStringLiteral("n")).value = QStringLiteral("FB-%1").arg(i + 1);
        head.paramByName(QStringLiteral("v")).value = value;
        head.execute();
        invoice.paramByName(QStringLiteral("d")).value = id;
        invoice.paramByName(QStringLiteral("v")).value = value;
        invoice.execute();
        own.paramByName(QStringLiteral("d")).value = id;
        own.execute();
    }
    tran.commit();
}

double openTotal(Connection& con)
{
    return con.scalar(QStringLiteral("select cast(sum(ValDePlata) as double precision) from _Factura where IdDocument >= :f"),
                      params({{QStringLiteral("f"), FirstInvoice}}))
        .toDouble();
}

// Takes the document away again as its delete would, and gives the rests back.
void dropDocument(Connection& con, int document)
{
    TransactionScope tran(con);
    const Params key = params({{QStringLiteral("f"), document}});
    // The rows that hang on the document go first and _DocumentFinanciar, the head they name, goes
    // last. The five tables share the key column's name, so one statement text and one parameter
    // set do for the whole list.
    for (const char* table : {"_DocIncasareXFactOutMomentOperare", "_DocIncasareXFactOut", "_DocumentBanca", "_C_DocXDocument",
                              "_DocumentFinanciar"})
        con.execute(QStringLiteral("delete from %1 where IdDocumentFinanciar = :f").arg(QLatin1String(table)), key);
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata where IdDocument >= :f"),
                params({{QStringLiteral("f"), FirstInvoice}}));
    tran.commit();
    // The 10,000 lines gone and the rests written back leave dead rows and
    // the statistics of a collection that no longer exists: settled here,
    // outside the timing, so that the next path (this one's next repetition,
    // or the confirmation run after it) is not planned from them.
    pv::bench::settleWrites(con, {"_DocIncasareXFactOutMomentOperare", "_DocIncasareXFactOut", "_DocumentBanca", "_C_DocXDocument",
                                  "_DocumentFinanciar", "_Factura"});
}

void allocateFifo(benchmark::State& state, Target* t)
{
    // Has to come before the first CreateByClassName: the business object is created without being
    // handed a connection, so it depends on what is registered here for this target.
    pv::bench::UseConnectionAsProgram(&targets, *t->con);
    // Answers Yes to each message raised while this function runs. Without it a question from the
    // business object would have nobody to answer it in an unattended run.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    const double total = openTotal(*t->con);
    for (auto _ : state) {
        // A new object for each pass, so that no pass starts with the lines of the one before.
        // Creating it is part of the measured time; destroying it, below, is not.
        std::unique_ptr<TFBODocFinanciarAlocare> bo(
            CreateByClassName<TFBODocFinanciarAlocare>(QStringLiteral("TFBODocFinIncasareBanca"), nullptr, QString()));
        bo->SetRightsLevel(2);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("Data"))->setValue(benchDay());
        m->fieldByName(QStringLiteral("Numar"))->setAsString(QStringLiteral("IB-BENCH"));
        m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        m->fieldByName(QStringLiteral("ValDocument"))->setAsFloat(total);
        // RefreshOpenInvoices and AllocateFIFO take no arguments, so the client and the sum reach
        // them through this head. It therefore has to be filled and posted before either is
        // called.
        m->post();
        bo->RefreshOpenInvoices();
        bo->AllocateFIFO();
        state.PauseTiming();
        // The id and the line count are taken while the object still exists. The id is needed
        // after it is gone, when the document is deleted straight from the tables.
        const int document = bo->CurrentIdDocument();
        const int lines = bo->Detail()->recordCount();
        bo.reset();
        if (lines != Invoices)
            state.SkipWithError("not every invoice was allocated");
        // Runs whether or not the line count was right, so the next pass again finds the invoices
        // open and no document left over.
        dropDocument(*t->con, document);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

// The floor of the allocation: the invoices read raw, then in one
// transaction the head, the 10,000 lines and their moments written as the
// path writes them (each table's rows as one batch, Connection::insertRows),
// and the invoices' rests written by one statement, as the path's check
// writes them. No statement of it runs in a savepoint of its own.
void allocateRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QDateTime moment = QDateTime(benchDay().date(), QTime(10, 0));
    for (auto _ : state) {
        pv::bench::rawRead(con, QStringLiteral("select D.IdDocument, D.NumarDocument, D.DataDocument, F.ValDePlata, F.RestDePlata "
                                               "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = "
                                               "D.IdDocument where D.IdPartener = %1 order by D.DataDocument")
                                     .arg(Client));
        // The floor takes its id from the same counter as the saved payments in fillConfirm, so
        // its document cannot land on one of theirs. The draw is inside the measured time.
        const qint64 document = pv::bench::nextCounterId(con, QStringLiteral("DocumentFinanciar"));
        QList<QVariantList> lines, moments;
        lines.reserve(Invoices);
        moments.reserve(Invoices);
        for (int i = 0; i < Invoices; ++i) {
            // The amounts repeat the formula of fill and must change together with it. Invoice i =
            // 95 was stored with 10 + 95 % 90 = 15 and gets a line of 15, so its rest comes out as
            // 0.
            lines << QVariantList{1, document, FirstInvoice + i, 10 + i % 90, 10 + i % 90};
            moments << QVariantList{1, document, FirstInvoice + i, moment};
        }
        {
            // The values given to run() follow the numbers $1, $2 and $3 by position. The
            // enclosing block ends the statements and the transaction before dropDocument opens a
            // transaction of its own on the same connection.
            pv::bench::EngineStatement head(con, "insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                                 "ValDocument, IdTipDocument, Sens, IsConfirmat, IsAlocat, IdPartener) values (1, $1, 0, "
                                                 "'RAW', $2, 0, -250, 'I', 0, 0, $3)");
            // The condition on IdDocument limits the update to invoices that have a line of this
            // document. Without it the inner select would find nothing for the others and their
            // rest would become null.
            pv::bench::EngineStatement rests(con, "update _Factura set RestDePlata = ValDePlata - (select A.Valoare from "
                                                  "_DocIncasareXFactOut A where A.IdSpatiu = 1 and A.IdDocumentFinanciar = $1 and "
                                                  "A.IdDocument = _Factura.IdDocument) where IdSpatiu = 1 and IdDocument in (select "
                                                  "A.IdDocument from _DocIncasareXFactOut A where A.IdSpatiu = 1 and "
                                                  "A.IdDocumentFinanciar = $1)");
            // The head, the two sets of rows and the rests become one commit. The rests statement
            // reads the lines just inserted, so it has to run after them and before the commit.
            TransactionScope tran(con);
            head.run({document, benchDay(), Client});
            // insertRows matches by position: each list in lines must hold its values in the order
            // of the column names given here.
            con.insertRows(QStringLiteral("_DocIncasareXFactOut"),
                           {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                            QStringLiteral("Valoare"), QStringLiteral("EchivalentValuta")},
                           lines);
            con.insertRows(QStringLiteral("_DocIncasareXFactOutMomentOperare"),
                           {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciar"), QStringLiteral("IdDocument"),
                            QStringLiteral("MomentOperare")},
                           moments);
            rests.run({document});
            tran.commit();
        }
        state.PauseTiming();
        dropDocument(con, int(document));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

// ------------------------------------------------------------------ multiple payment

const int BatchInvoices = pv::bench::Sized("PV_BENCH_BATCH_INVOICES", 5000, 200);
// Ids of the batch's rows. The suppliers are 92001 to 92100, and the firm that pays is 92000, just
// below them. Its account is 92001, and supplier k has account OwnAccount + 1 + k, so 92002 to
// 92101. The 5,000 invoices take 920000 to 924999, and FirstPaidInvoice at 940000 leaves room for
// 20,000.
constexpr int FirstSupplier = 92001, Suppliers = 100, FirstSupplierInvoice = 920000, OwnAccount = 92001;

// 100 suppliers with a bank account each and 5,000 confirmed invoices of
// 20 + i % 80 lei; the firm's own account at a bank with its export code.
void fillBatch(Target& t)
{
    Connection& con = *t.con;
    TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _Banca (IdBanca, Nume, CodExport) values (92001, 'Banca Bench', 'BTRL')"));
    // A currency of the batch's own (the collection above works without one).
    con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) values (92001, 'LEIB')"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv, CodFiscal) values (92000, 'Firma Bench', 0, 1, 'RO92000')"));
    // The setting is deleted before it is written, so one row of this name remains whether or not
    // the schema brought its own.
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'HostIdFirma'"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HostIdFirma', '92000')"));
    // The currency's id as text, put straight into the statements. The bank, the first supplier
    // and the firm's own account have the same number, but these are keys of four different
    // tables, so a change to one must not be carried over to the others.
    const QString lei = QStringLiteral("92001");
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont, SymbolCont) values "
                               "(:a, 92000, 92001, %1, 'RO49BTRL0000000000092001', '5121')")
                    .arg(lei),
                params({{QStringLiteral("a"), OwnAccount}}));
    Command firm(&con), account(&con), head(&con), invoice(&con), own(&con);
    firm.setSql(QStringLiteral("insert into _Firma (IdFirma, Nume, IsFurnizor, IsActiv, CodFiscal) values (:f, :n, 1, 1, :c)"));
    account.setSql(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) values (:a, :f, 92001, %1, :n)")
                       .arg(lei));
    for (int k = 0; k < Suppliers; ++k) {
        firm.paramByName(QStringLiteral("f")).value = FirstSupplier + k;
        firm.paramByName(QStringLiteral("n")).value = QStringLiteral("Furnizor \u015etef\u0103nescu %1").arg(k);
        firm.paramByName(QStringLiteral("c")).value = QStringLiteral("RO%1").arg(FirstSupplier + k);
        firm.execute();
        // Supplier k gets account OwnAccount + 1 + k. The benches below work out a supplier's
        // account with the same sum instead of reading it, so k = 75 has to be supplier 92076 with
        // account 92077 in each of these places.
        account.paramByName(QStringLiteral("a")).value = OwnAccount + 1 + k;
        account.paramByName(QStringLiteral("f")).value = FirstSupplier + k;
        // Pads the supplier's id with zeros to 16 digits. Supplier 92001 gets eleven zeros before
        // its five digits, which with the eight characters in front makes an account number of 24
        // characters.
        account.paramByName(QStringLiteral("n")).value = QStringLiteral("RO11BTRL%1").arg(FirstSupplier + k, 16, 10, QLatin1Char('0'));
        account.execute();
    }
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdValuta, IdPartener, Numar, NumarDocument, ValDocument, Curs) values (1, :d, :dt, 0, 1, 702, 819, %1, :p, "
                               ":n, :n, :v, 1)")
                    .arg(lei));
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, :v)"));
    own.setSql(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 30)"));
    for (int i = 0; i < BatchInvoices; ++i) {
        const int id = FirstSupplierInvoice + i;
        const double value = 20 + i % 80;
        head.paramByName(QStringLiteral("d")).value = id;
        // Integer division puts ten invoices on most days. Of 5,000 invoices, i = 0 lies 500 days
        // back, i = 1 to 10 lie 499 days back, and the last nine round towards zero and fall on
        // the bench day itself.
        head.paramByName(QStringLiteral("dt")).value = benchDay().addDays(-(BatchInvoices - i) / 10);
        // Deals the invoices out in turn, so 5,000 invoices over 100 suppliers make 50 for each.
        // multiplePaymentRaw repeats this formula to name the partner and the account of invoice
        // i.
        head.paramByName(QStringLiteral("p")).value = FirstSupplier + i % Suppliers;
        head.paramByName(QStringLiteral("n")).value = QStringLiteral("FF-%1").arg(i + 1);
        head.paramByName(QStringLiteral("v")).value = value;
        head.execute();
        invoice.paramByName(QStringLiteral("d")).value = id;
        invoice.paramByName(QStringLiteral("v")).value = value;
        invoice.execute();
        own.paramByName(QStringLiteral("d")).value = id;
        own.execute();
    }
    tran.commit();
}

// The batches and the documents they made taken away, with the notes their
// posting wrote (each repetition then posts into the same ledger, not into
// one grown by every repetition before it); the rests back.
void dropBatches(Connection& con)
{
    TransactionScope tran(con);
    // The four texts nest: lines are found through notes, notes through documents, and documents
    // through the batch's links. They are evaluated anew in each delete, so the tables must be
    // emptied from the lines upwards. Deleting a link, document or note too early would leave the
    // rows below it unfound.
    const QString made = QStringLiteral("(select IdDocumentFinanciar from _PlataMultiplaXDocPlata)");
    const QString docs = QStringLiteral("(select IdDoc from _C_DocXDocument where IdSpatiu = 1 and IdDocumentFinanciar in %1)").arg(made);
    const QString notes = QStringLiteral("(select IdAccountingNote from _C_AccountingNote_All where IdDoc in %1)").arg(docs);
    const QString lines =
        QStringLiteral("(select IdAccountingNoteDetail from _C_AccountingNoteDetail where IdSpatiu = 1 and IdAccountingNote in %1)")
            .arg(notes);
    // These three tables hang on a note's line, and they find it through _C_AccountingNoteDetail,
    // so they have to be emptied before that table is.
    for (const char* table : {"_C_AccountingNoteDetailXCentruCost", "_C_AccountingNoteDetail_Values", "_C_AccountingNoteDetail_Ex"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = 1 and IdAccountingNoteDetail in %2").arg(QLatin1String(table), lines));
    for (const char* table : {"_C_AccountingNoteDetail", "_C_AccountingNote_Ex"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = 1 and IdAccountingNote in %2").arg(QLatin1String(table), notes));
    con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdDoc in %1").arg(docs));
    // The document rows go before _C_DocXDocument is emptied in the next loop, because docs reads
    // their ids from that table.
    con.execute(QStringLiteral("delete from _C_Doc where IdDoc in %1").arg(docs));
    // The payment heads go last here, after the rows that name them. The links in
    // _PlataMultiplaXDocPlata must still be there, since they are what says which payments the
    // batch made.
    for (const char* table : {"_DocPlataXFactInMomentOperare", "_DocPlataXFactIn", "_DocumentBanca", "_C_DocXDocument",
                              "_DocumentFinanciar"})
        con.execute(QStringLiteral("delete from %1 where IdDocumentFinanciar in %2").arg(QLatin1String(table), made));
    // These tables are emptied whole, with no key. multiplePayment relies on that when it counts
    // the links of its batch without a filter.
    for (const char* table : {"_PlataMultiplaXDocPlata", "_PlataMultiplaXFactura", "_PlataMultiplaXProforma", "_PlataMultipla"})
        con.execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // Only the batch's own invoices: the paid invoices of the benches below
    // keep the rests their allocations leave.
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata where IdDocument between :f and :l"),
                params({{QStringLiteral("f"), FirstSupplierInvoice}, {QStringLiteral("l"), FirstSupplierInvoice + BatchInvoices - 1}}));
    tran.commit();
}

// Outside the timing, before each timed batch: what the setup and the last
// repetition's clean-up wrote is checkpointed (SQLite) or vacuumed
// (PostgreSQL), so that neither the path nor its floor pays for writing
// back rows it did not write. Each still writes, commits and checkpoints
// its own rows.
void settleBatches(Connection& con)
{
    pv::bench::settleWrites(con, {"_DocumentFinanciar", "_DocumentBanca", "_C_DocXDocument", "_DocPlataXFactIn",
                                  "_DocPlataXFactInMomentOperare", "_PlataMultiplaXDocPlata", "_PlataMultiplaXFactura",
                                  "_PlataMultipla", "_Factura", "_C_Doc", "_C_AccountingNote_All", "_C_AccountingNote_Ex",
                                  "_C_AccountingNoteDetail", "_C_AccountingNoteDetail_Ex", "_C_AccountingNoteDetail_Values"});
}

void multiplePayment(benchmark::State& state, Target* t)
{
    pv::bench::UseConnectionAsProgram(&targets, *t->con);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    // Holds the bank file and removes itself with its contents when the function returns. The file
    // is therefore written for real but does not outlast the bench.
    QTemporaryDir dir;
    // Needed once before the loop because the setup has just written its rows. From then on the
    // end of each pass settles what its own clean-up wrote.
    settleBatches(*t->con);
    for (auto _ : state) {
        std::unique_ptr<TFBOPlataMultipla> bo(CreateByClassName<TFBOPlataMultipla>(QStringLiteral("TFBOPlataMultipla"), nullptr, QString()));
        bo->SetRightsLevel(2);
        bo->AddMaster();
        ds::DataSet* m = bo->Master();
        m->fieldByName(QStringLiteral("IdContBanca"))->setAsInteger(OwnAccount);
        m->post();
        // The batch is saved with its paying account before the invoices are chosen, so the later
        // steps work on a batch that already exists in the database.
        bo->Save();
        // The chooser: every invoice ticked, chosen.
        bo->RefreshInvoiceList();
        bo->SelectAllInvoices(true);
        // Acts on the ticks set one line above, so the order of refresh, tick and pay has to stay.
        // The lines it makes are what Detail() is counted by below.
        bo->PayChosenInvoices();
        // Confirmed: the database makes the payments.
        m->edit();
        m->fieldByName(QStringLiteral("Stare"))->setAsInteger(1);
        m->post();
        // The save carries the new state to the database. The file is asked for only after it,
        // when the payments of the batch have been made.
        bo->Save();
        // The callback takes the proposed file name and places it in the temporary folder. An
        // empty result is treated below as a failed run.
        const QString file = bo->ExportPaymentFile([&](const QString& proposed) { return dir.filePath(proposed); });
        state.PauseTiming();
        const int lines = bo->Detail()->recordCount();
        bo.reset();
        // Counts the whole table with no condition. That equals this batch's payments only because
        // dropBatches empties the table after each pass.
        const int made = t->con->scalar(QStringLiteral("select count(*) from _PlataMultiplaXDocPlata")).toInt();
        if (lines != BatchInvoices || made != BatchInvoices || file.isEmpty())
            state.SkipWithError("the batch did not pay every invoice");
        dropBatches(*t->con);
        settleBatches(*t->con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BatchInvoices);
}

void multiplePaymentRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    // The commands are created and given their text before the loop, so the passes do not pay for
    // setting them up. Six inserts per invoice stand for one payment document and its link to the
    // batch.
    Command doc(&con), bank(&con), location(&con), allocation(&con), moment(&con), link(&con);
    doc.setSql(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                              "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, Curs, DataConfirmare, "
                              "SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans) values (1, :f, 0, :n, :dt, :dt, :v, 0, "
                              ":dt, 1, 2032, 0, 1, :dt, 1, 1, 'O', 1, :p, 0)"));
    bank.setSql(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, IdTipDocBanca) "
                               "values (1, :f, :a, :o, 1602)"));
    location.setSql(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) values (:x, 1, :f, 1)"));
    allocation.setSql(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) values (1, :f, :d, :v)"));
    moment.setSql(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                                 "values (1, :f, :d, :dt)"));
    link.setSql(QStringLiteral("insert into _PlataMultiplaXDocPlata (IdSpatiu, IdPlataMultipla, IdDocumentFinanciar, IdDocument, IsTVA) "
                               "values (1, 1, :f, :d, 0)"));
    settleBatches(con);
    for (auto _ : state) {
        // One counter value is drawn for the whole pass, not one for each document; the document
        // ids are worked out from it below.
        const qint64 first = pv::bench::nextCounterId(con, QStringLiteral("DocumentFinanciar"));
        {
            TransactionScope tran(con);
            for (int i = 0; i < BatchInvoices; ++i) {
                // Spreads the one drawn value over a block of 10,000 ids. A value of 12 would give
                // 120000 to 124999 for 5,000 invoices, and the next pass would begin at 130000.
                // The blocks stay apart as long as BatchInvoices is at most 10,000.
                const qint64 f = first * 10000 + i;
                const double value = 20 + i % 80;
                doc.paramByName(QStringLiteral("f")).value = f;
                doc.paramByName(QStringLiteral("n")).value = QStringLiteral("PM-%1").arg(i);
                doc.paramByName(QStringLiteral("dt")).value = benchDay();
                doc.paramByName(QStringLiteral("v")).value = value;
                doc.paramByName(QStringLiteral("p")).value = FirstSupplier + i % Suppliers;
                doc.execute();
                bank.paramByName(QStringLiteral("f")).value = f;
                bank.paramByName(QStringLiteral("a")).value = OwnAccount + 1 + i % Suppliers;
                bank.paramByName(QStringLiteral("o")).value = OwnAccount;
                bank.execute();
                // The document's id also serves as the id of its location row, so the floor needs
                // no second counter here, while fillConfirm draws one from _C_DocXDocument.
                location.paramByName(QStringLiteral("x")).value = f;
                location.paramByName(QStringLiteral("f")).value = f;
                location.execute();
                allocation.paramByName(QStringLiteral("f")).value = f;
                allocation.paramByName(QStringLiteral("d")).value = FirstSupplierInvoice + i;
                allocation.paramByName(QStringLiteral("v")).value = value;
                allocation.execute();
                moment.paramByName(QStringLiteral("f")).value = f;
                moment.paramByName(QStringLiteral("d")).value = FirstSupplierInvoice + i;
                moment.paramByName(QStringLiteral("dt")).value = benchDay();
                moment.execute();
                link.paramByName(QStringLiteral("f")).value = f;
                link.paramByName(QStringLiteral("d")).value = FirstSupplierInvoice + i;
                link.execute();
            }
            tran.commit();
        }
        state.PauseTiming();
        // The inner block has ended the transaction by now, so the clean-up can open its own. The
        // floor writes no notes, so the deletes of note rows find nothing for its documents.
        dropBatches(con);
        settleBatches(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BatchInvoices);
}

// ------------------------------------------------------------------ confirming payments

const int Payments = pv::bench::Sized("PV_BENCH_PAYMENTS", 10000, 20);
// The paid invoices take 940000 to 949999 at 10,000 payments, above the batch's range, so the
// update in dropBatches, which is bounded on both sides, does not reach them.
constexpr int FirstPaidInvoice = 940000;
// The payments' document ids in the order they were made. Position i also gives the supplier
// (FirstSupplier + i % Suppliers) and the value (30 + i % 70), and the raw floors work these out
// from i instead of reading them, so the order must not change. paymentRange further needs the
// list to be filled and its ids to rise.
std::vector<int> savedPayments;

// The chart's accounts of a bank payment, the year's open months, the
// bank payment's template (401 = 5121 and the exchange differences) and
// 10,000 saved, unconfirmed payments of one invoice each, as the payment
// screen leaves them before "Confirmat".
void fillConfirm(Target& t)
{
    Connection& con = *t.con;
    TransactionScope tran(con);
    // An id is used up only for a symbol that the chart does not have yet, so existing accounts
    // keep their own ids. The floors therefore look the accounts up by symbol and do not count on
    // these numbers.
    int account = 9301;
    for (const char* s : {"401", "5121", "665", "765"})
        if (con.scalar(QStringLiteral("select count(*) from _C_Account where Symbol = :s"), params({{QStringLiteral("s"), QLatin1String(s)}}))
                .toInt()
            == 0)
            con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, Name, Symbol) values (:i, 0, :s, :s)"),
                        params({{QStringLiteral("i"), account++}, {QStringLiteral("s"), QString::fromLatin1(s)}}));
    // Adds the year only when there is none, so a period that the schema already brought is left
    // as it is, with its months.
    if (con.scalar(QStringLiteral("select count(*) from _C_Period where Year = 2026")).toInt() == 0) {
        con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, State, FirstDay) values (9326, '2026', 2026, 1, :f)"),
                    params({{QStringLiteral("f"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}));
        // A month's last day is found by going one month on and one day back, which takes care of
        // the differing lengths: 1 February leads to 1 March and back to 28 February. The ids run
        // from 932601 to 932612.
        for (int m = 1; m <= 12; ++m)
            con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, StartDate, EndDate) "
                                       "values (:i, 9326, :n, :m, 1, :s, :e)"),
                        params({{QStringLiteral("i"), 932600 + m}, {QStringLiteral("n"), QStringLiteral("Luna %1 2026").arg(m)},
                                {QStringLiteral("m"), m}, {QStringLiteral("s"), QDateTime(QDate(2026, m, 1), QTime(0, 0))},
                                {QStringLiteral("e"), QDateTime(QDate(2026, m, 1).addMonths(1).addDays(-1), QTime(0, 0))}}));
    }
    // The fields of a template line are expressions, so a fixed text needs its own single quotes
    // inside the string. The account symbols below are quoted the same way, while names such as
    // ValoareFaraDif stand bare.
    const QString quoted = QStringLiteral("'Plata banca'");
    // The first line has an empty condition; the other two ask for a difference other than zero.
    // The raw floors write one line for each note, 401 against 5121, which is the first line
    // alone. A change to this template has to be carried over to them for the comparison to hold.
    ledger::WriteDemoTemplate(con, payments::TipPlataBanca, QStringLiteral("Plata banca"), ledger::DemoInvoiceNoteType(con),
                              {{QString(), QStringLiteral("'401'"), QStringLiteral("'5121'"), QStringLiteral("ValoareFaraDif"), quoted},
                               {QStringLiteral("DifPozitiva <> 0"), QStringLiteral("'665'"), QStringLiteral("'5121'"),
                                QStringLiteral("DifPozitiva"), quoted},
                               {QStringLiteral("DifNegativa <> 0"), QStringLiteral("'401'"), QStringLiteral("'765'"),
                                QStringLiteral("DifNegativa"), quoted}},
                              QStringLiteral("_vw_C_Contare_DF_PlataIncasare"));
    Command head(&con), invoice(&con), own(&con), doc(&con), bank(&con), location(&con), allocation(&con), moment(&con);
    head.setSql(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, IdTipTran, "
                               "IdValuta, IdPartener, Numar, NumarDocument, ValDocument, Curs) values (1, :d, :dt, 0, 1, 702, 819, 92001, :p, :n, :n, :v, 1)"));
    // Unlike the invoices of the batch, these start with a rest of 0: the saved payment already
    // allocates their whole value.
    invoice.setSql(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (1, :d, :v, 0)"));
    own.setSql(QStringLiteral("insert into _FacturaIn (IdSpatiu, IdDocument, TermenPlata) values (1, :d, 30)"));
    // The payment is stored as allocated in full (IsAlocat 1, ValDisponibila 0) but not confirmed,
    // and without a DataConfirmare. That is the state unconfirmPayments has to bring back after
    // each pass.
    doc.setSql(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                              "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, Curs, SeContabilizeaza, "
                              "IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdValuta, IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi) "
                              "values (1, :f, 0, :n, :dt, :dt, :v, 0, :dt, 1, 2032, 0, 1, 1, 0, 'O', 1, :p, 0, 92001, 92001, 1, :v)"));
    bank.setSql(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, IdTipDocBanca) "
                               "values (1, :f, :a, :o, 1602)"));
    // IdDoc is left out here. The link to the posted document is filled in by the confirmation and
    // set back to null by unconfirmPayments.
    location.setSql(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) values (:x, 1, :f, 1)"));
    allocation.setSql(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) values (1, :f, :d, :v)"));
    moment.setSql(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                                 "values (1, :f, :d, :dt)"));
    // Emptied first, so the list describes the payments of this call alone and its positions start
    // at 0 again.
    savedPayments.clear();
    for (int i = 0; i < Payments; ++i) {
        const int id = FirstPaidInvoice + i;
        const double value = 30 + i % 70;
        const int supplier = FirstSupplier + i % Suppliers;
        // The three statements share the invoice's id, but the text of own has no :v, so the value
        // is set on the other two only.
        for (Command* c : {&head, &invoice, &own}) {
            c->paramByName(QStringLiteral("d")).value = id;
            if (c != &own)
                c->paramByName(QStringLiteral("v")).value = value;
        }
        head.paramByName(QStringLiteral("dt")).value = benchDay().addDays(-1);
        head.paramByName(QStringLiteral("p")).value = supplier;
        head.paramByName(QStringLiteral("n")).value = QStringLiteral("FP-%1").arg(i + 1);
        head.execute();
        invoice.execute();
        own.execute();
        // Ids are drawn one by one and kept in the order drawn. confirmTickedRaw works out each
        // payment's note from its distance to the first id, so the ids have to follow one another
        // without gaps.
        const int f = int(pv::bench::nextCounterId(con, QStringLiteral("DocumentFinanciar")));
        savedPayments.push_back(f);
        doc.paramByName(QStringLiteral("f")).value = f;
        doc.paramByName(QStringLiteral("n")).value = QStringLiteral("OPC-%1").arg(i + 1);
        doc.paramByName(QStringLiteral("dt")).value = benchDay();
        doc.paramByName(QStringLiteral("v")).value = value;
        doc.paramByName(QStringLiteral("p")).value = supplier;
        doc.execute();
        bank.paramByName(QStringLiteral("f")).value = f;
        // The same sum as in fillBatch, so that the account belongs to the payment's own supplier:
        // i = 75 pays supplier 92076 into account 92077.
        bank.paramByName(QStringLiteral("a")).value = OwnAccount + 1 + i % Suppliers;
        bank.paramByName(QStringLiteral("o")).value = OwnAccount;
        bank.execute();
        location.paramByName(QStringLiteral("x")).value = pv::bench::nextCounterId(con, QStringLiteral("_C_DocXDocument"));
        location.paramByName(QStringLiteral("f")).value = f;
        location.execute();
        for (Command* c : {&allocation, &moment}) {
            c->paramByName(QStringLiteral("f")).value = f;
            c->paramByName(QStringLiteral("d")).value = id;
        }
        allocation.paramByName(QStringLiteral("v")).value = value;
        allocation.execute();
        moment.paramByName(QStringLiteral("dt")).value = benchDay();
        moment.execute();
    }
    tran.commit();
    // Refreshes the planner's statistics once the rows are committed, so that PostgreSQL does not
    // plan the benches from what it knew about much emptier tables.
    if (con.engine() == Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

QString paymentRange()
{
    // The column stands first and without an alias, so a caller can put one in front of the
    // returned text, as postedPayments does with its "X.". savedPayments must not be empty here,
    // because front() and back() of an empty vector are undefined.
    return QStringLiteral("IdDocumentFinanciar between %1 and %2").arg(savedPayments.front()).arg(savedPayments.back());
}

int postedPayments(Connection& con)
{
    // Counts payments and not notes: distinct keeps a payment with several notes from counting
    // twice. A payment not yet posted has a null IdDoc, matches no note in the join, and so is
    // left out.
    return con.scalar(QStringLiteral("select count(distinct X.IdDocumentFinanciar) from _C_AccountingNote_All N inner join _C_DocXDocument X "
                                     "on X.IdDoc = N.IdDoc where X.") + paymentRange())
        .toInt();
}

// The payments unconfirmed again and their notes removed, as they were
// before the run.
void unconfirmPayments(Connection& con)
{
    TransactionScope tran(con);
    // As in dropBatches, the texts nest and are evaluated in each statement. The links in
    // _C_DocXDocument are the only way to the notes, so the line tables go first, then the notes,
    // then the documents, and the links are cleared after that.
    const QString docs = QStringLiteral("(select IdDoc from _C_DocXDocument where %1)").arg(paymentRange());
    const QString notes = QStringLiteral("(select IdAccountingNote from _C_AccountingNote_All where IdDoc in %1)").arg(docs);
    const QString lines = QStringLiteral("(select IdAccountingNoteDetail from _C_AccountingNoteDetail where IdAccountingNote in %1)").arg(notes);
    for (const char* table : {"_C_AccountingNoteDetail_Values", "_C_AccountingNoteDetail_Ex"})
        con.execute(QStringLiteral("delete from %1 where IdAccountingNoteDetail in %2").arg(QLatin1String(table), lines));
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetail where IdAccountingNote in %1").arg(notes));
    con.execute(QStringLiteral("delete from _C_AccountingNote_Ex where IdAccountingNote in %1").arg(notes));
    con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdDoc in %1").arg(docs));
    con.execute(QStringLiteral("delete from _C_Doc where IdDoc in %1").arg(docs));
    // The rows themselves stay, since they belong to the saved payments and not to the posting.
    // Clearing IdDoc any earlier would leave the deletes above with nothing to find.
    con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = null where %1").arg(paymentRange()));
    // Data and DataContabila need no restoring: confirmTickedRaw sets them to the bench day, which
    // is what fillConfirm stored in them.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0, DataConfirmare = null where %1").arg(paymentRange()));
    tran.commit();
}

void confirmPayments(benchmark::State& state, Target* t)
{
    pv::bench::UseConnectionAsProgram(&targets, *t->con);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    for (auto _ : state) {
        // One object serves the whole list of payments, so creating it is paid for once in a pass
        // and not once for each document.
        std::unique_ptr<TFBODocFinanciarAlocare> bo(
            CreateByClassName<TFBODocFinanciarAlocare>(QStringLiteral("TFBODocFinPlataBanca"), nullptr, QString()));
        bo->SetRightsLevel(2);
        for (int f : savedPayments) {
            // Opened by its key, as another screen opens a document.
            bo->OpenDocument(1, f);
            ds::DataSet* m = bo->Master();
            m->edit();
            m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
            m->post();
            // Saves payment by payment inside the loop. Opening the next document before this save
            // would leave the tick unsaved.
            bo->Save();
        }
        state.PauseTiming();
        // The object is let go before its payments are set back, so none of them is still open in
        // it while unconfirmPayments changes the rows directly.
        bo.reset();
        if (postedPayments(*t->con) != Payments)
            state.SkipWithError("not every payment was posted");
        unconfirmPayments(*t->con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Payments);
}

void confirmPaymentsRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    // min keeps the result to one row if several types have this name. With none the answer is
    // null and toInt gives 0.
    const int noteType = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil where Denumire = 'Facturi'"))
                             .toInt();
    const int debit = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '401'")).toInt();
    const int credit = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '5121'")).toInt();
    // Every statement prepared once (on the server for PostgreSQL), as the
    // program keeps its own.
    const auto read = [&](const QString& sql, const QVariant& key) {
        // Returns the number of values that are not null, so 0 tells the caller that no row was
        // found. Going through the values also makes the floor touch each one it has read.
        int values = 0;
        // The key is bound to :f whatever it stands for, so each text read this way must name its
        // key :f. The partner reads use the same name for the supplier's id.
        for (const auto& row : con.selectPrepared(sql, pv::db::params({{QStringLiteral("f"), key}})).rows)
            for (const QVariant& v : row)
                values += v.isNull() ? 0 : 1;
        return values;
    };
    const auto write = [&](const QString& sql, std::initializer_list<std::pair<QString, QVariant>> values) {
        con.executePrepared(sql, pv::db::params(values));
    };
    // The document as the screen opens it: its head with its bank row and
    // partner's name, its allocations with their invoices, and what the
    // screen shows beside them: the partner's bank accounts and work
    // points, the document's cost-centre split, attributes and actions.
    const QString head = QStringLiteral("select F.*, B.IdContBanca, B.IdContBancaProprie, B.IdTipDocBanca, P.Nume from _DocumentFinanciar F "
                                        "left join _DocumentBanca B on B.IdSpatiu = F.IdSpatiu and B.IdDocumentFinanciar = F.IdDocumentFinanciar "
                                        "left join _Firma P on P.IdFirma = F.IdPartener where F.IdSpatiu = 1 and F.IdDocumentFinanciar = :f");
    const QString lines = QStringLiteral("select A.*, D.DataDocument, D.NumarDocument from _DocPlataXFactIn A inner join _Document D "
                                         "on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument where A.IdSpatiu = 1 and A.IdDocumentFinanciar = :f");
    const QStringList partnerReads{
        QStringLiteral("select CB.IdContBanca, CB.IdBanca, B.Nume, CB.NrCont from _ContBanca CB inner join _Banca B on B.IdBanca = CB.IdBanca "
                       "where CB.IdFirma = :f"),
        QStringLiteral("select PL.IdPunctLucru, PL.Nume, O.Nume from _PunctLucru PL left join _Adresa A on A.IdAdresa = PL.IdAdresa "
                       "left join _Oras O on O.IdOras = A.IdOras where PL.IdFirma = :f")};
    const QStringList documentReads{
        QStringLiteral("select * from _DocumentFinanciarXCentruCost where IdSpatiu = 1 and IdDocumentFinanciar = :f"),
        QStringLiteral("select A.IdAttribute, A.Nume, DA.Valoare from _Attribute A inner join _AttributeXTipDocument AT on AT.IdAttribute = "
                       "A.IdAttribute and AT.IdElemDic = 2032 left join _DocumentFinanciarXAttribute DA on DA.IdAttribute = A.IdAttribute "
                       "and DA.IdSpatiu = 1 and DA.IdDocumentFinanciar = :f"),
        QStringLiteral("select * from _DocumentXActiune where TipDoc = 'DF' and IdSpatiu = 1 and IdDocPrimar = :f")};
    // The rows the save writes: the document's lock taken (and the one of
    // the document before given back), the note's, its document's and its
    // line's counters, the document confirmed, the note's document row, the
    // note, its extension row and line, the document's link.
    const QString lock = QStringLiteral("insert into _DocumentLock (IdSpatiu, IdDocument, IdTipDocument, SessionId, Utilizator, DataBlocare) "
                                        "values (1, :f, 0, :sid, 'bench', :w)");
    // Removes a lock of this session only, since SessionId is part of the condition. It needs the
    // same session value that lock was written with.
    const QString unlock =
        QStringLiteral("delete from _DocumentLock where IdSpatiu = 1 and IdDocument = :f and IdTipDocument = 0 and SessionId = :sid");
    // One statement moves three counters, compared in lower case so that the stored spelling does
    // not matter. Their values are not read back: the floor's ids come from base + i, so this
    // stands for the cost of the counters alone.
    const QString counters = QStringLiteral("update _Counter set Valoare = Valoare + 1 where lower(Nume) in ('_notacontabila', 'doc', "
                                            "'_notacontabiladetail')");
    const QString confirmed = QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, DataConfirmare = :w where IdSpatiu = 1 "
                                             "and IdDocumentFinanciar = :f");
    const QString cdoc =
        QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, DocumentNumber) values (:n, %1, :w, :nr)").arg(noteType);
    const QString note = QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Number, Data, "
                                        "DocumentNumber, DocumentDate, IdTipDocumentContabil, State, IsGenerated, IdPartener, IdDoc, List) "
                                        "values (1, :n, 0, :nr, :w, :nr, :w, %1, 0, 1, :p, :n, 1)")
                             .arg(noteType);
    const QString noteEx = QStringLiteral("insert into _C_AccountingNote_Ex (IdSpatiu, IdAccountingNote, IdModelContare, IsBlocked) "
                                          "values (1, :n, null, 0)");
    const QString link = QStringLiteral("update _C_DocXDocument set IdDoc = :n where IdSpatiu = 1 and IdDocumentFinanciar = :f");
    // The line takes the note's id as its own id as well, which works because each note has a
    // single line here. A second line for a note would need an id of its own.
    const QString line = QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                                        "IdDebitAccount, DebitValue, IdCreditAccount, CreditValue, IdPartenerDebit, IdPartenerCredit, "
                                        "Explicatie) values (1, :n, :n, %1, :v, %2, :v, :p, :p, 'Plata banca')")
                             .arg(debit)
                             .arg(credit);
    const QString session = con.sessionId();
    for (auto _ : state) {
        // The notes of this floor start at 5000000 and those of confirmTickedRaw at 6000000, so
        // the two cannot meet. The same ids can be used again in each pass because
        // unconfirmPayments deletes the rows in between.
        const qint64 base = 5000000;
        for (int i = 0; i < Payments; ++i) {
            const int f = savedPayments[size_t(i)];
            const int supplier = FirstSupplier + i % Suppliers;
            // Each payment has a head and one allocation, so 0 values from either means the data
            // is not what the comparison assumes. The document is still written afterwards, so the
            // clean-up below meets the usual rows.
            if (read(head, f) == 0 || read(lines, f) == 0)
                state.SkipWithError("a payment was not read");
            for (const QString& sql : partnerReads)
                read(sql, supplier);
            for (const QString& sql : documentReads)
                read(sql, f);
            // The reads above run before the transaction begins. The writes of one payment form
            // one commit, so the pass pays for as many commits as there are payments.
            TransactionScope tran(con);
            write(lock, {{QStringLiteral("f"), f}, {QStringLiteral("sid"), session}, {QStringLiteral("w"), benchDay()}});
            // Keeps one lock at a time: payment 1 takes its own and gives back that of payment 0,
            // and so on. The first payment has none to give back, and the lock of the last one is
            // removed after the loop.
            if (i > 0)
                write(unlock, {{QStringLiteral("f"), savedPayments[size_t(i - 1)]}, {QStringLiteral("sid"), session}});
            write(counters, {});
            write(confirmed, {{QStringLiteral("w"), benchDay()}, {QStringLiteral("f"), f}});
            const qint64 n = base + i;
            const QString number = QStringLiteral("OPC-%1").arg(i + 1);
            write(cdoc, {{QStringLiteral("n"), n}, {QStringLiteral("w"), benchDay()}, {QStringLiteral("nr"), number}});
            write(note, {{QStringLiteral("n"), n}, {QStringLiteral("nr"), number}, {QStringLiteral("w"), benchDay()},
                         {QStringLiteral("p"), supplier}});
            write(noteEx, {{QStringLiteral("n"), n}});
            write(link, {{QStringLiteral("n"), n}, {QStringLiteral("f"), f}});
            // The value repeats the formula of fillConfirm: payment i = 75 was saved with 30 + 75
            // % 70 = 35, and its note line carries 35 on both sides.
            write(line, {{QStringLiteral("n"), n}, {QStringLiteral("v"), 30 + i % 70}, {QStringLiteral("p"), supplier}});
            tran.commit();
        }
        state.PauseTiming();
        if (postedPayments(con) != Payments)
            state.SkipWithError("notes missing");
        // Gives back the one lock the loop leaves behind, that of the last payment. Otherwise it
        // would still be in the table when the next pass locks the same document again.
        write(unlock, {{QStringLiteral("f"), savedPayments.back()}, {QStringLiteral("sid"), session}});
        unconfirmPayments(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Payments);
}

// The statement's "Confirmare plati banca": the own account's payments
// waiting for the bank listed (_GetPlatiNeconfirmate, the list the screen
// shows), every one ticked and confirmed together at the statement's day
// in one transaction, as the screen's "Alege" does.
void confirmTicked(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    for (auto _ : state) {
        // The listing is inside the transaction together with the confirmation. No business object
        // is used here, so nothing has to be registered for the connection first.
        TransactionScope tran(con);
        Params p;
        p.set(QStringLiteral("@IdContBanca"), OwnAccount);
        // The day is passed as text without separators, 20260310 for the bench day, while
        // ConfirmPayments below gets the date value itself.
        p.set(QStringLiteral("@Data"), benchDay().toString(QStringLiteral("yyyyMMdd")));
        p.set(QStringLiteral("@DataInceput"), QVariant());
        const ResultSet listed = con.callProcedure(QStringLiteral("_GetPlatiNeconfirmate"), p);
        QList<QPair<qint64, qint64>> ticked;
        ticked.reserve(listed.rowCount());
        // Takes the first two columns of the list, by position, as the pair that names a payment
        // for ConfirmPayments. A change in the procedure's column order would change what is
        // confirmed.
        for (const auto& r : listed.rows)
            ticked.append({r[0].toLongLong(), r[1].toLongLong()});
        cashbank::ConfirmPayments(con, ticked, benchDay());
        tran.commit();
        state.PauseTiming();
        // Checks both ends: the list has to show exactly the saved payments, and each of them has
        // to have a note. The first test also catches other payments of the same account that were
        // left behind by an earlier bench.
        if (ticked.size() != Payments || postedPayments(con) != Payments)
            state.SkipWithError("not every payment was posted");
        // tran is still in scope here but already committed, so the clean-up can open its own
        // transaction. The commit has to stay ahead of this call.
        unconfirmPayments(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Payments);
}

// The floor of a confirmation of many in one transaction: the same notes
// (every column the posting writes: the note's document row, the note, its
// extension row, its line), the documents' links naming them and the heads
// marked confirmed, written the fastest plain way (bulk writes, one update
// each for the links and the heads) in one transaction.
void confirmTickedRaw(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const int noteType = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil where Denumire = 'Facturi'"))
                             .toInt();
    const int debit = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '401'")).toInt();
    const int credit = con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = '5121'")).toInt();
    // The bounds are inclusive, and the end day is stored at midnight. The bench day is a midnight
    // too, so it would be found even if it were the last day of a month.
    const QVariant period = con.scalar(QStringLiteral("select IdPeriod from _C_AccountPeriod where StartDate <= :d and EndDate >= :d"),
                                       params({{QStringLiteral("d"), benchDay()}}));
    const QVariant month = con.scalar(QStringLiteral("select IdAccountPeriod from _C_AccountPeriod where StartDate <= :d and EndDate >= :d"),
                                      params({{QStringLiteral("d"), benchDay()}}));
    // Rates and amounts are handed over as Money and not as plain numbers. One variant serves as
    // the rate of each note and of both sides of each line.
    const QVariant one = QVariant::fromValue(Money::fromInt(1));
    for (auto _ : state) {
        // The rows are put together with the clock stopped, so this floor measures the database
        // writes and not the building of lists. allocateRaw, in contrast, builds its lists inside
        // the measured time.
        state.PauseTiming();
        const qint64 base = 6000000;
        const QVariant now = QDateTime::currentDateTime();
        QList<QVariantList> docs, notes, extras, lines;
        for (int i = 0; i < Payments; ++i) {
            const qint64 n = base + i;
            const QVariant supplier = FirstSupplier + i % Suppliers;
            const QString number = QStringLiteral("OPC-%1").arg(i + 1);
            const QVariant value = QVariant::fromValue(Money::fromInt(30 + i % 70));
            docs.append({n, noteType, benchDay(), number});
            // The 24 values follow the column names given to insertRows below, matched by position
            // alone. Adding or moving a column means changing both places, and an empty QVariant()
            // keeps the place of a column that stays null.
            notes.append({1, n, period, month, 0, QString::number(n), benchDay(), number, benchDay(), noteType, QVariant(), now, 0,
                          QVariant(), QStringLiteral("Plata banca"), QVariant(), one, 1, supplier, QVariant(), QVariant(), n,
                          QVariant(), 1});
            extras.append({1, n, QVariant(), 0});
            // Nineteen values, again in the order of the names below. The first n is the line's
            // own id and the second the note it belongs to; the debit half and the credit half
            // repeat the same supplier, rate and value.
            lines.append({1, n, n, QVariant(), debit, value, QVariant(), one, supplier, value, credit, value, QVariant(), one,
                          supplier, value, QStringLiteral("Plata banca"), QVariant(), QVariant()});
        }
        state.ResumeTiming();
        TransactionScope tran(con);
        con.insertRows(QStringLiteral("_C_Doc"),
                       {QStringLiteral("IdDoc"), QStringLiteral("IdTipDocumentContabil"), QStringLiteral("DocumentDate"),
                        QStringLiteral("DocumentNumber")},
                       docs);
        con.insertRows(QStringLiteral("_C_AccountingNote_All"),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"), QStringLiteral("IdPeriod"),
                        QStringLiteral("IdAccountPeriod"), QStringLiteral("IdAccountSystem"), QStringLiteral("Number"),
                        QStringLiteral("Data"), QStringLiteral("DocumentNumber"), QStringLiteral("DocumentDate"),
                        QStringLiteral("IdTipDocumentContabil"), QStringLiteral("IdPersoana"), QStringLiteral("InternalTime"),
                        QStringLiteral("State"), QStringLiteral("IdExplicatie"), QStringLiteral("Comment"), QStringLiteral("IdValuta"),
                        QStringLiteral("ExchangeRate"), QStringLiteral("IsGenerated"), QStringLiteral("IdPartener"),
                        QStringLiteral("IdBanca"), QStringLiteral("IdJurnal"), QStringLiteral("IdDoc"), QStringLiteral("IdLocatie"),
                        QStringLiteral("List")},
                       notes);
        con.insertRows(QStringLiteral("_C_AccountingNote_Ex"),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"), QStringLiteral("IdModelContare"),
                        QStringLiteral("IsBlocked")},
                       extras);
        con.insertRows(QStringLiteral("_C_AccountingNoteDetail"),
                       {QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("IdAccountingNote"),
                        QStringLiteral("CodTVA"), QStringLiteral("IdDebitAccount"), QStringLiteral("DebitValue"),
                        QStringLiteral("IdValutaDebit"), QStringLiteral("DebitExchangeRate"), QStringLiteral("IdPartenerDebit"),
                        QStringLiteral("RefDebitValue"), QStringLiteral("IdCreditAccount"), QStringLiteral("CreditValue"),
                        QStringLiteral("IdValutaCredit"), QStringLiteral("CreditExchangeRate"), QStringLiteral("IdPartenerCredit"),
                        QStringLiteral("RefCreditValue"), QStringLiteral("Explicatie"), QStringLiteral("IdJurnalDebit"),
                        QStringLiteral("IdJurnalCredit")},
                       lines);
        // :a is the first payment's id and :b the first note's id, so the update can work out each
        // link by itself. The payment seven places after the first gets 6000007, the id its
        // document row was given above. This holds only while the payments' ids have no gaps.
        const Params range = params({{QStringLiteral("a"), savedPayments.front()}, {QStringLiteral("b"), base}});
        con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = IdDocumentFinanciar - :a + :b where IdSpatiu = 1 and ") +
                        paymentRange(),
                    range);
        // The one statement marks the whole range of payments and writes the bench day into three
        // columns through a single parameter.
        con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 1, DataConfirmare = :d, Data = :d, DataContabila = :d "
                                   "where IdSpatiu = 1 and ") +
                        paymentRange(),
                    params({{QStringLiteral("d"), benchDay()}}));
        tran.commit();
        state.PauseTiming();
        // Joins the notes to the payments through the links just written, so it also shows that
        // the sum in the update above led to existing notes.
        if (postedPayments(con) != Payments)
            state.SkipWithError("notes missing");
        unconfirmPayments(con);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Payments);
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    // The order matters. fill brings up the schema, fillBatch adds the suppliers, their accounts
    // and the currency, and fillConfirm builds its payments on those rows.
    fill(*raw);
    fillBatch(*raw);
    fillConfirm(*raw);
    const auto reg = pv::bench::BenchRegistrar(raw, name);
    // No iteration count is set for the two allocation benches, so the library chooses how often
    // they repeat. That is why each pass has to leave the tables as it found them.
    reg("Fifo10k/Allocate", allocateFifo);
    reg("Fifo10k/RawReadAndWrites", allocateRaw);
    // One fixed iteration for this bench and those that follow. Left to itself, the library would
    // repeat a body until it had measured for long enough, with the untimed clean-up added to each
    // round.
    reg("MultiplePayment5k/ChooseConfirmFile", multiplePayment)->Iterations(1);
    reg("MultiplePayment5k/RawDocumentWrites", multiplePaymentRaw)->Iterations(1);
    reg("Confirm10k/ConfirmAndPost", confirmPayments)->Iterations(1);
    reg("Confirm10k/RawNoteWrites", confirmPaymentsRaw)->Iterations(1);
    reg("Confirm10k/ConfirmTicked", confirmTicked)->Iterations(1);
    reg("Confirm10k/RawNoteWritesTogether", confirmTickedRaw)->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterPaymentsClasses(); }, QStringLiteral("pv_bench_payments"), "bench_payments",
        [](const QString& engine, const QString& con) { addTarget(engine, con); },
        [] {
            // The service is registered under the address of targets and goes with a connection
            // that the next line destroys, so it has to be removed first.
            UnregisterCounterService(&targets);
            targets.clear();
        });
}
