// The stock engine through the document bases, both engines: confirming
// and unconfirming, reservations of outgoing lines, deletes and cancels.
#include <gtest/gtest.h>

#include <QThread>
#include <chrono>
#include <thread>

#include "framework/data/QivError.h"
#include "framework/documents/FStocOut.h"
#include "framework/forms/DataSetViewers.h"

#include <QLineEdit>
#include "tests/framework/documents/DocumentTestKinds.h"
#include "tests/support/Said.h"

using namespace pv;

namespace {

class StockTest : public pv::test::DocumentsDbTest {
protected:
    int reservations(const QString& where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where ") + where).toInt();
    }
    // The line of the product clicked on the document's screen and "Sterge"
    // pressed (the question answered "Yes").
    void deleteLine(TFBODoc& bo, int product)
    {
        TFFDoc* f = formOf(bo);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(test::ClickRow(f->DBGrid2(), "IdProdus", product));
        test::Said yes(MessageButton::Yes);
        test::ScreenPress::press(f, "acDeleteDetail");
        ASSERT_FALSE(bo.Detail()->locate(QStringLiteral("IdProdus"), product)) << "the line was not deleted";
    }
    // "Anuleaza" pressed on the document's screen, its question answered
    // "Yes".
    void pressCancel(TFBODoc& bo)
    {
        TFFDoc* f = formOf(bo);
        ASSERT_NE(f, nullptr);
        Answer yes(MessageButton::Yes);
        test::ScreenPress::press(f, "acAnuleaza");
    }
};

TEST_P(StockTest, ConfirmThenUnconfirmLeavesStockAndReservationsAsBefore)
{
    const QDate may(2026, 5, 31), june(2026, 6, 30);
    // Stock already there before each case: batches A (May) and B (June) of
    // milk, C of bread.
    receiveOnScreen({{10, 10, QStringLiteral("A"), may}, {10, 4, QStringLiteral("B"), june}, {11, 7, QStringLiteral("C"), may}});

    struct InLine {
        int product;
        double quantity;
        const char* lot;
        QDate bbd;
    };
    struct OutLine {
        int product;
        const char* lot;
        double quantity;
    };
    struct Case {
        const char* name;
        QList<InLine> in;   // an incoming document
        QList<OutLine> out; // or an outgoing one
    };
    const Case cases[] = {
        {"incoming to an existing batch", {{10, 5, "A", may}}, {}},
        {"incoming new batches and dates", {{10, 2, "N1", june}, {11, 3, "N2", QDate(2027, 1, 1)}}, {}},
        {"incoming same product two batches", {{10, 1, "A", may}, {10, 1, "B", june}}, {}},
        {"outgoing one batch", {}, {{10, "A", 3}}},
        {"outgoing the whole batch", {}, {{10, "B", 4}}},
        {"outgoing two products", {}, {{10, "A", 1.5}, {11, "C", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer yes(MessageButton::Yes);
        // Typed on its screen (an outgoing one's lines picked in the stock
        // picker), saved, then confirmed and unconfirmed there.
        TFBODoc* doc = nullptr;
        if (!c.in.isEmpty()) {
            TFBODocIn* in = typeNewReception();
            ASSERT_NE(in, nullptr);
            for (const InLine& l : c.in)
                typeLine(*in, productName(l.product), l.quantity, 1, QString::fromLatin1(l.lot), l.bbd);
            pressSave(*in);
            doc = in;
        } else {
            TFBODocOut* out = typeNewConsumption();
            ASSERT_NE(out, nullptr);
            for (const OutLine& l : c.out)
                ASSERT_EQ(pickOnScreen(*out, l.product, QString::fromLatin1(l.lot), l.quantity), QString());
            pressSave(*out);
            doc = out;
        }
        auto confirmDoc = [&] { pressConfirm(*doc); };
        auto unconfirmDoc = [&] { test::ScreenPress::press(formOf(*doc), "acDeconfirmare"); };
        const QStringList before = stockState();
        confirmDoc();
        const QStringList confirmed = stockState();
        EXPECT_NE(confirmed, before);
        if (!c.out.isEmpty())
            EXPECT_EQ(reservations(QStringLiteral("IdDocument = ") + QString::number(doc->CurrentIdDocument())), 0)
                << "a confirmed outgoing document used up its reservations";
        unconfirmDoc();
        EXPECT_EQ(stockState(), before);
        EXPECT_EQ(doc->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 0);
        // Confirming again takes exactly the same again.
        confirmDoc();
        EXPECT_EQ(stockState(), confirmed);
        unconfirmDoc();
        EXPECT_EQ(stockState(), before);
    }
}

TEST_P(StockTest, AnOutgoingDocumentCannotTakeMoreThanIsFree)
{
    receiveOnScreen({{10, 2, QStringLiteral("A"), QDate(2026, 5, 31)}});
    // A line beyond the stock is refused when it is added, and removed.
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(pickOnScreen(*out, 10, QStringLiteral("A"), 3).contains(QStringLiteral("Stoc insuficient")));
    EXPECT_EQ(out->Detail()->recordCount(), 0);
    EXPECT_EQ(reservations(), 0);
    // An incoming document cannot be unconfirmed once what it brought was
    // taken: the stock would go below zero.
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 2), QString());
    Answer yes(MessageButton::Yes);
    pressConfirm(*out);
    ASSERT_EQ(out->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    // The reception entered from its screen's list, "Deconfirmare" pressed.
    TFFDoc* receptions = openTestScreen(QStringLiteral("TFFDocTestIntrare"));
    ASSERT_NE(receptions, nullptr);
    const int idIn = scalar(QStringLiteral("select min(IdDocument) from _Document where IdTipTran = 9001")).toInt();
    ASSERT_TRUE(enterFromList(receptions, idIn));
    const QStringList before = stockState();
    {
        test::Said said(MessageButton::Yes);
        test::ScreenPress::press(receptions, "acDeconfirmare");
        EXPECT_FALSE(said.lines.isEmpty()) << "the refusal is said";
    }
    EXPECT_EQ(stockState(), before);
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = ") + QString::number(idIn)).toInt(), 1);
}

// A hold of another document (900) on product 10, line `line`: batch "A"
// chosen by the kind's rules, or the entry `entry` when one is named.
void reserveProduct10(db::Connection& con, int line, double quantity, int entry = 0)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdElemDocument"), line);
    p.set(QStringLiteral("@IdDocument"), 900);
    p.set(QStringLiteral("@IdProdus"), 10);
    if (entry != 0) {
        p.set(QStringLiteral("@IdElemTranOrig"), entry);
    } else {
        p.set(QStringLiteral("@IdGestiune"), 1);
        p.set(QStringLiteral("@Lot"), QStringLiteral("A"));
        p.set(QStringLiteral("@BBD"), QDateTime(QDate(2026, 5, 31), QTime(0, 0)));
    }
    p.set(QStringLiteral("@Cant"), quantity);
    con.callProcedure(QStringLiteral("ReserveStock"), p);
}

TEST_P(StockTest, TwoSessionsReservingTheLastUnitsOneWinsTheOtherIsTold)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}});
    const int entry = scalar(QStringLiteral("select IdElemTran from _ElemTranzactie where IdProdus = 10")).toInt();
    auto reserve = [](db::Connection& con, int line, double quantity) { reserveProduct10(con, line, quantity); };
    // The other session takes 3 of the 5 first.
    auto other = database().connect();
    reserve(*other, 901, 3);
    // This document wants 3 as well: told, and no line is left behind.
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    const QString refused = pickOnScreen(*out, 10, QStringLiteral("A"), 3);
    EXPECT_TRUE(refused.contains(QStringLiteral("Stoc insuficient"))) << "reserved units another session holds: "
                                                                      << refused.toStdString();
    EXPECT_EQ(out->Detail()->recordCount(), 0);
    // The last 2 are there for it.
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 2), QString());
    EXPECT_EQ(out->Detail()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(available(*out, 10, QStringLiteral("A")), 0);
    // And nobody gets more now.
    EXPECT_THROW(reserve(*other, 902, 0.5), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IdElemTran = ") + QString::number(entry)).toInt(),
              2);
}

