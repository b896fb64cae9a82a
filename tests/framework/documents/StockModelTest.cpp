// The stock model through the document bases, both engines: entries with
// their cost, what outgoing lines, returns, cancellations and transfers do
// to them, the weighted cost after each step (against the test's own
// bookkeeping of the entries), a saved order's reservation across a restart
// of the program, a short stock refused, a kind's own stock list and
// stock-out, the service picker.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <QThread>

#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/documents/BODocServ.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/database/StockModel.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "tests/framework/documents/DocumentTestKinds.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class StockModelTest : public pv::test::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        programConnection().execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (1, 'Depozit'), "
                                                   "(2, 'Magazin')"));
    }

    // A line as a kind copies it from another document (an order's, say):
    // product, location and quantity, no batch and no reservation.
    static void addPlainLine(TFBODocOut& bo, int product, double quantity)
    {
        documents::GuardScope guard(bo.LineEditGuard);
        ds::DataSet* d = bo.Detail();
        d->append();
        d->fieldByName(QStringLiteral("IdProdus"))->setAsInteger(product);
        d->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(1);
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
        d->fieldByName(QStringLiteral("Cant"))->setAsFloat(quantity);
        d->post();
    }

    static Money money(const QVariant& v) { return Money::fromDouble(num(v)); }

    // A confirmed invoice of one line per order line, made from them: typed
    // on the delivery note's screen, its lines copied from the order's as
    // the kind that makes it copies them (and linked to them), then
    // "Confirmat" and "Salveaza" pressed.
    TFBODocOut* invoiceFrom(const QList<std::pair<int, double>>& fromLines)
    {
        TFBODocOut* inv = typeNewDeliveryNote();
        EXPECT_NE(inv, nullptr);
        if (!inv)
            return nullptr;
        for (const auto& [orderLine, quantity] : fromLines) {
            addPlainLine(*inv, 10, quantity);
            pressSave(*inv);
            programConnection().execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, "
                                                       "IdSpatiuChild, IdElemDocumentChild, Tip) values (1, %1, 1, %2, "
                                                       "'COMANDA')")
                                            .arg(orderLine)
                                            .arg(inv->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()));
        }
        pressConfirm(*inv);
        EXPECT_EQ(inv->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1) << "the invoice was not confirmed";
        return inv;
    }

    // "Anulat" ticked on the document's screen and "Salveaza" pressed.
    void pressCancelled(TFBODocLife& bo)
    {
        ASSERT_TRUE(test::Click(formOf(bo), "chkAnulat"));
        pressSave(bo);
        ASSERT_EQ(bo.Master()->fieldByName(QStringLiteral("IsAnulat"))->asInteger(), 1) << "the document was not cancelled";
    }

    // "Deconfirmare" pressed on the document's screen: whether it is
    // unconfirmed then.
    bool pressUnconfirm(TFBODocLife& bo)
    {
        test::ScreenPress::press(formOf(bo), "acDeconfirmare");
        return bo.Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 0;
    }

    // "Stergere" pressed on the document's screen, its questions answered
    // "Yes".
    void pressDelete(TFBODocLife& bo)
    {
        test::Said yes(MessageButton::Yes);
        test::ScreenPress::press(formOf(bo), "acStergere");
        ASSERT_FALSE(yes.lines.isEmpty());
        EXPECT_EQ(yes.lines.last(), QStringLiteral("Documentul s-a sters cu succes!"));
    }

    // The holds a saved document keeps: line, batch, quantity.
    QStringList documentHolds(int document)
    {
        return rows(QStringLiteral("select R.IDELEMDocument, ET.Lot, cast(R.Cant as integer) from _ELEMSTOCREZERVAT R "
                                   "inner join _ElemTranzactie ET on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                                   "where R.SessionId is null and R.IdDocument = %1 order by R.IDELEMDocument, ET.Lot")
                        .arg(document));
    }

    // A saved order of two lines, one from batch A and one from batch B.
    // Typed on the order's screen: both picked in the stock picker, then
    // "Salveaza" pressed.
    struct TwoLineOrder {
        TFBODocOut* doc = nullptr;
        int lineA = 0, lineB = 0;
    };
    TwoLineOrder orderOfTwoLines(double fromA, double fromB)
    {
        TwoLineOrder o;
        o.doc = typeNewOrder();
        EXPECT_NE(o.doc, nullptr);
        if (!o.doc)
            return o;
        EXPECT_EQ(pickOnScreen(*o.doc, 10, QStringLiteral("A"), fromA), QString());
        o.lineA = o.doc->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        EXPECT_EQ(pickOnScreen(*o.doc, 10, QStringLiteral("B"), fromB), QString());
        o.lineB = o.doc->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        pressSave(*o.doc);
        return o;
    }

    void release(int document, int line = 0)
    {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdDocument"), document);
        if (line)
            p.set(QStringLiteral("@IdElemDocument"), line);
        programConnection().callProcedure(QStringLiteral("_StocEliberareRezervare"), p);
    }

    Money pmpOf(int gestiune, int product = 10)
    {
        db::Params p;
        p.set(QStringLiteral("@IdProdus"), product);
        p.set(QStringLiteral("@IdGestiune"), gestiune);
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("_StocPMP"), p);
        return money(rs.value(0, QStringLiteral("PMP")));
    }

    // The entries on hand as text: location, cell, batch, quantity, cost.
    QStringList entries(int product = 10)
    {
        QStringList out;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.IdGestiune, coalesce(ET.IdCelula, 0), ET.Lot, ES.CantUV, "
                                                        "ET.Cost from _ElemStoc ES inner join _ElemTranzactie ET "
                                                        "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                                                        "where ET.IdProdus = ") +
                                         QString::number(product))
                                 .rows)
            out << QStringLiteral("G%1 C%2 %3 %4 @%5")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), money(r[3]).toString(3),
                            money(r[4]).toString(4));
        out.sort();
        return out;
    }

    // The quantity and value on hand of every product and location, summed
    // by the test from the raw entries (each entry's quantity and value in
    // the money type), against what the program reports for each and, on
    // SQLite, against the sums it keeps beside the entries.
    void expectOnHandAsEntries()
    {
        using Key = QPair<int, int>;
        using Sums = QPair<Money, Money>;
        QMap<Key, Sums> own;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ET.IdProdus, ET.IdGestiune, ES.CantUV, ET.Cost from _ElemStoc ES "
                                                        "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran where ES.CantUV > 0"))
                                 .rows) {
            Sums& sums = own[{r[0].toInt(), r[1].toInt()}];
            sums.first += money(r[2]);
            sums.second += money(r[2]) * money(r[3]);
        }
        own.removeIf([](const auto& it) { return it.value() == Sums(); });
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            db::Params p;
            p.set(QStringLiteral("@IdProdus"), it.key().first);
            p.set(QStringLiteral("@IdGestiune"), it.key().second);
            const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("_StocPMP"), p);
            EXPECT_EQ(Sums(money(rs.value(0, QStringLiteral("Cant"))), money(rs.value(0, QStringLiteral("Valoare")))),
                      it.value())
                << "product " << it.key().first << " in location " << it.key().second;
        }
        if (programConnection().engine() != db::Engine::SQLite)
            return;
        QMap<Key, Sums> kept;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select IdProdus, IdGestiune, Cant, Valoare from _StocGestiune "
                                                        "where Cant <> 0 or Valoare <> 0"))
                                 .rows)
            kept[{r[0].toInt(), r[1].toInt()}] = {Money::fromRaw(r[2].toLongLong()), Money::fromRaw(r[3].toLongLong())};
        EXPECT_EQ(kept, own);
    }
};

