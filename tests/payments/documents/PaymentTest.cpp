// Payments and collections worked through their screens: a bank
// collection or payment made on the form, its invoices allocated through
// the "Facturi" dialog's own controls, confirmed with the "Confirmat" box
// and unconfirmed with "Deconfirmare"; what the database then holds (the
// invoices' rests, the allocation rows, the notes, the partner balance)
// is checked against the test's own sums of the raw rows.
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/PickDate.h"
#include "payments/PaymentsClasses.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "ledger/database/DocumentPosting.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int Client = 9401, ClientPoint = 9401, Supplier = 9402, SupplierPoint = 9402;

// The client's invoices, oldest first, and the supplier's.
const QList<PaymentInvoice> ClientInvoices{{9411, "FC-1", 30, 100}, {9412, "FC-2", 20, 50}, {9413, "FC-3", 10, 80}};
const QList<PaymentInvoice> SupplierInvoices{{9421, "FF-1", 30, 120}, {9422, "FF-2", 20, 60}};

class PaymentTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        writePartners(Client, QStringLiteral("Client Plati SRL"), Supplier, QStringLiteral("Furnizor Plati SRL"));
        writeWorkPoint(ClientPoint, Client, QStringLiteral("Sediu client"));
        writeWorkPoint(SupplierPoint, Supplier, QStringLiteral("Sediu furnizor"));
        for (const PaymentInvoice& i : ClientInvoices)
            writeInvoice(i, -1005, Client, ClientPoint, QStringLiteral("_FacturaOut"), 9400);
        for (const PaymentInvoice& i : SupplierInvoices)
            writeInvoice(i, 819, Supplier, SupplierPoint, QStringLiteral("_FacturaIn"), 9400);
    }
    void noteWindow(QDialog* d) override { modals << QString::fromLatin1(d->metaObject()->className()); }

    int currentDocument(TFFDocFinanciar* f) { return boOf(f)->CurrentIdDocument(); }
};

// --------------------------------------------------------------------------
// The dialog's operations, each case on a new bank collection of 100 (or a
// payment) through the dialog's controls; then the document is deleted with
// "Stergere" and every rest is what it was.
TEST_P(PaymentTest, TheAllocationDialogsOperationsAllocateWhatTheirButtonsSay)
{
    programConnection().execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) select 9401, 'EUR' "
                                               "where not exists (select 1 from _Valuta where Nume = 'EUR')"));
    programConnection().execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) select IdValuta, current_date, 5 "
                                               "from _Valuta where Nume = 'EUR' and not exists (select 1 from _CursValutar C "
                                               "where C.IdValuta = _Valuta.IdValuta)"));
    // The day's euro rate as the dictionary gives it.
    const double euro = FBODictionary()->GetExchangeRate(
        scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'EUR'")).toInt(), today(), true);
    const double forInvoices = Money::fromDouble(30 * euro).rounded(4).toDouble();
    ASSERT_GT(forInvoices, 120.01) << "the day's euro rate pays the first invoice whole";
    struct Case {
        const char* name;
        const char* action;
        const char* partner;
        const char* value;
        std::function<void(TFFDocFinanciar*, TFFIntroducere&)> work;
        QMap<int, double> lines;
        double available;
    };
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    const QList<Case> cases{
        {"a typed amount on the invoice found by its number", "acIncasariBanca", "Client Plati", "100",
         [](TFFDocFinanciar*, TFFIntroducere& d) {
             find(d, "FC-2");
             // Enter in the amount box adds it.
             Type(&d, "edValoare", "30");
         },
         {{9412, 30}}, 70},
        {"the current invoice whole, then what is left on the next", "acIncasariBanca", "Client Plati", "100",
         [](TFFDocFinanciar*, TFFIntroducere& d) {
             find(d, "FC-3");
             Click(&d, "btnAdaugaTot");
             find(d, "FC-1");
             Click(&d, "btnAdaugaTot");
         },
         {{9413, 80}, {9411, 20}}, 0},
        {"in list order across an invoice the document already allocates in part", "acIncasariBanca", "Client Plati",
         "150",
         [](TFFDocFinanciar*, TFFIntroducere& d) {
             find(d, "FC-2");
             Type(&d, "edValoare", "10");
             Click(&d, "btnAdaugaPeRand");
         },
         {{9411, 100}, {9412, 10}, {9413, 40}}, 0},
        {"a payment in euro allocated to invoices in lei at the day's rates", "acPlataBanca", "Furnizor Plati", "30",
         [](TFFDocFinanciar* f, TFFIntroducere& d) {
             // The document's currency and the invoices' are chosen on the
             // head before the dialog; here the first invoice is paid whole
             // and the second gets what is left.
             (void)f;
             find(d, "FF-1");
             Click(&d, "btnAdaugaTot");
             Click(&d, "btnAdaugaPeRand");
         },
         {{9421, 120}, {9422, forInvoices - 120}}, 0},
    };
    QMap<QString, TFFDocFinanciar*> forms;
    for (int n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        messages.clear();
        // One window per kind, as the main window keeps it.
        TFFDocFinanciar*& f = forms[QString::fromLatin1(c.action)];
        if (!f)
            f = openForm(c.action);
        ASSERT_NE(f, nullptr);
        newDocument(f, QString::fromLatin1(c.partner), QString::fromLatin1(c.value),
                    QStringLiteral("T-%1").arg(n + 1));
        const bool payment = QLatin1String(c.action) == QLatin1String("acPlataBanca");
        if (payment) {
            ASSERT_TRUE(Pick(f, "lcbValuta", QStringLiteral("EUR")));
            ASSERT_TRUE(Pick(f, "lcbValutaAlocare", QStringLiteral("RON")));
            // 30 euro at the day's rate, in lei for the invoices.
            EXPECT_NEAR(boOf(f)->Master()->fieldByName(QStringLiteral("ValoareValutaFacturi"))->asFloat(), forInvoices, 0.00005);
        }
        inDialog(f, [&](TFFIntroducere& d) { c.work(f, d); });
        const int doc = currentDocument(f);
        ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
        const char* table = payment ? "_DocPlataXFactIn" : "_DocIncasareXFactOut";
        const QMap<int, double> got = allocations(table, doc);
        EXPECT_EQ(got.keys(), c.lines.keys()) << errors.join(QLatin1Char('|')).toStdString();
        for (auto it = c.lines.begin(); it != c.lines.end(); ++it)
            EXPECT_NEAR(got.value(it.key()), it.value(), 0.00005) << it.key();
        EXPECT_NEAR(boOf(f)->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), c.available, 0.00005);
        if (payment)
            expectRestsFollowRawRows(SupplierInvoices, table);
        else
            expectRestsFollowRawRows(ClientInvoices, table);
        // Deleted, it gives every rest back.
        f->UnconfirmAllowed = f->DeleteAllowed = true;
        ASSERT_TRUE(ClickAction(f, "acStergere"));
        EXPECT_EQ(allocations(table, doc).size(), 0);
        for (const PaymentInvoice& i : payment ? SupplierInvoices : ClientInvoices)
            EXPECT_NEAR(invoiceRest(i.id), i.due, 0.00005) << i.number;
    }
}

