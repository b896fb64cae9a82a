// The goods purchase invoice: lines priced with the line and invoice
// discounts, each included in the price or not; the typed total held to the
// tolerance when it is confirmed on its screen; a reception number only for
// an invoice wholly in stock; no invoice made by the screen.
#include <QTest>

#include "framework/data/QivError.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/other/FDocFinanciarAlocari.h"
#include "payments/other/BODocFinanciarAlocari.h"
#include "purchasing/receipts/BOFacturaIntrare.h"
#include "purchasing/receipts/FFacturaIntrare.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/Said.h"
#include "tests/purchasing/receipts/ReceiptFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class GoodsInvoiceTest : public ReceiptFixture {
protected:
    // A goods invoice as the process that makes them stores it: 10 x 10.00
    // at 19 % with a 10 % line discount, the lines' values beside them.
    int goodsInvoice(double typedValue, bool secondLineNotInStock = false)
    {
        QList<int> lines;
        const int id = invoice({{Product, 10}}, 10, false, &lines, -300004, Supplier, false);
        if (secondLineNotInStock)
            invoice({{OtherProduct, 1}}, 10, true, &lines, -300004, Supplier, false);
        auto& con = programConnection();
        con.execute(QStringLiteral("update _ElemDocument set IdDocument = %1, ProcDisc = 10 where IdElemDocument in (%2)")
                        .arg(id)
                        .arg(lines.size() > 1 ? QStringLiteral("%1,%2").arg(lines[0]).arg(lines[1]) : QString::number(lines[0])));
        for (int l : lines)
            con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                       "select 1, IdElemDocument, CantDoc * PretDoc, CantDoc * PretDoc * 0.19, CantDoc * PretDoc "
                                       "from _ElemDocument where IdElemDocument = %1").arg(l));
        con.execute(QStringLiteral("update _Document set ValDocument = %1 where IdDocument = %2").arg(typedValue).arg(id));
        return id;
    }

    // "=" (F5) pressed in the lines, where the user stands: they are priced.
    static void pressEquals(TFFDoc* f)
    {
        f->activateWindow();
        f->DBGrid2()->setFocus();
        QTest::keyClick(f->DBGrid2(), Qt::Key_F5);
    }

    static double amount(const ds::DataSet* d, const char* field) { return d->fieldByName(QString::fromLatin1(field))->asMoney().toDouble(); }
};

