// The cancellation of a client invoice on both engines: what it offers,
// what its save leaves in stock and in the notes (against the test's own
// bookkeeping from the raw rows), what it refuses, two sessions cancelling
// the same invoice, and the screen driven through its controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <chrono>
#include <thread>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FShowQuery.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "stock/cancellations/FDocAnulareIesire.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

constexpr int Product = 9101, Client = 9101, WorkPoint = 9101, Store = 9101;

class CancellationTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RescanResources();
        RegisterKind(QStringLiteral("TFBODocTestReceptieStoc"), QStringLiteral("TFBODocIn"));
        RegisterKind(QStringLiteral("TFBODocTestFacturaClient"), QStringLiteral("TFBODocOut"));
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (%1, 'Depozit anulari')").arg(Store));
        con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IsActiv, IsServici, PretVanzare, CodProdus) "
                                   "values (%1, 'Lapte anulari', 1, 0, 5, 'LA1')").arg(Product));
        con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                   "values (%1, 1, 1)").arg(Product));
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsClient) values (%1, 'Client anulari SRL', 1)").arg(Client));
        con.execute(QStringLiteral("insert into _PunctLucru (IdPunctLucru, IdFirma, Nume, IsActiv) "
                                   "values (%1, %2, 'Sediu client', 1)").arg(WorkPoint).arg(Client));
        startProgram();
    }

    template <class T>
    std::unique_ptr<T> make(const QString& kind)
    {
        std::unique_ptr<T> bo(CreateByClassName<T>(kind, nullptr, QString()));
        bo->SetRightsLevel(2);
        return bo;
    }

    static void confirm(TFBODoc& bo)
    {
        bo.Master()->edit();
        bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
        bo.Master()->post();
        bo.Save();
    }

    QDateTime today() { return QDateTime(scalar(QStringLiteral("select current_date")).toDate(), QTime(0, 0)); }

    // 10 of batch A at 2.50 into the store.
    void receive()
    {
        auto in = make<TFBODocIn>(QStringLiteral("TFBODocTestReceptieStoc"));
        in->AddMaster();
        in->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        in->Master()->post();
        in->AddDetail();
        ds::DataSet* d = in->Detail();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(Product);
        d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(Store);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(10);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(2.5);
        d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("A"));
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2030, 1, 31), QTime(0, 0)));
        d->post();
        confirm(*in);
    }

    // A confirmed client invoice of the client's work point: `quantity` of
    // batch A at 5.00 plus 19% VAT.
    int invoice(double quantity)
    {
        auto out = make<TFBODocOut>(QStringLiteral("TFBODocTestFacturaClient"));
        out->AddMaster();
        out->Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(today());
        out->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        out->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(WorkPoint);
        out->Master()->post();
        out->FilterStock(QStringLiteral("%"));
        EXPECT_TRUE(out->spStock()->locate(QStringLiteral("IdProdus;Lot"), QVariantList{Product, QStringLiteral("A")}));
        out->AddStockLine(quantity);
        ds::DataSet* d = out->Detail();
        d->edit();
        d->fieldByName(QStringLiteral("PretCuDisc"))->setAsFloat(5);
        d->fieldByName(QStringLiteral("ProcTVA"))->setAsFloat(19);
        d->post();
        confirm(*out);
        return out->CurrentIdDocument();
    }

    // What is left of the product's entries, by batch, and the balance of
    // every account the notes touch, from the raw rows.
    QStringList stock()
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.Lot, ES.CantUV, ET.Cost from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = %1")
                                             .arg(Product))
                                 .rows)
            out << QStringLiteral("%1 %2 @%3").arg(r[0].toString(), money(r[1]).toString(3), money(r[2]).toString(4));
        out.sort();
        return out;
    }
    static Money money(const QVariant& v)
    {
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    }
    QMap<QString, Money> balances()
    {
        QMap<QString, Money> out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select A.Symbol, D.DebitValue, 1 from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdDebitAccount "
                                                        "union all select A.Symbol, D.CreditValue, -1 "
                                                        "from _C_AccountingNoteDetail D "
                                                        "inner join _C_Account A on A.IdAccount = D.IdCreditAccount"))
                                 .rows) {
            const Money v = money(r[1]);
            out[r[0].toString()] += r[2].toInt() > 0 ? v : Money() - v;
        }
        for (auto it = out.begin(); it != out.end();)
            it = it.value() == Money() ? out.erase(it) : std::next(it);
        return out;
    }

    // A new client-invoice cancellation with the client's work point chosen
    // and, when `pick` is set, that invoice picked from the candidates.
    std::unique_ptr<TFBODocAnulareIesire> newCancellation(int pick)
    {
        auto bo = make<TFBODocAnulareIesire>(QStringLiteral("TFBODocAnulareFacturaClient"));
        bo->AddMaster();
        bo->Master()->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
        bo->Master()->post();
        EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger(), WorkPoint)
            << "the client's first work point is chosen";
        if (pick)
            EXPECT_TRUE(choose(*bo, pick));
        return bo;
    }

    // "Cautare" with the invoice picked in the list; false when it is not
    // offered.
    static bool choose(TFBODocAnulareIesire& bo, int document)
    {
        bool offered = false;
        ScopedModalHook hook([&](QDialog&) {
            offered = bo.DocumentInitial()->locate(QStringLiteral("IdDocument"), document);
            return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        bo.ChooseInitialDocument();
        return offered;
    }

    struct Yes {
        QStringList shown;
        ScopedMessageHook hook{[this](const MessageRequest& m) {
            shown << m.text;
            return MessageButton::Yes;
        }};
    };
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

    std::atomic<bool> holding{false};
    QString otherError;
    std::thread other([&] {
        try {
            auto con = database().connect();
            con->beginTrans();
            const int id = 990001;
            con->execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, "
                                        "IdCategTran, IdTipTran, IdPartener, IdPunctLucru, Numar, NumarDocument, DataConfirmare) "
                                        "values (%1, %2, current_date, 0, 1, 702, 831, %3, %4, 'X1', 'X1', current_timestamp)")
                             .arg(spatiu)
                             .arg(id)
                             .arg(Client)
                             .arg(WorkPoint));
            db::Params p;
            p.set(QStringLiteral("@IdSpatiu"), spatiu);
            p.set(QStringLiteral("@IdDocument"), id);
            p.set(QStringLiteral("@IdDocumentAnulat"), sold);
            p.set(QStringLiteral("@IdTipTran"), 831);
            p.set(QStringLiteral("@RefuzaReturnat"), 1);
            con->callProcedure(QStringLiteral("_AnulareDocumentVerifica"), p);
            con->execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) values (%1, %2, %3)")
                             .arg(spatiu)
                             .arg(id)
                             .arg(sold));
            db::Params k;
            k.set(QStringLiteral("@IdSpatiu"), spatiu);
            k.set(QStringLiteral("@IdDocument"), id);
            con->callProcedure(QStringLiteral("_DoTranDocAnulareIesire"), k);
            con->callProcedure(QStringLiteral("_DoStocAnulare"), k);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            con->commitTrans();
        } catch (const std::exception& e) {
            otherError = QString::fromUtf8(e.what());
            holding = true;
        }
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QString mineError;
    try {
        Yes yes;
        mine->Save();
    } catch (const std::exception& e) {
        mineError = QString::fromUtf8(e.what());
    }
    other.join();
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

PV_INSTANTIATE_DB_TEST(CancellationTest);

} // namespace
