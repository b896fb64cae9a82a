// Advance closing documents worked through their screens: a new closing
// takes its advance with "Alegere document" in the picker, its invoices are
// allocated through the "Facturi" dialog's controls and it is confirmed
// with the "Confirmat" box; the advance's rest, the invoices' rests, the
// posting and the partner's balance are then checked against the test's
// own sums of the raw rows.
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/PaymentsClasses.h"
#include "payments/advance/BODocFinanciarAlocariAvans.h"
#include "payments/advance/FDocFinanciarAlocareAvans.h"
#include "payments/advance/FLookupFormEx.h"
#include "payments/documents/FIntroducere.h"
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

constexpr int Client = 9501, Supplier = 9502, Euro = 9501, EuroAccount = 9501;
constexpr int SupplierAdvance = 9551, ClientAdvance = 9561;

// The invoices are dated 20 days back.
const PaymentInvoice ClientInvoices[] = {{9511, "AC-1", 20, 100}, {9512, "AC-2", 20, 50}, {9513, "AC-3", 20, 1000}};
// AF-0 was settled by the advance itself before the closing.
const PaymentInvoice SupplierInvoices[] = {{9520, "AF-0", 20, 250}, {9521, "AF-1", 20, 120}, {9522, "AF-2", 20, 60}};

