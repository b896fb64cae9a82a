// The schedule window of a card through its controls, both engines: the
// method picked in its box, "Generare amortizare" pressed, the start month
// and the months typed in the dialog of the straight line; the rows it
// shows are the worked examples of docs/fixed-assets.md to the
// ten-thousandth, and the card's save stores them. A card not in use shows
// its schedule without the command.
#include <gtest/gtest.h>

#include <QPushButton>

#include "assets/cards/CardDialogs.h"
#include "framework/data/QivError.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "tests/assets/cards/CardFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

Money amount(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

struct AmountRun {
    int count;
    const char* amount;
};

struct Example {
    const char* method;          // as the box lists it
    int months;                  // the card's service life
    int rows;                    // the rows generated
    QList<AmountRun> firstRuns;        // the first rows, run by run
    QList<AmountRun> lastRuns;         // the last rows, run by run
    QList<const char*> years;    // the sums of the twelve-month years
    bool monthEnds;              // dated from the card's first month on month ends
};

class ScheduleWindowTest : public CardFixture {};

} // namespace

TEST_P(ScheduleWindowTest, TheWorkedExamplesOfTwelveThousandThroughTheWindow)
{
    // The other methods start with the card's first month of depreciation
    // (January 2026), whatever the day they are generated.
    const QDate firstMonth(2026, 1, 1);
    const Example examples[] = {
        {"Amortizare liniara", 36, 36, {{35, "333.33"}}, {{1, "333.45"}}, {}, true},
        {"Amortizare accelerata", 36, 36, {{12, "500"}, {24, "250"}}, {}, {}, false},
        {"Amortizare degresiva AD1", 84, 84, {{11, "285.71"}, {1, "285.7580"}}, {{11, "86.77"}, {1, "86.7645"}},
         {"3428.5680", "2448.9781", "1749.2708", "1249.4796", "1041.2345", "1041.2345", "1041.2345"}, false},
        {"Amortizare degresiva AD2", 84, 48, {{11, "285.71"}, {1, "285.7580"}},
         {{11, "238.10"}, {1, "238.0440"}, {11, "238.10"}, {1, "238.0440"}, {11, "238.10"}, {1, "238.0440"}},
         {"3428.5680", "2857.1440", "2857.1440", "2857.1440"}, false},
    };
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.method);
        const int card = insertCard(QString::fromLatin1(e.method), assets::CardStateActive, e.months);
        ASSERT_TRUE(enterCard(f, card));
        const Shown shown = generate(f, e.method, e.months);
        EXPECT_TRUE(shown.commandShown);
        EXPECT_EQ(shown.said, QStringList{QStringLiteral("Doriti stergerea amortizarilor programate dar neefectuate?")});
        ASSERT_EQ(shown.amounts.size(), e.rows) << shown.said.join(u'|').toStdString() << " start "
                                                << shown.proposedStart.toStdString() << " months "
                                                << shown.proposedMonths.toStdString();

        int at = 0;
        for (const AmountRun& r : e.firstRuns)
            for (int i = 0; i < r.count; ++i, ++at)
                EXPECT_EQ(shown.amounts.at(at), amount(r.amount)) << "row " << at + 1;
        int total = 0;
        for (const AmountRun& r : e.lastRuns)
            total += r.count;
        at = e.rows - total;
        for (const AmountRun& r : e.lastRuns)
            for (int i = 0; i < r.count; ++i, ++at)
                EXPECT_EQ(shown.amounts.at(at), amount(r.amount)) << "row " << at + 1;
        for (int y = 0; y < e.years.size(); ++y) {
            Money year;
            for (int i = y * 12; i < y * 12 + 12; ++i)
                year += shown.amounts.at(i);
            EXPECT_EQ(year, amount(e.years.at(y))) << "year " << y + 1;
        }
        if (e.monthEnds) {
            // The dialog proposed the card's first month and its whole life.
            EXPECT_EQ(shown.proposedMonths, QStringLiteral("36"));
            EXPECT_EQ(shown.dates.first(), QDate(2026, 1, 31));
            EXPECT_EQ(shown.dates.at(1), QDate(2026, 2, 28));
            EXPECT_EQ(shown.dates.at(25), QDate(2028, 2, 29));
            EXPECT_EQ(shown.dates.last(), QDate(2028, 12, 31));
        } else {
            for (int i = 0; i < shown.dates.size(); ++i)
                EXPECT_EQ(shown.dates.at(i), firstMonth.addMonths(i)) << "row " << i + 1;
        }

        // Saved with the card: the rows as shown, the card's end with the last.
        {
            Said said;
            ClickAction(f, "acSalveaza");
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        }
        Money stored;
        int count = 0;
        for (const auto& row : programConnection()
                                   .select(QStringLiteral("select Amortizare from _MF_AmortizareProgramata where IdFisaMF = %1")
                                               .arg(card))
                                   .rows) {
            stored += money(row[0]);
            ++count;
        }
        Money expected;
        for (const Money& a : shown.amounts)
            expected += a;
        EXPECT_EQ(count, e.rows);
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(scalar(QStringLiteral("select DateEndAmort from _MF_Fisa where IdFisaMF = %1").arg(card)).toDate(),
                  shown.dates.last());
        f->BackToList();
    }
}

