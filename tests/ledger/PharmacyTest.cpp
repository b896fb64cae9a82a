// Pharmacy collection documents on the demo company, both engines: the
// demo's notes agree with the test's own reading of the lines (the VAT a
// gross amount contains, to the cent); a new document starts the day after
// the last finalised one; a line's VAT shows as typed; "Genereaza NC" posts
// every line once, finalises and locks the page; "Sterge NC" and "Vezi" say
// what the user must know; only a cancelled document is deleted.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>

#include "ledger/database/LedgerControls.h"
#include "ledger/pharmacy/BODocumentFarmacie.h"
#include "ledger/pharmacy/FDocumentFarmacie.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"
#include "tests/ledger/notes/NoteFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The VAT in a gross amount at a rate, to the cent, a half to the even cent.
Money vatCents(Money gross, int rate)
{
    // The amount is held in ten-thousandths, so dividing by (100 + rate) * 100 gives whole cents.
    // For 100.00 at 19: 1000000 * 19 = 19000000, over 11900 is 1596 with 7600 left.
    const qint64 num = gross.raw() * rate;        // ten-thousandths x rate
    const qint64 den = qint64(100 + rate) * 100;  // to cents
    qint64 q = num / den;
    const qint64 r = num % den;
    // Twice the remainder is compared with the divisor, so a half is recognised without fractions.
    // In the example 15200 is above 11900 and 1596 becomes 1597, that is 15.97. The test suits
    // gross amounts of zero or more, as a negative remainder would not round.
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        ++q;
    return Money::fromRaw(q * 100);
}

// Both engines run these tests against two independent sums per account pair: posted() reads the
// accounting notes, computed() works the same pairs out from the document's lines. text() turns
// either map into one string to compare.
class PharmacyTest : public pv::test::ScreenTest {
protected:
    // The sums of a document's notes per "debit=credit" pair.
    QMap<QString, Money> posted(int doc)
    {
        // A pair met for the first time starts from a zero amount, which QMap inserts on access.
        QMap<QString, Money> out;
        // The inner join on the note leaves out lines that have none, so a document not yet
        // posted, or whose notes were deleted, gives an empty map.
        const auto rs = programConnection().select(QStringLiteral(
            "select DA.Symbol, CA.Symbol, L.DebitValue from _C_ElemDocIncasareFarmacii E "
            "inner join _C_AccountingNoteDetail L on L.IdAccountingNote = E.IdAccountingNote "
            "inner join _C_Account DA on DA.IdAccount = L.IdDebitAccount inner join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
            "where E.IdDocFarm = %1").arg(doc));
        // Four characters of each symbol make the key, so sub-accounts of 5311 or 4427 add up
        // under their main account. A plain 707 stays whole.
        for (const auto& r : rs.rows)
            out[r[0].toString().left(4) + QLatin1Char('=') + r[1].toString().left(4)] += pv::test::moneyOf(r[2]);
        return out;
    }
    // The same from the raw lines.
    QMap<QString, Money> computed(int doc)
    {
        QMap<QString, Money> out;
        const auto rs = programConnection().select(
            QStringLiteral("select Valoare9, Valoare19, Valoare20, Valoare24, ValPeCard from _C_ElemDocIncasareFarmacii "
                           "where IdDocFarm = %1").arg(doc));
        // The rates stand in the order of the first four selected columns; a change to one list
        // needs the same change to the other. Column 4 is the card amount and has no rate.
        const int rates[] = {9, 19, 20, 24};
        for (const auto& r : rs.rows) {
            for (int i = 0; i < 4; ++i) {
                const Money gross = pv::test::moneyOf(r[i]);
                // A zero amount adds no key, because an extra pair at 0.00 would make the text
                // differ from the posted one.
                if (gross.isZero())
                    continue;
                // VAT is rounded per line and rate before it is summed. Two lines of 100.00 at 19
                // give 15.97 twice, 31.94, while 200.00 taken at once would give 31.93.
                const Money vat = vatCents(gross, rates[i]);
                // The net is what the rounded VAT leaves, so net and VAT add up to the gross to
                // the cent.
                out[QStringLiteral("5311=707")] += gross - vat;
                // A very small gross can hold no whole cent of VAT: 0.01 at 9 rounds to 0.00, and
                // no VAT pair is expected.
                if (!vat.isZero())
                    out[QStringLiteral("5311=4427")] += vat;
            }
            // The card part is moved out of 5311 by a pair of its own; the gross entries above are
            // not reduced by it.
            if (!pv::test::moneyOf(r[4]).isZero())
                out[QStringLiteral("5125=5311")] += pv::test::moneyOf(r[4]);
        }
        return out;
    }
    // QMap walks its keys in order, so equal sums give equal text however they were gathered.
    // Lines of 109 at 9 and 124 at 24 read "5311=4427 33.00; 5311=707 200.00".
    static QString text(const QMap<QString, Money>& m)
    {
        QStringList s;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            s << it.key() + QLatin1Char(' ') + it.value().toString(2);
        return s.join(QStringLiteral("; "));
    }
};

} // namespace

