// Supplier invoice lines taken from the supplier's open order lines, both
// engines: the list offers what is left of each line, an order is invoiced
// partly then fully, an invoice's confirmation and unconfirmation leave what
// is left as it was, and of two invoices that took the same rest the
// database lets the first saved bill it and refuses the other, as it refuses
// a quantity raised beyond the order.
#include "tests/purchasing/orders/OrderFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"
#include "purchasing/invoices/FListaComenziFurnizor.h"
#include "tests/support/Said.h"

using namespace pv;
using namespace pv::test;
using namespace pv::test::orders;

namespace {

class OrderInvoicingTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A confirmed order of supplier A: 10 of product 1 at 4.
        db::Connection& con = programConnection();
        con.execute(QStringLiteral("insert into _ComandaFurnizor (IdSpatiu, IdComandaFurnizor, IdFurnizor, IdPLFurnizor, Numar, "
                                   "Data, IsConfirmata, IsAnulata, IdValuta) select 1, 8001, %1, (select min(IdPunctLucru) "
                                   "from _PunctLucru where IdFirma = %1), 8001, :d, 1, 0, 1")
                        .arg(supplierA),
                    db::params({{QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(0, 0))}}));
        con.execute(QStringLiteral("insert into _ElemComandaFurnizor (IdSpatiu, IdElemComandaFurnizor, IdComandaFurnizor, IdProdus, "
                                   "CantUV, CantUVConfirm, Pret, Valoare) values (1, 8101, 8001, %1, 10, 10, 4, 40)")
                        .arg(product1));
    }

    double left()
    {
        return number(QStringLiteral("select 10 - coalesce(sum(ED.CantDoc), 0) from _ElemComandaFurnizorXElemFactura X "
                                     "inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument "
                                     "inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument "
                                     "where X.IdElemComandaFurnizor = 8101 and D.IsAnulat = 0"));
    }

    // A new invoice of supplier A on the screen of `action`, dated today:
    // "Adauga", the supplier picked, the date and the number typed. The
    // pickers choosing the supplier offers (documents to take over) are
    // declined.
    TFFFacturaIntrareAlte* newInvoice(const QString& action = QStringLiteral("acFacturaAchizitie"))
    {
        auto* f = openScreen<TFFFacturaIntrareAlte>(action);
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        press(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
        {
            ScopedModalHook decline([](QDialog&) { return int(QDialog::Rejected); });
            if (!pickLookup(f, QStringLiteral("Furnizor"), nameA))
                return nullptr;
        }
        EXPECT_TRUE(Type(f, "edDataDocument", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
        EXPECT_TRUE(Type(f, "edNumarDocument", QStringLiteral("CF-%1").arg(++m_numbers)));
        return f;
    }

    // "Salveaza", as the toolbar offers it.
    static void save(TFFFacturaIntrareAlte* f)
    {
        f->ActionList1Update();
        EXPECT_TRUE(f->acSalveaza()->isEnabled());
        pv::test::ClickAction(f, "acSalveaza");
    }

    // The typed total made equal to what is to be paid, "Confirmat" ticked,
    // then "Salveaza".
    static void confirm(TFFFacturaIntrareAlte* f)
    {
        EXPECT_TRUE(Type(f, "edValDocument", f->findChild<QWidget*>(QStringLiteral("edValDePlata"))->property("text").toString()));
        QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
        save(f);
    }

    // "Lista comenzi": the test order's row is shown with what is left of
    // it (-1: not shown) and taken `clicks` times.
    double takeOrderLine(TFFFacturaIntrareAlte* f, int clicks)
    {
        double offered = -1;
        const QString name = programConnection()
                                 .scalar(QStringLiteral("select Nume from _Produs where IdProdus = %1").arg(product1))
                                 .toString();
        ScopedModalHook hook([&](QDialog& dialog) {
            // The same list offers the supplier's delivery notes ("Lista
            // avize") when the supplier is chosen: not taken here.
            auto* d = qobject_cast<TFFListaComenziFurnizor*>(&dialog);
            if (!d || dialog.windowTitle() == QLatin1String("Lista avize"))
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Comenzi furnizor"));
            EXPECT_EQ(d->lbFiltrare->text(), QStringLiteral("Produs"));
            dialog.show();
            ds::DataSet* list = d->dsLookup->dataSet();
            // The product's box filters the lines by the product's name.
            QTest::keyClicks(d->edFiltrare1, QStringLiteral("~nimic"));
            EXPECT_EQ(list->recordCount(), 0);
            d->edFiltrare1->clear();
            QTest::keyClicks(d->edFiltrare1, name);
            if (!ClickRow(d->cxGrid1, "IdElemComandaFurnizor", 8101))
                return int(QDialog::Rejected);
            offered = Amount(list->fieldByName(QStringLiteral("Cantitate"))->value());
            for (int i = 0; i < clicks; ++i)
                QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        press(f, "acListaComenzi");
        return offered;
    }

    // The invoice line's quantity, typed into its cell.
    static void setQuantity(TFFFacturaIntrareAlte* f, double quantity)
    {
        EXPECT_TRUE(pv::test::TypeInCell(f->DBGrid2(), 0, "CantDoc", QString::number(quantity)));
        pv::test::LeaveRow(f->DBGrid2());
    }

    int m_numbers = 0;
};

} // namespace

TEST_P(OrderInvoicingTest, AnOrderIsInvoicedPartlyThenFullyAndNeverBeyondItsQuantity)
{
    mainForm(); // the main window hooks errors when it is made: first
    Said screens;
    QStringList& said = screens.lines;
    const double stockBefore = number(QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join "
                                                     "_ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = "
                                                     "ES.IdElemTran where ET.IdProdus = %1").arg(product1));
    // The first invoice takes the line (once, however often it is added)
    // and bills 4 of the 10.
    TFFFacturaIntrareAlte* first = newInvoice();
    ASSERT_NE(first, nullptr);
    auto* bo1 = qobject_cast<TFBOFacturaIntrareAlte*>(first->BO);
    EXPECT_EQ(takeOrderLine(first, 2), 10.0);
    ds::DataSet* d1 = bo1->Detail();
    ASSERT_EQ(d1->recordCount(), 1);
    EXPECT_EQ(Amount(d1->fieldByName(QStringLiteral("CantDoc"))->value()), 10.0);
    EXPECT_EQ(Amount(d1->fieldByName(QStringLiteral("PretDoc"))->value()), 4.0);
    setQuantity(first, 4);
    save(first);
    EXPECT_EQ(left(), 6.0);
    EXPECT_EQ(number(QStringLiteral("select IdComandaFurnizor from _FacturaIn where IdDocument = %1").arg(bo1->CurrentIdDocument())),
              8001.0);

    // Confirmed and unconfirmed, it still bills its 4; the stock is as before.
    confirm(first);
    ASSERT_EQ(number(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo1->CurrentIdDocument())), 1.0)
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(left(), 6.0);
    first->ActionList1Update();
    pv::test::ClickAction(first, "acDeconfirmare");
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(bo1->CurrentIdDocument())), 0.0);
    EXPECT_EQ(left(), 6.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join _ElemTranzactie ET "
                                           "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                                .arg(product1)),
                     stockBefore);

    // Two documents take the rest of 6 at once (an invoice and, on its own
    // screen, a supplier delivery note): the first saved bills it, the
    // other is refused by the database and writes nothing.
    TFFFacturaIntrareAlte* second = newInvoice();
    ASSERT_NE(second, nullptr);
    auto* bo2 = qobject_cast<TFBOFacturaIntrareAlte*>(second->BO);
    EXPECT_EQ(takeOrderLine(second, 1), 6.0);
    TFFFacturaIntrareAlte* third = newInvoice(QStringLiteral("acAvizFurnizorIntern"));
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third, second);
    auto* bo3 = qobject_cast<TFBOFacturaIntrareAlte*>(third->BO);
    EXPECT_EQ(takeOrderLine(third, 1), 6.0);
    save(second);
    EXPECT_EQ(left(), 0.0);
    said.clear();
    save(third);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("depaseste cantitatea ramasa din comanda furnizor")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(number(QStringLiteral("select count(*) from _ElemDocument where IdDocument = %1").arg(bo3->CurrentIdDocument())), 0.0);
    EXPECT_EQ(left(), 0.0);

    // A billed line raised beyond the order is refused; the stored quantity stays.
    setQuantity(second, 7);
    said.clear();
    save(second);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("depaseste cantitatea ramasa din comanda furnizor")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(left(), 0.0);
    EXPECT_EQ(number(QStringLiteral("select CantDoc from _ElemDocument where IdDocument = %1").arg(bo2->CurrentIdDocument())), 6.0);
    second->ActionList1Update();
    pv::test::ClickAction(second, "acAnuleaza");

    // Fully invoiced, the line is offered no more.
    TFFFacturaIntrareAlte* fourth = newInvoice();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(takeOrderLine(fourth, 1), -1.0);
}

PV_INSTANTIATE_DB_TEST(OrderInvoicingTest);