// The dialog's refusals: a typed amount above the invoice's rest (one equal
// to it passes), a blank amount, nothing left to allocate.
TEST_P(PaymentTest, TheDialogRefusesWhatCannotBeAllocated)
{
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("200"), QStringLiteral("T-R"));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-2");
        Type(&d, "edValoare", "50.01");
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!")))
            << errors.join(QLatin1Char('|')).toStdString();
        Type(&d, "edValoare", " ");
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Completati valoarea alocata!")));
        find(d, "FC-2");
        Type(&d, "edValoare", "50");
    });
    EXPECT_EQ(allocations("_DocIncasareXFactOut", currentDocument(f)), (QMap<int, double>{{9412, 50}}));
    // Everything allocated: the dialog does not open.
    inDialog(f, [&](TFFIntroducere& d) { Click(&d, "btnAdaugaPeRand"); });
    errors.clear();
    bool shown = false;
    ScopedModalHook hook([&](QDialog& d) {
        if (!recordError(d, errors))
            shown = true;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(ClickAction(f, "acAddDetail"));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Valoarea disponibila trebuie sa fie mai mare de 0!")))
        << errors.join(QLatin1Char('|')).toStdString();
}

// Confirming posts the collection (money account against the client) and
// moves the client's balance; unconfirming takes the note and the balance
// move away and leaves the allocations, so the rests stay. Each figure is
// the test's own sum of the raw rows. The unallocated rest is asked about
// once, also when the document is confirmed and allocated in one save.
TEST_P(PaymentTest, ConfirmingAndUnconfirmingKeepRestsNotesAndTheBalanceInStep)
{
    // The company requires the client's account on a bank collection.
    programConnection().execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) "
                                               "select 9401, %1, min(IdBanca), 1, 'RO94CLIENTPLATI' from _Banca")
                                    .arg(Client));
    programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('ContClientObligatoriu', '1')"));
    startProgram();
    QStringList questions;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        questions << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("140"), QStringLiteral("T-C"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-1");
        Click(&d, "btnAdaugaTot");
        find(d, "FC-2");
        Type(&d, "edValoare", "25");
    });
    const int doc = currentDocument(f);
    ASSERT_NE(doc, 0);
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Introduceti contul bancii clientului!")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 0);
    ASSERT_TRUE(Pick(f, "lcbContPartener", QStringLiteral("")));
    questions.clear();
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << questions.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(questions.filter(QStringLiteral("mai are rest nealocat")).size(), 1) << questions.join(QLatin1Char('|')).toStdString();

    auto invoicesDue = [&] {
        return number(QStringLiteral("select coalesce(sum(F.ValDePlata), 0) from _Factura F inner join _Document D on "
                                     "D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = %1 "
                                     "and D.IsConfirmat = 1 and D.IsAnulat = 0")
                          .arg(Client))
            ;
    };
    auto confirmedCollections = [&] {
        return number(QStringLiteral("select coalesce(sum(ValDocument), 0) from _DocumentFinanciar where IdPartener = %1 "
                                     "and Sens = 'I' and IsConfirmat = 1 and IsAnulat = 0")
                          .arg(Client))
            ;
    };
    auto balance = [&] {
        return number(QStringLiteral("select Sold from _SoldPartener where IdPartener = %1 and Tip = 'C'").arg(Client));
    };
    auto notedCredit = [&] {
        // What the document's notes credit to the client's account.
        return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                     "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                     "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                     "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                     "where X.IdDocumentFinanciar = %1 and C.Symbol like '411%'")
                          .arg(doc))
            ;
    };
    EXPECT_NEAR(confirmedCollections(), 140, 0.00005);
    EXPECT_NEAR(balance(), invoicesDue() - confirmedCollections(), 0.00005);
    EXPECT_NEAR(notedCredit(), 140, 0.00005);
    expectRestsFollowRawRows(ClientInvoices, "_DocIncasareXFactOut");

    f->UnconfirmAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0);
    EXPECT_NEAR(notedCredit(), 0, 0.00005);
    EXPECT_NEAR(balance(), invoicesDue() - confirmedCollections(), 0.00005);
    EXPECT_NEAR(balance(), invoicesDue(), 0.00005);
    EXPECT_EQ(allocations("_DocIncasareXFactOut", doc), (QMap<int, double>{{9411, 100}, {9412, 25}}));
    expectRestsFollowRawRows(ClientInvoices, "_DocIncasareXFactOut");
    EXPECT_NEAR(invoiceRest(9411), 0, 0.00005);
    EXPECT_NEAR(invoiceRest(9412), 25, 0.00005);

    // Cancelled by its box, the document gives its invoices their rests
    // back in the same save, though its lines stand.
    ASSERT_TRUE(Click(f, "chkAnulat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(invoiceRest(9411), 100, 0.00005);
    EXPECT_NEAR(invoiceRest(9412), 50, 0.00005);
    expectRestsFollowRawRows(ClientInvoices, "_DocIncasareXFactOut");
}

// A promissory note: once confirmed it offers its deposit at the bank only;
// a calendar closed without a date deposits nothing; deposited on the day
// chosen, it offers its collection only, and collected, neither.
TEST_P(PaymentTest, APromissoryNoteIsDepositedThenCollectedOnTheDaysChosen)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("50"), QStringLiteral("BO-1"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    ASSERT_TRUE(Pick(f, "lcbTipDocBanca", QStringLiteral("Bilet la ordin")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-2");
        Click(&d, "btnAdaugaTot");
    });
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = currentDocument(f);
    ASSERT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    auto offered = [&] {
        f->ActionList1Update();
        return QStringLiteral("%1%2").arg(f->acDepunereBanca()->isVisible() ? "D" : "-", f->acIncasaraBO()->isVisible() ? "I" : "-");
    };
    auto actions = [&] {
        return rows(QStringLiteral("select IdActiuneDocument, DataActiune from _DocumentXActiune where TipDoc = 'DF' "
                                   "and IdDocPrimar = %1 order by IdDocumentActiune")
                        .arg(doc));
    };
    EXPECT_EQ(offered(), QStringLiteral("D-"));
    const QString confirmedAt =
        scalar(QStringLiteral("select DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toString();
    const QDate deposit = today().date().addDays(2), collection = today().date().addDays(5);
    auto pickOn = [&](const QDate& day) {
        return [day](QDialog& d) {
            auto* picker = qobject_cast<TFFPickDate*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            if (!day.isValid()) { // closed with Escape
                QTest::keyClick(picker, Qt::Key_Escape);
                return picker->result();
            }
            ChooseDay(*picker, day);
            return picker->result();
        };
    };
    {
        ScopedModalHook closed(pickOn(QDate()));
        ASSERT_TRUE(ClickAction(f, "acDepunereBanca"));
    }
    EXPECT_TRUE(actions().isEmpty()) << "nothing deposited without a date";
    {
        ScopedModalHook chosen(pickOn(deposit));
        ASSERT_TRUE(ClickAction(f, "acDepunereBanca"));
    }
    ASSERT_EQ(actions().size(), 1) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(actions().first().startsWith(QStringLiteral("-4|") + deposit.toString(Qt::ISODate))) << actions().first().toStdString();
    EXPECT_EQ(offered(), QStringLiteral("-I"));
    {
        ScopedModalHook chosen(pickOn(collection));
        ASSERT_TRUE(ClickAction(f, "acIncasaraBO"));
    }
    ASSERT_EQ(actions().size(), 2);
    EXPECT_TRUE(actions().last().startsWith(QStringLiteral("-3|") + collection.toString(Qt::ISODate))) << actions().last().toStdString();
    EXPECT_EQ(offered(), QStringLiteral("--"));
    // Saved twice more, the document keeps the moment it was confirmed.
    EXPECT_EQ(scalar(QStringLiteral("select DataConfirmare from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toString(),
              confirmedAt);
}

// The "Avans" box edits the flag the posting reads: ticked in the save that
// confirms and allocates the collection, the note is the one the template
// gives an allocated advance (@Flag 111), not an allocated collection (101).
TEST_P(PaymentTest, TheAdvanceBoxReachesThePostingOfTheSaveThatTicksIt)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from _C_MachetaContareXTipTran where IdTipTran = %1").arg(payments::TipIncasareBanca));
    const QString bank = ledger::DemoPostableAccount(con, QStringLiteral("5121"));
    const QString client = ledger::DemoPostableAccount(con, QStringLiteral("411"));
    ledger::WriteDemoTemplate(con, payments::TipIncasareBanca, QStringLiteral("Incasare avans test"), ledger::DemoInvoiceNoteType(con),
                              {{QStringLiteral("Flag = 111"), bank, client, QStringLiteral("ValDocument"), QStringLiteral("'Avans'")},
                               {QStringLiteral("Flag <> 111"), bank, client, QStringLiteral("1"), QStringLiteral("'Incasare'")}},
                              QStringLiteral("_vw_C_Contare_DF_PlataIncasare"));
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("100"), QStringLiteral("AV-1"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-1");
        Click(&d, "btnAdaugaTot");
    });
    const int doc = currentDocument(f);
    ASSERT_TRUE(Click(f, "chkAvans"));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                      "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                      "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                      "where X.IdDocumentFinanciar = %1")
                           .arg(doc)),
                100, 0.00005);
}

