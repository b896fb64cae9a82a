// The maintenance screens of confirmed payments and collections, through
// their controls: a collection reversed on an accounting date typed on the
// screen, a payment cancelled, a collection deallocated and then
// unconfirmed. Afterwards the invoices' rests, the notes and the partner
// balances are checked against the test's own sums of the raw rows.
#include <QAction>
#include <QDateEdit>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/settlement/BODocFinIntretinere.h"
#include "payments/settlement/FDocFinIntretinere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "shell/MainForm.h"
#include "tests/payments/settlement/SettlementFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class MaintenanceTest : public SettlementFixture {
protected:
    // The screen on a full-size window: its tool bar shows the reversal's
    // date box, not behind the bar's overflow arrow.
    TFFDocFinIntretinere* openMaintenance(const char* action)
    {
        mainForm().resize(1920, 1080);
        auto* f = openForm<TFFDocFinIntretinere>(action);
        if (f)
            f->showMaximized();
        return f;
    }
    // The list row of the document clicked; false when it is not listed.
    static bool select(TFFDocFinIntretinere* f, int document)
    {
        const bool found = ClickRow(f->DBGrid1(), "IdDocumentFinanciar", document);
        f->ActionList1Update(); // the states the window's idle update gives
        return found;
    }
    int flag(int document, const char* name)
    {
        return scalar(QStringLiteral("select %1 from _DocumentFinanciar where IdDocumentFinanciar = %2").arg(QLatin1String(name)).arg(document))
            .toInt();
    }
    void expectInvoicesOwedWhole(const QList<SettlementInvoice>& invoices)
    {
        for (const SettlementInvoice& i : invoices)
            EXPECT_NEAR(invoiceRest(i.id), i.due, 0.00005)
                << i.number;
    }
};

