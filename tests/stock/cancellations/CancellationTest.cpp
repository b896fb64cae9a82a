// The cancellation of a client invoice on both engines: what it offers,
// what its save leaves in stock and in the notes (against the test's own
// bookkeeping from the raw rows), what it refuses, two sessions cancelling
// the same invoice, and the screen driven through its controls.
#include <QAbstractButton>
#include <QTest>

#include "framework/forms/FShowQuery.h"
#include "stock/cancellations/FDocAnulareIesire.h"
#include "tests/stock/cancellations/CancellationFixture.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

using CancellationTest = pv::test::CancellationFixture;
using pv::test::Client;
using pv::test::WorkPoint;

TEST_P(CancellationTest, ACancelledInvoiceLeavesStockAndNotesAsBeforeIt)
{
    receive();
    const QStringList stockBefore = stock();
    const QMap<QString, Money> notesBefore = balances();
    const int sold = invoice(4);
    ASSERT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    // The invoice's note: 4 x 5.00 sold, 19% VAT, 4 x 2.50 at cost.
    QMap<QString, Money> afterInvoice = balances();
    auto moved = [&](const QString& prefix) {
        Money m;
        for (auto it = afterInvoice.begin(); it != afterInvoice.end(); ++it)
            if (it.key().startsWith(prefix))
                m += it.value() - notesBefore.value(it.key());
        return m;
    };
    EXPECT_EQ(moved(QStringLiteral("707")), Money() - Money::fromInt(20));
    EXPECT_EQ(moved(QStringLiteral("4427")), Money() - Money::fromDouble(3.8));
    EXPECT_EQ(moved(QStringLiteral("371")), Money() - Money::fromInt(10));

    auto bo = newCancellation(0);
    EXPECT_TRUE(bo->Detail()->isEmpty()) << "no lines before a document is chosen";
    {
        Yes yes;
        EXPECT_THROW(bo->Save(), std::exception) << "a cancellation of nothing";
    }
    ASSERT_TRUE(choose(*bo, sold));
    EXPECT_EQ(bo->Detail()->recordCount(), 1) << "the invoice's lines are shown";
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("DocumentAnulat"))->asString().startsWith(QStringLiteral("Numar ")));
    EXPECT_THROW(choose(*bo, sold), std::exception) << "the choice is final once lines are shown";
    {
        // No to the question stores nothing.
        ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
        EXPECT_ANY_THROW(bo->Save()) << "the save stops silently";
        EXPECT_TRUE(bo->HasChanges());
    }
    {
        Yes yes;
        bo->Save();
        EXPECT_TRUE(yes.shown.contains(QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?")));
    }
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_FALSE(bo->IsEditable()) << "a stored cancellation is final";
    const int cancellation = bo->CurrentIdDocument();
    EXPECT_EQ(rows(QStringLiteral("select C.IsConfirmat, C.IdTipTran, case when C.NumarDocument = C.Numar then 1 else 0 end, "
                                  "case when C.ValDocument = F.ValDocument then 1 else 0 end from _Document C, _Document F "
                                  "where C.IdDocument = %1 and F.IdDocument = %2").arg(cancellation).arg(sold)),
              QStringList{QStringLiteral("1|831|1|1")})
        << "confirmed, numbered from its counter, worth the invoice";
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(balances(), notesBefore) << "the reversal note takes the invoice's note back";
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulata from _Tranzactie where IdDocument = %1").arg(sold)).toInt(), 1);

    // Not offered again; the cancelled invoice keeps its movements.
    auto second = newCancellation(0);
    EXPECT_FALSE(choose(*second, sold));
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), bo->CurrentIdSpatiu());
    key.set(QStringLiteral("@IdDocument"), sold);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeconfirmareDocument"), key), std::exception);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeleteDocument"), key), std::exception);
    EXPECT_EQ(stock(), stockBefore);

    // Deleting the cancellation gives the invoice back its standing.
    {
        Yes yes;
        bo->DeleteDocument();
    }
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    EXPECT_EQ(balances(), afterInvoice);
    auto again = newCancellation(0);
    EXPECT_TRUE(choose(*again, sold));
}