// A bank payment from a euro account to invoices in lei: each line needs its
// euro equivalent; with nothing left for the invoices but euro left in the
// account, the confirmation is refused.
TEST_P(PaymentTest, APaymentFromAForeignAccountMustLeaveNothingInEitherCurrency)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) select 9401, 'EUR' "
                               "where not exists (select 1 from _Valuta where Nume = 'EUR')"));
    con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) select IdValuta, current_date, 5 from _Valuta "
                               "where Nume = 'EUR' and not exists (select 1 from _CursValutar C where C.IdValuta = _Valuta.IdValuta)"));
    con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) select 9402, "
                               "cast(trim(I.Valoare) as integer), (select min(IdBanca) from _Banca), V.IdValuta, 'RO94EURPROPRIU' "
                               "from _Initializari I, _Valuta V where I.Nume = 'HostIdFirma' and V.Nume = 'EUR'"));
    startProgram();
    const double euro = FBODictionary()->GetExchangeRate(
        scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'EUR'")).toInt(), today(), true);
    const Money forInvoices = Money::fromDouble(30 * euro).rounded(4);
    ASSERT_GT(forInvoices.toDouble(), 120.01);
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acPlataBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Furnizor Plati"), QStringLiteral("30"), QStringLiteral("OP-EUR"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO94EUR")));
    ASSERT_TRUE(Pick(f, "lcbValutaAlocare", QStringLiteral("RON")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FF-1");
        Click(&d, "btnAdaugaTot");
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Alegeti echivalentul in valuta contului!")));
        QTest::keyClicks(d.edEchivalent(), QStringLiteral("24"));
        Click(&d, "btnAdaugaTot");
        find(d, "FF-2");
        QTest::keyClicks(d.edEchivalent(), QStringLiteral("5"));
        Type(&d, "edValoare", (forInvoices - Money::fromInt(120)).toString(4));
    });
    const int doc = currentDocument(f);
    ASSERT_EQ(allocations("_DocPlataXFactIn", doc).size(), 2) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(boOf(f)->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), 0, 0.00005);
    // The screen shows the rest of each currency by its name: nothing for
    // the invoices in lei, 30 - 24 - 5 = 1.00 euro in the account, and the
    // list read again gives the account's rest as the lines left it.
    const auto shownRest = [&](const char* editor, const QString& caption) {
        f->ActionList1Update();
        auto* box = Control<QLineEdit>(f, editor);
        if (!box)
            return QString();
        bool labelled = false;
        for (QLabel* label : f->findChildren<QLabel*>())
            labelled = labelled || (label->buddy() == box && label->text() == caption);
        EXPECT_TRUE(labelled) << editor << " is not labelled " << caption.toStdString();
        EXPECT_TRUE(box->isReadOnly()) << editor;
        return box->text();
    };
    EXPECT_NEAR(shownRest("edValDisponibilaCont", QStringLiteral("Valoare disponibila [EUR]")).toDouble(), 1, 0.00005);
    EXPECT_NEAR(shownRest("edValDisponibila", QStringLiteral("Val disponibila [RON]")).toDouble(), 0, 0.00005);
    // Opened by its key (the document map's road), the document read from
    // the database shows the same rest.
    {
        QString shown;
        const ModalRunner previous = SetModalRunner([&](QDialog* d) {
            if (auto* other = qobject_cast<TFFDocFinanciar*>(d)) {
                other->show();
                other->ActionList1Update();
                if (auto* box = Control<QLineEdit>(other, "edValDisponibilaCont"))
                    shown = box->text();
            }
            return int(QDialog::Rejected);
        });
        const auto restore = qScopeGuard([&] { SetModalRunner(previous); });
        mainForm().OpenModalByClass(QStringLiteral("TFFDocFinPlataBanca"), &mainForm(), 1, doc);
        EXPECT_NEAR(shown.toDouble(), 1, 0.00005) << shown.toStdString();
    }
    errors.clear();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(
        QStringLiteral("Daca valoarea disponibila in valuta facturii este 0 atunci si valoarea disponibila in valuta contului "
                       "trebuie sa fie 0!")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 0);
}

