// Payments per cost centre worked through their screen: a bank payment of
// the supplier allocated through the "Facturi" dialog's controls to the
// cost-centre lines of its invoice; what the database then holds (the
// lines, their grouping onto the invoice, the invoice's rest) is checked
// against the test's own sums of the raw rows.
#include <QAction>
#include <QLineEdit>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/PaymentsClasses.h"
#include "payments/advance/BODocFinanciarPlataCentruCost.h"
#include "payments/advance/FIntroducereCentruCost.h"
#include "payments/documents/FDocFinanciar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "shell/FFEroare.h"
#include "shell/MainForm.h"
#include "tests/payments/support/PaymentFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

constexpr int CcClient = 9603, CcSupplier = 9602, CcInvoice = 9621;
// The invoice's two cost-centre lines, in their order.
constexpr int LineSales = 9631, LineProduction = 9632;
constexpr double CcInvoiceDue = 1000, SalesValue = 600, ProductionValue = 400;

class CostCentrePaymentTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        auto& con = programConnection();
        writePartners(CcClient, QStringLiteral("Client Centre SRL"), CcSupplier, QStringLiteral("Furnizor Centre SRL"));
        writeInvoice({.id = CcInvoice,
                      .number = QStringLiteral("CC-1"),
                      .day = today(),
                      .due = CcInvoiceDue,
                      .type = 819,
                      .partner = CcSupplier,
                      .ownTable = QStringLiteral("_FacturaIn"),
                      .docXDoc = 9621});
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IsActiv) values (9641, 'Vanzari', 1), (9642, 'Productie', 1)"));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, ProcTVA) values (1, 9651, %1, 0)")
                        .arg(CcInvoice));
        con.execute(QStringLiteral("insert into _ElemDocumentXCentruCost (IdSpatiu, IdElemDocumentXCentruCost, IdElemDocument, Valoare, "
                                   "IdCentruCost1) values (1, %1, 9651, %2, 9641), (1, %3, 9651, %4, 9642)")
                        .arg(LineSales)
                        .arg(SalesValue)
                        .arg(LineProduction)
                        .arg(ProductionValue));
    }

    // "Adauga" on the list: the supplier, the firm's account, the value and
    // number typed.
    void newPayment(TFFDocFinanciar* f, const QString& value, const QString& number)
    {
        ASSERT_TRUE(ClickNew(f));
        ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Furnizor Centre")));
        ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
        ASSERT_TRUE(Type(f, "edValDocument", value));
        ASSERT_TRUE(Type(f, "edNumarDocument", number));
    }

    // "Adauga" on the lines opens the cost-centre "Facturi".
    void inDialog(TFFDocFinanciar* f, const std::function<void(TFFIntroducereCentruCost&)>& work)
    {
        PaymentFixture::inDialog(f, [&](TFFIntroducere& d) {
            auto* dialog = qobject_cast<TFFIntroducereCentruCost*>(&d);
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
        });
    }

    // The open line of that cost centre made current with the arrow keys.
    static void select(TFFIntroducereCentruCost& d, const char* centre)
    {
        ds::DataSet* open = d.gridFacturi()->dataSet();
        d.edValoare()->setFocus();
        QTest::keyClick(d.edValoare(), Qt::Key_Up);
        for (int n = 0; n < open->recordCount() && open->fieldByName(QStringLiteral("CentruCost1"))->asString() != QLatin1String(centre); ++n)
            QTest::keyClick(d.edValoare(), Qt::Key_Down);
        ASSERT_EQ(open->fieldByName(QStringLiteral("CentruCost1"))->asString(), QLatin1String(centre));
    }

    // "Salveaza" pressed: a refused save shows its error.
    static void save(TFFDocFinanciar* f)
    {
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    }

    // cost-centre line -> allocated, from the raw rows of the document.
    QMap<int, double> lines(int document)
    {
        QMap<int, double> out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select IdElemDocumentXCentruCost, ValoareAlocata from "
                                                        "_DocumentFinanciarXDocumentCentruCost where IdDocumentFinanciar = %1")
                                             .arg(document))
                                 .rows)
            out[r[0].toInt()] = num(r[1]);
        return out;
    }
    double grouped(int document)
    {
        return number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocPlataXFactIn where IdDocumentFinanciar = %1 and IdDocument = %2")
                          .arg(document)
                          .arg(CcInvoice));
    }
    double invoiceRest() { return number(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(CcInvoice)); }
};

