// The client order's screen on the demo company, as the user works it:
// opened from its command with the demo's orders listed, a new order for a
// client picked in the head, a line added through the stock dialog's boxes
// and buttons, and saved with its stock held by the order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/FComandaClient.h"
#include "sales/orders/FComandaClientDialogs.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Works the client order form through its own widgets and actions on the seeded demo database,
// then reads the result back, mostly by SQL. A test opens the form by its command name, reaches
// the business object through Order(), and needs the master dataset open before it can rely on the
// listed orders. Message boxes and modal dialogs are answered by scoped hooks, which have to be in
// place before the click that raises them. The form and the checks meet in the database, so a
// change counts there once acSalveaza has run.
class OrderScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure or skip inside the base SetUp only returns from that function, so it has
        // to be tested here before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Orders are entered at a shop, not at the head office.
        setHeadOffice(pv::test::HeadOffice::No);
    }
};

double amount(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

TEST_P(OrderScreenTest, AnOrderIsEnteredThroughTheStockDialogAndHoldsItsStock)
{
    // The demo: an open order holding its stock, and an invoiced one.
    EXPECT_EQ(rows(QStringLiteral("select D.IsConfirmat, (select count(*) from _ELEMSTOCREZERVAT R where R.IdDocument = "
                                  "D.IdDocument and R.SessionId is null), (select count(*) from _FacturaOut FO where "
                                  "FO.IdComandaClient = D.IdDocument) from _Document D where D.IdTipTran = 352 "
                                  "order by D.IdDocument")),
              (QStringList{QStringLiteral("0|1|0"), QStringLiteral("1|1|1")}));
    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    ASSERT_NE(bo, nullptr);
    // The list holds the demo's orders.
    if (!bo->Master()->isActive()) {
        bo->Filter()->SetWarnIfNotFiltered(false);
        bo->Master()->open();
    }
    EXPECT_EQ(bo->Master()->recordCount(), 2);

    // Taking the client from an existing order avoids a fixed id, and min() makes the choice
    // repeatable.
    const QVariant client = programConnection().scalar(QStringLiteral("select min(IdPartener) from _Document where IdTipTran = 352"));
    const QString name = programConnection()
                             .scalar(QStringLiteral("select Nume from _Firma where IdFirma = %1").arg(client.toInt()))
                             .toString();
    // The command for a new order depends on whether the form stands in its detail view or in its
    // list.
    pv::test::ClickAction(f, f->InDetailView ? "acAddMasterFromDetail" : "acNewMaster");
    wdg::DBLookupCombo* clients = nullptr;
    // The combo is found by the field it is bound to, not by its widget name; if several matched,
    // the last would be used.
    for (auto* combo : f->findChildren<wdg::DBLookupCombo*>())
        if (combo->dataField() == QLatin1String("IdPartener"))
            clients = combo;
    ASSERT_NE(clients, nullptr) << "the head shows the client";
    static_cast<QComboBox*>(clients)->showPopup();
    // findText gives -1 when the name is not listed, which the next check catches before a cell is
    // clicked.
    const int row = clients->findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    pv::test::ClickCell(clients->view(), row, 0);
    QTest::keyClick(clients->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), client.toInt());
    ASSERT_FALSE(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->isNull()) << "the first work point is taken";

    QStringList refused;
    // Declared outside the dialog's block so that it also answers and records what the later save
    // says.
    pv::ScopedMessageHook messages([&](const MessageRequest& m) {
        refused << m.text;
        return MessageButton::Ok;
    });
    // ASSERT macros cannot be used in a lambda that returns a value, so the outcome is carried out
    // in this flag and asserted after the dialog has closed. An early Rejected leaves it false.
    bool added = false;
    {
        pv::ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFComandaClientStock*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            Type(d, "edProdus", QStringLiteral("%"));
            ds::DataSet* stock = bo->spStock();
            if (!stock->isActive() || stock->isEmpty())
                return int(QDialog::Rejected);
            stock->first();
            // More than the stock holds: the confirmed quantity follows the
            // stock and the reason is chosen for the user.
            const double onHand = amount(stock->fieldByName(QStringLiteral("CantUV"))->value());
            // With 10 on hand, 15 is typed and the confirmed box must read 10.
            pv::test::TypeInto(d->edCantComanda(), QString::number(onHand + 5));
            EXPECT_EQ(d->edCantConfirmata()->text(), QString::number(onHand));
            // isVisibleTo asks whether the panel would show if the dialog did, so the check holds
            // even when the dialog itself is not on screen.
            EXPECT_TRUE(d->pnlMotiv()->isVisibleTo(d));
            // Both discounts together are refused, nothing added.
            pv::test::TypeInto(d->edDisc(), QStringLiteral("5"));
            pv::test::TypeInto(d->edDiscLei(), QStringLiteral("20"));
            Click(d, "btnAdauga");
            EXPECT_EQ(bo->Detail()->recordCount(), 0);
            // Only the value discount is cleared; the 5 percent stays, so the second attempt
            // carries a single kind of discount.
            pv::test::TypeInto(d->edDiscLei(), QStringLiteral("0"));
            pv::test::TypeInto(d->edCantComanda(), QStringLiteral("2"));
            Click(d, "btnAdauga");
            added = bo->Detail()->recordCount() == 1;
            // Rejected merely closes the dialog: the line was already added by btnAdauga, and the
            // save below relies on it.
            return int(QDialog::Rejected);
        });
        pv::test::ClickAction(f, "acAddDetail");
    }
    ASSERT_TRUE(added) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Nu puteti acorda ambele tipuri de discounturi!")))
        << refused.join(QLatin1Char('\n')).toStdString();
    pv::test::ClickAction(f, "acSalveaza");
    const int order = bo->CurrentIdDocument();
    // A null SessionId marks a hold that belongs to the saved order and no longer to the session.
    // Just the number of lines is compared here.
    EXPECT_EQ(rows(QStringLiteral("select ED.Cant, ED.ProcDisc, (select sum(R.Cant) from _ELEMSTOCREZERVAT R where "
                                  "R.IDELEMDocument = ED.IdElemDocument and R.SessionId is null) from _ElemDocument ED "
                                  "where ED.IdDocument = %1").arg(order))
                  .size(),
              1);
    // The total must be the 2 of the accepted attempt; a hold left over from the refused one would
    // raise it.
    EXPECT_EQ(amount(programConnection().scalar(
                  QStringLiteral("select sum(R.Cant) from _ELEMSTOCREZERVAT R where R.IdDocument = %1 and R.SessionId is null")
                      .arg(order))),
              2.0);
}