// A euro invoice of 100 EUR (booked at 4.9500) paid from the lei account
// with 500 lei at the day's 5.0000: the payment gives the invoice 100 EUR
// and is settled in euro, the supplier owes EUR 0.00 and his two lei
// invoices' RON 180.00 (120 + 60), and the payment's note books the invoice
// at its own 495.00 lei and the 5.00 lei of exchange difference to 665.
TEST_P(PaymentTest, AEuroInvoicePaidInLeiIsSettledInEuroWithItsExchangeDifference)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from _CursValutar where IdValuta = (select IdValuta from _Valuta where Nume = 'EUR') "
                               "and Data >= current_date"));
    con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) select IdValuta, current_date, 5 from _Valuta "
                               "where Nume = 'EUR'"));
    writeInvoice({.id = 9431, .number = QStringLiteral("FF-E1"), .day = today().addDays(-10), .due = 100, .type = 819,
                  .partner = Supplier, .ownTable = QStringLiteral("_FacturaIn"), .docXDoc = 9431 + 9400,
                  .point = SupplierPoint});
    con.execute(QStringLiteral("update _Document set IdValuta = (select IdValuta from _Valuta where Nume = 'EUR'), "
                               "Curs = 4.95 where IdSpatiu = 1 and IdDocument = 9431"));
    startProgram();
    ASSERT_NEAR(FBODictionary()->GetExchangeRate(scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'EUR'")).toInt(),
                                                 today(), true),
                5, 0.00005);
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acPlataBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Furnizor Plati"), QStringLiteral("500"), QStringLiteral("OP-E1"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO49RNCB")));
    ASSERT_TRUE(Pick(f, "lcbValutaAlocare", QStringLiteral("EUR")));
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FF-E1");
        QTest::keyClicks(d.edEchivalent(), QStringLiteral("500"));
        Click(&d, "btnAdaugaTot");
    });
    const int doc = currentDocument(f);
    ASSERT_EQ(allocations("_DocPlataXFactIn", doc), (QMap<int, double>{{9431, 100}})) << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    QStringList owed;
    for (const auto& r : con.select(QStringLiteral("select V.Nume, S.Sold from _SoldPartener S inner join _Valuta V on "
                                                   "V.IdValuta = S.IdValuta where S.IdPartener = %1 and S.Tip = 'F' order by V.Nume")
                                        .arg(Supplier))
                             .rows)
        owed << QStringLiteral("%1 %2").arg(r[0].toString(), QString::number(num(r[1]), 'f', 2));
    EXPECT_EQ(owed.join(QLatin1Char('|')).toStdString(), "EUR 0.00|RON 180.00");
    const db::ResultSet lines = con.select(
        QStringLiteral("select DA.Symbol, CA.Symbol, L.DebitValue from _C_AccountingNoteDetail L "
                       "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote "
                       "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                       "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount "
                       "inner join _C_Account CA on CA.IdAccount = L.IdCreditAccount where X.IdDocumentFinanciar = %1")
            .arg(doc));
    QStringList posted;
    for (const auto& r : lines.rows)
        posted << QStringLiteral("%1=%2 %3").arg(r[0].toString().left(3), r[1].toString().left(4), QString::number(num(r[2]), 'f', 2));
    posted.sort();
    EXPECT_EQ(posted.join(QLatin1Char('|')).toStdString(), "401=5121 495.00|665=5121 5.00");
}