TEST_P(CancellationTest, OnlyTodaysInvoicesAreOfferedWithoutTheRightForEarlierDays)
{
    receive();
    const int old = invoice(1), fresh = invoice(1);
    programConnection().execute(QStringLiteral("update _Document set DataConfirmare = :d where IdDocument = :id"),
                                db::params({{QStringLiteral("d"), today().addSecs(-60)}, {QStringLiteral("id"), old}}));
    // An operator with the cancellation's right only.
    addUser(7, QStringLiteral("Operator"));
    setRight(QStringLiteral("acAnulareFacturaClient"), pv::test::Right::Full, 7);
    startProgram(7);
    auto bo = newCancellation(0);
    EXPECT_FALSE(choose(*bo, old)) << "an invoice confirmed yesterday at 23:59";
    EXPECT_TRUE(choose(*bo, fresh));
    // The right to cancel earlier days offers it.
    programConnection().execute(QStringLiteral(
        "insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) select distinct G.IdGrup, A.IdActiune, "
        "(select min(IdDrept) from _Drept where Rang = 2) from _GrupXUtilizator G, _Actiune A "
        "where G.IdPersoana = 7 and A.DelphiTag = -12402"));
    startProgram(7);
    auto allowed = newCancellation(0);
    EXPECT_TRUE(choose(*allowed, old));
    // Without a work point nothing is looked up.
    auto none = make<TFBODocAnulareIesire>(QStringLiteral("TFBODocAnulareFacturaClient"));
    none->AddMaster();
    try {
        none->ChooseInitialDocument();
        ADD_FAILURE() << "chose without a work point";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Alegeti un punct de lucru!");
    }
}

// Two users pick the same invoice; the second save waits for the first and
// is refused by the database; the goods come back once.
TEST_P(CancellationTest, TwoSessionsCancellingTheSameInvoiceOneWins)
{
    receive();
    const QStringList stockBefore = stock();
    const int sold = invoice(4);
    auto mine = newCancellation(sold);
    const int spatiu = mine->Master()->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();

    const auto [otherError, mineError] = race(
        [&](db::Connection& con) {
            cancelAsAnotherSession(con, spatiu, 990001, sold, 702, 831, Client, WorkPoint, QStringLiteral("_DoTranDocAnulareIesire"));
        },
        [&] {
            Yes yes;
            mine->Save();
        });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(mineError.contains(QStringLiteral("a fost deja anulat"))) << mineError.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(sold)).toInt(), 1);
    EXPECT_EQ(stock(), stockBefore) << "the goods came back once";
    EXPECT_TRUE(mine->HasChanges()) << "the refused cancellation stays on the screen";
}

// The screen: opened from its command, the client typed, the invoice
// picked through "Cautare", saved.
TEST_P(CancellationTest, TheScreenCancelsAnInvoice)
{
    receive();
    const QStringList stockBefore = stock();
    const int sold = invoice(2);
    Yes all;
    // Documents are entered away from the head office.
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareFacturaClient"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->acNewMaster()->isVisible());
    f->acNewMaster()->trigger();
    ASSERT_TRUE(f->InDetailView) << all.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
    auto* search = pv::test::Control<QAbstractButton>(f, "BitBtn1");
    ASSERT_NE(search, nullptr);
    {
        ScopedModalHook hook([&](QDialog& d) {
            auto& list = static_cast<TFFShowQuery&>(d);
            EXPECT_TRUE(list.DBGrid1->dataSource()->dataSet()->locate(QStringLiteral("IdDocument"), sold));
            return int(QDialog::Accepted);
        });
        search->click();
    }
    Yes yes;
    f->findChild<QAction*>(QStringLiteral("acSalveaza"))->trigger();
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(sold)).toInt(), 1);
    EXPECT_FALSE(search->isVisibleTo(f)) << "a stored cancellation offers no other document";
}

// A new cancellation is dated today; a head whose date was cleared is
// refused with its own message when it is posted, while saving fills an
// empty date from the server instead.
TEST_P(CancellationTest, AHeadWithoutItsDateIsRefusedWhenPosted)
{
    receive();
    invoice(2);
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareFacturaClient"));
    ASSERT_NE(f, nullptr);
    f->acNewMaster()->trigger();
    ASSERT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
    auto* bo = qobject_cast<TFBODocAnulareIesire*>(f->BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), QDate::currentDate());
    auto* date = pv::test::Control<QWidget>(f, "edDataDocument");
    ASSERT_NE(date, nullptr);
    QTest::keyClick(date, Qt::Key_Delete); // the date cleared
    ASSERT_TRUE(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->isNull());
    // The head posted as the screen does when it leaves the head.
    QString refused;
    try {
        bo->Master()->post();
    } catch (const std::exception& e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, QStringLiteral("Introduceti data anularii!"));
    // Saved: the server's date instead, and the save goes through the check.
    pv::test::Said said;
    f->findChild<QAction*>(QStringLiteral("acSalveaza"))->trigger();
    EXPECT_FALSE(said.lines.contains(QStringLiteral("Introduceti data anularii!"))) << said.text();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), QDate::currentDate());
}

PV_INSTANTIATE_DB_TEST(CancellationTest);

} // namespace
