// The cancellations of incoming documents on both engines: a supplier
// invoice cancelled (stock and notes as before it, against the test's own
// bookkeeping from the raw rows), what is refused (goods consumed, a return
// standing on the invoice, a second cancellation from another session), the
// service cancellation kinds by their table, and the screen driven through
// its controls.
#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "framework/forms/FShowQuery.h"
#include "platform/widgets/DBGrid.h"
#include "stock/cancellations/FDocAnulareIesire.h"
#include "tests/purchasing/returns/ReturnsFixture.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class PurchaseCancellationTest : public pv::test::ReturnsFixture {
protected:
    // The invoice cancellation's screen opened afresh (the program started
    // outside the head office; a screen left open closed, its changes given
    // up), "Adauga" pressed, the supplier typed and, when `pick` is set,
    // that invoice chosen in the list of "Cautare"; `offered` tells whether
    // the list offered it.
    TFFDocAnulareIesire* typeCancellation(int pick = 0, bool* offered = nullptr)
    {
        if (!m_started) {
            setHeadOffice(pv::test::HeadOffice::No);
            startProgram();
            m_started = true;
        }
        if (m_screen) {
            ScopedMessageHook no([](const MessageRequest&) { return MessageButton::No; });
            m_screen->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Said said; // nothing is said on the way
        m_screen = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareFacturaFI"));
        EXPECT_NE(m_screen, nullptr);
        if (!m_screen)
            return nullptr;
        mainForm().show();
        m_screen->show();
        press(m_screen, "acNewMaster");
        EXPECT_TRUE(pv::test::Type(m_screen, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
        if (pick) {
            const bool listed = pv::test::ChooseInList(m_screen, "BitBtn1", "IdDocument", pick);
            if (offered)
                *offered = listed;
            else
                EXPECT_TRUE(listed) << "the list offers " << pick;
        }
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        return m_screen;
    }
    // "Salveaza" pressed, questions answered "Yes": what the program said.
    QString saveOnScreen(TFFDocAnulareIesire* f)
    {
        Said said;
        press(f, "acSalveaza");
        return said.lines.join(QLatin1Char('|'));
    }
    QPointer<TFFDocAnulareIesire> m_screen;
    bool m_started = false;
};
using pv::test::OtherPoint;
using pv::test::Supplier;
using pv::test::WorkPoint;

const QString InvoiceCancellation = QStringLiteral("TFBODocAnulareFacturaIntrare");

TEST_P(PurchaseCancellationTest, ACancelledSupplierInvoiceLeavesStockAndNotesAsBeforeIt)
{
    const QStringList stockBefore = stock();
    const QMap<QString, Money> notesBefore = balances();
    const int bought = buy(10);
    ASSERT_EQ(stock(), QStringList{QStringLiteral("A 10.000")});
    const QMap<QString, Money> afterInvoice = balances();
    // The invoice's note: 10 x 2.50 on the account its kind's template
    // names, 19% VAT, owed to the supplier.
    QStringList valueAccounts;
    for (auto it = afterInvoice.begin(); it != afterInvoice.end(); ++it)
        if (it.key() != QLatin1String("442") && it.key() != QLatin1String("401")
            && it.value() - notesBefore.value(it.key()) == Money::fromInt(25))
            valueAccounts << it.key();
    EXPECT_EQ(valueAccounts.size(), 1) << valueAccounts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(afterInvoice.value(QStringLiteral("442")) - notesBefore.value(QStringLiteral("442")), Money::fromDouble(4.75));
    EXPECT_EQ(afterInvoice.value(QStringLiteral("401")) - notesBefore.value(QStringLiteral("401")), Money() - Money::fromDouble(29.75));
    // An invoice of the other work point is not offered.
    const int elsewhere = buy(1, OtherPoint);
    const QMap<QString, Money> afterBoth = balances();

    // A draft: the choice is final once the invoice's lines are shown
    // ("Cautare" again refuses before any list shows); given up.
    {
        auto* draft = typeCancellation(bought);
        ASSERT_NE(draft, nullptr);
        EXPECT_EQ(draft->BOMD()->Detail()->recordCount(), 1) << "the invoice's lines are shown";
        int lists = 0;
        ScopedModalHook hook([&](QDialog&) {
            ++lists;
            return int(QDialog::Rejected);
        });
        Said said;
        ASSERT_TRUE(pv::test::Click(draft, "BitBtn1"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu puteti alage un document daca aveti produse in detailiu!")});
        EXPECT_EQ(lists, 0);
        EXPECT_EQ(draft->BOMD()->Detail()->recordCount(), 1);
    }
    // On the screen: "Adauga", the supplier typed, the invoice picked with
    // "Cautare" (the other work point's is not offered), "Salveaza".
    auto* f = typeCancellation();
    ASSERT_NE(f, nullptr);
    {
        ScopedModalHook hook([&](QDialog& d) {
            ds::DataSet* offered = static_cast<TFFShowQuery&>(d).DBGrid1->dataSource()->dataSet();
            EXPECT_FALSE(offered->locate(QStringLiteral("IdDocument"), elsewhere)) << "only the chosen work point's invoices";
            EXPECT_TRUE(offered->locate(QStringLiteral("IdDocument"), bought));
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(pv::test::Click(f, "BitBtn1"));
    }
    EXPECT_EQ(f->BOMD()->Detail()->recordCount(), 1) << "the invoice's lines are shown";
    const QString said = saveOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?"))) << said.toStdString();
    auto* bo = qobject_cast<TFBODoc*>(f->BO);
    ASSERT_NE(bo, nullptr);
    const int cancellation = bo->CurrentIdDocument();
    const int spatiu = bo->CurrentIdSpatiu();
    EXPECT_EQ(rows(QStringLiteral("select C.IsConfirmat, C.IdTipTran, C.IdCategTran, case when C.NumarDocument = C.Numar "
                                  "then 1 else 0 end, case when C.ValDocument = F.ValDocument then 1 else 0 end "
                                  "from _Document C, _Document F where C.IdDocument = %1 and F.IdDocument = %2")
                       .arg(cancellation)
                       .arg(bought)),
              QStringList{QStringLiteral("1|374|701|1|1")})
        << "confirmed, of its own type, numbered from its counter, worth the invoice";
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 1.000")}) << "the invoice's goods went out, the other's stay";
    // The reversal note takes exactly the invoice's note back.
    QMap<QString, Money> expected = afterBoth;
    for (auto it = afterInvoice.begin(); it != afterInvoice.end(); ++it)
        expected[it.key()] -= it.value() - notesBefore.value(it.key());
    for (auto it = expected.begin(); it != expected.end();)
        it = it.value() == Money() ? expected.erase(it) : std::next(it);
    EXPECT_EQ(balances(), expected);
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulata from _Tranzactie where IdDocument = %1").arg(bought)).toInt(), 1);
    // Not offered again; the invoice can be neither unconfirmed nor deleted
    // while the cancellation stands.
    bool offered = true;
    typeCancellation(bought, &offered);
    EXPECT_FALSE(offered) << "a cancelled invoice is not offered again";
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), spatiu);
    key.set(QStringLiteral("@IdDocument"), bought);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_DeconfirmareDocument"), key), std::exception);
    Q_UNUSED(stockBefore);
}

// Goods of the invoice consumed between the choice and the save: the
// database refuses, nothing moves; such an invoice is not offered either.
TEST_P(PurchaseCancellationTest, AnInvoiceWhoseGoodsWerePartlyConsumedIsNotCancelled)
{
    const int bought = buy(10);
    auto* f = typeCancellation(bought);
    ASSERT_NE(f, nullptr);
    consume(3);
    const QStringList stockBefore = stock();
    const QMap<QString, Money> notesBefore = balances();
    const QString said = saveOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("consumata"))) << said.toStdString();
    EXPECT_TRUE(f->BO->HasChanges()) << "the refused cancellation stays on the screen";
    EXPECT_EQ(stock(), stockBefore);
    EXPECT_EQ(balances(), notesBefore);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(bought)).toInt(), 0);
    bool offered = true;
    typeCancellation(bought, &offered);
    EXPECT_FALSE(offered) << "an invoice with goods gone is not offered";
}