class AdvanceClosingTest : public PaymentFixture {
protected:
    void writeRows() override
    {
        auto& con = programConnection();
        writePartners(Client, QStringLiteral("Client Avans SRL"), Supplier, QStringLiteral("Furnizor Avans SRL"));
        con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) select %1, 'EUR' "
                                   "where not exists (select 1 from _Valuta where Nume = 'EUR')")
                        .arg(Euro));
        con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) select IdValuta, current_date, 5 "
                                   "from _Valuta where Nume = 'EUR' and not exists (select 1 from _CursValutar C "
                                   "where C.IdValuta = _Valuta.IdValuta)"));
        euro = scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'EUR'")).toInt();
        lei = scalar(QStringLiteral("select IdValuta from _Valuta where Nume = 'RON'")).toInt();
        for (const PaymentInvoice& i : ClientInvoices)
            writeInvoice(i, -1005, Client, 0, QStringLiteral("_FacturaOut"), 9500);
        for (const PaymentInvoice& i : SupplierInvoices)
            writeInvoice(i, 819, Supplier, 0, QStringLiteral("_FacturaIn"), 9500);
        // The supplier's advance: 100 euro paid from the firm's euro
        // account, 500 lei for the invoices; 250 lei of it (50 euro) went to
        // AF-0. The client's: 500 lei collected, nothing allocated.
        con.execute(QStringLiteral("insert into _ContBanca (IdContBanca, IdFirma, IdBanca, IdValuta, NrCont) "
                                   "select %1, %2, min(IdBanca), %3, 'RO95EURAVANS' from _Banca")
                        .arg(EuroAccount)
                        .arg(Supplier)
                        .arg(euro));
        writeAdvance(SupplierAdvance, "AV-F", 2032, 'O', Supplier, euro, 100, lei, 500, 250, EuroAccount);
        writeAdvance(ClientAdvance, "AV-C", -250, 'I', Client, lei, 500, lei, 500, 500, 0);
        con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) "
                                   "values (1, %1, 9520, 250, 50)")
                        .arg(SupplierAdvance));
        con.execute(QStringLiteral("update _Factura set RestDePlata = 0 where IdDocument = 9520"));
    }

    // A confirmed payment or collection as its screen leaves it.
    void writeAdvance(int id, const char* number, int type, char sens, int partner, int currency, double value,
                      int invoiceCurrency, double forInvoices, double available, int ownAccount)
    {
        auto& con = programConnection();
        const db::Params p = db::params({{QStringLiteral("id"), id},
                                         {QStringLiteral("n"), QString::fromLatin1(number)},
                                         {QStringLiteral("t"), type},
                                         {QStringLiteral("s"), QString(QLatin1Char(sens))},
                                         {QStringLiteral("p"), partner},
                                         {QStringLiteral("v"), currency},
                                         {QStringLiteral("val"), value},
                                         {QStringLiteral("va"), invoiceCurrency},
                                         {QStringLiteral("vf"), forInvoices},
                                         {QStringLiteral("disp"), available},
                                         {QStringLiteral("day"), QDateTime(today().date().addDays(-10), QTime(0, 0))}});
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                                   "ValDocument, ValDisponibila, IdTipDocument, IsStornat, IdValuta, Curs, IsConfirmat, Sens, IsAlocat, "
                                   "IdPartener, IsAvans, IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi) values "
                                   "(1, :id, 0, :n, :day, :day, :val, :disp, :t, 0, :v, 1, 1, :s, 0, :p, 1, :va, 1, :vf)"),
                    p);
        con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBancaProprie, IdTipDocBanca) "
                                   "values (1, %1, %2, 1602)")
                        .arg(id)
                        .arg(ownAccount == 0 ? QStringLiteral("null") : QString::number(ownAccount)));
    }

    // "Adauga" on the list, then "Alegere document": the advance of that
    // number picked in the picker with the arrow keys and "Adauga (F12)".
    void newClosing(TFFDocFinanciarAlocareAvans* f, const QString& advance)
    {
        ASSERT_TRUE(ClickNew(f));
        bool picked = false;
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* e = qobject_cast<TFFEroare*>(&d)) {
                errors << e->errorText();
                return int(QDialog::Rejected);
            }
            auto* picker = qobject_cast<TFFLookupFormEx*>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ds::DataSet* rows = picker->grid()->dataSet();
            picker->grid()->setFocus();
            for (int n = 0; n < rows->recordCount() && rows->fieldByName(QStringLiteral("Numar"))->asString() != advance; ++n)
                QTest::keyClick(picker->grid(), Qt::Key_Down);
            if (rows->fieldByName(QStringLiteral("Numar"))->asString() != advance)
                return int(QDialog::Rejected);
            picked = Click(picker, "btnAdauga");
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(ClickAction(f, "acAlegereDocfin"));
        ASSERT_TRUE(picked) << "the picker offered " << advance.toStdString();
    }

    void confirm(TFFDocFinanciarAlocareAvans* f)
    {
        ASSERT_TRUE(Click(f, "chkConfirmat"));
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    }

    double head(const char* field, int document)
    {
        return number(QStringLiteral("select %1 from _DocumentFinanciar where IdDocumentFinanciar = %2").arg(QLatin1String(field)).arg(document));
    }
    static double field(TFFDocFinanciarAlocareAvans* f, const char* name)
    {
        return f->BOAvans()->Master()->fieldByName(QLatin1String(name))->asFloat();
    }
    // What a document's notes move from the credit account `credit` to the debit account `debit`.
    double noted(int document, const char* debit, const char* credit)
    {
        return number(QStringLiteral("select coalesce(sum(L.DebitValue), 0) from _C_AccountingNoteDetail L "
                                     "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu and "
                                     "N.IdAccountingNote = L.IdAccountingNote inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                     "inner join _C_Account C on C.IdAccount = L.IdCreditAccount "
                                     "inner join _C_Account D on D.IdAccount = L.IdDebitAccount "
                                     "where X.IdDocumentFinanciar = %1 and C.Symbol like '%2%' and D.Symbol like '%3%'")
                          .arg(document)
                          .arg(QLatin1String(credit), QLatin1String(debit)));
    }
    double rest(int invoice) { return number(QStringLiteral("select RestDePlata from _Factura where IdDocument = %1").arg(invoice)); }
    double balance(int partner, const char* tip)
    {
        return number(QStringLiteral("select coalesce(max(Sold), 0) from _SoldPartener where IdPartener = %1 and Tip = '%2'")
                          .arg(partner)
                          .arg(QLatin1String(tip)));
    }

    int euro = 0, lei = 0;
};

