// The financial discounts and credit notes on their screens: the value
// typed with its VAT rate is split by the side's rule into base and VAT
// (base and VAT always make the value) and stored as the document's
// invoice; a client discount confirmed is posted, lowers the client's
// balance and is printed once; the invoices it refers to are chosen in
// the picker, where one associated already is passed over.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/forms/FLookupForm.h"
#include "payments/settlement/BODocFinCreditNota.h"
#include "payments/settlement/FDocFinCreditNota.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/settlement/SettlementFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {

class CreditNoteTest : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (int rate : {0, 19})
            programConnection().execute(QStringLiteral("insert into _TVA (IdTVA, IsActiv, Valoare) select %1, 1, %2 where not exists "
                                                       "(select 1 from _TVA where Valoare = %2)")
                                            .arg(9590 + rate)
                                            .arg(rate));
    }
    TFFDocFinCreditNota* open(const char* action) { return openForm<TFFDocFinCreditNota>(action); }
    // The stored invoice of the document: base, VAT, amount, and the VAT
    // row's rate.
    QString storedInvoice(int document)
    {
        return rows(QStringLiteral("select cast(FA.BazaImpozitare as double precision), cast(FA.ValTVA as double precision), "
                                   "cast(FA.ValDePlata as double precision), cast(T.ProcTVA as double precision), D.IdTipTran "
                                   "from _DocumentFinanciar F inner join _Factura FA on FA.IdSpatiu = F.IdSpatiu and "
                                   "FA.IdDocument = F.IdDocument inner join _Document D on D.IdSpatiu = F.IdSpatiu and "
                                   "D.IdDocument = F.IdDocument inner join _DocumentTVA T on T.IdSpatiu = F.IdSpatiu and "
                                   "T.IdDocument = F.IdDocument where F.IdDocumentFinanciar = %1")
                        .arg(document))
            .join(QLatin1Char('/'));
    }
};

TEST_P(CreditNoteTest, TheValueIsSplitByTheSidesVatRuleAndStoredAsTheInvoice)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    struct Case {
        const char* action;
        const char* partner;
        const char* value;
        const char* rate;
        double base, vat;
        int invoiceType;
    };
    // A client's VAT is rounded to cents, a supplier's kept to 4 decimals;
    // the base is the rest of the value.
    const Case cases[] = {
        {"acIncasareCreditNota", "Client Decontari", "119", "19", 100, 19, -503},
        {"acIncasareCreditNota", "Client Decontari", "100", "19", 84.03, 15.97, -503},
        {"acIncasareCreditNotaFactura", "Client Decontari", "50", "0", 50, 0, 834},
        {"acPlataCreditNota", "Furnizor Decontari", "100", "19", 84.0336, 15.9664, -504},
        {"acCreditNotaFacturaFurnizor", "Furnizor Decontari", "119", "19", 100, 19, -505},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 at %3").arg(QLatin1String(c.action), QLatin1String(c.value), QLatin1String(c.rate)).toStdString());
        auto* f = open(c.action);
        ASSERT_NE(f, nullptr) << errors.join(QLatin1Char('|')).toStdString();
        newDocument(f, QString::fromLatin1(c.partner), QString::fromLatin1(c.value), QStringLiteral("CN-%1").arg(++n));
        ASSERT_TRUE(Pick(f, "lcbProcTVA", QString::fromLatin1(c.rate)));
        ASSERT_TRUE(ClickAction(f, "acSalveaza"));
        const int doc = f->BOCreditNota()->CurrentIdDocument();
        ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
        const QStringList v = storedInvoice(doc).split(QLatin1Char('|'));
        ASSERT_EQ(v.size(), 5) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_NEAR(v[0].toDouble(), c.base, 0.00005);
        EXPECT_NEAR(v[1].toDouble(), c.vat, 0.00005);
        EXPECT_NEAR(v[0].toDouble() + v[1].toDouble(), QString::fromLatin1(c.value).toDouble(), 0.00005);
        EXPECT_NEAR(v[2].toDouble(), QString::fromLatin1(c.value).toDouble(), 0.00005);
        EXPECT_NEAR(v[3].toDouble(), QString::fromLatin1(c.rate).toDouble(), 0.00005);
        EXPECT_EQ(v[4].toInt(), c.invoiceType);
    }
}