// A return standing on the invoice, even unconfirmed, keeps it from being
// cancelled (its return would then take back goods of a cancelled
// invoice); once the return is cancelled itself, the invoice may go.
TEST_P(PurchaseCancellationTest, AnInvoiceWithAReturnIsNotCancelled)
{
    const int bought = buy(10);
    auto* f = typeCancellation(bought);
    ASSERT_NE(f, nullptr);
    const int spatiu = qobject_cast<TFBODoc*>(f->BO)->CurrentIdSpatiu();
    programConnection().execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                               "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, NumarDocument) values (%1, "
                                               "990101, current_date, 0, 0, 701, 827, %2, %3, 'R-1')")
                                    .arg(spatiu)
                                    .arg(Supplier)
                                    .arg(WorkPoint));
    programConnection().execute(QStringLiteral("insert into _ReturDocument (IdSpatiu, IdDocument, IdDocumentReturnat) "
                                               "values (%1, 990101, %2)").arg(spatiu).arg(bought));
    const QString said = saveOnScreen(f);
    EXPECT_TRUE(said.contains(QStringLiteral("R-1 neconfirmat"))) << said.toStdString();
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 10.000")});
    bool offered = true;
    typeCancellation(bought, &offered);
    EXPECT_FALSE(offered) << "an invoice with a return is not offered";
    // The return cancelled: the invoice is offered and cancelled.
    programConnection().execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) "
                                               "values (%1, 990102, 990101)").arg(spatiu));
    f = typeCancellation(bought);
    ASSERT_NE(f, nullptr);
    saveOnScreen(f);
    EXPECT_TRUE(stock().isEmpty());
}