// The test's own bookkeeping: entries with quantity and cost; the weighted
// cost of a location is the value on hand over the quantity on hand.
struct Book {
    struct Entry {
        int gestiune;
        int celula;
        QString lot;
        Money quantity;
        Money cost;
    };
    QList<Entry> entries;
    Money pmp(int gestiune) const
    {
        Money q, v;
        for (const Entry& e : entries)
            if (e.gestiune == gestiune && e.quantity > Money()) {
                q += e.quantity;
                v += e.quantity * e.cost;
            }
        return q > Money() ? v / q : Money();
    }
    Entry& find(int gestiune, const QString& lot)
    {
        for (Entry& e : entries)
            if (e.gestiune == gestiune && e.lot == lot)
                return e;
        throw std::runtime_error("no such entry in the book");
    }
    QStringList text() const
    {
        QStringList out;
        for (const Entry& e : entries)
            out << QStringLiteral("G%1 C%2 %3 %4 @%5")
                       .arg(e.gestiune)
                       .arg(e.celula)
                       .arg(e.lot, e.quantity.toString(3), e.cost.toString(4));
        out.sort();
        return out;
    }
};

TEST_P(StockModelTest, ReceiveSellReturnCancelAndTransferKeepEntriesAndWeightedCostsExact)
{
    Book book;
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(entries(), book.text());
        EXPECT_EQ(pmpOf(1), book.pmp(1));
        EXPECT_EQ(pmpOf(2), book.pmp(2));
        expectOnHandAsEntries();
    };
    const Money two = Money::fromInt(2), threeFifty = Money::fromDouble(3.5);

    // Received: batch A 10 at 2.00, batch B 5 at 3.50.
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, productName(10), 10, 2.0, QStringLiteral("A"), QDate(2026, 5, 31));
    typeLine(*in, productName(10), 5, 3.5, QStringLiteral("B"), QDate(2026, 6, 30));
    pressConfirm(*in);
    book.entries = {{1, 0, QStringLiteral("A"), Money::fromInt(10), two}, {1, 0, QStringLiteral("B"), Money::fromInt(5), threeFifty}};
    check("received");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdElemTranOrig = IdElemTran "
                                    "and IdElemTranPrim = IdElemTran and IdFurnizor = 5"))
                  .toInt(),
              2)
        << "each entry is its own origin and knows its supplier";

    // Sold 12 with no batch named: the earliest best-before first, all of
    // A, then 2 of B. The line keeps the weighted cost before it took and
    // the weighted cost of what it took.
    // On the delivery note's screen, its line as a kind copies it.
    TFBODocOut* sale = typeNewDeliveryNote();
    ASSERT_NE(sale, nullptr);
    addPlainLine(*sale, 10, 12);
    pressSave(*sale);
    const Money pmpBefore = book.pmp(1);
    pressConfirm(*sale);
    ASSERT_EQ(sale->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    book.find(1, QStringLiteral("A")).quantity -= Money::fromInt(10);
    book.find(1, QStringLiteral("B")).quantity -= Money::fromInt(2);
    check("sold");
    const QString saleLine = QStringLiteral(" from _ElemDocument where IdDocument = ") + QString::number(sale->CurrentIdDocument());
    EXPECT_EQ(money(scalar(QStringLiteral("select PMP") + saleLine)), pmpBefore);
    EXPECT_EQ(money(scalar(QStringLiteral("select CMPV") + saleLine)),
              (Money::fromInt(10) * two + Money::fromInt(2) * threeFifty) / Money::fromInt(12));

    // Returned: 5 of what the sale took from batch A, back into A at its cost.
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocument"), sale->CurrentIdDocument());
    db::ResultSet returnable = programConnection().callProcedure(QStringLiteral("_StocReturDocument"), key);
    ASSERT_EQ(returnable.rowCount(), 2);
    int fromA = -1;
    for (int i = 0; i < returnable.rowCount(); ++i)
        if (returnable.value(i, QStringLiteral("Lot")).toString() == QLatin1String("A"))
            fromA = i;
    ASSERT_GE(fromA, 0);
    EXPECT_EQ(money(returnable.value(fromA, QStringLiteral("CantRamasa"))), Money::fromInt(10));
    // Typed on the return's screen: the product, quantity, cost, batch and
    // date of what comes back and the element of the sale it takes back,
    // then confirmed; whether it was.
    auto giveBack = [&](double quantity) {
        TFBODocIn* ret = typeNewDocument<TFBODocIn>(QStringLiteral("TFFDocTestRetur"), "lcbFurnizor", 2);
        EXPECT_NE(ret, nullptr);
        if (!ret)
            return false;
        typeLine(*ret, productName(10), quantity, num(returnable.value(fromA, QStringLiteral("Cost"))), QStringLiteral("A"),
                 returnable.value(fromA, QStringLiteral("BBD")).toDate());
        wdg::DBGrid* lines = formOf(*ret)->DBGrid2();
        EXPECT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "IdElemTranReturnat",
                                     returnable.value(fromA, QStringLiteral("IdElemTran")).toString()));
        pressConfirm(*ret);
        return ret->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 1 && !ret->HasChanges();
    };
    ASSERT_TRUE(giveBack(5));
    book.find(1, QStringLiteral("A")).quantity += Money::fromInt(5);
    check("returned");

    // Cancelled: the sale's goods not returned yet come back, each into its
    // own entry; the sale's transaction is marked cancelled.
    // Typed on the cancellation's screen: its date, saved.
    TFFDoc* cancelScreen = openTestScreen(QStringLiteral("TFFDocTestAnulare"));
    ASSERT_NE(cancelScreen, nullptr);
    auto* cancel = qobject_cast<TFBODocIn*>(cancelScreen->BO);
    ASSERT_NE(cancel, nullptr);
    cancel->AllowEmptyDocument = true; // the kind's own setting
    test::ScreenPress::press(cancelScreen, "acNewMaster");
    ASSERT_TRUE(test::PickDate(cancelScreen, "edDataDocument", QDate(2026, 3, 11)));
    pressSave(*cancel);
    ASSERT_NE(cancel->CurrentIdDocument(), 0);
    // The cancellation's head statement writes its link; here the test does.
    auto link = [&](int cancellation) {
        programConnection().execute(QStringLiteral("insert into _AnulareDocument (IdSpatiu, IdDocument, IdDocumentAnulat) "
                                                   "values (1, %1, %2)")
                                        .arg(cancellation)
                                        .arg(sale->CurrentIdDocument()));
    };
    link(cancel->CurrentIdDocument());
    pressConfirm(*cancel);
    book.find(1, QStringLiteral("A")).quantity += Money::fromInt(5);
    book.find(1, QStringLiteral("B")).quantity += Money::fromInt(2);
    check("cancelled");
    EXPECT_EQ(scalar(QStringLiteral("select IsAnulata from _Tranzactie where IdDocument = ") +
                     QString::number(sale->CurrentIdDocument()))
                  .toInt(),
              1);
    // A document is cancelled once: the database refuses a second link.
    EXPECT_THROW(link(cancel->CurrentIdDocument() + 1000), std::exception);
    // Nothing of the sale is left to return.
    {
        test::Said said(MessageButton::Yes);
        EXPECT_FALSE(giveBack(1));
        EXPECT_FALSE(said.lines.isEmpty()) << "the refusal is said";
    }
    check("a return of nothing left refused");

    // Transferred: 4 of batch A to the shop's cell 7, a new entry there at
    // the same cost; the depot's weighted cost moves, the total value not.
    // Typed on the transfer's screen: 4 of batch A picked, the shop and its
    // cell typed in the line, saved, then confirmed.
    TFBODocOut* transfer = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestTransfer"), "lcbPartener", 2);
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(pickOnScreen(*transfer, 10, QStringLiteral("A"), 4), QString());
    {
        wdg::DBGrid* lines = formOf(*transfer)->DBGrid2();
        const int row = lines->currentIndex().row();
        ASSERT_TRUE(test::TypeInCell(lines, row, "IdGestiuneNou", QStringLiteral("2")));
        ASSERT_TRUE(test::TypeInCell(lines, row, "IdCelulaNoua", QStringLiteral("7")));
    }
    pressSave(*transfer);
    const Book beforeTransfer = book;
    pressConfirm(*transfer);
    book.find(1, QStringLiteral("A")).quantity -= Money::fromInt(4);
    book.entries.append({2, 7, QStringLiteral("A"), Money::fromInt(4), two});
    check("transferred");
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemTranzactie where IdGestiune = 2 and IdElemTranPrim <> IdElemTran")),
              1)
        << "the moved entry keeps the entry that first brought the goods in";

    // Unconfirmed: everything exactly as before the transfer.
    Answer yes(MessageButton::Yes);
    ASSERT_TRUE(pressUnconfirm(*transfer));
    book = beforeTransfer;
    check("transfer unconfirmed");
}