TEST_P(GoodsInvoiceTest, TheFourWaysOfCountingTheDiscounts)
{
    struct Case {
        bool lineIncluded, invoiceIncluded;
        double pretCuDisc, pretFaraDisc, discount;
    };
    const Case cases[] = {
        {false, false, 8.10, 10.00, 19.00},    // W = 90, D = 10 + 9, 81 after discounts
        {true, true, 10.00, 12.2222, 22.2222}, // D1 = 11.1111, D = 11.1111 + 11.1111
        {true, false, 9.00, 11.1111, 21.1111}, // W = 100, D = 11.1111 + 10, 90 after
        {false, true, 9.00, 11.00, 20.00},     // W = 90, D = 10 + 10, 90 after
    };
    const int id = goodsInvoice(119);
    auto* f = openScreen<TFFDoc>(QStringLiteral("acFacturaFurnizorIntern"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1, invoice %2").arg(c.lineIncluded).arg(c.invoiceIncluded).toStdString());
        // The discounts as the process that makes the invoice stores them
        // (the screen shows them only); on the screen: the invoice entered
        // from the list, "=" (F5) pressed (the lines priced).
        programConnection().execute(QStringLiteral("update _Factura set IsDiscInPret = %1, IsDiscFactInPret = %2, ProcDiscFact = 10 "
                                                   "where IdDocument = %3")
                                        .arg(c.lineIncluded ? 1 : 0)
                                        .arg(c.invoiceIncluded ? 1 : 0)
                                        .arg(id));
        ASSERT_TRUE(EnterListed(f, "IdDocument", id));
        {
            Said screen(MessageButton::Ok);
            pressEquals(f);
            EXPECT_EQ(screen.text(), "");
        }
        ds::DataSet* m = f->BOMD()->Master();
        ds::DataSet* d = f->BOMD()->Detail();
        EXPECT_DOUBLE_EQ(amount(d, "PretCuDisc"), c.pretCuDisc);
        EXPECT_DOUBLE_EQ(amount(d, "PretFaraDisc"), c.pretFaraDisc);
        EXPECT_DOUBLE_EQ(amount(m, "ValDiscTot"), c.discount);
        EXPECT_DOUBLE_EQ(amount(m, "ValDePlata"), 119.0) << "base and VAT are the lines' values";
        EXPECT_DOUBLE_EQ(amount(m, "ValDocument"), 119.0) << "the typed value is never overwritten";
        // Back to the list without saving ("No" to saving the changes): the
        // next case starts from the stored invoice.
        Said no(MessageButton::No);
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    }
}

TEST_P(GoodsInvoiceTest, ConfirmingKeepsToTheToleranceAndNumbersOnlyAWhollyStockedInvoice)
{
    programConnection().execute(QStringLiteral("update _ConfigurationParams set Valoare = '0.05' where Name = 'InvoicePermitedError'"));
    startProgram();
    struct Case {
        double typed;
        bool notInStock;
        const char* refusal;
        bool numbered;
    };
    const Case cases[] = {
        {119.06, false, "Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca 0.05", false},
        {119.05, false, nullptr, true},
        {119.0 + 11.9 + 0.05, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int id = goodsInvoice(c.typed, c.notInStock);
        // On the screen: the invoice found in the list, "Vezi Detalii", "="
        // (the lines priced), "Confirmat" ticked, "Salveaza".
        auto* f = openScreen<TFFDoc>(QStringLiteral("acFacturaFurnizorIntern"));
        ASSERT_NE(f, nullptr);
        mainForm().show();
        f->show();
        std::string said;
        {
            Said screen(MessageButton::Ok);
            ASSERT_TRUE(EnterListed(f, "IdDocument", id));
            pressEquals(f);
            f->ActionList1Update();
            ASSERT_TRUE(f->chkConfirmat()->isEnabled());
            QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
            ClickAction(f, "acSalveaza");
            QCoreApplication::processEvents();
            said = screen.text();
        }
        {
            ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const int confirmed = scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(id)).toInt();
        if (c.refusal) {
            EXPECT_EQ(said, c.refusal);
            EXPECT_EQ(confirmed, 0);
            continue;
        }
        EXPECT_EQ(said, "");
        const QVariant number = scalar(QStringLiteral("select NrPVReceptie from _FacturaIn where IdDocument = %1").arg(id));
        EXPECT_EQ(!number.isNull() && !number.toString().isEmpty(), c.numbered) << number.toString().toStdString();
        EXPECT_EQ(confirmed, 1);
    }
}

// "Adauga" on the list or on the invoice and on its lines makes nothing,
// the lines' other buttons are not offered, and the lines' grid takes no
// new row from the keyboard.
TEST_P(GoodsInvoiceTest, TheScreenMakesNoInvoiceAndNoLine)
{
    const int id = goodsInvoice(119);
    auto* f = openScreen<TFFFacturaIntrare>(QStringLiteral("acFacturaFurnizorIntern"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    const auto offered = [f](QAction* a) {
        f->ActionList1Update();
        return a->isVisible() && a->isEnabled();
    };
    ds::DataSet* m = f->BOMD()->Master();
    // Pressed where it shows; its refusal is silent.
    const auto pressIfOffered = [&](QAction* a) {
        Said said;
        if (offered(a))
            ClickAction(f, a->objectName().toLatin1().constData());
        EXPECT_EQ(said.text(), "") << a->objectName().toStdString();
    };
    pressIfOffered(f->acNewMaster());
    EXPECT_NE(m->state(), ds::DataSetState::Insert);
    EXPECT_FALSE(f->InDetailView);
    ASSERT_TRUE(EnterListed(f, "IdDocument", id));
    ds::DataSet* d = f->BOMD()->Detail();
    const int before = d->recordCount();
    ASSERT_GT(before, 0);
    pressIfOffered(f->acAddMasterFromDetail());
    EXPECT_NE(m->state(), ds::DataSetState::Insert);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdDocument"))->asInteger(), id);
    pressIfOffered(f->acAddDetail());
    EXPECT_EQ(d->recordCount(), before);
    for (QAction* a : {f->acModifyDetail(), f->acDeleteDetail()})
        EXPECT_FALSE(offered(a)) << a->objectName().toStdString();
    wdg::DBGrid* lines = f->DBGrid2();
    ASSERT_TRUE(ClickCell(lines, before - 1, 0));
    QTest::keyClick(lines, Qt::Key_Insert);
    QTest::keyClick(lines, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->recordCount(), before);
    EXPECT_NE(d->state(), ds::DataSetState::Insert);
}

// The screen's own commands: "Doc financiar " shows only on an invoice of
// a negative value (a credit note); "Tip Diferente" prints the reception
// differences report of the invoice.
TEST_P(GoodsInvoiceTest, TheScreenOffersTheDifferencesAndACreditNotesFinancialDocument)
{
    const int plain = goodsInvoice(119);
    const int credit = goodsInvoice(-119);
    auto* f = openScreen<TFFFacturaIntrare>(QStringLiteral("acFacturaFurnizorIntern"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    press(f, "acReciteste"); // the list read
    for (const auto& [id, shown] : {std::pair{plain, false}, std::pair{credit, true}}) {
        ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", id));
        f->ActionList1Update();
        EXPECT_EQ(f->acDocFinanciar()->isVisible(), shown) << id;
        EXPECT_TRUE(f->acTiparireDiferente()->isEnabled());
    }
    // Eight of the ten units came, two broken: the differences report
    // prints the line with -2 units at 10.00, -20.00.
    programConnection().execute(
        QStringLiteral("update _ElemDocument set Cant = 8, MotivDif = 'Sparte la transport' where IdDocument = %1").arg(credit));
    Said said;
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::EnterListed(f, "IdDocument", credit));
    ASSERT_TRUE(pv::test::ClickAction(f, "acTiparireDiferente"));
    EXPECT_EQ(said.text(), std::string());
    ASSERT_EQ(printed.texts.size(), 1);
    for (const QString& shown : {QStringLiteral("Proces verbal de constatare a diferentelor la receptie"),
                                 QStringLiteral("Furnizor: Furnizor receptii SRL"),
                                 QStringLiteral("Cafea receptii %1 10.000 8.000 -2.000 10.0000 -20.00 Sparte la transport").arg(Product),
                                 QStringLiteral("Total -20.00")})
        EXPECT_TRUE(printed.texts[0].contains(shown)) << shown.toStdString() << "\n" << printed.texts[0].toStdString();
}

// "Doc financiar " on a credit note opens the payments' allocation screen
// on the financial document that belongs to the invoice; an invoice
// without one opens nothing.
TEST_P(GoodsInvoiceTest, ACreditNotesFinancialDocumentOpensOnThePaymentsAllocationScreen)
{
    const int credit = goodsInvoice(-119);
    const int bare = goodsInvoice(-50);
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdDocument) "
                               "select 1, 94701, 0, 'DF-94701', :day, :day, 119, 119, :day, 1, 2032, 0, IdValuta, 1, :day, 1, 1, "
                               "'O', 0, %1, 0, %2 from _Valuta where Nume = 'RON'")
                    .arg(Supplier)
                    .arg(credit),
                db::params({{QStringLiteral("day"), QDateTime(QDate::currentDate(), QTime(0, 0))}}));
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, 94701, 1602)"));
    auto* f = openScreen<TFFFacturaIntrare>(QStringLiteral("acFacturaFurnizorIntern"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    press(f, "acReciteste"); // the list read
    for (const auto& [id, expected] : {std::pair{credit, 94701}, std::pair{bare, 0}}) {
        ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDocument", id));
        int shown = 0;
        QString screen;
        Said said;
        {
            ScopedModalHook hook([&](QDialog& dialog) {
                screen = QString::fromLatin1(dialog.metaObject()->className());
                if (auto* allocations = qobject_cast<TFFDocFinanciarAlocari*>(&dialog))
                    shown = allocations->BOFinanciar()->CurrentIdDocument();
                return int(QDialog::Rejected);
            });
            press(f, "acDocFinanciar");
        }
        EXPECT_EQ(shown, expected) << id << " " << screen.toStdString() << " " << said.text();
        EXPECT_EQ(screen.isEmpty(), expected == 0) << screen.toStdString();
    }
}

} // namespace

PV_INSTANTIATE_DB_TEST(GoodsInvoiceTest);