// What a payment leaves in its account counts its own lines and those of
// its confirmed closing documents, not those of a closing still open: a
// payment of 100 with 30 on FF-1, closed for 20 more on FF-2 (confirmed)
// and for 10 (not confirmed), leaves 50, in the screen's list and in the
// document opened by its key.
TEST_P(PaymentTest, APaymentsRestCountsItsConfirmedClosingsLinesOnly)
{
    auto& con = programConnection();
    const auto document = [&](int id, int type, const char* number, int value, int confirmed, const QVariant& ref) {
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, Curs, "
                                   "SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdDocumentFinanciarRef) "
                                   "values (1, :f, 0, :n, :d, :d, :v, 0, :d, 1, :t, 0, 1, 1, :c, 'O', 1, :p, 0, :r)"),
                    db::params({{QStringLiteral("f"), id}, {QStringLiteral("n"), QString::fromLatin1(number)},
                                {QStringLiteral("d"), today()}, {QStringLiteral("v"), value},
                                {QStringLiteral("t"), type}, {QStringLiteral("c"), confirmed}, {QStringLiteral("p"), Supplier},
                                {QStringLiteral("r"), ref}}));
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, :f, 1602)"),
                    db::params({{QStringLiteral("f"), id}}));
    };
    const auto line = [&](int doc, int invoice, int value) {
        con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) values (1, :f, :d, :v)"),
                    db::params({{QStringLiteral("f"), doc}, {QStringLiteral("d"), invoice}, {QStringLiteral("v"), value}}));
    };
    document(9431, payments::TipPlataBanca, "OP-REST", 100, 0, QVariant());
    line(9431, SupplierInvoices[0].id, 30);
    document(9432, payments::TipPlataInchidereBO, "IP-1", 20, 1, 9431);
    line(9432, SupplierInvoices[1].id, 20);
    document(9433, payments::TipPlataInchidereBO, "IP-2", 10, 0, 9431);
    line(9433, SupplierInvoices[1].id, 10);
    startProgram();

    auto* f = openForm("acPlataBanca");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(ClickAction(f, "acReciteste"));
    ds::DataSet* list = boOf(f)->Master();
    ASSERT_TRUE(list->locate(QStringLiteral("IdDocumentFinanciar"), 9431));
    EXPECT_NEAR(list->fieldByName(QStringLiteral("ValDisponibilaCont"))->asFloat(), 50, 0.00005);

    double opened = -1;
    const ModalRunner previous = SetModalRunner([&](QDialog* d) {
        if (auto* other = qobject_cast<TFFDocFinanciar*>(d))
            opened = boOf(other)->Master()->fieldByName(QStringLiteral("ValDisponibilaCont"))->asFloat();
        return int(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([&] { SetModalRunner(previous); });
    // Opened by its key as the document map opens a document (that window's road).
    mainForm().OpenModalByClass(QStringLiteral("TFFDocFinPlataBanca"), &mainForm(), 1, 9431);
    EXPECT_NEAR(opened, 50, 0.00005);
}

// Two sessions allocate the same rest: the other one takes the whole rest
// of an invoice and commits while this screen's allocation waits for it;
// this one is refused with the database's message, its line taken back,
// and the invoice is allocated once.
TEST_P(PaymentTest, TwoSessionsAllocatingOneRestLetOneWin)
{
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("100"), QStringLiteral("T-S"));
    QString otherError, mineError;
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-2");
        std::tie(otherError, mineError) = race(
            [](db::Connection& con) {
                // Another session's collection of the whole rest of FC-2.
                con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                                           "ValDocument, IdTipDocument, Sens, IsConfirmat, IsAlocat, IdPartener) values "
                                           "(1, 9499, 0, 'ALT', current_date, 50, -250, 'I', 0, 0, %1)")
                                .arg(Client));
                con.execute(QStringLiteral("update _Factura set RestDePlata = RestDePlata where IdSpatiu = 1 and IdDocument = 9412"));
                con.execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                           "values (1, 9499, 9412, 50)"));
                db::Params p;
                p.set(QStringLiteral("@IdSpatiu"), 1);
                p.set(QStringLiteral("@IdDocumentFinanciar"), 9499);
                con.callProcedure(QStringLiteral("_VerificaAlocareFacturi"), p);
            },
            [&] { Click(&d, "btnAdaugaTot"); });
    });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("a fost alocat intre timp de alt document")))
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocIncasareXFactOut where IdDocument = 9412")), 50);
    EXPECT_EQ(boOf(f)->Detail()->recordCount(), 0);
    expectRestsFollowRawRows(ClientInvoices, "_DocIncasareXFactOut");
}