// A reception goes back only while its entries are as they came: one of
// them held by another user's pick, or partly taken by a sale, keeps the
// whole reception confirmed and every entry as it was; once the sale is
// undone and the hold given up, it goes with all its entries.
TEST_P(StockModelTest, AReceptionGoesBackOnlyWhileNoneOfItsEntriesIsHeldOrTaken)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, productName(10), 10, 2.0, QStringLiteral("A"), QDate(2026, 5, 31));
    typeLine(*in, productName(10), 5, 3.5, QStringLiteral("B"), QDate(2026, 6, 30));
    pressConfirm(*in);
    const QString reception = QString::number(in->CurrentIdDocument());
    const QStringList received = stockState();
    ASSERT_EQ(entries().size(), 2);
    expectOnHandAsEntries();
    auto refused = [&](const char* why) {
        SCOPED_TRACE(why);
        // "Deconfirmare" pressed on the reception's screen.
        test::Said said(MessageButton::Yes);
        EXPECT_FALSE(pressUnconfirm(*in)) << "unconfirmed a reception whose goods are in use";
        EXPECT_TRUE(QString::fromStdString(said.text()).contains(QStringLiteral("a fost consumat"))) << said.text();
        EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = ") + reception).toInt(), 1);
    };

    // Another user holds 1 of batch B (a line of theirs not saved yet).
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdElemDocument"), 901);
    p.set(QStringLiteral("@IdDocument"), 900);
    p.set(QStringLiteral("@IdProdus"), 10);
    p.set(QStringLiteral("@IdGestiune"), 1);
    p.set(QStringLiteral("@Lot"), QStringLiteral("B"));
    p.set(QStringLiteral("@Cant"), 1.0);
    other->callProcedure(QStringLiteral("_StocOut"), p);
    const QStringList held = stockState();
    refused("an entry held");
    EXPECT_EQ(stockState(), held);
    other->execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdDocument = 900"));

    // A sale typed on the delivery note's screen takes 3 of batch A.
    TFBODocOut* sale = typeNewDeliveryNote();
    ASSERT_NE(sale, nullptr);
    ASSERT_EQ(pickOnScreen(*sale, 10, QStringLiteral("A"), 3), QString());
    pressSave(*sale);
    pressConfirm(*sale);
    const QStringList sold = stockState();
    ASSERT_NE(sold, received);
    refused("an entry taken from");
    EXPECT_EQ(stockState(), sold);
    expectOnHandAsEntries();

    {
        // The sale undone and deleted: its lines hold nothing any more.
        Answer yes(MessageButton::Yes);
        ASSERT_TRUE(pressUnconfirm(*sale));
        pressDelete(*sale);
    }
    EXPECT_EQ(stockState(), received);
    expectOnHandAsEntries();
    Answer yes(MessageButton::Yes);
    ASSERT_TRUE(pressUnconfirm(*in));
    EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char('\n')).toStdString();
    expectOnHandAsEntries();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdDocument = ") + reception).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Tranzactie where IdDocument = ") + reception).toInt(), 0);
}

// A return to the supplier gives back exactly the entry it names, not the
// one the batch order would take first; what is left to give back shrinks,
// and no more than that goes.
TEST_P(StockModelTest, AReturnToTheSupplierTakesExactlyTheEntryItNames)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, productName(10), 10, 2.0, QStringLiteral("A"), QDate(2026, 5, 31));
    typeLine(*in, productName(10), 5, 3.5, QStringLiteral("B"), QDate(2026, 6, 30));
    pressConfirm(*in);
    auto returnable = [&] {
        db::Params key;
        key.set(QStringLiteral("@IdSpatiu"), 1);
        key.set(QStringLiteral("@IdDocument"), in->CurrentIdDocument());
        return programConnection().callProcedure(QStringLiteral("_StocReturDocument"), key);
    };
    const db::ResultSet rows = returnable();
    int b = -1;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.value(i, QStringLiteral("Lot")).toString() == QLatin1String("B"))
            b = i;
    ASSERT_GE(b, 0);
    // Kept in code: the return's line is one the kind copies from the
    // reception it returns (product, quantity and the entry, no batch),
    // which no picker makes; its save and confirmation are the base's.
    auto giveBack = [&](double quantity) {
        auto ret = newDocument<TFBODocOut>(QStringLiteral("TFBODocTestReturFurnizor"));
        addPlainLine(*ret, 10, quantity);
        ret->Detail()->edit();
        ret->Detail()->fieldByName(QStringLiteral("IdElemTranReturnat"))->setValue(rows.value(b, QStringLiteral("IdElemTran")));
        ret->Detail()->post();
        confirm(*ret);
    };
    giveBack(2);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("G1 C0 A 10.000 @2.0000"), QStringLiteral("G1 C0 B 3.000 @3.5000")}));
    EXPECT_EQ(pmpOf(1), (Money::fromInt(10) * Money::fromInt(2) + Money::fromInt(3) * Money::fromDouble(3.5)) /
                            Money::fromInt(13));
    const db::ResultSet after = returnable();
    for (int i = 0; i < after.rowCount(); ++i)
        if (after.value(i, QStringLiteral("Lot")).toString() == QLatin1String("B"))
            EXPECT_EQ(money(after.value(i, QStringLiteral("CantRamasa"))), Money::fromInt(3));
    // More than is left of B is refused, though A has plenty.
    const QStringList before = stockState();
    EXPECT_THROW(giveBack(4), std::exception);
    EXPECT_EQ(stockState(), before);
}