// The same form class serves both commands; this one must switch on OwnUnits and give document
// type 353 instead of 352.
TEST_P(OrderScreenTest, TheOwnUnitsOrderOpensFromItsCommand)
{
    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClientAviz"));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Order(), nullptr);
    EXPECT_TRUE(f->Order()->OwnUnits);
    EXPECT_EQ(f->Order()->BODocument()->IdTipTran(), 353);
}

TEST_P(OrderScreenTest, AnOrderOfAClosedMonthIsNotConfirmed)
{
    auto& con = programConnection();
    // The demo's open order; its month closed.
    const int order = con.scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = 352 and IsConfirmat = 0"))
                          .toInt();
    // min() over no rows is null and becomes 0, so a demo without an open order stops the test
    // here.
    ASSERT_NE(order, 0);
    const QVariant day = con.scalar(QStringLiteral("select DataDocument from _Document where IdDocument = %1").arg(order));
    // The order's own date selects the period to close, and the same parameters reopen it later.
    const db::Params month = db::params({{QStringLiteral("d"), day}});
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 0 where StartDate <= :d and EndDate >= :d"), month);
    auto* f = openScreen<TFFComandaClient>(QStringLiteral("acComandaClient"));
    ASSERT_NE(f, nullptr);
    TFBOComandaClient* bo = f->Order();
    if (!bo->Master()->isActive()) {
        bo->Filter()->SetWarnIfNotFiltered(false);
        bo->Master()->open();
    }
    // Simulated mouse clicks need visible widgets, so both windows are shown first.
    mainForm().show();
    f->show();
    // Reads the stored flag, so a tick that is still unsaved on the form does not count as
    // confirmed.
    const auto confirmed = [&] {
        return con.scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(order)).toInt();
    };
    ASSERT_TRUE(pv::test::DoubleClickRow(f->DBGrid1(), "IdDocument", order));
    QTest::mouseClick(f->chkConfirmat(), Qt::LeftButton);
    {
        pv::test::Said said(MessageButton::Ok);
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.lines.contains(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!")))
            << said.text();
    }
    EXPECT_EQ(confirmed(), 0);
    // The month opened again, the same save confirms it.
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 1 where StartDate <= :d and EndDate >= :d"), month);
    {
        pv::test::Said said(MessageButton::Ok);
        // The box is not ticked again: the refused save must have left the tick on the form for
        // this one to store 1.
        pv::test::ClickAction(f, "acSalveaza");
    }
    EXPECT_EQ(confirmed(), 1);
}

PV_INSTANTIATE_DB_TEST(OrderScreenTest);

} // namespace