// A pick that waits for another session's lock on the entry counts what
// that session came to hold: what is held is read once the entry is locked,
// not before (read before, the waiting pick took the same units again).
TEST_P(StockTest, APickWaitingForAnotherSessionsLockCountsWhatThatSessionHeld)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}});
    const int entry = scalar(QStringLiteral("select IdElemTran from _ElemTranzactie where IdProdus = 10")).toInt();
    auto pick = [&](db::Connection& con, int line, double quantity) { reserveProduct10(con, line, quantity, entry); };
    // The first session picks 3 of the 5 and keeps its transaction open
    // (the entry stays locked).
    auto first = database().connect();
    first->beginTrans();
    pick(*first, 901, 3);
    QString told;
    bool picked = false;
    std::thread second([&] {
        try {
            auto con = database().connect();
            pick(*con, 902, 3);
            picked = true;
        } catch (const std::exception& e) {
            told = QString::fromUtf8(e.what());
        }
    });
    // The second pick is waiting for the lock when the first one commits.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    first->commitTrans();
    second.join();
    EXPECT_FALSE(picked) << "3 more units picked of an entry with 2 left";
    EXPECT_TRUE(told.contains(QStringLiteral("Stoc insuficient"))) << told.toStdString();
    // The first session's 3 is all that is held of the entry.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IdElemTran = ") + QString::number(entry)).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where Cant = 3 and IdElemTran = ")
                     + QString::number(entry))
                  .toInt(),
              1);
}