// After each allocation the dialog's two lists (the document's lines, the
// open invoices with their rests) hold what reading them again gives: lines
// in their read order whatever order they were made in, the rests of
// invoices another session allocated meanwhile as the database has them,
// an invoice allocated whole gone, an emptied list.
TEST_P(PaymentTest, TheDialogsListsAfterEachAllocationAreWhatReadingThemAgainGives)
{
    // Due dates out of the invoices' order: FC-2 first, then FC-3, FC-1.
    programConnection().execute(QStringLiteral("update _FacturaOut set TermenPlata = 25 where IdDocument = 9411"));
    programConnection().execute(QStringLiteral("update _FacturaOut set TermenPlata = 0 where IdDocument in (9412, 9413)"));
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    const auto rowsOf = [](ds::DataSet* set) {
        QStringList rows;
        ds::DataSet copy;
        copy.cloneCursor(*set, true);
        for (copy.first(); !copy.eof(); copy.next()) {
            QStringList values;
            for (const ds::Field* field : copy.fields())
                values << field->fieldName() + QLatin1Char('=') + (field->isNull() ? QStringLiteral("null") : field->asString());
            rows << values.join(QLatin1Char(','));
        }
        return rows;
    };
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    // Each step on the dialog, then both lists compared with a new read.
    const auto step = [&](TFFIntroducere& d, const char* name, const std::function<void()>& work, int linesAfter,
                          int openAfter) {
        SCOPED_TRACE(name);
        work();
        ds::DataSet* lines = boOf(f)->Detail();
        ds::DataSet* open = d.gridFacturi()->dataSet();
        const QStringList keptLines = rowsOf(lines);
        const QStringList keptOpen = rowsOf(open);
        const int at = open->recNo();
        EXPECT_EQ(keptLines.size(), linesAfter) << errorText();
        EXPECT_EQ(keptOpen.size(), openAfter) << errorText();
        Click(&d, "btnFiltreaza");
        EXPECT_EQ(keptOpen, rowsOf(open));
        EXPECT_EQ(at, open->recNo());
        lines->close();
        lines->open();
        EXPECT_EQ(keptLines, rowsOf(lines));
    };
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("150"), QStringLiteral("T-L1"));
    inDialog(f, [&](TFFIntroducere& d) {
        step(d, "a typed amount", [&] {
            find(d, "FC-3");
            Type(&d, "edValoare", "10");
        }, 1, 3);
        // Another document takes 5 of FC-1 after the list was read.
        programConnection().execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, "
                                                   "Data, ValDocument, IdTipDocument, Sens, IsConfirmat, IsAlocat, IdPartener) "
                                                   "values (1, 9498, 0, 'ALT', current_date, 5, -250, 'I', 0, 0, %1)")
                                        .arg(Client));
        programConnection().execute(QStringLiteral("insert into _DocIncasareXFactOut (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) "
                                                   "values (1, 9498, 9411, 5)"));
        // In list order: FC-2 whole, FC-3 passed over, 90 of FC-1.
        step(d, "in list order", [&] { Click(&d, "btnAdaugaPeRand"); }, 3, 2);
    });
    EXPECT_EQ(allocations("_DocIncasareXFactOut", currentDocument(f)), (QMap<int, double>{{9411, 90}, {9412, 50}, {9413, 10}}));
    EXPECT_NEAR(invoiceRest(9411), 100 - 5 - 90, 0.00005);
    // A second collection empties the list: FC-1 whole, then the rest of FC-3.
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("1000"), QStringLiteral("T-L2"));
    inDialog(f, [&](TFFIntroducere& d) {
        step(d, "the current invoice whole", [&] {
            find(d, "FC-1");
            Click(&d, "btnAdaugaTot");
        }, 1, 1);
        step(d, "in list order to the end", [&] { Click(&d, "btnAdaugaPeRand"); }, 2, 0);
    });
    EXPECT_EQ(allocations("_DocIncasareXFactOut", currentDocument(f)), (QMap<int, double>{{9411, 5}, {9413, 70}}));
    expectRestsFollowRawRows(ClientInvoices, "_DocIncasareXFactOut");
}