TEST(PharmacyVat, TheVatContainedInAGrossAmount)
{
    EXPECT_EQ(ledger::VatInGross(Money::fromInt(109), 9), Money::fromInt(9));
    EXPECT_EQ(ledger::VatInGross(Money::fromInt(124), 24), Money::fromInt(24));
    EXPECT_EQ(ledger::VatInGross(Money::fromInt(120), 20), Money::fromInt(20));
    // The function keeps four decimals, where vatCents() gives 15.97 for the same amount.
    EXPECT_EQ(ledger::VatInGross(Money::fromInt(100), 19).toString(4), QStringLiteral("15.9664"));
}

TEST_P(PharmacyTest, TheDemoDocumentIsPostedLineByLine)
{
    const int doc = scalar(QStringLiteral("select min(IdDocFarm) from _C_DocIncasareFarmacii")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("select IsFinalizat from _C_DocIncasareFarmacii where IdDocFarm = %1").arg(doc)).toInt(), 1);
    // posted() would simply omit a line without a note, so such lines are counted separately.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ElemDocIncasareFarmacii where IdDocFarm = %1 and "
                                    "IdAccountingNote is null").arg(doc)).toInt(), 0);
    const auto got = posted(doc);
    EXPECT_EQ(text(got), text(computed(doc)));
    // Two empty maps would also compare equal, hence the check that something was posted.
    EXPECT_FALSE(got.isEmpty());
}

