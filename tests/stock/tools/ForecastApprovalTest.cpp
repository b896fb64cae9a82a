// The forecast approval on its screen, both engines: supply orders of two
// warehouses gathered (a second order of one warehouse refused), quantities
// approved in the lines grid and held in the central stock, an order removed
// with its approved quantities only, the stock check at confirmation, and
// the processing into delivery notes that take exactly what was held.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "stock/tools/BODocAprobareForecast.h"
#include "stock/tools/FDocForecastAprobare.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Click;
using pv::test::ClickRow;
using pv::test::TypeInCell;

namespace {

class ForecastApprovalTest : public pv::test::ScreenTest {
protected:
    // Two warehouses (own locations 71 "Depozit Nord", 72 "Depozit Sud").
    // Central stock of product A: 10 in location 1 (6 until 2031, 4 until
    // 2032), 3 more whose date has passed and 5 in cell 1; product B none.
    // Orders: 95001 of Nord (A asks 6, B asks 2), 95002 of Sud (A asks 5),
    // 95003 of Nord again (A asks 1); all confirmed.
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        // Products of their own: the demo company's stock stays out of it.
        m_a = 95901;
        m_b = 95902;
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume) values (95901, 'AAA forecast A'), "
                                   "(95902, 'AAB forecast B')"));
        con.execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (71, 'Depozit Nord'), "
                                   "(72, 'Depozit Sud')"));
        // The stock the approval may take and what it may not.
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran, Numar, NumarDocument, ValDocument) values (1, 95000, "
                                   "'2026-01-05', 0, 1, 702, 825, 'R', 'R', 0)"));
        const QString entry = QStringLiteral(
            "insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, PretCuDisc, "
            "PretFaraDisc, IdGestiune, IdCelula, Lot, BBD, ProcDisc) values (1, %1, 95000, %2, %3, %3, 2, 2, 2, 1, %4, "
            "'L%1', '%5', 0)");
        con.execute(entry.arg(95101).arg(m_a).arg(6).arg(QStringLiteral("null"), QStringLiteral("2031-01-31")));
        con.execute(entry.arg(95102).arg(m_a).arg(4).arg(QStringLiteral("null"), QStringLiteral("2032-01-31")));
        con.execute(entry.arg(95103).arg(m_a).arg(3).arg(QStringLiteral("null"), QStringLiteral("2020-01-31")));
        con.execute(entry.arg(95104).arg(m_a).arg(5).arg(QStringLiteral("1"), QStringLiteral("2033-01-31")));
        pv::db::Params in;
        in.set(QStringLiteral("@IdSpatiu"), 1);
        in.set(QStringLiteral("@IdDocument"), 95000);
        con.callProcedure(QStringLiteral("_DoStocTranIn"), in);
        order(71, 95001, QStringLiteral("N-1"), {{95201, m_a, 6}, {95202, m_b, 2}});
        order(72, 95002, QStringLiteral("S-1"), {{95203, m_a, 5}});
        order(71, 95003, QStringLiteral("N-2"), {{95204, m_a, 1}});
    }

    struct OrderLine {
        int id, product;
        double asked;
    };

    void order(int spatiu, int id, const QString& number, const QList<OrderLine>& lines)
    {
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                   "IdCategTran, IdTipTran, Numar, NumarDocument, ValDocument) values (%1, %2, "
                                   "'2026-02-01', 0, 1, -350, -351, '%3', '%3', 0)").arg(spatiu).arg(id).arg(number));
        con.execute(QStringLiteral("insert into _ComandaAprovizionare (IdSpatiu, IdDocument, NrZileMedie) values (%1, %2, "
                                   "30)").arg(spatiu).arg(id));
        for (const OrderLine& l : lines) {
            con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, "
                                       "Cant, PretDoc) values (%1, %2, %3, %4, 0, 0, 0)")
                            .arg(spatiu).arg(l.id).arg(id).arg(l.product));
            con.execute(QStringLiteral("insert into _ElemComandaAprovizionare (IdSpatiu, IdElemDocument, CantSugerata, "
                                       "CantCeruta) values (%1, %2, %3, %3)").arg(spatiu).arg(l.id).arg(l.asked));
        }
    }

    TFFDoc* newApproval()
    {
        auto* f = openScreen<TFFDoc>(QStringLiteral("acForecastAprobare"));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        pv::test::ClickAction(f, "acNewMaster");
        return f;
    }

    static TFBODocAprobareForecast* boOf(TFFDoc* f) { return qobject_cast<TFBODocAprobareForecast*>(f->BO); }

    // "Adauga comanda" with the order numbered `number` picked in the list;
    // answers the numbers the list offered.
    QStringList addOrder(TFFDoc* f, const QString& number)
    {
        QStringList offered;
        ScopedModalHook hook([&](QDialog& d) {
            auto& picker = static_cast<TFFLookupForm&>(d);
            ds::DataSet* list = picker.dsLookup->dataSet();
            for (list->first(); !list->eof(); list->next())
                offered << list->fieldByName(QStringLiteral("NumarDocument"))->asString().trimmed();
            // The order's row clicked, "Adauga".
            d.show();
            if (!ClickRow(picker.cxGrid1, "NumarDocument", number))
                return int(QDialog::Rejected);
            QTest::mouseClick(picker.btnAdauga, Qt::LeftButton);
            return picker.result();
        });
        Click(f, "btnAdaugaComanda");
        return offered;
    }

    // Types the approved quantity of the line of `warehouse` for the
    // current product, then leaves the row so it is posted.
    void approve(TFFDoc* f, const QString& product, const QString& warehouse, const QString& quantity)
    {
        ASSERT_TRUE(pv::test::ClickRow(productsGrid(f), "Produs", product));
        const int row = pv::test::ShownRowOf(f->DBGrid2(), "Depozit", warehouse);
        ASSERT_GE(row, 0) << warehouse.toStdString();
        ASSERT_TRUE(TypeInCell(f->DBGrid2(), row, "CantAprobata", quantity));
        // The row left, so it is posted: an arrow key to another warehouse's
        // line, or a click on another product and back when it is alone.
        wdg::DBGrid* lines = f->DBGrid2();
        if (lines->model()->rowCount() > 1) {
            lines->setFocus();
            QTest::keyClick(lines, row > 0 ? Qt::Key_Up : Qt::Key_Down);
        } else {
            wdg::DBGrid* list = productsGrid(f);
            ASSERT_GT(list->model()->rowCount(), 1) << "no other row to move to";
            const int other = list->currentIndex().row() > 0 ? 0 : 1;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pv::test::InsideRow(list, other));
            ASSERT_TRUE(pv::test::ClickRow(list, "Produs", product));
        }
        QCoreApplication::processEvents();
    }

    // The products summary's grid.
    static wdg::DBGrid* productsGrid(TFFDoc* f) { return pv::test::Control<wdg::DBGrid>(f, "grdProduse"); }

    QString approved()
    {
        return rows(QStringLiteral("select A.IdElemDocument, cast(A.CantAprobata as integer) from "
                                   "_ElemComandaAprovizionareAprobare A where A.IdElemDocument between 95201 and 95204 "
                                   "order by 1"))
            .join(QLatin1Char(';'));
    }

    // What the approval's reservations hold, by entry line.
    QString held(int approval)
    {
        return rows(QStringLiteral("select ET.IdElemDocument, cast(sum(R.Cant) as integer) from _ELEMSTOCREZERVAT R "
                                   "inner join _ElemTranzactie ET on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = "
                                   "R.IdElemTran where R.IdDocument = %1 group by ET.IdElemDocument order by 1")
                        .arg(approval))
            .join(QLatin1Char(';'));
    }

    int m_a = 0, m_b = 0;
};

} // namespace