TEST_P(CreditNoteTest, AConfirmedClientDiscountIsPostedLowersTheBalanceAndIsPrintedOnce)
{
    QStringList messages;
    ScopedMessageHook answers([&](const MessageRequest& m) {
        messages << m.text;
        errors << m.text;
        return MessageButton::Yes;
    });
    auto* f = open("acIncasareCreditNota");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Client Decontari"), QStringLiteral("119"), QStringLiteral("FDC-1"));
    ASSERT_TRUE(Pick(f, "lcbProcTVA", QStringLiteral("19")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = f->BOCreditNota()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();

    // The invoices it refers to: the picker filtered on SC-1 associates
    // that one; unfiltered, the other two, SC-1 passed over and said.
    f->ActionList1Update();
    ASSERT_TRUE(f->acAlegereFacturi()->isEnabled());
    {
        ScopedModalHook picker([&](QDialog& d) {
            auto* lookup = qobject_cast<TFFLookupForm*>(&d);
            if (!lookup)
                return int(QDialog::Rejected);
            TypeInto(lookup->edFiltrare1, QStringLiteral("SC-1"));
            QTest::mouseClick(lookup->btnAdauga, Qt::LeftButton);
            TypeInto(lookup->edFiltrare1, QString());
            messages.clear();
            QTest::mouseClick(lookup->btnAdauga, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(ClickAction(f, "acAlegereFacturi"));
    }
    EXPECT_EQ(messages.filter(QStringLiteral("Acest document mai este asociat!")).size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select IdDocument from _DocumentFinanciarXDocument where IdDocumentFinanciar = %1 order by IdDocument")
                       .arg(doc)),
              (QStringList{QStringLiteral("9511"), QStringLiteral("9512"), QStringLiteral("9513")}));
    EXPECT_NEAR(notedOn(doc, "667", true), 119, 0.00005);
    EXPECT_NEAR(notedOn(doc, "411", false), 119, 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), rawBalance(Client, 'I'), 0.00005);
    EXPECT_NEAR(partnerBalance(Client, "C"), 230 - 119, 0.00005);
    const QString printed = QStringLiteral("select count(*) from _CererePrintare P inner join _DocumentFinanciar F on "
                                           "F.IdDocument = P.IdDocument where F.IdDocumentFinanciar = %1")
                                .arg(doc);
    EXPECT_EQ(scalar(printed).toInt(), 1);
    // Saved again confirmed, it is not printed again.
    // In code: a confirmed credit note's boxes are read-only and its
    // "Salveaza" disabled, so no user saves it again; the save road is kept.
    f->acSalveazaExecute();
    EXPECT_EQ(scalar(printed).toInt(), 1);
}

// A supplier's credit note on an invoice is attached to the supplier's
// invoices that wait for it (a credit note expected, neither confirmed nor
// cancelled, entered today). Confirmed, it takes its taxable base off their
// cost in proportion to their values, to the cent, the last the rest; saved
// again it writes the same; unconfirmed, the cost is given back.
TEST_P(CreditNoteTest, ASupplierCreditNoteOnAnInvoiceLowersTheCostOfTheInvoicesAwaitingIt)
{
    ScopedMessageHook answers([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Yes;
    });
    auto& con = programConnection();
    struct Waiting {
        int id;
        const char* number;
        double due;
        int hasCreditNote, confirmed, enteredDaysAgo;
    };
    const Waiting waiting[] = {{9561, "CN-A", 100, 1, 0, 0}, {9562, "CN-B", 200, 1, 0, 0}, {9563, "CN-FARA", 50, 0, 0, 0},
                               {9564, "CN-CONF", 70, 1, 1, 0}, {9565, "CN-IERI", 80, 1, 0, 1}};
    for (const Waiting& w : waiting) {
        PaymentFixture::writeInvoice(RawInvoice{.id = w.id, .number = QString::fromLatin1(w.number), .day = today(), .due = w.due, .type = 819,
                      .partner = Supplier, .ownTable = QStringLiteral("_FacturaIn"), .docXDoc = 9500 + w.id, .point = SupplierPoint});
        con.execute(QStringLiteral("update _Document set IsConfirmat = %1, DataIntroducere = :d where IdDocument = %2")
                        .arg(w.confirmed)
                        .arg(w.id),
                    db::params({{QStringLiteral("d"), today().addDays(-w.enteredDaysAgo).addSecs(3600)}}));
        con.execute(QStringLiteral("update _Factura set HasCreditNote = %1 where IdDocument = %2").arg(w.hasCreditNote).arg(w.id));
    }
    auto* f = open("acCreditNotaFacturaFurnizor");
    ASSERT_NE(f, nullptr);
    newDocument(f, QStringLiteral("Furnizor Decontari"), QStringLiteral("119"), QStringLiteral("CNF-1"));
    ASSERT_TRUE(Pick(f, "lcbProcTVA", QStringLiteral("19")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int doc = f->BOCreditNota()->CurrentIdDocument();
    ASSERT_NE(doc, 0) << errors.join(QLatin1Char('|')).toStdString();
    QStringList offered;
    {
        ScopedModalHook picker([&](QDialog& d) {
            auto* lookup = qobject_cast<TFFLookupForm*>(&d);
            if (!lookup)
                return int(QDialog::Rejected);
            ds::DataSet* list = lookup->cxGrid1->dataSet();
            for (list->first(); !list->eof(); list->next())
                offered << list->fieldByName(QStringLiteral("NumarDocument"))->asString();
            QTest::mouseClick(lookup->btnAdauga, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(ClickAction(f, "acAlegereFacturi"));
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("CN-A"), QStringLiteral("CN-B")}));
    ASSERT_TRUE(Click(f, "chkConfirmat"));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    ASSERT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 1)
        << errors.join(QLatin1Char('|')).toStdString();
    const QString reductions = QStringLiteral("select cast(IdDocument as varchar(10)) || '|' || cast(cast(Valoare * 100 as integer) "
                                              "as varchar(20)) from _FacturaReducereCost where IdDocumentFinanciar = %1 order by "
                                              "IdDocument")
                                   .arg(doc);
    // The base of 119 at 19%: 100, a third and two thirds of it.
    const double base = number(QStringLiteral("select FA.BazaImpozitare from _Factura FA inner join _DocumentFinanciar D on "
                                              "D.IdDocument = FA.IdDocument where D.IdDocumentFinanciar = %1")
                                   .arg(doc));
    EXPECT_NEAR(base, 100, 0.00005);
    EXPECT_EQ(rows(reductions), (QStringList{QStringLiteral("9561|3333"), QStringLiteral("9562|6667")}));
    // In code: a confirmed credit note's boxes are read-only and its
    // "Salveaza" disabled, so no user saves it again; the save road is kept.
    f->acSalveazaExecute();
    EXPECT_EQ(rows(reductions), (QStringList{QStringLiteral("9561|3333"), QStringLiteral("9562|6667")}));
    f->UnconfirmAllowed = true;
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _DocumentFinanciar where IdDocumentFinanciar = %1").arg(doc)).toInt(), 0)
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows(reductions).isEmpty());
}

PV_INSTANTIATE_DB_TEST(CreditNoteTest);

} // namespace