// The supplier's advance paid in euro for invoices in lei: the closing's
// value is the advance's rest in euro, which counts the 50 euro its own
// allocation took (not the 250 lei of that allocation); a typed amount
// without an equivalent gets one at the advance's own ratio; confirmed, the
// closing is worth its lines in euro, posts them from the supplier advances
// account and leaves the advance the rest of its rows.
TEST_P(AdvanceClosingTest, ASupplierAdvanceInAnotherCurrencySettlesInvoicesAtItsAccountRest)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciarAlocareAvans>("acInchidereAvansFurnizor");
    ASSERT_NE(f, nullptr);
    const double supplierBalance = balance(Supplier, "F");
    newClosing(f, QStringLiteral("AV-F"));
    ASSERT_EQ(f->BOAvans()->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), Supplier);
    // In euro: 100 less the 50 euro its own allocation took.
    const double accountRest = 100 - 50;
    EXPECT_NEAR(field(f, "ValDocument"), accountRest, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibilaCont"), accountRest, 0.00005);
    EXPECT_NEAR(field(f, "ValoareValutaFacturi"), 500 - 250, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibila"), 500 - 250, 0.00005);

    inDialog(f, [&](TFFIntroducere& d) {
        // The invoice the advance settled is not offered; AF-1 is.
        find(d, "AF-1");
        Type(&d, "edValoare", "100");
    });
    const int doc = f->BOAvans()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    // 100 lei at the advance's 50 euro for 250 lei.
    const double equivalent = 100.0 * accountRest / 250;
    EXPECT_NEAR(number(QStringLiteral("select EchivalentValuta from _DocPlataXFactIn where IdDocumentFinanciar = %1").arg(doc)),
                equivalent, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibila"), 250 - 100, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibilaCont"), accountRest - equivalent, 0.00005);
    EXPECT_FALSE(f->acAlegereDocfin()->isVisible()) << "a second advance once a line is there";

    confirm(f);
    ASSERT_EQ(head("IsConfirmat", doc), 1) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(scalar(QStringLiteral("select Numar from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toString().isEmpty());
    EXPECT_NEAR(head("ValDocument", doc), equivalent, 0.00005);
    // The advance's rest from its rows: for the invoices, less its own
    // allocation and its confirmed closings' lines.
    const double taken = number(QStringLiteral("select coalesce(sum(A.Valoare), 0) from _DocPlataXFactIn A inner join _DocumentFinanciar C "
                                               "on C.IdSpatiu = A.IdSpatiu and C.IdDocumentFinanciar = A.IdDocumentFinanciar "
                                               "where C.IdDocumentFinanciarRef = %1 and C.IsConfirmat = 1")
                                    .arg(SupplierAdvance));
    EXPECT_NEAR(taken, 100, 0.00005);
    EXPECT_NEAR(head("ValDisponibila", SupplierAdvance), 500 - 250 - taken, 0.00005);
    EXPECT_NEAR(rest(9521), 120 - 100, 0.00005);
    // Posted in lei at the closing's rate: the supplier against the advances.
    EXPECT_NEAR(noted(doc, "401", "409"), head("ValDocument", doc) * head("Curs", doc), 0.005);
    EXPECT_GT(noted(doc, "401", "409"), 0);
    EXPECT_NEAR(balance(Supplier, "F"), supplierBalance, 0.00005);

    // "Nota contabila" on the document page shows the note it was posted with.
    const int note = scalar(QStringLiteral("select min(N.IdAccountingNote) from _C_AccountingNote_All N inner join _C_DocXDocument X "
                                           "on X.IdDoc = N.IdDoc where X.IdDocumentFinanciar = %1")
                                .arg(doc))
                         .toInt();
    ASSERT_NE(note, 0);
    QList<int> shownNotes;
    {
        ScopedModalHook hook([&](QDialog& d) {
            if (auto* viewer = qobject_cast<TFFBusinessForm*>(&d))
                if (auto* bo = qobject_cast<TFBOMasterDetail*>(viewer->BO))
                    if (const ds::Field* id = bo->Master()->findField(QStringLiteral("IdAccountingNote")))
                        shownNotes << id->asInteger();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(Click(f, "btnNotaContabila"));
    }
    EXPECT_EQ(shownNotes, QList<int>{note}) << errors.join(QLatin1Char('|')).toStdString();
}

// The client's advance of 500: the closing's value is what its lines take,
// its available what is left of the advance; a typed amount above that is
// refused though the invoice's rest would take it. Confirmed, the advance
// keeps the rest and the closing posts from the client advances account;
// unconfirmed, the advance has all of it again.
TEST_P(AdvanceClosingTest, AClientAdvanceSettlesInvoicesUpToItsRest)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = openForm<TFFDocFinanciarAlocareAvans>("acInchidereAvansClient");
    ASSERT_NE(f, nullptr);
    const double clientBalance = balance(Client, "C");
    newClosing(f, QStringLiteral("AV-C"));
    EXPECT_NEAR(field(f, "ValDisp"), 500, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibila"), 500, 0.00005);
    inDialog(f, [&](TFFIntroducere& d) {
        find(d, "AC-1");
        Type(&d, "edValoare", "100");
        find(d, "AC-2");
        Click(&d, "btnAdaugaTot");
        // 400 fits AC-3's rest of 1000 but not the 350 left of the advance.
        find(d, "AC-3");
        Type(&d, "edValoare", "400");
    });
    const int doc = f->BOAvans()->CurrentIdDocument();
    ASSERT_NE(doc, 0);
    EXPECT_TRUE(errors.join(QLatin1Char('|')).contains(QStringLiteral("depaseste valoarea disponibila"))) << errors.join(QLatin1Char('|')).toStdString();
    const double lines = number(QStringLiteral("select coalesce(sum(Valoare), 0) from _DocIncasareXFactOut where IdDocumentFinanciar = %1").arg(doc));
    EXPECT_NEAR(lines, 100 + 50, 0.00005);
    EXPECT_NEAR(field(f, "ValDocument"), lines, 0.00005);
    EXPECT_NEAR(field(f, "ValDisponibila"), 500 - lines, 0.00005);
    EXPECT_NEAR(rest(9513), 1000, 0.00005);

    confirm(f);
    ASSERT_EQ(head("IsConfirmat", doc), 1) << errors.join(QLatin1Char('|')).toStdString();
    const auto closed = [&] {
        return number(QStringLiteral("select coalesce(sum(ValDocument), 0) from _DocumentFinanciar where IdDocumentFinanciarRef = %1 "
                                     "and IsConfirmat = 1 and IsAnulat = 0")
                          .arg(ClientAdvance));
    };
    EXPECT_NEAR(closed(), lines, 0.00005);
    EXPECT_NEAR(head("ValDisponibila", ClientAdvance), 500 - closed(), 0.00005);
    EXPECT_NEAR(rest(9511), 0, 0.00005);
    EXPECT_NEAR(rest(9512), 0, 0.00005);
    EXPECT_NEAR(noted(doc, "419", "411"), lines, 0.005);
    EXPECT_NEAR(balance(Client, "C"), clientBalance, 0.00005);

    f->UnconfirmAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    ASSERT_EQ(head("IsConfirmat", doc), 0) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(head("ValDisponibila", ClientAdvance), 500, 0.00005);
    EXPECT_NEAR(noted(doc, "419", "411"), 0, 0.00005);
}

// Two closings of one advance saved by two sessions: the advance's rest is
// written from the confirmed closings' rows, so the one that would take
// more than is left is refused and the advance keeps the first one's rest.
TEST_P(AdvanceClosingTest, TheAdvancesRestRefusesASecondClosingPastIt)
{
    auto& con = programConnection();
    const auto closing = [&](int id, double value, int confirmed) {
        con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                                   "ValDisponibila, IdTipDocument, IsStornat, IdValuta, Curs, IsConfirmat, Sens, IsAlocat, IdPartener, "
                                   "IsAvans, IdDocumentFinanciarRef) values (1, %1, 0, 'IA', current_date, %2, 0, -12004, 0, %3, 1, %4, "
                                   "'I', 0, %5, 0, %6)")
                        .arg(id)
                        .arg(value)
                        .arg(lei)
                        .arg(confirmed)
                        .arg(Client)
                        .arg(ClientAdvance));
    };
    const auto recompute = [&](int document) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocumentFinanciar"), document);
        con.callProcedure(QStringLiteral("_C_CalculInchidereAvans"), p);
    };
    closing(9571, 300, 1);
    recompute(9571);
    EXPECT_NEAR(head("ValDisponibila", ClientAdvance), 500 - 300, 0.00005);
    // The second, confirmed in its own save, would take 400 of the 200 left.
    con.beginTrans();
    closing(9572, 400, 1);
    EXPECT_THROW(recompute(9572), db::DbError);
    con.rollbackTrans();
    EXPECT_NEAR(head("ValDisponibila", ClientAdvance), 500 - 300, 0.00005);
    // An unconfirmed closing takes nothing yet.
    closing(9573, 400, 0);
    recompute(9573);
    EXPECT_NEAR(head("ValDisponibila", ClientAdvance), 500 - 300, 0.00005);
}

} // namespace

PV_INSTANTIATE_DB_TEST(AdvanceClosingTest);
