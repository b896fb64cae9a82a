// The cancellation of a client invoice on both engines, through its screen:
// what it offers, what its save leaves in stock and in the notes (against
// the test's own bookkeeping from the raw rows), what it refuses, and two
// sessions cancelling the same invoice.
#include <QAbstractButton>
#include <QTest>

#include "stock/cancellations/FDocAnulareIesire.h"
#include "tests/stock/cancellations/CancellationFixture.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

using pv::test::Client;
using pv::test::WorkPoint;

class CancellationTest : public pv::test::CancellationFixture {
protected:
    // A new client-invoice cancellation on its screen with the client typed
    // (its first work point chosen with it) and, when `pick` is set, that
    // invoice chosen through "Cautare" (nullptr when a step failed).
    TFFMasterDetail* newCancellation(int pick)
    {
        TFFMasterDetail* f = newOnScreen("acAnulareFacturaClient");
        if (!f || !pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")))
            return nullptr;
        EXPECT_EQ(head(f, "IdPunctLucru"), WorkPoint) << "the client's first work point is chosen";
        if (pick)
            EXPECT_TRUE(chooseOnScreen(f, pick)) << "the invoice is not offered";
        return f;
    }
    static int head(TFFMasterDetail* f, const char* field)
    {
        return f->BOMD()->Master()->fieldByName(QString::fromLatin1(field))->asInteger();
    }
    int cancellationsOf(int sold)
    {
        return scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(sold)).toInt();
    }
};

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
    const QString cancellations = QStringLiteral("select count(*) from _Document where IdTipTran = 831");
    const int cancellationsBefore = scalar(cancellations).toInt();

    TFFMasterDetail* f = newCancellation(0);
    ASSERT_NE(f, nullptr);
    TFBOMasterDetail* bo = f->BOMD();
    EXPECT_TRUE(bo->Detail()->isEmpty()) << "no lines before a document is chosen";
    {
        pv::test::Said said;
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_EQ(said.lines, (QStringList{QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?"),
                                           QStringLiteral("Nu aveti nici un element in document!")}))
            << "a cancellation of nothing is refused";
        EXPECT_EQ(scalar(cancellations).toInt(), cancellationsBefore);
    }
    ASSERT_TRUE(chooseOnScreen(f, sold));
    EXPECT_EQ(bo->Detail()->recordCount(), 1) << "the invoice's lines are shown";
    EXPECT_TRUE(bo->Master()->fieldByName(QStringLiteral("DocumentAnulat"))->asString().startsWith(QStringLiteral("Numar ")));
    {
        pv::test::Said said;
        EXPECT_FALSE(chooseOnScreen(f, sold));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti alage un document daca aveti produse in detailiu!")})
            << "the choice is final once lines are shown";
    }
    {
        // No to the question stores nothing.
        pv::test::Said no(MessageButton::No);
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_EQ(no.lines, QStringList{QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?")}) << "the save stops silently";
        EXPECT_TRUE(bo->HasChanges());
        EXPECT_EQ(cancellationsOf(sold), 0);
    }
    {
        pv::test::Said yes;
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_EQ(yes.lines, QStringList{QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?")});
    }
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_FALSE(bo->IsEditable()) << "a stored cancellation is final";
    const int cancellation = shown(f);
    EXPECT_EQ(rows(QStringLiteral("select C.IsConfirmat, C.IdTipTran, case when C.NumarDocument = C.Numar then 1 else 0 end, "
                                  "case when C.ValDocument = F.ValDocument then 1 else 0 end from _Document C, _Document F "
                                  "where C.IdDocument = %1 and F.IdDocument = %2").arg(cancellation).arg(sold)),
              QStringList{QStringLiteral("1|831|1|1")})
        << "confirmed, numbered from its counter, worth the invoice";
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(balances(), notesBefore) << "the reversal note takes the invoice's note back";
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulata from _Tranzactie where IdDocument = %1").arg(sold)).toInt(), 1);
    const QVariant spatiu = bo->Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();

    // Not offered again; the cancelled invoice keeps its movements.
    {
        Yes yes;
        TFFMasterDetail* second = newCancellation(0);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(chooseOnScreen(second, sold));
        pv::test::ClickAction(second, "acAnuleaza");
    }
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), spatiu);
    key.set(QStringLiteral("@IdDocument"), sold);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeconfirmareDocument"), key), std::exception);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeleteDocument"), key), std::exception);
    EXPECT_EQ(stock(), stockBefore);

    // Deleting the cancellation (from its list, opened, "Stergere") gives the
    // invoice back its standing.
    {
        Yes yes;
        auto* list = openScreen<TFFMasterDetail>(QStringLiteral("acAnulareFacturaClient"));
        ASSERT_NE(list, nullptr);
        if (list->InDetailView)
            pv::test::ClickAction(list, "acMasterDetail");
        pv::test::ClickAction(list, "acReciteste");
        ASSERT_TRUE(pv::test::ClickRow(list->DBGrid1(), "IdDocument", cancellation));
        pv::test::ClickAction(list, "acMasterDetail");
        ASSERT_EQ(shown(list), cancellation);
        pv::test::ClickAction(list, "acStergere");
    }
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 6.000 @2.5000")});
    EXPECT_EQ(balances(), afterInvoice);
    TFFMasterDetail* again = newCancellation(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(chooseOnScreen(again, sold));
    Yes yes;
    pv::test::ClickAction(again, "acAnuleaza");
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
    Yes yes;
    TFFMasterDetail* f = newCancellation(0);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(chooseOnScreen(f, old)) << "an invoice confirmed yesterday at 23:59";
    EXPECT_TRUE(chooseOnScreen(f, fresh));
    // The right to cancel earlier days offers it.
    programConnection().execute(QStringLiteral(
        "insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) select distinct G.IdGrup, A.IdActiune, "
        "(select min(IdDrept) from _Drept where Rang = 2) from _GrupXUtilizator G, _Actiune A "
        "where G.IdPersoana = 7 and A.DelphiTag = -12402"));
    startProgram(7);
    TFFMasterDetail* allowed = newCancellation(0);
    ASSERT_NE(allowed, nullptr);
    EXPECT_TRUE(chooseOnScreen(allowed, old));
    pv::test::ClickAction(allowed, "acAnuleaza");
    // Without a work point nothing is looked up.
    TFFMasterDetail* none = newOnScreen("acAnulareFacturaClient");
    ASSERT_NE(none, nullptr);
    pv::test::Said said;
    EXPECT_FALSE(chooseOnScreen(none, fresh)) << "chose without a work point";
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Alegeti un punct de lucru!")});
}