// The picker narrowed by a part of a name, in any case: a part of one
// product's name lists that product's entries, a part of several names every
// one of theirs, a part of none nothing; each with what is free of it.
TEST_P(StockModelTest, APartOfANameListsTheEntriesOfTheProductsItFinds)
{
    receiveOnScreen({{10, 4, QStringLiteral("A"), QDate(2026, 5, 31)},
                     {10, 6, QStringLiteral("B"), QDate(2026, 6, 30)},
                     {11, 3, QStringLiteral("C"), QDate(2026, 7, 31)}});
    TFBODocOut* picker = typeNewConsumption();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(pickOnScreen(*picker, 10, QStringLiteral("B"), 2), QString());
    const struct {
        QString typed;
        QStringList listed; // product|batch|free
    } cases[] = {
        {QStringLiteral("APT"), {"10|A|4", "10|B|4"}},
        {productName(11).toLower(), {"11|C|3"}},
        {QStringLiteral("e"), {"10|A|4", "10|B|4", "11|C|3"}},
        {QStringLiteral("zz"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QStringList listed = stockListed(*picker, c.typed);
        listed.sort();
        EXPECT_EQ(listed, c.listed);
    }
    // A product renamed is found by its new name only.
    const QString oldName = productName(11);
    programConnection().execute(QStringLiteral("update _Produs set Nume = 'Cascaval afumat' where IdProdus = 11"));
    for (const auto& [typed, found] : {std::pair{QStringLiteral("AFUM"), 1}, std::pair{oldName, 0}}) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(stockListed(*picker, typed).size(), found);
    }
    // Names are found by any part of them, however long the name or the part
    // typed, and a text with like's wildcards matches as like does. On SQLite
    // (where names are not held to 100 characters) a part far into a very long
    // name too.
    QString longName = QStringLiteral("Branza telemea de vaca maturata in saramura, calup de 2 kg");
    if (programConnection().engine() == db::Engine::SQLite)
        longName += QString(1000, QLatin1Char('x')) + QStringLiteral(" capat");
    programConnection().execute(QStringLiteral("update _Produs set Nume = :n where IdProdus = 10"),
                                db::params({{QStringLiteral("n"), longName}}));
    const QStringList typed = {QStringLiteral("VACA MATURATA IN SARAMURA, CALUP DE 2"), QStringLiteral("calup de 2 kg"),
                               QStringLiteral("Cas_aval"), QStringLiteral("telemea%saramura"), QStringLiteral("X CAPAT"),
                               QStringLiteral("afumat")};
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        // The test's own answer: every product's name compared with the text.
        QString pattern;
        for (const QChar c : text)
            pattern += c == QLatin1Char('%')   ? QStringLiteral(".*")
                       : c == QLatin1Char('_') ? QStringLiteral(".")
                                               : QRegularExpression::escape(QString(c));
        const QRegularExpression like(pattern, QRegularExpression::CaseInsensitiveOption);
        QList<int> expected;
        for (const auto& row : programConnection()
                                   .select(QStringLiteral("select IdProdus, Nume from _Produs where IdProdus in (10, 11)"))
                                   .rows) {
            if (like.match(row[1].toString()).hasMatch())
                expected << row[0].toInt();
        }
        QList<int> listed;
        for (const QString& row : stockListed(*picker, text))
            if (!listed.contains(row.section(QLatin1Char('|'), 0, 0).toInt()))
                listed << row.section(QLatin1Char('|'), 0, 0).toInt();
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
        EXPECT_FALSE(expected.isEmpty() && text != QLatin1String("X CAPAT"));
    }
}

TEST_P(StockModelTest, ASavedOrdersReservationOutlivesTheProgramUntilInvoicedOrReleased)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    int orderLine = 0, order = 0;
    {
        TFBODocOut* o = typeNewOrder();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(pickOnScreen(*o, 10, QStringLiteral("A"), 6), QString());
        pressSave(*o);
        order = o->CurrentIdDocument();
        orderLine = o->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
        // A document never saved holds its line for this session only.
        TFBODocOut* draft = typeNewConsumption();
        ASSERT_NE(draft, nullptr);
        ASSERT_EQ(pickOnScreen(*draft, 10, QStringLiteral("A"), 1), QString());
        EXPECT_DOUBLE_EQ(available(*draft, 10, QStringLiteral("A")), 3);
    }
    closeScreens();
    restartProgram();

    TFBODocOut* probe = typeNewConsumption();
    ASSERT_NE(probe, nullptr);
    // The draft's unit comes free once its session is gone (PostgreSQL
    // sees a backend gone only once it has ended); the order's 6 stay held.
    double free = 0;
    for (int i = 0; i < 50 && free != 4; ++i) {
        free = available(*probe, 10, QStringLiteral("A"));
        if (free != 4)
            QThread::msleep(100);
    }
    EXPECT_DOUBLE_EQ(free, 4);
    EXPECT_EQ(rows(QStringLiteral("select IdDocument, cast(Cant as integer) from _ELEMSTOCREZERVAT where SessionId is null")),
              QStringList{QStringLiteral("%1|6").arg(order)});
    const QString refused = pickOnScreen(*probe, 10, QStringLiteral("A"), 5);
    EXPECT_TRUE(refused.contains(QStringLiteral("Stoc insuficient"))) << "took what the order holds: " << refused.toStdString();

    // Invoiced: 4 of the order's line go out through the invoice made from
    // it, from what the order held; the order still holds the other 2.
    ASSERT_NE(invoiceFrom({{orderLine, 4}}), nullptr);
    EXPECT_DOUBLE_EQ(onHand(), 6);
    EXPECT_EQ(rows(QStringLiteral("select IdDocument, cast(Cant as integer) from _ELEMSTOCREZERVAT where SessionId is null")),
              QStringList{QStringLiteral("%1|2").arg(order)});
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 4);

    // Released: the rest is free.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdDocument"), order);
    programConnection().callProcedure(QStringLiteral("_StocEliberareRezervare"), p);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 6);

    // Cancelled: a saved order's reservations go with the save that cancels it.
    TFBODocOut* o2 = typeNewOrder();
    ASSERT_NE(o2, nullptr);
    ASSERT_EQ(pickOnScreen(*o2, 10, QStringLiteral("A"), 2), QString());
    pressSave(*o2);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 4);
    pressCancelled(*o2);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 6);
}

// An invoice that took goods its order held gives the hold back when it is
// unconfirmed or deleted: the order holds what it held, entry by entry, and
// the next invoice takes from it again.
TEST_P(StockModelTest, AnUnconfirmedOrDeletedInvoiceGivesTheOrderItsHoldBack)
{
    receiveOnScreen({{10, 5, QStringLiteral("A"), QDate(2026, 5, 31)}, {10, 5, QStringLiteral("B"), QDate(2026, 6, 30)}});
    auto [order, lineA, lineB] = orderOfTwoLines(4, 3);
    ASSERT_NE(order, nullptr);
    const auto holds = [&] { return documentHolds(order->CurrentIdDocument()); };
    const QStringList held{QStringLiteral("%1|A|4").arg(lineA), QStringLiteral("%1|B|3").arg(lineB)};
    ASSERT_EQ(holds(), held);

    Answer yes(MessageButton::Yes);
    TFBODocOut* first = invoiceFrom({{lineA, 3}, {lineB, 3}});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(holds(), QStringList{QStringLiteral("%1|A|1").arg(lineA)});
    EXPECT_DOUBLE_EQ(onHand(), 4);

    ASSERT_TRUE(pressUnconfirm(*first));
    EXPECT_EQ(holds(), held) << "the order holds again what the invoice took of it";
    EXPECT_DOUBLE_EQ(onHand(), 10);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IdDocument = %1")
                           .arg(first->CurrentIdDocument())),
              0)
        << "the invoice's lines held nothing of their own";
    TFBODocOut* probe = typeNewConsumption();
    ASSERT_NE(probe, nullptr);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 1);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("B")), 2);

    // A second invoice takes the hold again; deleting it gives it back too.
    TFBODocOut* second = invoiceFrom({{lineB, 2}});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(holds(), (QStringList{QStringLiteral("%1|A|4").arg(lineA), QStringLiteral("%1|B|1").arg(lineB)}));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("ET.Lot = 'B'")), 3);
    pressDelete(*second);
    EXPECT_EQ(holds(), held);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("ET.Lot = 'B'")), 5);

    // A cancelled order gets nothing back.
    TFBODocOut* third = invoiceFrom({{lineA, 4}});
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(holds(), QStringList{QStringLiteral("%1|B|3").arg(lineB)});
    pressCancelled(*order);
    EXPECT_EQ(holds(), QStringList());
    ASSERT_TRUE(pressUnconfirm(*third));
    EXPECT_EQ(holds(), QStringList());
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 5);
}