TEST_P(MaintenanceTest, AReversedCollectionAndACancelledPaymentOweTheirInvoicesAgain)
{
    QStringList questions;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        questions << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    const int collection = confirmedBankDocument("acIncasariBanca", QStringLiteral("Client Decontari"), QStringLiteral("140"),
                                                 QStringLiteral("SI-1"), {{"SC-1", QString()}, {"SC-2", QStringLiteral("25")}});
    const int payment = confirmedBankDocument("acPlataBanca", QStringLiteral("Furnizor Decontari"), QStringLiteral("120"),
                                              QStringLiteral("SP-1"), {{"SF-1", QString()}});
    ASSERT_NE(collection, 0);
    ASSERT_NE(payment, 0);
    ASSERT_NEAR(notedOn(collection, "411", false), 140, 0.00005);
    ASSERT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9511")), 0, 0.00005);

    // The reversal: its accounting date neither after today nor before the
    // document's.
    auto* f = openMaintenance("acStornareDocIncasare");
    ASSERT_NE(f, nullptr) << errors.join(QLatin1Char('|')).toStdString() << modals.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(f->BOIntretinere()->Master()->isActive()) << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(select(f, collection));
    ASSERT_TRUE(f->acStornare()->isEnabled());
    const QDate day = today().date();
    struct Attempt {
        QDate date;
        const char* refusal;
    };
    for (const Attempt& a : {Attempt{day.addDays(1), "Data contabila al stornarii trebuie sa fie mai mica decat ziua curenta!"},
                             Attempt{day.addDays(-1), "Data contabila al stornarii trebuie sa fie mai mare decat data documentului "
                                                      "stornat!"}}) {
        errors.clear();
        ASSERT_TRUE(PickInCalendar(f->DBEdit6(), a.date));
        ASSERT_TRUE(ClickAction(f, "acStornare"));
        EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QLatin1String(a.refusal))) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(flag(collection, "IsStornat"), 0);
    }
    errors.clear();
    ASSERT_TRUE(select(f, collection));
    ASSERT_TRUE(PickInCalendar(f->DBEdit6(), day));
    ASSERT_TRUE(ClickAction(f, "acStornare"));
    ASSERT_EQ(flag(collection, "IsStornat"), 1) << errors.join(QLatin1Char('|')).toStdString();
    const int reversal = scalar(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where IdDocStornat = %1").arg(collection))
                             .toInt();
    ASSERT_NE(reversal, 0);
    EXPECT_NEAR(number(QStringLiteral("select ValDocument from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(reversal)), -140,
                0.00005);
    EXPECT_EQ(scalar(QStringLiteral("select DataContabila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(reversal))
                  .toDateTime()
                  .date(),
              day);
    expectRestsFollowRawRows(ClientInvoices(), "_DocIncasareXFactOut");
    expectInvoicesOwedWhole(ClientInvoices());
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230, 0.00005);
    // The reversal's note takes back what the collection's put on 411.
    EXPECT_NEAR(notedOn(reversal, "411", false), -140, 0.00005);
    EXPECT_NEAR(notedOn(collection, "411", false) + notedOn(reversal, "411", false), 0, 0.00005);
    // Neither the reversed document nor its reversal is reversed again.
    for (int document : {collection, reversal}) {
        ASSERT_TRUE(select(f, document)) << document;
        EXPECT_FALSE(f->acStornare()->isEnabled()) << document;
    }

    // The cancellation of the payment: still listed, with its date, and
    // not cancelled twice.
    auto* c = openMaintenance("acAnulareDocPlata");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(select(c, payment));
    ASSERT_TRUE(c->acAnulareDocument()->isEnabled());
    questions.clear();
    ASSERT_TRUE(ClickAction(c, "acAnulareDocument"));
    EXPECT_EQ(questions.filter(QStringLiteral("anulati")), QStringList{QStringLiteral("Sigur doriti sa anulati documentul?")});
    ASSERT_EQ(flag(payment, "IsAnulat"), 1) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(flag(payment, "IsConfirmat"), 1);
    expectRestsFollowRawRows(SupplierInvoices(), "_DocPlataXFactIn");
    expectInvoicesOwedWhole(SupplierInvoices());
    EXPECT_NEAR(partnerBalance(Supplier, "F"), rawBalance(Supplier, 'O'), 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), 180, 0.00005);
    EXPECT_NEAR(notedOn(payment, "401", true), 0, 0.00005);
    ASSERT_TRUE(select(c, payment));
    EXPECT_FALSE(c->BOIntretinere()->Master()->fieldByName(QStringLiteral("DataAnulare"))->isNull());
    EXPECT_FALSE(c->acAnulareDocument()->isEnabled());
}

// "Dealocare" drops the allocations of a confirmed collection, which stays
// confirmed and posted; "Deconfirmare" then unconfirms it in two steps. The
// document leaves the list after the first step, whose re-read makes
// another collection current: the second step still acts on the document
// the user started on.
TEST_P(MaintenanceTest, DeallocatingAndUnconfirmingActOnTheDocumentStartedOn)
{
    ScopedMessageHook answers([&](const MessageRequest&) { return MessageButton::Yes; });
    const int other = confirmedBankDocument("acIncasariBanca", QStringLiteral("Client Decontari"), QStringLiteral("10"),
                                            QStringLiteral("SM-0"), {{"SC-2", QStringLiteral("10")}});
    const int doc = confirmedBankDocument("acIncasariBanca", QStringLiteral("Client Decontari"), QStringLiteral("100"),
                                          QStringLiteral("SM-1"), {{"SC-3", QString()}, {"SC-1", QString()}});
    ASSERT_EQ(allocations("_DocIncasareXFactOut", doc), (QMap<int, double>{{9513, 80}, {9511, 20}}));
    auto* f = openMaintenance("acModificareIncasare");
    ASSERT_NE(f, nullptr);
    f->UnconfirmAllowed = true;
    ASSERT_TRUE(select(f, doc));
    EXPECT_TRUE(f->acDealocare()->isVisible());
    EXPECT_TRUE(f->acDeconfirmare()->isVisible());

    ASSERT_TRUE(ClickAction(f, "acDealocare"));
    EXPECT_EQ(flag(doc, "IsAlocat"), 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(flag(doc, "IsConfirmat"), 1);
    EXPECT_TRUE(allocations("_DocIncasareXFactOut", doc).isEmpty());
    EXPECT_NEAR(number(QStringLiteral("select ValDisponibila from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 100,
                0.00005);
    expectRestsFollowRawRows(ClientInvoices(), "_DocIncasareXFactOut");
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9511")), 100, 0.00005);
    EXPECT_NEAR(notedOn(doc, "411", false), 100, 0.00005) << "still posted";
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);

    ASSERT_TRUE(select(f, doc));
    EXPECT_FALSE(f->acDealocare()->isVisible());
    ASSERT_TRUE(f->acDeconfirmare()->isVisible());
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(flag(doc, "IsConfirmat"), 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(notedOn(doc, "411", false), 0, 0.00005);
    EXPECT_FALSE(select(f, doc)) << "no longer listed";
    // The other collection, current after the re-read, is as it was.
    EXPECT_EQ(flag(other, "IsConfirmat"), 1);
    EXPECT_EQ(flag(other, "IsAlocat"), 1);
    EXPECT_EQ(allocations("_DocIncasareXFactOut", other), (QMap<int, double>{{9512, 10}}));
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230 - 10, 0.00005);
}

// "Deconfirmare" answered Yes to the family's question and No to the
// second: the document is unconfirmed, its allocations and the rests they
// hold stay.
TEST_P(MaintenanceTest, UnconfirmingWithoutTheSecondStepKeepsTheAllocations)
{
    int asked = 0;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        if (m.text == QLatin1String("Doriti sa deconfirmati documentul?"))
            return ++asked == 1 ? MessageButton::Yes : MessageButton::No;
        return MessageButton::Yes;
    });
    const int doc = confirmedBankDocument("acIncasariBanca", QStringLiteral("Client Decontari"), QStringLiteral("50"),
                                          QStringLiteral("SM-3"), {{"SC-2", QString()}});
    auto* f = openMaintenance("acModificareIncasare");
    ASSERT_NE(f, nullptr);
    f->UnconfirmAllowed = true;
    ASSERT_TRUE(select(f, doc));
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(flag(doc, "IsConfirmat"), 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(flag(doc, "IsAlocat"), 1);
    EXPECT_EQ(allocations("_DocIncasareXFactOut", doc), (QMap<int, double>{{9512, 50}}));
    expectRestsFollowRawRows(ClientInvoices(), "_DocIncasareXFactOut");
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
}

// A payment's reversal deleted from the payment reversal screen: the
// reversing document goes, the payment is no longer reversed and its
// invoice is paid again.
TEST_P(MaintenanceTest, DeletingAPaymentsReversalLeavesThePaymentAsItWas)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    const int payment = confirmedBankDocument("acPlataBanca", QStringLiteral("Furnizor Decontari"), QStringLiteral("60"),
                                              QStringLiteral("SP-2"), {{"SF-2", QString()}});
    ASSERT_NE(payment, 0);
    auto* f = openMaintenance("acStornareDocPlata");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(select(f, payment));
    EXPECT_FALSE(f->acStergere()->isVisible()) << "nothing to delete before the reversal";
    ASSERT_TRUE(PickInCalendar(f->DBEdit6(), today().date()));
    ASSERT_TRUE(ClickAction(f, "acStornare"));
    ASSERT_EQ(flag(payment, "IsStornat"), 1) << errors.join(QLatin1Char('|')).toStdString();
    const int reversal =
        scalar(QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where IdDocStornat = %1").arg(payment)).toInt();
    EXPECT_EQ(flag(reversal, "IdTipDocument"), payments::TipStornarePlata);
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9522")), 60, 0.00005);
    ASSERT_TRUE(select(f, payment));
    ASSERT_TRUE(f->acStergere()->isVisible());
    ASSERT_TRUE(ClickAction(f, "acStergere"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(reversal)).toInt(), 0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(flag(payment, "IsStornat"), 0);
    EXPECT_NEAR(number(QStringLiteral("select RestDePlata from _Factura where IdDocument = 9522")), 0, 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), rawBalance(Supplier, 'O'), 0.00005);
    EXPECT_NEAR(partnerBalance(Supplier, "F"), 180 - 60, 0.00005);
}

// Every screen of the family opens from its main-window action as its own
// kind.
TEST_P(MaintenanceTest, EveryScreenOfTheFamilyOpensFromItsAction)
{
    for (const payments::PaymentKind& k : payments::PaymentKinds()) {
        SCOPED_TRACE(k.action);
        if (!*k.action)
            continue; // opened through its transaction type, not from a command
        auto* f = openForm(k.action);
        ASSERT_NE(f, nullptr) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ClassOrKindName(f), QString::fromLatin1(k.form));
        EXPECT_EQ(ClassOrKindName(f->BOFinanciar()), QString::fromLatin1(k.kind));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

PV_INSTANTIATE_DB_TEST(MaintenanceTest);

} // namespace