TEST_P(PharmacyTest, ANewDocumentIsTypedPostedOnceAndUnposted)
{
    // Questions are answered Yes from here on, and the messages pile up in said.lines, which is
    // cleared before each command whose message is checked.
    pv::test::Said said(MessageButton::Yes);
    mainForm().show();
    auto* f = openScreen<TFFDocumentFarmacie>(QStringLiteral("acDocumentFarmacie"));
    ASSERT_NE(f, nullptr) << said.text();
    f->show();
    TFBODocumentFarmacie* bo = f->Farmacie();
    // Read before the new document exists, as the start date expected below is the day after this
    // one.
    const QDate lastEnd = scalar(QStringLiteral("select max(DataSfarsit) from _C_DocIncasareFarmacii where IsFinalizat = 1")).toDate();
    EXPECT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("DataStart"))->asDateTime().date(), lastEnd.addDays(1));
    auto* state = pv::test::Control<QComboBox>(f, "cbStare");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->currentText(), QStringLiteral("In Lucru"));
    pv::test::ScreenTest::press(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int doc = m->fieldByName(QStringLiteral("IdDocFarm"))->asInteger();
    EXPECT_FALSE(scalar(QStringLiteral("select NrDocIncasareF from _C_DocIncasareFarmacii where IdDocFarm = %1").arg(doc)).isNull());

    // "Vezi" before any line is posted.
    EXPECT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    ds::DataSet* d = bo->Detail();
    ASSERT_EQ(d->state(), ds::DataSetState::Insert);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Valoare9"))->asMoney(), Money());
    EXPECT_EQ(d->fieldByName(QStringLiteral("ValPeCard"))->asMoney(), Money());
    EXPECT_TRUE(d->fieldByName(QStringLiteral("Valoare19"))->isNull());
    wdg::DBGrid* grid = f->DBGrid2();
    ASSERT_TRUE(pv::test::PickInCell(grid, 0, "Farmacia", QStringLiteral("Farmacia Centrala")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "NrAct", QStringLiteral("BF-9")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "Valoare9", QStringLiteral("109")));
    ASSERT_TRUE(pv::test::TypeInCell(grid, 0, "Valoare24", QStringLiteral("124")));
    // The VAT and total are read while the line is still unsaved: 109 holds 9, 124 holds 24, and
    // 109 + 124 = 233.
    EXPECT_EQ(d->fieldByName(QStringLiteral("TVA9"))->asMoney(), Money::fromInt(9));
    EXPECT_EQ(d->fieldByName(QStringLiteral("TVA24"))->asMoney(), Money::fromInt(24));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Total1"))->asMoney(), Money::fromInt(233));
    pv::test::ScreenTest::press(f, "acSalveaza");
    EXPECT_EQ(pv::test::moneyOf(scalar(QStringLiteral("select Total from _C_ElemDocIncasareFarmacii where IdDocFarm = %1").arg(doc))),
              Money::fromInt(233));
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acVeziNota");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Nu s-au generat in prealabil notele contabile!")});
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acStergeDocument");
    // The document is still in work here, so the deletion is refused; the same command succeeds at
    // the end, once the state is cancelled.
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Se pot sterge DOAR documente anulate!")});

    // "Genereaza NC": posted, finalised, the page locked.
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acGenereazaNC");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("S-a terminat contarea!")});
    pv::test::ScreenTest::press(f, "acSalveaza");
    EXPECT_EQ(text(posted(doc)), text(computed(doc)));
    EXPECT_EQ(d->fieldByName(QStringLiteral("AreNota"))->asString(), QStringLiteral("DA"));
    EXPECT_EQ(scalar(QStringLiteral("select IsFinalizat from _C_DocIncasareFarmacii where IdDocFarm = %1").arg(doc)).toInt(), 1);
    auto* start = wdg::DataAwareControl::of(f->findChild<QWidget*>(QStringLiteral("edDataStart")));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->readOnly());
    EXPECT_TRUE(wdg::DataAwareControl::of(f->findChild<QWidget*>(QStringLiteral("cbStare")))->readOnly());
    EXPECT_TRUE(grid->readOnly());
    // Kept to compare after the second try: posting again would double the sums, 33.00 and 200.00
    // becoming 66.00 and 400.00.
    const QString first = text(posted(doc));
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acGenereazaNC");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Exista deja NC generate pentru document(e)!")});
    EXPECT_EQ(text(posted(doc)), first) << "posted once";

    // "Sterge NC": No keeps the note (the document is saved all the same);
    // Yes removes it and the document is in work again.
    {
        // The inner hook takes the question only within this block; after it the outer one answers
        // Yes again.
        pv::test::Said no(MessageButton::No);
        pv::test::ScreenTest::press(f, "acStergeNC");
        EXPECT_EQ(no.lines, QStringList{QStringLiteral("Va fi stearsa nota contabila! Continuati?")});
    }
    EXPECT_EQ(text(posted(doc)), first);
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acStergeNC");
    EXPECT_TRUE(posted(doc).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select IsFinalizat from _C_DocIncasareFarmacii where IdDocFarm = %1").arg(doc)).toInt(), 0);
    EXPECT_EQ(d->fieldByName(QStringLiteral("AreNota"))->asString(), QStringLiteral("nu"));
    EXPECT_FALSE(start->readOnly());

    // Cancelled, the document is deleted with its lines.
    ASSERT_TRUE(pv::test::Pick(f, "cbStare", QStringLiteral("Anulat")));
    // The cancelled state is saved first, and the deletion then asks for confirmation where it
    // refused before.
    pv::test::ScreenTest::press(f, "acSalveaza");
    said.lines.clear();
    pv::test::ScreenTest::press(f, "acStergeDocument");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Doriti sa stergeti definitiv Documentul?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_DocIncasareFarmacii where IdDocFarm = %1").arg(doc)).toInt(), 0);
    // Header and lines are counted apart, since lines could outlive their header.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_ElemDocIncasareFarmacii where IdDocFarm = %1").arg(doc)).toInt(), 0);
    EXPECT_FALSE(f->InDetailView);
}

// The TEST_P cases run only through this instantiation; PharmacyVat is a plain TEST and needs no
// database.
PV_INSTANTIATE_DB_TEST(PharmacyTest);