// Two users pick the same invoice; the second save waits for the first and
// is refused by the database; the goods go out once.
TEST_P(PurchaseCancellationTest, TwoSessionsCancellingOneInvoiceOneWins)
{
    const int bought = buy(10);
    buy(4);
    auto* f = typeCancellation(bought);
    ASSERT_NE(f, nullptr);
    const int spatiu = qobject_cast<TFBODoc*>(f->BO)->CurrentIdSpatiu();
    QString mineSaid; // the save on the screen, while the other holds the invoice
    const auto [otherError, mineError] = race(
        [&](db::Connection& con) {
            cancelAsAnotherSession(con, spatiu, 990201, bought, 701, 374, Supplier, WorkPoint, QStringLiteral("_DoTranDocAnulareIntrare"));
        },
        [&] { mineSaid = saveOnScreen(f); });
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_TRUE(mineError.isEmpty()) << mineError.toStdString();
    EXPECT_TRUE(mineSaid.contains(QStringLiteral("a fost deja anulat"))) << mineSaid.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(bought)).toInt(), 1);
    EXPECT_EQ(stock(), QStringList{QStringLiteral("A 4.000")}) << "the goods went out once";
}

// The service cancellations differ by their table: the type each cancels,
// its own type, the sign of the supplier's credit movement. Each is dated
// like the document it cancels and refuses an earlier date.
TEST_P(PurchaseCancellationTest, TheServiceCancellationKindsDifferByTheirTable)
{
    struct Kind {
        QString name;
        const char* action; // its screen's command
        int cancelled, own;
        bool queued; // the credit movement with @Sens 1 queues the cancellation
    };
    const QList<Kind> kinds{{QStringLiteral("TFBODocAnulareFacturaServiciiFurnizor"), "acAnulareFactServiciiFurnizor", -120001, 351, false},
                            {QStringLiteral("TFBODocAnulareReturFacturaServiciiFurnizor"), "acAnulareReturFactServFurn", -200020, 376,
                             true}};
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    int next = 990300;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name.toStdString());
        const int source = ++next;
        auto& con = programConnection();
        const int spatiu = scalar(QStringLiteral("select min(IdSpatiu) from _Document")).toInt();
        con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                                   "IdTipTran, IdPartener, IdPunctLucru, NumarDocument, ValDocument, DataConfirmare) values "
                                   "(%1, %2, :d, 0, 1, -350, %3, %4, %5, 'S-%2', 119, current_timestamp)")
                        .arg(spatiu)
                        .arg(source)
                        .arg(k.cancelled)
                        .arg(Supplier)
                        .arg(WorkPoint),
                    db::params({{QStringLiteral("d"), today().addDays(-2)}}));
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretCuDisc, ProcTVA, IsNotStock) values (%1, %2, %2, %3, 1, 1, 100, 100, 19, 1)")
                        .arg(spatiu)
                        .arg(source)
                        .arg(pv::test::Product));
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (%1, %2, 100, 19, 100)").arg(spatiu).arg(source));
        // On its screen: "Adauga", the supplier picked (its first work
        // point chosen), the document found with "Cautare".
        auto* f = openScreen<TFFDocAnulareIesire>(QString::fromLatin1(k.action));
        ASSERT_NE(f, nullptr);
        mainForm().show();
        f->show();
        auto* bo = qobject_cast<TFBODocAnulareIesire*>(f->BO);
        ASSERT_NE(bo, nullptr);
        Said said;
        press(f, "acNewMaster");
        ASSERT_TRUE(pv::test::Pick(f, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), WorkPoint)
            << "the supplier's first work point is chosen";
        ASSERT_TRUE(pv::test::ChooseInList(f, "BitBtn1", "IdDocument", source));
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime(), today().addDays(-2))
            << "dated like the cancelled document";
        // An earlier date picked: the save says why it refuses.
        ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", today().addDays(-3).date()));
        said.lines.clear();
        press(f, "acSalveaza");
        EXPECT_TRUE(said.lines.contains(QStringLiteral("Data anularii nu poate fi mai mica decat data documentului anulat!")))
            << said.text();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(source)).toInt(), 0);
        ASSERT_TRUE(pv::test::PickDate(f, "edDataDocument", today().date()));
        said.lines.clear();
        press(f, "acSalveaza");
        const int id = bo->CurrentIdDocument();
        EXPECT_EQ(rows(QStringLiteral("select D.IdTipTran, A.IdDocumentAnulat from _Document D inner join _AnulareDocument A "
                                      "on A.IdSpatiu = D.IdSpatiu and A.IdDocument = D.IdDocument where D.IdDocument = %1")
                           .arg(id)),
                  QStringList{QStringLiteral("%1|%2").arg(k.own).arg(source)});
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ContareInAsteptare where IdDocument = %1 and Tip = 'F'").arg(id))
                      .toInt(),
                  k.queued ? 1 : 0);
    }
}