TEST_P(ScheduleWindowTest, ACardNotInUseShowsItsScheduleWithoutTheCommand)
{
    const int card = insertCard(QStringLiteral("Utilaj nereceptionat"), assets::CardStateReceived, 36, 1);
    programConnection().execute(
        QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) values (1, %1, '2026-01-31', 333.33)")
            .arg(card));
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, card));
    const auto shown = generate(f, nullptr, 0);
    EXPECT_FALSE(shown.commandShown);
    EXPECT_EQ(shown.amounts, QList<Money>{amount("333.33")});
}

TEST_P(ScheduleWindowTest, TheDialogsMonthsAreHonouredAndClosingItGeneratesNothing)
{
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    const int card = insertCard(QStringLiteral("Linie de imbuteliere"), assets::CardStateActive, 36, 1);
    ASSERT_TRUE(enterCard(f, card));
    // 12 months typed over the 36 proposed: 12 x 1,000.00.
    const Shown twelve = generate(f, "Amortizare liniara", 12);
    ASSERT_EQ(twelve.amounts.size(), 12);
    EXPECT_EQ(twelve.amounts.first(), amount("1000"));
    EXPECT_EQ(twelve.amounts.last(), amount("1000"));
    // No month: refused, and the rows stay.
    Shown none = generate(f, "Amortizare liniara", 0);
    EXPECT_TRUE(none.said.contains(QStringLiteral("Nu a mai ramas nicio luna de amortizat!"))) << none.said.join(u'|').toStdString();
    EXPECT_EQ(none.amounts.size(), 12);
}

TEST_P(ScheduleWindowTest, ExecutedMonthsStayAndTheStraightLineGoesOnAfterThem)
{
    // Two months executed by a document, a third planned but not executed.
    const int card = insertCard(QStringLiteral("Excavator"), assets::CardStateActive, 36, 1);
    for (const char* row : {"'2026-01-31', 333.33, 7001", "'2026-02-28', 333.33, 7001", "'2026-03-31', 500, null"})
        programConnection().execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare, "
                                                   "IdDocumentMF) values (1, %1, %2)").arg(card).arg(QString::fromLatin1(row)));
    // The first open month is before them: every planned month may go.
    programConnection().execute(QStringLiteral("update _C_AccountPeriod set IsFirst = 0"));
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, card));
    const Shown shown = generate(f, "Amortizare liniara", 34);
    EXPECT_EQ(shown.proposedMonths, QStringLiteral("34"));
    ASSERT_EQ(shown.amounts.size(), 36) << shown.said.join(u'|').toStdString();
    EXPECT_EQ(shown.dates.at(2), QDate(2026, 3, 31));
    EXPECT_EQ(shown.amounts.at(2), amount("333.33")) << "the planned month went, the executed ones stayed";
    EXPECT_EQ(shown.amounts.last(), amount("333.45"));
    {
        Said said;
        ClickAction(f, "acSalveaza");
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdFisaMF = %1 and IdDocumentMF = 7001")
                         .arg(card))
                  .toInt(),
              2);
    // An executed month is its document's: editing it does nothing (no
    // screen edits the schedule's rows in place: the guard of the object).
    ds::DataSet* rows = f->BOFisa()->Amortizare();
    rows->first();
    EXPECT_THROW(rows->edit(), EAbort);
}

TEST_P(ScheduleWindowTest, TheDemoStraightLineCardShowsItsSchedule)
{
    const int card = scalar(QStringLiteral("select IdFisaMF from _MF_Fisa where Denumire = 'Laptop Dell Latitude'")).toInt();
    auto* f = openCards();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(enterCard(f, card));
    const Shown shown = generate(f, nullptr, 0);
    EXPECT_TRUE(shown.commandShown);
    ASSERT_EQ(shown.amounts.size(), 36);
    Money sum;
    for (const Money& a : shown.amounts)
        sum += a;
    EXPECT_EQ(sum, Money::fromInt(12000));
    EXPECT_EQ(shown.dates.last(), QDate(2028, 12, 31));
}

PV_INSTANTIATE_DB_TEST(ScheduleWindowTest);