// A hold the user released stays released: an invoice that took part of it
// before gives back to the stock, not to the order line, when it is
// unconfirmed or deleted; a line of the same order that was not released
// gets its hold back as usual.
TEST_P(StockModelTest, AReleasedOrderLineGetsNoHoldBackFromAnUndoneInvoice)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}, {10, 5, QStringLiteral("B"), QDate(2026, 6, 30)}});
    auto [order, lineA, lineB] = orderOfTwoLines(10, 3);
    ASSERT_NE(order, nullptr);
    const int id = order->CurrentIdDocument();
    TFBODocOut* probe = typeNewConsumption();
    ASSERT_NE(probe, nullptr);
    Answer yes(MessageButton::Yes);

    TFBODocOut* first = invoiceFrom({{lineA, 6}, {lineB, 2}});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(documentHolds(id), (QStringList{QStringLiteral("%1|A|4").arg(lineA), QStringLiteral("%1|B|1").arg(lineB)}));
    release(id, lineA);
    EXPECT_EQ(documentHolds(id), QStringList{QStringLiteral("%1|B|1").arg(lineB)});
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 4);

    ASSERT_TRUE(pressUnconfirm(*first));
    EXPECT_EQ(documentHolds(id), QStringList{QStringLiteral("%1|B|3").arg(lineB)})
        << "the released line holds nothing, the other one holds again what the invoice took";
    EXPECT_DOUBLE_EQ(onHand(), 15);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("A")), 10);
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("B")), 2);

    // The whole order released, then the invoice that took from it deleted.
    TFBODocOut* second = invoiceFrom({{lineB, 2}});
    ASSERT_NE(second, nullptr);
    release(id);
    EXPECT_EQ(documentHolds(id), QStringList());
    pressDelete(*second);
    EXPECT_EQ(documentHolds(id), QStringList());
    EXPECT_DOUBLE_EQ(available(*probe, 10, QStringLiteral("B")), 5);

    // The order's marks go with it.
    pressDelete(*order);
    EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ElemDocumentRezervareEliberata")), 0);
}