// A screen that makes a document through a collection's form: the
// context's account, date and partner are the new document's, the form
// opened from its action is modal, and what it saved is read back; the
// context's end clears the request.
TEST_P(PaymentTest, ADocumentMadeFromAnotherScreenTakesTheContextsValues)
{
    ScopedMessageHook answers([](const MessageRequest&) { return MessageButton::Yes; });
    const int account = scalar(QStringLiteral("select min(IdContBanca) from _ContBanca where IdFirma = 1")).toInt();
    ASSERT_NE(account, 0);
    startProgram();
    mainForm().show();
    int saved = 0;
    {
        payments::NewDocumentContext ctx;
        ctx.values.bankAccount = account;
        ctx.values.date = today().date().addDays(-3);
        ctx.values.allocationPartner = Client;
        bool opened = false;
        ModalRunner previous = SetModalRunner([&](QDialog* d) {
            auto* f = qobject_cast<TFFDocFinanciar*>(d);
            if (!f)
                return int(QDialog::Rejected);
            opened = true;
            f->show();
            ds::DataSet* m = f->BOFinanciar()->Master();
            EXPECT_EQ(m->fieldByName(QStringLiteral("IdContBancaProprie"))->asInteger(), account);
            EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->asDateTime().date(), today().date().addDays(-3));
            EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), Client);
            Type(f, "edValDocument", QStringLiteral("10"));
            Type(f, "edNumarDocument", QStringLiteral("CTX-1"));
            EXPECT_TRUE(ClickAction(f, "acSalveaza"));
            return int(QDialog::Accepted);
        });
        mainForm().CatalogueAction(QStringLiteral("acIncasariBanca"))->trigger();
        SetModalRunner(std::move(previous));
        EXPECT_TRUE(opened);
        saved = ctx.LastSavedDocument();
    }
    EXPECT_FALSE(payments::NewDocumentContext::OpenAsNew());
    ASSERT_NE(saved, 0);
    EXPECT_EQ(scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(saved)).toString(),
              QStringLiteral("CTX-1"));
}