TEST_P(ForecastApprovalTest, OrdersAreGatheredOnePerWarehouseAndQuantitiesHeldInTheCentralStock)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = newApproval();
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    TFBODocAprobareForecast* bo = boOf(f);
    ASSERT_NE(bo, nullptr);

    EXPECT_EQ(addOrder(f, QStringLiteral("N-1")),
              (QStringList{QStringLiteral("N-1"), QStringLiteral("N-2"), QStringLiteral("S-1")}));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    const int approval = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    // Stored at once: the link, the order's approval row, a zero per line.
    EXPECT_EQ(approved(), QStringLiteral("95201|0;95202|0"));
    // A second order of the same warehouse is refused; the list no longer
    // offers the order taken.
    EXPECT_EQ(addOrder(f, QStringLiteral("N-2")), (QStringList{QStringLiteral("N-2"), QStringLiteral("S-1")}));
    EXPECT_EQ(said, QStringList{QStringLiteral("Exista o comanda introdusa de la acest depozit!")});
    said.clear();
    addOrder(f, QStringLiteral("S-1"));
    EXPECT_EQ(bo->Comenzi()->recordCount(), 2);

    // The products summary: A with the stock it may take (6 + 4: not the
    // expired entry nor cell 1), B with none.
    ds::DataSet* products = bo->qProduseForecast();
    ASSERT_EQ(products->recordCount(), 2);
    ASSERT_TRUE(pv::test::ClickRow(productsGrid(f), "Produs", QStringLiteral("AAA forecast A")));
    EXPECT_DOUBLE_EQ(products->fieldByName(QStringLiteral("Stoc"))->asFloat(), 10);
    EXPECT_EQ(products->fieldByName(QStringLiteral("BBD_Min"))->asDateTime().date(), QDate(2031, 1, 31));
    // The lines follow the product: A's line in each warehouse.
    EXPECT_EQ(bo->Detail()->recordCount(), 2);

    approve(f, QStringLiteral("AAA forecast A"), QStringLiteral("Depozit Nord"), QStringLiteral("6"));
    approve(f, QStringLiteral("AAA forecast A"), QStringLiteral("Depozit Sud"), QStringLiteral("3"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(approved(), QStringLiteral("95201|6;95202|0;95203|3"));
    // Held earliest date first: the 2031 entry whole, 3 of the 2032 one.
    EXPECT_EQ(held(approval), QStringLiteral("95101|6;95102|3"));
    // Its own holds count as its stock.
    ASSERT_TRUE(pv::test::ClickRow(productsGrid(f), "Produs", QStringLiteral("AAA forecast A")));
    EXPECT_DOUBLE_EQ(products->fieldByName(QStringLiteral("Stoc"))->asFloat(), 10);
    EXPECT_DOUBLE_EQ(products->fieldByName(QStringLiteral("Aprobate"))->asFloat(), 9);

    // Removing Sud's order drops its approved quantity only.
    ds::DataSet* orders = bo->Comenzi();
    ASSERT_TRUE(pv::test::ClickRow(pv::test::Control<wdg::DBGrid>(f, "grdComenzi"), "Depozit", QStringLiteral("Depozit Sud")));
    Click(f, "btnStergeComanda");
    EXPECT_EQ(orders->recordCount(), 1);
    EXPECT_EQ(approved(), QStringLiteral("95201|6;95202|0"));
    EXPECT_EQ(held(approval), QStringLiteral("95101|6"));
    // Sud's order is free for another approval.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocumentAprovizionare where IdDocumentChild = "
                                    "95002")).toInt(), 0);
}