// A typed amount is held to the cost-centre line's own rest even where the
// invoice's rest would take it; within it, it is taken. "Adauga pe rand"
// then walks the lines in order (600 to the first, what is left to the
// second); a line is never taken twice. Each document's lines are grouped
// onto the invoice and its rest follows the raw rows.
TEST_P(CostCentrePaymentTest, TypedAmountsAndTheWalkInOrderKeepEveryLineWithinItsRest)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openScreen<TFFDocFinanciar>(QStringLiteral("acPlataCentruCost"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBODocFinanciarPlataCentruCost*>(f->BOFinanciar());
    ASSERT_NE(bo, nullptr);

    newPayment(f, QStringLiteral("500"), QStringLiteral("PCC-1"));
    inDialog(f, [&](TFFIntroducereCentruCost& d) {
        select(d, "Productie");
        // Within the invoice's 1000 and the document's 500, past the
        // line's 400.
        Type(&d, "edValoare", "450");
        select(d, "Productie");
        Type(&d, "edValoare", "300");
        // The same line again.
        select(d, "Productie");
        Click(&d, "btnAdaugaTot");
    });
    const int first = bo->CurrentIdDocument();
    ASSERT_NE(first, 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("restul liniei de centru de cost"))) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("Aceasta linie a mai fost introdusa!"))) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines(first), (QMap<int, double>{{LineProduction, 300}}));
    EXPECT_NEAR(grouped(first), 300, 0.00005);
    EXPECT_NEAR(invoiceRest(), CcInvoiceDue - 300, 0.00005);
    EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), 500 - 300, 0.00005);

    // The second payment walks the open lines: the sales line whole, then
    // the 100 left of the production line.
    errors.clear();
    newPayment(f, QStringLiteral("700"), QStringLiteral("PCC-2"));
    inDialog(f, [&](TFFIntroducereCentruCost& d) { Click(&d, "btnAdaugaPeRand"); });
    const int second = bo->CurrentIdDocument();
    ASSERT_NE(second, first);
    EXPECT_EQ(lines(second), (QMap<int, double>{{LineSales, SalesValue}, {LineProduction, 700 - SalesValue}}));
    EXPECT_NEAR(bo->Master()->fieldByName(QStringLiteral("ValDisponibila"))->asFloat(), 0, 0.00005);
    EXPECT_NEAR(grouped(second), 700, 0.00005);
    const double allLines = number(QStringLiteral("select coalesce(sum(ValoareAlocata), 0) from _DocumentFinanciarXDocumentCentruCost "
                                                  "where IdDocument = %1")
                                       .arg(CcInvoice));
    EXPECT_NEAR(invoiceRest(), CcInvoiceDue - allLines, 0.00005);

    // Confirmed and allocated with nothing left: saved, the lines stay
    // grouped once.
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(Click(f, "chkAlocat"));
    save(f);
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(second)), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(grouped(second), 700, 0.00005);
    EXPECT_NEAR(invoiceRest(), CcInvoiceDue - allLines, 0.00005);
}