// Two users pick the same invoice; the second save waits for the first and
// is refused by the database; the goods come back once.
TEST_P(CancellationTest, TwoSessionsCancellingTheSameInvoiceOneWins)
{
    receive();
    const QStringList stockBefore = stock();
    const int sold = invoice(4);
    TFFMasterDetail* mine = newCancellation(sold);
    ASSERT_NE(mine, nullptr);
    const int spatiu = head(mine, "IdSpatiu");

    pv::test::Said said;
    const auto [otherError, mineError] = race(
        [&](db::Connection& con) {
            cancelAsAnotherSession(con, spatiu, 990001, sold, 702, 831, Client, WorkPoint, QStringLiteral("_DoTranDocAnulareIesire"));
        },
        [&] { pv::test::ClickAction(mine, "acSalveaza"); });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(mineError.isEmpty()) << "the screen shows the refusal: " << mineError.toStdString();
    EXPECT_FALSE(said.lines.filter(QStringLiteral("a fost deja anulat")).isEmpty()) << said.text();
    EXPECT_EQ(cancellationsOf(sold), 1);
    EXPECT_EQ(stock(), stockBefore) << "the goods came back once";
    EXPECT_TRUE(mine->BOMD()->HasChanges()) << "the refused cancellation stays on the screen";
}

// The screen: opened from its command, the client typed, the invoice
// picked through "Cautare", saved.
TEST_P(CancellationTest, TheScreenCancelsAnInvoice)
{
    receive();
    const QStringList stockBefore = stock();
    const int sold = invoice(2);
    Yes all;
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareFacturaClient"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ASSERT_TRUE(f->InDetailView) << all.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::Type(f, "dbNumeClient", QStringLiteral("Client anulari")));
    auto* search = pv::test::Control<QAbstractButton>(f, "BitBtn1");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(chooseOnScreen(f, sold));
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(cancellationsOf(sold), 1);
    EXPECT_FALSE(search->isVisibleTo(f)) << "a stored cancellation offers no other document";
}

// A new cancellation is dated today; a head whose date was cleared is
// refused with its own message when it is posted, while saving fills an
// empty date from the server instead.
TEST_P(CancellationTest, AHeadWithoutItsDateIsRefusedWhenPosted)
{
    receive();
    invoice(2);
    TFFMasterDetail* f = newCancellation(0);
    ASSERT_NE(f, nullptr);
    TFBOMasterDetail* bo = f->BOMD();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), QDate::currentDate());
    auto* date = pv::test::Control<QWidget>(f, "edDataDocument");
    ASSERT_NE(date, nullptr);
    QTest::keyClick(date, Qt::Key_Delete); // the date cleared
    ASSERT_TRUE(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->isNull());
    // The head posted as the screen does when it leaves the head (no
    // control of this screen leaves it without saving).
    QString refused;
    try {
        bo->Master()->post();
    } catch (const std::exception& e) {
        refused = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(refused, QStringLiteral("Introduceti data anularii!"));
    // Saved: the server's date instead, and the save goes through the check.
    pv::test::Said said;
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_FALSE(said.lines.contains(QStringLiteral("Introduceti data anularii!"))) << said.text();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date(), QDate::currentDate());
}

PV_INSTANTIATE_DB_TEST(CancellationTest);

} // namespace