TEST_P(ForecastApprovalTest, ConfirmingNeedsTheStockAndProcessingSendsWhatWasHeld)
{
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Yes;
    });
    TFFDoc* f = newApproval();
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    TFBODocAprobareForecast* bo = boOf(f);
    addOrder(f, QStringLiteral("N-1"));
    const int approval = bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    approve(f, QStringLiteral("AAA forecast A"), QStringLiteral("Depozit Nord"), QStringLiteral("4"));
    // B has no stock at all: any quantity of it blocks the confirmation.
    approve(f, QStringLiteral("AAB forecast B"), QStringLiteral("Depozit Nord"), QStringLiteral("1"));
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    Click(f, "btnGenereazaAprobare");
    EXPECT_EQ(scalar(QStringLiteral("select IsRezervat from _AprobareComenziAprovizionare where IdDocument = %1")
                         .arg(approval)).toInt(), 1);
    auto* form = qobject_cast<TFFDocForecastAprobare*>(f);
    ASSERT_NE(form, nullptr);
    form->ActionList1Update();
    EXPECT_FALSE(form->acProceseazaAvize()->isEnabled());

    Click(f, "chkConfirmat");
    // The program's idle update enables the actions as the document is.
    form->ActionList1Update();
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_EQ(said, QStringList{QStringLiteral("Cantitatea din stoc nu este suficienta!")});
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(approval)).toInt(), 0);
    said.clear();
    Click(f, "chkConfirmat");
    form->ActionList1Update();
    approve(f, QStringLiteral("AAB forecast B"), QStringLiteral("Depozit Nord"), QStringLiteral("0"));
    Click(f, "chkConfirmat");
    form->ActionList1Update();
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat, case when Numar is null then '-' else 'nr' end from _Document "
                                  "where IdDocument = %1").arg(approval)),
              QStringList{QStringLiteral("1|nr")});
    form->ActionList1Update();
    EXPECT_FALSE(form->acAdaugaComanda()->isEnabled());
    ASSERT_TRUE(form->acProceseazaAvize()->isEnabled());

    Click(f, "btnProceseazaAvize");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    // One confirmed note to Nord took the 4 held units from the 2031 entry;
    // nothing is held any more, the order is processed and its line sent.
    const int note = scalar(QStringLiteral("select IdDocumentAviz from _AprobareForecastAviz where IdDocument = %1")
                                .arg(approval)).toInt();
    ASSERT_GT(note, 0);
    EXPECT_EQ(rows(QStringLiteral("select IdTipTran, IsConfirmat from _Document where IdDocument = %1").arg(note)),
              QStringList{QStringLiteral("813|1")});
    EXPECT_EQ(rows(QStringLiteral("select E.IdElemDocument, cast(ES.CantUV as integer) from _ElemDocument E "
                                  "inner join _ElemTranzactie ET on ET.IdSpatiu = E.IdSpatiu and ET.IdElemDocument = "
                                  "E.IdElemDocument inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and "
                                  "ES.IdElemTran = ET.IdElemTran where E.IdElemDocument in (95101, 95102) order by 1")),
              (QStringList{QStringLiteral("95101|2"), QStringLiteral("95102|4")}));
    EXPECT_EQ(held(approval), QString());
    EXPECT_EQ(rows(QStringLiteral("select cast(CantTrimisa as integer) from _ElemComandaAprovizionareAprobare "
                                  "where IdElemDocument = 95201")),
              QStringList{QStringLiteral("4")});
    EXPECT_EQ(rows(QStringLiteral("select A.IsProcesat, C.IsProcesat, C.IsAprobat from _AprobareComenziAprovizionare A, "
                                  "_ComandaAprovizionareAprobare C where A.IdDocument = %1 and C.IdDocument = 95001")
                       .arg(approval)),
              QStringList{QStringLiteral("1|1|1")});
    form->ActionList1Update();
    EXPECT_FALSE(form->acProceseazaAvize()->isEnabled());
}

PV_INSTANTIATE_DB_TEST(ForecastApprovalTest);