// A document confirmed on the screen and left for another one from the list:
// the other one, not confirmed, still takes its changes (the state as
// loaded follows the document entered, not the last save).
TEST_P(PaymentTest, AfterConfirmingOneDocumentTheNextOneFromTheListIsEditable)
{
    programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('ContClientObligatoriu', '0')"));
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("20"), QStringLiteral("T-OPEN"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int open = currentDocument(f);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("10"), QStringLiteral("T-CONF"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int confirmed = currentDocument(f);
    ASSERT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(confirmed)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    // Back to the list, onto the open document, into it.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocumentFinanciar", open));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    errors.clear();
    ASSERT_TRUE(Type(f, "edValDocument", "25"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(number(QStringLiteral("select ValDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(open)), 25, 0.00005);
}

// A bank payment's head check runs on "Salveaza": with its bank document
// type cleared in the box the save is refused with the head's message and
// nothing is written; with the type picked again it saves.
TEST_P(PaymentTest, ABankPaymentWithoutItsBankDocumentTypeIsRefusedOnSave)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acPlataBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Furnizor Plati"), QStringLiteral("40"), QStringLiteral("T-NOTYPE"));
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    auto* type = Control<wdg::DBLookupCombo>(f, "lcbTipDocBanca");
    ASSERT_NE(type, nullptr);
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Delete);
    ASSERT_TRUE(boOf(f)->Master()->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull());
    errors.clear();
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Introduceti tipul documentului banca")))
        << errors.join(QLatin1Char('|')).toStdString();
    const QString saved = QStringLiteral("select count(*) from _DocumentFinanciar where Numar = 'T-NOTYPE'");
    EXPECT_EQ(number(saved), 0);
    ASSERT_TRUE(Pick(f, "lcbTipDocBanca", QStringLiteral("Ordin")));
    errors.clear();
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(number(saved), 1) << errors.join(QLatin1Char('|')).toStdString();
}

// A bank collection whose own account is chosen only after its invoice was
// allocated (the order the screen's fields invite): the account, of the
// document's own currency, is taken without a word about the currency, and
// the collection is confirmed on "Salveaza", the invoice settled.
TEST_P(PaymentTest, TheOwnAccountIsTakenAfterTheInvoicesAreAllocated)
{
    startProgram();
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm("acIncasariBanca");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Plati"), QStringLiteral("100"), QStringLiteral("T-ACC"));
    ds::Field* own = boOf(f)->Master()->fieldByName(QStringLiteral("IdContBancaProprie"));
    if (!own->isNull()) {
        auto* box = Control<wdg::DBLookupCombo>(f, "lcbContPropriu");
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Delete);
    }
    ASSERT_TRUE(own->isNull());
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "FC-1");
        Click(&d, "btnAdaugaTot");
    });
    const int doc = currentDocument(f);
    ASSERT_NE(doc, 0) << errorText();
    errors.clear();
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    EXPECT_FALSE(own->isNull());
    EXPECT_TRUE(errors.isEmpty()) << errorText();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << errorText();
    EXPECT_NEAR(invoiceRest(9411), 0, 0.00005);
}

// The demo company's payment settles a supplier invoice whole and its
// collection half a client invoice, each posted, and the rests follow the
// raw rows (the demo's multiple payment makes a bank payment of its own,
// checked with the multiple payments).
TEST_P(PaymentTest, TheDemoSettlesInvoicesWholeAndInPart)
{
    for (const auto& [type, table] : {std::pair{payments::TipPlataBanca, "_DocPlataXFactIn"},
                                      std::pair{payments::TipIncasareBanca, "_DocIncasareXFactOut"}}) {
        const QStringList docs = rows(QStringLiteral("select F.IdDocumentFinanciar, A.IdDocument, cast(A.Valoare as double precision), "
                                                     "cast(FA.ValDePlata as double precision), cast(FA.RestDePlata as double precision) "
                                                     "from _DocumentFinanciar F inner join %1 A on A.IdDocumentFinanciar = "
                                                     "F.IdDocumentFinanciar inner join _Factura FA on FA.IdDocument = A.IdDocument "
                                                     "where F.IdTipDocument = %2 and F.IsConfirmat = 1 "
                                                     "and F.Numar in ('OP1', 'IB1')")
                                          .arg(QLatin1String(table))
                                          .arg(type));
        ASSERT_EQ(docs.size(), 1) << table;
        const QStringList v = docs.first().split(QLatin1Char('|'));
        const double allocated = v[2].toDouble(), due = v[3].toDouble(), rest = v[4].toDouble();
        if (type == payments::TipPlataBanca)
            EXPECT_NEAR(rest, 0, 0.005);
        else
            EXPECT_GT(rest, 0.005);
        EXPECT_LE(rest, due - allocated + 0.00005);
        EXPECT_GT(scalar(QStringLiteral("select count(*) from _C_AccountingNote_All N inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                        "where X.IdDocumentFinanciar = %1")
                             .arg(v[0]))
                      .toInt(),
                  0)
            << "posted";
    }
}

// The demo company's direct payment and collection of articles are
// confirmed and posted: their notes carry what their lines paid, VAT
// included.
TEST_P(PaymentTest, TheDemoPaysAndCollectsArticlesDirectly)
{
    for (const auto& [type, number] : {std::pair{payments::TipPlataCommonArticole, "PD1"}, std::pair{payments::TipIncasareCommonArticole, "ID1"}}) {
        const QVariant doc = scalar(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where IdTipDocument = %1 and Numar = '%2' "
                                                   "and IsConfirmat = 1")
                                        .arg(type)
                                        .arg(QLatin1String(number)));
        ASSERT_FALSE(doc.isNull()) << number;
        const double paid = scalar(QStringLiteral("select cast(sum(ValPlata) as double precision) from _ElemDocumentFinanciar "
                                                  "where IdDocumentFinanciar = %1")
                                       .arg(doc.toInt()))
                                .toDouble();
        const double noted = scalar(QStringLiteral("select cast(sum(L.DebitValue) as double precision) from _C_AccountingNoteDetail L "
                                                   "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and N.IdAccountingNote = "
                                                   "L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc where "
                                                   "X.IdDocumentFinanciar = %1")
                                        .arg(doc.toInt()))
                                 .toDouble();
        EXPECT_GT(paid, 0) << number;
        EXPECT_NEAR(noted, paid, 0.00005) << number;
    }
}

PV_INSTANTIATE_DB_TEST(PaymentTest);

} // namespace