// A transfer moves what it takes into new entries that differ only by what
// its line names (a responsible person, a batch and date, a product, a
// location): each at the cost of the entry it came from, with its supplier
// and the entry that first brought the goods in, through any number of
// moves; the value of the stock does not change.
TEST_P(StockModelTest, ATransferMovesEntriesKeepingCostSupplierAndFirstEntry)
{
    // 20 of batch T received on the screen, in the care of person 3.
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, productName(10), 20, 4.0, QStringLiteral("T"), QDate(2026, 5, 31));
    {
        wdg::DBGrid* lines = formOf(*in)->DBGrid2();
        ASSERT_TRUE(test::TypeInCell(lines, lines->currentIndex().row(), "IdRaft", QStringLiteral("3")));
    }
    pressConfirm(*in);
    ASSERT_EQ(in->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
    const qint64 source = scalar(QStringLiteral("select IdElemTran from _ElemTranzactie where IdDocument = %1")
                                     .arg(in->CurrentIdDocument()))
                              .toLongLong();
    const Money value = Money::fromInt(80);
    const auto stockValue = [&] {
        Money v;
        for (const auto& r : programConnection()
                                 .select(QStringLiteral("select ES.CantUV, ET.Cost from _ElemStoc ES inner join "
                                                        "_ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                                                        "and ET.IdElemTran = ES.IdElemTran"))
                                 .rows)
            v += money(r[0]) * money(r[1]);
        return v;
    };

    struct Case {
        const char* name;
        int fromRaft;       // the entry picked: batch T of this person
        QVariant gestiune, raft, lot, bbd, produs; // the line's new side
        QString made;       // product, location, person, batch, date of the new entry
    };
    const QDateTime september(QDate(2026, 9, 30), QTime(0, 0));
    const Case cases[] = {
        {"to another responsible person", 3, {}, 4, {}, {}, {}, QStringLiteral("P10 G1 R4 T 2026-05-31")},
        {"to another batch and date", 3, {}, {}, QStringLiteral("U"), september, {}, QStringLiteral("P10 G1 R3 U 2026-09-30")},
        {"to another product", 3, {}, {}, {}, {}, 11, QStringLiteral("P11 G1 R3 T 2026-05-31")},
        {"to another location and person", 3, 2, 6, {}, {}, {}, QStringLiteral("P10 G2 R6 T 2026-05-31")},
        {"moved again, from the first move's entry", 4, {}, 9, {}, {}, {}, QStringLiteral("P10 G1 R9 T 2026-05-31")},
    };
    Money left = Money::fromInt(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Typed on the transfer's screen: 2 of the entry picked, the new
        // side typed in the line's cells, then confirmed.
        TFBODocOut* transfer = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestTransfer"), "lcbPartener", 2);
        ASSERT_NE(transfer, nullptr);
        ASSERT_EQ(pickOnScreen(*transfer, 10, QStringLiteral("T"), 2, c.fromRaft), QString());
        wdg::DBGrid* lines = formOf(*transfer)->DBGrid2();
        const int row = lines->currentIndex().row();
        const std::pair<const char*, QVariant> side[] = {{"IdGestiuneNou", c.gestiune}, {"IdRaftNou", c.raft},
                                                         {"LotNou", c.lot}, {"BBDNou", c.bbd}, {"IdProdusNou", c.produs}};
        for (const auto& [field, v] : side)
            if (v.isValid())
                ASSERT_TRUE(test::TypeInCell(lines, row, field,
                                             v.metaType() == QMetaType::fromType<QDateTime>()
                                                 ? v.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                 : v.toString()));
        pressConfirm(*transfer);
        ASSERT_EQ(transfer->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger(), 1);
        if (c.fromRaft == 3)
            left -= Money::fromInt(2);
        EXPECT_EQ(money(scalar(QStringLiteral("select CantUV from _ElemStoc where IdElemTran = %1").arg(source))), left);
        const db::ResultSet made = programConnection().select(
            QStringLiteral("select ET.IdProdus, ET.IdGestiune, ET.IdRaft, ET.Lot, ET.BBD, ES.CantUV, ET.Cost, ET.IdElemTranPrim, "
                           "ET.IdFurnizor, ET.IdElemTranOrig - ET.IdElemTran from _ElemTranzactie ET inner join _ElemStoc ES "
                           "on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                           "where ET.IdDocument = %1 and ET.Sens = 1")
                .arg(transfer->CurrentIdDocument()));
        ASSERT_EQ(made.rowCount(), 1);
        const auto& f = made.rows[0];
        EXPECT_EQ(QStringLiteral("P%1 G%2 R%3 %4 %5")
                      .arg(f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(),
                           f[4].toDate().toString(Qt::ISODate)),
                  c.made);
        EXPECT_EQ(money(f[5]), Money::fromInt(2));
        EXPECT_EQ(money(f[6]), Money::fromInt(4)) << "at the cost of the entry it came from";
        EXPECT_EQ(f[7].toLongLong(), source) << "the entry that first brought the goods in";
        EXPECT_EQ(f[8].toInt(), 5) << "the supplier";
        EXPECT_EQ(f[9].toInt(), 0) << "a new entry, its own origin";
        EXPECT_EQ(stockValue(), value);
    }
}

// The order in which entries are taken when a line names none is the
// kind's: the earliest best-before date first, or the oldest entry first. The list, the stock-out and the confirmation follow it.
TEST_P(StockModelTest, EntriesAreListedReservedAndTakenInTheOrderTheKindAsks)
{
    struct Case {
        documents::stock::BatchChoice choice;
        QStringList listed;
        QStringList reserved; // of 7 asked for
        QStringList taken;    // by a line of 7 naming no entry
    };
    const Case cases[] = {
        {documents::stock::BatchChoice::EarliestExpiry, {"Y", "X", "Z"}, {"X|2", "Y|5"}, {"X|2", "Y|5"}},
        {documents::stock::BatchChoice::OldestEntry, {"Z", "X", "Y"}, {"X|2", "Z|5"}, {"X|2", "Z|5"}},
    };
    int product = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.choice));
        ++product;
        programConnection().execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, "
                                                   "PretVanzare, CodProdus) values (%1, 'Ordine %1', 1, 1, 0, 1, 'O%1')")
                                        .arg(product));
        programConnection().execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, "
                                                   "IdCategorieProduse) values (%1, 1, 1)")
                                        .arg(product));
        documents::stock::StockRules rules;
        rules.choice = c.choice;
        documents::stock::registerStockList(QStringLiteral("_StocTestExpirare"), rules);
        documents::stock::registerStockOut(QStringLiteral("_StocOutTestExpirare"), rules);
        documents::stock::registerStockTranOut(QStringLiteral("_DoStocTranOutTestExpirare"), rules);
        // Received in this order: Z of August, X of June, Y of May.
        receiveOnScreen({{product, 5, QStringLiteral("Z"), QDate(2026, 8, 31)},
                         {product, 5, QStringLiteral("X"), QDate(2026, 6, 30)},
                         {product, 5, QStringLiteral("Y"), QDate(2026, 5, 31)}});

        // The kind's screen: the picker's list as shown.
        TFBODocOut* out = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestExpirare"), "lcbPartener", 2);
        ASSERT_NE(out, nullptr);
        QStringList listed;
        for (const QString& row : stockListed(*out, QStringLiteral("Ordine %1").arg(product)))
            listed << row.section(QLatin1Char('|'), 1, 1);
        EXPECT_EQ(listed, c.listed);

        // The kind's stock-out asked for 7 naming no entry, as a copied line
        // asks it (the picker always names one).
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), 1);
        p.set(QStringLiteral("@IdElemDocument"), 990);
        p.set(QStringLiteral("@IdDocument"), 990);
        p.set(QStringLiteral("@IdProdus"), product);
        p.set(QStringLiteral("@IdGestiune"), 1);
        p.set(QStringLiteral("@Cant"), 7.0);
        programConnection().callProcedure(QStringLiteral("_StocOutTestExpirare"), p);
        EXPECT_EQ(rows(QStringLiteral("select ET.Lot, cast(R.Cant as integer) from _ELEMSTOCREZERVAT R inner join "
                                      "_ElemTranzactie ET on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                                      "where R.IdDocument = 990 order by ET.Lot")),
                  c.reserved);
        db::Params release;
        release.set(QStringLiteral("@IdSpatiu"), 1);
        release.set(QStringLiteral("@IdDocument"), 990);
        programConnection().callProcedure(QStringLiteral("_StocEliberareRezervare"), release);

        addPlainLine(*out, product, 7);
        pressSave(*out);
        pressConfirm(*out);
        EXPECT_EQ(rows(QStringLiteral("select Lot, cast(CantUV as integer) from _ElemTranzactie where IdDocument = %1 "
                                      "order by Lot")
                           .arg(out->CurrentIdDocument())),
                  c.taken);
    }
}

// One product's entries come from the product's index in the list's order:
// by best-before date, the undated last, entries of one date in the order
// they came in (not by batch), whatever the order they were received in.
TEST_P(StockModelTest, OneProductsEntriesAreListedByDateUndatedLastThenAsTheyCameIn)
{
    programConnection().execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, "
                                               "PretVanzare, CodProdus) values (30, 'Ordine index', 1, 1, 0, 1, 'OI')"));
    programConnection().execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, "
                                               "IdCategorieProduse) values (30, 1, 1)"));
    receiveOnScreen({{30, 1, QStringLiteral("U"), QDate(2026, 12, 31)},
                     {30, 1, QStringLiteral("Q"), QDate(2026, 6, 30)},
                     {30, 1, QStringLiteral("P"), QDate(2026, 6, 30)},
                     {30, 1, QStringLiteral("A"), QDate(2026, 5, 31)}});
    receiveOnScreen({{30, 1, QStringLiteral("B"), QDate(2026, 6, 30)}, {30, 1, QStringLiteral("V"), QDate(2026, 12, 31)}});
    // A reception asks for the date; entries without one come from the
    // opening stock of before.
    programConnection().execute(QStringLiteral("update _ElemTranzactie set BBD = null where IdProdus = 30 and Lot in ('U', 'V')"));
    const QStringList expected = {"A", "Q", "P", "B", "U", "V"};
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    // Typed in the picker (the product found by its name) and the whole list.
    for (const QString& typed : {QStringLiteral("ordine ind"), QStringLiteral("%")}) {
        SCOPED_TRACE(typed.toStdString());
        QStringList listed;
        for (const QString& row : stockListed(*out, typed))
            if (row.section(QLatin1Char('|'), 0, 0) == QLatin1String("30"))
                listed << row.section(QLatin1Char('|'), 1, 1);
        EXPECT_EQ(listed, expected);
    }
}