TEST_P(StockTest, ALineIsAddedThroughThePickerWithItsReservation)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}, {11, 5, QStringLiteral("C"), QDate(2026, 5, 31)}});
    // The consumption note's screen, "Adauga".
    TFFDoc* f = openTestScreen(QStringLiteral("TFFDocTestConsum"));
    ASSERT_NE(f, nullptr);
    auto* out = qobject_cast<TFBODocOut*>(f->BO);
    ASSERT_NE(out, nullptr);
    test::ScreenPress::press(f, "acNewMaster");
    // No date, no picker ("Adauga" on the lines).
    {
        test::Said said;
        test::ScreenPress::press(f, "acAddDetail");
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti data documentului!")})
            << "the picker opened without a document date";
    }
    ASSERT_TRUE(test::PickDate(f, "edDataDocument", QDate(2026, 3, 10)));
    QStringList captions;
    ScopedModalHook modal([&](QDialog& d) {
        captions << d.windowTitle();
        auto* picker = qobject_cast<TFFStocOut*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        // The user asks the server for bread and adds 2 of it.
        test::TypeInto(picker->edProdus(), QStringLiteral("Pai"));
        test::Click(picker, "btnCauta");
        test::TypeInto(picker->edCant(), QStringLiteral("2"));
        test::Click(picker, "btnAdauga");
        return int(QDialog::Accepted);
    });
    test::ScreenPress::press(f, "acAddDetail");
    EXPECT_EQ(captions, QStringList{QStringLiteral("Stoc")});
    ASSERT_EQ(out->Detail()->recordCount(), 1);
    EXPECT_EQ(out->Detail()->fieldByName(QStringLiteral("IdProdus"))->asInteger(), 11);
    EXPECT_EQ(out->Detail()->fieldByName(QStringLiteral("Lot"))->asString(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(available(*out, 11, QStringLiteral("C")), 3);
    // The picker is made once and kept.
    TFFStocOut* first = out->StockPicker();
    test::ScreenPress::press(f, "acAddDetail");
    EXPECT_EQ(out->StockPicker(), first);
}

TEST_P(StockTest, AKilledSessionsReservationsAreGone)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}});
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    {
        // Another user's document reserves 4 and the program dies.
        auto other = database().connect();
        reserveProduct10(*other, 901, 4.0);
        EXPECT_DOUBLE_EQ(available(*out, 10, QStringLiteral("A")), 1);
        other->close();
    }
    // PostgreSQL sees a backend gone only once it has ended.
    double free = 0;
    for (int i = 0; i < 50 && free < 5; ++i) {
        free = available(*out, 10, QStringLiteral("A"));
        if (free < 5)
            QThread::msleep(100);
    }
    EXPECT_DOUBLE_EQ(free, 5);
    EXPECT_EQ(reservations(), 0);
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 5), QString());
    EXPECT_EQ(out->Detail()->recordCount(), 1);
}

TEST_P(StockTest, AReservationRightAfterAnotherSessionEndedTakesWhatThatSessionHeld)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}});
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    auto other = database().connect();
    const QString otherSession = other->sessionId();
    auto reserve = [](db::Connection& con, int line, double quantity) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdElemDocument"), line);
        p.set(QStringLiteral("@IdDocument"), 900);
        p.set(QStringLiteral("@IdGestiune"), 1);
        p.set(QStringLiteral("@IdProdus"), 10);
        p.set(QStringLiteral("@Lot"), QStringLiteral("A"));
        p.set(QStringLiteral("@BBD"), QDateTime(QDate(2026, 5, 31), QTime(0, 0)));
        p.set(QStringLiteral("@Cant"), quantity);
        con.callProcedure(QStringLiteral("ReserveStock"), p);
    };
    // This session has just looked (nothing of another session held), then
    // the other session takes everything and ends.
    EXPECT_DOUBLE_EQ(available(*out, 10, QStringLiteral("A")), 5);
    reserve(*other, 901, 5);
    other->close();
    // PostgreSQL sees a backend gone only once it has ended.
    for (int i = 0; i < 50 && programConnection().isSessionAlive(otherSession); ++i)
        QThread::msleep(20);
    reserve(programConnection(), 902, 5);
    EXPECT_EQ(rows(QStringLiteral("select IDELEMDocument, cast(Cant as integer) from _ELEMSTOCREZERVAT")),
              QStringList{QStringLiteral("902|5")});
}