// An allocated payment cannot keep an unallocated rest: 0.01 left is
// refused with the rest in the message, below half a cent it passes.
TEST_P(CostCentrePaymentTest, AnAllocatedPaymentMustLeaveNoRest)
{
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    auto* f = openScreen<TFFDocFinanciar>(QStringLiteral("acPlataCentruCost"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBODocFinanciarPlataCentruCost*>(f->BOFinanciar());
    struct Case {
        const char* value;
        bool saved;
    };
    int n = 0;
    for (const Case& c : {Case{"300.01", false}, Case{"300.004", true}}) {
        SCOPED_TRACE(c.value);
        errors.clear();
        messages.clear();
        newPayment(f, QString::fromLatin1(c.value), QStringLiteral("PCC-R%1").arg(++n));
        inDialog(f, [&](TFFIntroducereCentruCost& d) {
            select(d, "Vanzari");
            Type(&d, "edValoare", "300");
        });
        const int doc = bo->CurrentIdDocument();
        ASSERT_NE(doc, 0);
        ASSERT_TRUE(Click(f, "chkAlocat"));
        save(f);
        EXPECT_EQ(number(QStringLiteral("select IsAlocat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), c.saved ? 1 : 0);
        const QString shown = (errors + messages).join(QLatin1Char('|'));
        EXPECT_EQ(shown.contains(QStringLiteral("Decontul mai are rest nealocat 0.01")), !c.saved) << shown.toStdString();
        f->ActionList1Update();
        if (f->acAnuleaza()->isEnabled()) // offered only with changes left
            ASSERT_TRUE(ClickAction(f, "acAnuleaza"));
        f->UnconfirmAllowed = f->DeleteAllowed = true;
        ASSERT_TRUE(ClickAction(f, "acStergere"));
        // Deleted, it leaves no line and gives the invoice its rest back.
        EXPECT_TRUE(lines(doc).isEmpty());
        EXPECT_NEAR(invoiceRest(), CcInvoiceDue, 0.00005);
    }
}

// Paid from a cash desk: the desk and the own account exclude each other
// (the account brings back its bank transaction type); a transaction type
// without its account is refused. Allocated whole and confirmed from the desk, the
// payment keeps a desk row and no bank row, and posts the supplier against
// the cash account.
TEST_P(CostCentrePaymentTest, APaymentFromADeskPostsTheCash)
{
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Yes;
    });
    auto* f = openScreen<TFFDocFinanciar>(QStringLiteral("acPlataCentruCost"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBODocFinanciarPlataCentruCost*>(f->BOFinanciar());
    const QString desk = scalar(QStringLiteral("select min(Denumire) from _Casa where IsActiv = 1")).toString();
    ASSERT_FALSE(desk.isEmpty());
    // A bank transaction type without its account.
    ASSERT_TRUE(ClickNew(f));
    ASSERT_TRUE(Pick(f, "lcbPartener", QStringLiteral("Furnizor Centre")));
    ASSERT_TRUE(Type(f, "edValDocument", QStringLiteral("1000")));
    ASSERT_TRUE(Type(f, "edNumarDocument", QStringLiteral("PCC-C1")));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocBanca"))->asInteger(), 1602);
    errors.clear();
    messages.clear();
    save(f);
    const QString shown = (errors + messages).join(QLatin1Char('|'));
    EXPECT_TRUE(shown.contains(QStringLiteral("Introduceti si contul si tipul de tranzactie bancara sau stergeti-le pe amandoua pentru "
                                              "plata cash!")))
        << shown.toStdString();
    EXPECT_EQ(number(QStringLiteral("select count(*) from _DocumentFinanciar where Numar = 'PCC-C1'")), 0);
    ASSERT_TRUE(Pick(f, "lcbCasa", desk));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull());
    ASSERT_TRUE(Pick(f, "lcbContPropriu", QStringLiteral("RO")));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdCasa"))->isNull());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTipDocBanca"))->asInteger(), 1602);
    ASSERT_TRUE(Pick(f, "lcbCasa", desk));
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull());
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull());

    inDialog(f, [&](TFFIntroducereCentruCost& d) { Click(&d, "btnAdaugaPeRand"); });
    const int doc = bo->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errorText();
    ASSERT_TRUE(Click(f, "chkAlocat"));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    errors.clear();
    save(f);
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)), 1)
        << errorText() << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("select count(*) from _DocumentCasa where IdDocumentFinanciar = %1").arg(doc)), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from _DocumentBanca where IdDocumentFinanciar = %1").arg(doc)), 0);
    EXPECT_NEAR(invoiceRest(), 0, 0.00005);
    const QString posted = QStringLiteral(
        "select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = "
        "L.IdSpatiu and N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
        "inner join _C_Account D on D.IdAccount = L.IdDebitAccount inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
        "where X.IdDocumentFinanciar = %1 and D.Symbol like '401%' and C.Symbol like '%2%'");
    EXPECT_NEAR(number(posted.arg(doc).arg(QStringLiteral("5311"))), CcInvoiceDue, 0.00005);
    EXPECT_NEAR(number(posted.arg(doc).arg(QStringLiteral("5121"))), 0, 0.00005);
}

} // namespace

PV_INSTANTIATE_DB_TEST(CostCentrePaymentTest);