// A line deleted to be picked again: listing its product again counts what
// it held as free (the document's other lines keep theirs held), and the
// new pick may take it before the save drops the old hold.
TEST_P(StockModelTest, ALinePickedAgainMayTakeWhatItHeldButNotWhatOtherLinesHold)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    TFBODocOut* other = typeNewConsumption();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(pickOnScreen(*other, 10, QStringLiteral("A"), 2), QString());
    pressSave(*other);
    TFBODocOut* doc = typeNewConsumption();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(pickOnScreen(*doc, 10, QStringLiteral("A"), 3), QString());
    const int first = doc->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    ASSERT_EQ(pickOnScreen(*doc, 10, QStringLiteral("A"), 4), QString());
    pressSave(*doc);
    EXPECT_DOUBLE_EQ(available(*doc, 10, QStringLiteral("A")), 1);

    // The first line clicked and "Sterge" pressed.
    ASSERT_TRUE(test::ClickRow(formOf(*doc)->DBGrid2(), "IdElemDocument", first));
    {
        test::Said yes(MessageButton::Yes);
        test::ScreenPress::press(formOf(*doc), "acDeleteDetail");
    }
    ASSERT_FALSE(doc->Detail()->locate(QStringLiteral("IdElemDocument"), first)) << "the line was not deleted";
    auto relisted = [&](int isModif) {
        db::Params p;
        p.set(QStringLiteral("@Nume"), QStringLiteral("%"));
        p.set(QStringLiteral("@IsModif"), isModif);
        p.set(QStringLiteral("@IdProdus"), 10);
        p.set(QStringLiteral("@IdDocument"), doc->CurrentIdDocument());
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("_StocPVLotBBD"), p);
        return rs.rowCount() == 1 ? money(rs.value(0, QStringLiteral("Disponibil"))) : Money();
    };
    EXPECT_EQ(relisted(1), Money::fromInt(4)) << "10 less the other line's 4 and the other document's 2";
    EXPECT_EQ(relisted(0), Money::fromInt(1));

    // Picked again with the 4 the list offers, then saved: the old hold is
    // gone and the stock is fully held; no more can be picked.
    ASSERT_EQ(pickOnScreen(*doc, 10, QStringLiteral("A"), 4), QString());
    pressSave(*doc);
    EXPECT_EQ(rows(QStringLiteral("select cast(sum(Cant) as integer) from _ELEMSTOCREZERVAT")), QStringList{"10"});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where IDELEMDocument = %1").arg(first)),
              QStringList{"0"});
    EXPECT_DOUBLE_EQ(available(*doc, 10, QStringLiteral("A")), 0);
    EXPECT_EQ(relisted(1), Money());
}

// One document whose lines take in different ways (what a line holds, the
// entries the rules choose, again what a line holds) values every line at
// the weighted cost left by the lines before it, and takes what each would
// take on its own after them.
TEST_P(StockModelTest, LinesOfOneDocumentTakeOneAfterAnotherWhateverTheWay)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    typeLine(*in, productName(10), 10, 2.0, QStringLiteral("A"), QDate(2026, 5, 31));
    typeLine(*in, productName(10), 10, 4.0, QStringLiteral("B"), QDate(2026, 6, 30));
    pressConfirm(*in);
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("A"), 3), QString());
    addPlainLine(*out, 10, 9); // as a kind copies it from another document
    ASSERT_EQ(pickOnScreen(*out, 10, QStringLiteral("B"), 2), QString());
    pressSave(*out);
    const auto m = [](int v) { return Money::fromInt(v); };
    // PMP before each line and CMPV of what it took: A 3; A 7 and B 2; B 2.
    const QList<std::pair<Money, Money>> expected{
        {(m(10) * m(2) + m(10) * m(4)) / m(20), m(2)},
        {(m(7) * m(2) + m(10) * m(4)) / m(17), (m(7) * m(2) + m(2) * m(4)) / m(9)},
        {m(4), m(4)},
    };
    Answer yes(MessageButton::Yes);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pressConfirm(*out);
        const db::ResultSet costs = programConnection().select(
            QStringLiteral("select PMP, CMPV from _ElemDocument where IdDocument = %1 order by IdElemDocument")
                .arg(out->CurrentIdDocument()));
        ASSERT_EQ(costs.rowCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(money(costs.rows[i][0]), expected[i].first) << "line " << i;
            EXPECT_EQ(money(costs.rows[i][1]), expected[i].second) << "line " << i;
        }
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("G1 C0 A 0.000 @2.0000"), QStringLiteral("G1 C0 B 6.000 @4.0000")}));
        EXPECT_EQ(rows(QStringLiteral("select count(*) from _ElemTranOutXIn X inner join _ElemTranzactie ET "
                                      "on ET.IdSpatiu = X.IdSpatiu and ET.IdElemTran = X.IdElemTranOut "
                                      "and ET.IdElemTranOrig = X.IdElemTranIn and ET.CantUV = X.Cant where ET.IdDocument = %1")
                           .arg(out->CurrentIdDocument())),
                  QStringList{QStringLiteral("4")})
            << "each element linked to the entry it took from";
        EXPECT_EQ(numberOf(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT")), 0);
        test::ScreenPress::press(formOf(*out), "acDeconfirmare");
        ASSERT_EQ(numberOf(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(out->CurrentIdDocument())), 0);
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("G1 C0 A 10.000 @2.0000"), QStringLiteral("G1 C0 B 10.000 @4.0000")}));
    }
}

// The weighted cost a line keeps rounds each entry's value to four
// decimals before summing, as _StocPMP does, also where those values have
// more decimals than that (half a unit at 0.0001 is worth 0.0001).
TEST_P(StockModelTest, TheWeightedCostOfALineRoundsEachEntrysValueAsTheListDoes)
{
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    for (const char* lot : {"A", "B", "C"})
        typeLine(*in, productName(10), 0.5, 0.0001, QLatin1String(lot), QDate(2026, 5, 31));
    pressConfirm(*in);
    const Money before = pmpOf(1);
    EXPECT_EQ(before, Money::parse(QStringLiteral("0.0003")).value() / Money::parse(QStringLiteral("1.5")).value());
    TFBODocOut* out = typeNewConsumption();
    ASSERT_NE(out, nullptr);
    addPlainLine(*out, 10, 0.5); // as a kind copies it from another document
    pressSave(*out);
    pressConfirm(*out);
    EXPECT_EQ(money(scalar(QStringLiteral("select PMP from _ElemDocument where IdDocument = %1").arg(out->CurrentIdDocument()))),
              before);
    expectOnHandAsEntries();
}

TEST_P(StockModelTest, AShortStockIsRefusedBeforeItMovesAndNothingChanges)
{
    receiveOnScreen({{10, 10, QStringLiteral("A"), QDate(2026, 5, 31)}});
    // Another user holds 5.
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdElemDocument"), 901);
    p.set(QStringLiteral("@IdDocument"), 900);
    p.set(QStringLiteral("@IdProdus"), 10);
    p.set(QStringLiteral("@IdGestiune"), 1);
    p.set(QStringLiteral("@Cant"), 5.0);
    other->callProcedure(QStringLiteral("_StocOut"), p);

    // Typed on the transfer's screen: 4 of batch A picked, then the line's
    // quantity raised past what is there for it and its destination typed.
    TFBODocOut* transfer = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestTransfer"), "lcbPartener", 2);
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(pickOnScreen(*transfer, 10, QStringLiteral("A"), 4), QString());
    wdg::DBGrid* lines = formOf(*transfer)->DBGrid2();
    const int row = lines->currentIndex().row();
    ASSERT_TRUE(test::TypeInCell(lines, row, "CantDoc", QStringLiteral("12")));
    ASSERT_TRUE(test::TypeInCell(lines, row, "Cant", QStringLiteral("12")));
    ASSERT_TRUE(test::TypeInCell(lines, row, "IdGestiuneNou", QStringLiteral("2")));
    pressSave(*transfer);
    const QStringList before = stockState();
    {
        test::Said said;
        pressConfirm(*transfer);
        EXPECT_EQ(said.lines,
                  QStringList{QStringLiteral("Stoc insuficient pentru produsul Lapte, lot A: disponibil 5.000, necesar 12.000!")})
            << "moved stock that is not there";
    }
    EXPECT_EQ(stockState(), before);
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = ") +
                     QString::number(transfer->CurrentIdDocument()))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdDocument = ") +
                     QString::number(transfer->CurrentIdDocument()))
                  .toInt(),
              0);
}