TEST_P(StockTest, DeletingANewLineFreesAtOnceASavedLineAtTheSave)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}, {11, 10, QStringLiteral("C"), QDate(2026, 5, 31)}});
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 4), QString());
    pressSave(*out);
    ASSERT_EQ(pickOnScreen(*out, 11, QStringLiteral("C"), 3), QString());
    const int saved = scalar(QStringLiteral("select IdElemDocument from _ElemDocument where IdProdus = 10 and IdDocument = ") +
                             QString::number(out->CurrentIdDocument()))
                          .toInt();
    ASSERT_EQ(reservations(), 2);

    // The new line: its reservation goes at once.
    deleteLine(*out, 11);
    EXPECT_EQ(reservations(), 1);
    EXPECT_DOUBLE_EQ(available(*out, 11, QStringLiteral("C")), 10);

    // The saved line: only marked, kept by a cancel...
    deleteLine(*out, 10);
    EXPECT_EQ(reservations(QStringLiteral("MARKEDFD = 1")), 1);
    pressCancel(*out);
    EXPECT_EQ(reservations(QStringLiteral("MARKEDFD = 0 and IDELEMDocument = ") + QString::number(saved)), 1);
    ASSERT_TRUE(enterFromList(formOf(*out), out->CurrentIdDocument()));
    ASSERT_EQ(out->Detail()->recordCount(), 1);

    // ...and gone with the save that deletes the line.
    deleteLine(*out, 10);
    pressSave(*out);
    EXPECT_EQ(reservations(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDocument ED inner join _Document D on "
                                    "D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument where D.IdTipTran = 9002"))
                  .toInt(),
              0);
}

TEST_P(StockTest, CancellingANewDocumentKeepsNothingReserved)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 4), QString());
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 1), QString());
    ASSERT_EQ(reservations(), 2);
    pressCancel(*out);
    EXPECT_EQ(reservations(), 0);
    // A new consumption's picker shows all of it free.
    TFBODocOut* next = typeNewConsumption();
    ASSERT_NE(next, nullptr);
    EXPECT_DOUBLE_EQ(available(*next, 10, QStringLiteral("A")), 10);
}

TEST_P(StockTest, SavingACancelledOutgoingDocumentFreesAllItsReservations)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 4), QString());
    pressSave(*out);
    ASSERT_EQ(reservations(), 1);
    // "Anulat" ticked and "Salveaza" pressed.
    ASSERT_TRUE(test::Click(formOf(*out), "chkAnulat"));
    pressSave(*out);
    ASSERT_EQ(out->Master()->fieldByName(QStringLiteral("IsAnulat"))->asInteger(), 1);
    EXPECT_EQ(reservations(), 0);
}

} // namespace

TEST_P(StockTest, ThePickerAfterALineShowsWhatTheStockListReadAgainShows)
{
    // Two batches of one product, one of another; another document already
    // holds 1 of batch A.
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)},
             {10, 3, QStringLiteral("B"), QDate(2026, 6, 30)},
             {11, 4, QStringLiteral("C"), QDate(2026, 5, 31)}});
    TFBODocOut* first = typeNewConsumption();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(pickOnScreen(*first, 10, QStringLiteral("A"), 1), QString());
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    auto rows = [](TFBODocOut& bo) {
        ds::DataSet* stock = bo.spStock();
        QStringList shown;
        shown << QString::number(stock->recNo());
        for (stock->first(); !stock->eof(); stock->next()) {
            QStringList row;
            for (const char* name : {"IdElemTranOrig", "IdProdus", "Lot", "Stoc", "Rezervat", "Disponibil", "CantUV"})
                row << stock->fieldByName(QLatin1String(name))->asString();
            shown << row.join(QLatin1Char('|'));
        }
        stock->first();
        return shown;
    };
    struct Pick {
        const char* name;
        int product;
        const char* lot;
        double quantity;
    };
    // Part of a batch (the row stays, less free), the rest of a batch held
    // by two documents (the row goes), a whole batch (the row goes).
    const Pick picks[] = {{"part of A", 10, "A", 2}, {"the rest of A", 10, "A", 2}, {"all of C", 11, "C", 4}};
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        ASSERT_EQ(pickOnScreen(*out, pick.product, QString::fromLatin1(pick.lot), pick.quantity), QString());
        const QStringList shown = rows(*out);
        out->RefreshStock();
        EXPECT_EQ(shown, rows(*out));
    }
    EXPECT_EQ(stockListed(*out, QStringLiteral("%")), QStringList{QStringLiteral("10|B|3")});
    EXPECT_DOUBLE_EQ(available(*out, 10, QStringLiteral("B")), 3);
}

PV_INSTANTIATE_DB_TEST(StockTest);
