// The supply order from forecast on its screen, both engines: a product is
// added once (a second time is refused inside the picker, which stays
// open) with its forecast; a negative requested quantity is refused and 0
// accepted; "Forecast" is unavailable once there are lines; confirmation
// and unconfirmation leave the lines and their forecast rows as they were;
// an order that an approval holds cannot be unconfirmed under it.
#include "tests/purchasing/orders/OrderFixture.h"

#include <QAction>
#include <QTest>

#include "framework/forms/FLookupForm.h"
#include "purchasing/orders/BOForecast.h"
#include "purchasing/orders/FForecast.h"

using namespace pv;
using namespace pv::test;
using namespace pv::test::orders;

namespace {

class SupplyForecastTest : public OrderTest {};

} // namespace

TEST_P(SupplyForecastTest, AForecastOrderIsTypedConfirmedAndUnconfirmedBackAsItWas)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    // The product has its sales category (a document line asks for one).
    programConnection().execute(QStringLiteral("insert into _ProdusCategorie (IdProdusCategorie, Denumire) values (9901, 'Test')"));
    programConnection().execute(
        QStringLiteral("insert into _ProdusXCategorie (IdProdus, IdProdusCategorie) values (%1, 9901)").arg(product1));
    auto* f = openScreen<TFFForecast>(QStringLiteral("acComandaAprovizionare"));
    ASSERT_NE(f, nullptr);
    TFBOForecast* bo = f->Forecast();
    ASSERT_NE(bo, nullptr);
    mainForm().show();
    f->show();
    ASSERT_TRUE(ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(Type(f, "edNrZileMedie", QStringLiteral("30")));
    ASSERT_TRUE(Type(f, "edZileAprovizionare", QStringLiteral("10")));
    ASSERT_TRUE(Type(f, "edMarja", QStringLiteral("2")));
    f->ActionList1Update();
    EXPECT_TRUE(f->acForecast()->isEnabled());

    // The product is added with its forecast; a second time it is refused
    // inside the picker.
    int shown = 0;
    bool stayedOpen = false;
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookupForm*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            ++shown;
            dialog.show();
            EXPECT_TRUE(ClickRow(d->cxGrid1, "IdProdus", product1));
            QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            if (shown == 2) {
                stayedOpen = d->isVisible();
                return int(QDialog::Rejected);
            }
            return d->result();
        });
        ClickAction(f, "acAddDetail");
        ClickAction(f, "acAddDetail");
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(said.contains(QStringLiteral("Acest produs exista deja in comanda!"))) << said.join(QLatin1Char('\n')).toStdString();
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_FALSE(d->fieldByName(QStringLiteral("CantSugerata"))->isNull());
    f->ActionList1Update();
    EXPECT_FALSE(f->acForecast()->isEnabled()) << "no forecast once there are lines";

    // The requested quantity: -1 refused, 0 accepted.
    said.clear();
    TypeInCell(f->DBGrid2(), 0, "CantCeruta", QStringLiteral("-1"));
    EXPECT_TRUE(said.contains(QStringLiteral("Cantitatea trebuie sa fie pozitiva!"))) << said.join(QLatin1Char('\n')).toStdString();
    // The refused value given up with Escape, 0 typed instead.
    QTest::keyClick(f->DBGrid2(), Qt::Key_Escape);
    ASSERT_TRUE(TypeInCell(f->DBGrid2(), 0, "CantCeruta", QStringLiteral("0")));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    const int document = bo->CurrentIdDocument();
    const QString linesSql = QStringLiteral(
        "select ED.IdProdus, EC.CantSugerata, EC.CantCeruta, C.NrZileMedie, C.ZileAprovizionare, C.Marja from _ElemDocument ED "
        "inner join _ElemComandaAprovizionare EC on EC.IdSpatiu = ED.IdSpatiu and EC.IdElemDocument = ED.IdElemDocument "
        "inner join _ComandaAprovizionare C on C.IdSpatiu = ED.IdSpatiu and C.IdDocument = ED.IdDocument "
        "where ED.IdDocument = %1").arg(document);
    const QStringList saved = rows(linesSql);
    ASSERT_EQ(saved.size(), 1) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(saved[0].startsWith(QString::number(product1) + QLatin1Char('|'))) << saved[0].toStdString();
    EXPECT_TRUE(saved[0].endsWith(QStringLiteral("|0|30|10|2"))) << saved[0].toStdString();

    // Confirmed: numbered; unconfirmed: the lines and rows as they were.
    // "Confirmat" ticked and "Salveaza"; then "Deconfirmare".
    ASSERT_TRUE(Tick(f->chkConfirmat()));
    ASSERT_TRUE(ClickAction(f, "acSalveaza"));
    EXPECT_EQ(rows(QStringLiteral("select IsConfirmat, case when NumarDocument is null then 0 else 1 end from _Document "
                                  "where IdDocument = %1").arg(document)),
              QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(rows(linesSql), saved);
    ASSERT_TRUE(ClickAction(f, "acDeconfirmare"));
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(document)), 0.0);
    EXPECT_EQ(rows(linesSql), saved);
}

TEST_P(SupplyForecastTest, AnOrderAnApprovalHoldsIsNotUnconfirmedUnderIt)
{
    // The demo's approved supply order.
    const QVariant held = scalar(QStringLiteral("select min(X.IdDocumentChild) from _DocumentXDocumentAprovizionare X "
                                                "inner join _Document D on D.IdSpatiu = X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild "
                                                "where D.IsConfirmat = 1 and D.IdTipTran = -351"));
    ASSERT_FALSE(held.isNull());
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), held);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeconfirmareDocument"), p), std::exception);
    EXPECT_EQ(number(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(held.toInt())), 1.0);
    // It is offered to a supplier order once approved.
    programConnection().execute(QStringLiteral("update _ComandaAprovizionareAprobare set IsAprobat = 1 where IdDocument = %1")
                                    .arg(held.toInt()));
    db::Params q;
    q.set(QStringLiteral("@IdSpatiu"), 1);
    q.set(QStringLiteral("@IdDocument"), QVariant());
    const db::ResultSet approved = programConnection().callProcedure(QStringLiteral("_GetComAprovToFurn"), q);
    bool found = false;
    for (int r = 0; r < approved.rowCount(); ++r)
        found = found || approved.value(r, QStringLiteral("IdDocument")).toInt() == held.toInt();
    EXPECT_TRUE(found);
}

PV_INSTANTIATE_DB_TEST(SupplyForecastTest);