TEST_P(StockModelTest, AKindsOwnStockListAndStockOutKeepBatchesCloseToExpiryOut)
{
    documents::stock::StockRules rules;
    rules.minDaysToExpiry = 30;
    documents::stock::registerStockList(QStringLiteral("_StocTestExpirare"), rules);
    documents::stock::registerStockOut(QStringLiteral("_StocOutTestExpirare"), rules);
    documents::stock::registerStockTranOut(QStringLiteral("_DoStocTranOutTestExpirare"), rules);
    // The document is of 10/03/2026: S expires in 10 days, M in 51, L in 112.
    receiveOnScreen({{11, 5, QStringLiteral("S"), QDate(2026, 3, 20)},
                     {11, 5, QStringLiteral("L"), QDate(2026, 6, 30)},
                     {11, 5, QStringLiteral("M"), QDate(2026, 4, 30)}});
    // Typed on the kind's screen, dated 10/03/2026: its picker lists from
    // the document's date, not from today.
    TFBODocOut* out = typeNewDocument<TFBODocOut>(QStringLiteral("TFFDocTestExpirare"), "lcbPartener", 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(stockListed(*out, QStringLiteral("%")), (QStringList{QStringLiteral("11|M|5"), QStringLiteral("11|L|5")}));

    // A line picked from the list holds the entry picked, through the
    // kind's stock-out.
    ASSERT_EQ(pickOnScreen(*out, 11, QStringLiteral("L"), 2), QString());
    pressSave(*out);
    // Asked for 7 with no batch named (as a copied line asks; the picker
    // always names one), the kind's stock-out takes the earliest batch it
    // may: all of M, then L; never S.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), 1);
    p.set(QStringLiteral("@IdElemDocument"), 777);
    p.set(QStringLiteral("@IdDocument"), out->CurrentIdDocument());
    p.set(QStringLiteral("@IdProdus"), 11);
    p.set(QStringLiteral("@IdGestiune"), 1);
    p.set(QStringLiteral("@Cant"), 7.0);
    programConnection().callProcedure(QStringLiteral("_StocOutTestExpirare"), p);
    EXPECT_EQ(rows(QStringLiteral("select R.IDELEMDocument, ET.Lot, cast(R.Cant as integer) from _ELEMSTOCREZERVAT R "
                                  "inner join _ElemTranzactie ET on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                                  "order by R.IDELEMDocument desc, ET.Lot")),
              (QStringList{QStringLiteral("777|L|2"), QStringLiteral("777|M|5"),
                           QString::number(out->Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger()) +
                               QStringLiteral("|L|2")}));
    // The rest is too close to its date.
    p.set(QStringLiteral("@IdElemDocument"), 778);
    p.set(QStringLiteral("@Cant"), 2.0);
    EXPECT_THROW(programConnection().callProcedure(QStringLiteral("_StocOutTestExpirare"), p), std::exception);
}

TEST_P(StockModelTest, TheServicePickerAddsTheChosenServiceWithItsVatCode)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (2, 9)"));
    con.execute(QStringLiteral("insert into _TVAEx (Cod, IdTVA, Denumire) values ('TVA19', 1, 'TVA 19%')"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA, IsActiv, IsServici, PretVanzare) "
                               "values (13, 'Cazare', 2, 1, 1, 250)"));
    con.execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) values (13, 1, 1)"));
    TFBODoc* serv = typeNewDocument<TFBODoc>(QStringLiteral("TFFDocTestServ"), "lcbPartener", 2);
    ASSERT_NE(serv, nullptr);
    QStringList captions;
    QString typed = QStringLiteral("Cons");
    ScopedModalHook hook([&](QDialog& d) {
        captions << d.windowTitle();
        auto* box = pv::test::Control<QLineEdit>(&d, "edFiltrare1");
        if (!box)
            return int(QDialog::Rejected);
        QTest::keyClicks(box, typed);
        pv::test::Click(&d, "btnAdauga");
        return d.result();
    });
    test::ScreenPress::press(formOf(*serv), "acAddDetail");
    typed = QStringLiteral("Caz");
    test::ScreenPress::press(formOf(*serv), "acAddDetail");
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Servicii"), QStringLiteral("Servicii")}));
    pressSave(*serv);
    // A rate that has its code gets it; one that has none leaves it empty.
    EXPECT_EQ(rows(QStringLiteral("select P.Nume, cast(ED.ProcTVA as integer), cast(ED.CantDoc as integer), "
                                  "cast(ED.PretDoc as integer), coalesce(F.CodTVA, '-') from _ElemDocument ED "
                                  "inner join _Produs P on P.IdProdus = ED.IdProdus "
                                  "left join _ElemDocumentFactura F on F.IdSpatiu = ED.IdSpatiu "
                                  "and F.IdElemDocument = ED.IdElemDocument order by P.Nume")),
              (QStringList{QStringLiteral("Cazare|9|1|250|-"), QStringLiteral("Consultanta|19|1|100|TVA19")}));
}

TEST_P(StockModelTest, TheExchangeRateOfTheHeadFollowsCurrencyAndDateAndIsSaved)
{
    // The rates come from the program's dictionary.
    programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IsHeadOffice', '1'), "
                                               "('HostIdFirma', '5'), ('HostIdSpatiu', '1')"));
    TFBODictionary dictionary;
    dictionary.setProgramDir(programDir());
    dictionary.ConstructWithoutLogin();
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Valuta (IdValuta, Nume) values (902, 'EUR')"));
    con.execute(QStringLiteral("insert into _CursValutar (IdValuta, Data, Curs) values (902, '2026-03-09', 4.9731), "
                               "(902, '2026-03-12', 4.9800)"));
    // The currency picked on the screen, then the date: the rate shown
    // follows both.
    registerScreenRights();
    TFBODocIn* in = typeNewReception();
    ASSERT_NE(in, nullptr);
    TFFDocIn* f = screenOf(*in);
    ASSERT_TRUE(test::Pick(f, "lcbValuta", QStringLiteral("EUR")));
    EXPECT_EQ(in->Master()->fieldByName(QStringLiteral("Curs"))->asMoney(), Money::fromDouble(4.9731));
    ASSERT_TRUE(test::PickDate(f, "edDataDocument", QDate(2026, 3, 13)));
    EXPECT_EQ(in->Master()->fieldByName(QStringLiteral("Curs"))->asMoney(), Money::fromDouble(4.98));
    ASSERT_TRUE(test::Pick(f, "lcbGestiune", QStringLiteral("Magazin")));
    // A line priced in euro is an entry costed in lei at the head's rate.
    typeLine(*in, productName(10), 2, 10, QStringLiteral("E"), QDate(2026, 9, 1));
    pressConfirm(*in);
    EXPECT_EQ(rows(QStringLiteral("select Curs, IdGestiune from _Document where IdDocument = ") +
                   QString::number(in->CurrentIdDocument()))
                  .first()
                  .split(u'|')
                  .last(),
              QStringLiteral("2"));
    EXPECT_EQ(money(scalar(QStringLiteral("select Curs from _Document where IdDocument = ") +
                           QString::number(in->CurrentIdDocument()))),
              Money::fromDouble(4.98));
    EXPECT_EQ(money(scalar(QStringLiteral("select Cost from _ElemTranzactie where Lot = 'E'"))), Money::fromDouble(49.8));
}

} // namespace

PV_INSTANTIATE_DB_TEST(StockModelTest);