// The screen: opened from its command, the supplier typed, the invoice
// picked through "Cautare", saved.
TEST_P(PurchaseCancellationTest, TheScreenCancelsASupplierInvoice)
{
    const int bought = buy(2);
    Yes all;
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFDocAnulareIesire>(QStringLiteral("acAnulareFacturaFI"));
    ASSERT_NE(f, nullptr);
    press(f, "acNewMaster");
    ASSERT_TRUE(f->InDetailView) << all.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(pv::test::Type(f, "dbNumeFurnizor", QStringLiteral("Furnizor retururi")));
    auto* search = pv::test::Control<QAbstractButton>(f, "BitBtn1");
    ASSERT_NE(search, nullptr);
    {
        int shown = 0;
        ScopedModalHook hook([&](QDialog& d) {
            ++shown;
            auto& list = static_cast<TFFShowQuery&>(d);
            d.show();
            EXPECT_TRUE(pv::test::ClickRow(list.DBGrid1, "IdDocument", bought));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(search, Qt::LeftButton);
        EXPECT_EQ(shown, 1) << "one click, one list";
    }
    press(f, "acSalveaza");
    EXPECT_TRUE(stock().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _AnulareDocument where IdDocumentAnulat = %1").arg(bought)).toInt(), 1);
    EXPECT_FALSE(search->isVisibleTo(f)) << "a stored cancellation offers no other document";
}

PV_INSTANTIATE_DB_TEST(PurchaseCancellationTest);

} // namespace
