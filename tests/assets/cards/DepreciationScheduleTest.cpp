// Depreciation schedules: the worked examples of 12,000.00 over 36 and 84
// months with the four methods, to the ten-thousandth and with their dates;
// the straight-line proposals and the correction of months already
// depreciated; the kept rows; and the cases the old arithmetic had no answer
// for (one year left, no month left, an accelerated schedule of twelve
// months), each refused or given a schedule that sums to the value.
#include <gtest/gtest.h>

#include "assets/cards/DepreciationSchedule.h"
#include "framework/data/QivError.h"

using namespace pv;
using namespace pv::assets;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }
QDate d(int day, int month, int year) { return QDate(year, month, day); }

struct Answers {
    bool deleteRows = true;
    bool correct = false;
    std::optional<int> typedMonths;
    std::optional<QDate> typedStart;
    bool cancelDialog = false;
    // What was asked and proposed.
    QStringList asked;
    QDate proposedStart;
    int proposedMonths = -1;
    bool correctionAsked = false;

    ScheduleQuestions questions()
    {
        ScheduleQuestions q;
        q.deleteUnexecuted = [this](const QString& text) { asked << text; return deleteRows; };
        q.startAndMonths = [this](QDate& start, int& months) {
            proposedStart = start;
            proposedMonths = months;
            if (typedStart)
                start = *typedStart;
            if (typedMonths)
                months = *typedMonths;
            return !cancelDialog;
        };
        q.correctPrevious = [this] { correctionAsked = true; return correct; };
        return q;
    }
};

ScheduleInput card(const char* value, int months)
{
    ScheduleInput in;
    in.initialValue = m(value);
    in.serviceMonths = months;
    in.beginDate = d(31, 1, 2026);
    in.today = d(12, 12, 2026);
    in.firstWorkingMonthStart = d(1, 1, 2026);
    return in;
}

// A run of `count` equal months starting at row `from` of `rows`.
void expectRun(const QVector<ScheduleRow>& rows, int from, int count, const char* amount)
{
    for (int i = from; i < from + count; ++i)
        EXPECT_EQ(rows.at(i).amount, m(amount)) << "row " << i + 1;
}

// Dates on the first day of consecutive months from `first`.
void expectFirstDays(const QVector<ScheduleRow>& rows, QDate first)
{
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i).date, first.addMonths(i)) << "row " << i + 1;
}

Money sum(const QVector<ScheduleRow>& rows)
{
    Money s;
    for (const auto& r : rows)
        s += r.amount;
    return s;
}

} // namespace

TEST(DepreciationSchedule, WorkedExamplesOfTwelveThousand)
{
    // AMLIN over 36 months, the dialog left as proposed: month ends from the
    // card's first month.
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, card("12000", 36),
                                          a.questions());
        ASSERT_EQ(out.added.size(), 36);
        expectRun(out.added, 0, 35, "333.33");
        EXPECT_EQ(out.added.last().amount, m("333.45"));
        EXPECT_EQ(out.added.at(0).date, d(31, 1, 2026));
        EXPECT_EQ(out.added.at(1).date, d(28, 2, 2026));
        EXPECT_EQ(out.added.at(25).date, d(29, 2, 2028)); // a leap year
        EXPECT_EQ(out.added.last().date, d(31, 12, 2028));
        EXPECT_EQ(a.proposedStart, d(31, 1, 2026));
        EXPECT_EQ(a.proposedMonths, 36);
        EXPECT_FALSE(a.correctionAsked) << "no row was counted";
    }
    // AMACC, AMDEGRED and AMDEG2RED over 36 months start with the card's
    // first month of depreciation (January 2026), not after the server's
    // date (12.12.2026) on which they are generated.
    for (auto method : {DepreciationMethod::Accelerated, DepreciationMethod::Degressive}) {
        Answers a;
        const auto out = generateSchedule(method, ScheduleKind::Programmed, card("12000", 36), a.questions());
        ASSERT_EQ(out.added.size(), 36);
        expectRun(out.added, 0, 12, "500");
        expectRun(out.added, 12, 24, "250");
        expectFirstDays(out.added, d(1, 1, 2026));
        EXPECT_EQ(out.added.last().date, d(1, 12, 2028));
    }
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Degressive2, ScheduleKind::Programmed,
                                          card("12000", 36), a.questions());
        ASSERT_EQ(out.added.size(), 24) << "two straight-line years of 6,000.00, no declining year";
        expectRun(out.added, 0, 24, "500");
        expectFirstDays(out.added, d(1, 1, 2026));
        EXPECT_EQ(out.added.last().date, d(1, 12, 2027));
    }
    // AMDEGRED over 84 months: four declining years, then the switch to the
    // straight line over the three left.
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Degressive, ScheduleKind::Programmed,
                                          card("12000", 84), a.questions());
        ASSERT_EQ(out.added.size(), 84);
        const char* years[] = {"3428.5680", "2448.9781", "1749.2708", "1249.4796", "1041.2345", "1041.2345",
                               "1041.2345"};
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(sum(out.added.mid(y * 12, 12)), m(years[y])) << "year " << y + 1;
        expectRun(out.added, 0, 11, "285.71");
        EXPECT_EQ(out.added.at(11).amount, m("285.7580"));
        expectRun(out.added, 72, 11, "86.77");
        EXPECT_EQ(out.added.last().amount, m("86.7645"));
        expectFirstDays(out.added, d(1, 1, 2026));
        EXPECT_EQ(out.added.last().date, d(1, 12, 2032));
        EXPECT_EQ(out.total(), m("12000"));
    }
    // AMDEG2RED over 84 months: one declining year, then three straight-line
    // years; the value is recovered in four years.
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Degressive2, ScheduleKind::Programmed,
                                          card("12000", 84), a.questions());
        ASSERT_EQ(out.added.size(), 48);
        EXPECT_EQ(sum(out.added.mid(0, 12)), m("3428.5680"));
        for (int y = 1; y < 4; ++y) {
            expectRun(out.added, y * 12, 11, "238.10");
            EXPECT_EQ(out.added.at(y * 12 + 11).amount, m("238.0440"));
        }
        expectFirstDays(out.added, d(1, 1, 2026));
        EXPECT_EQ(out.added.last().date, d(1, 12, 2029));
        EXPECT_EQ(out.total(), m("12000"));
    }
}

TEST(DepreciationSchedule, DecliningCoefficientsAndShortLastYear)
{
    // 48 months: 4 years, rate 25 x 1.5; 72: 6 years, x 2.0; 132: 11 years, x 2.5.
    // The first year's amount shows the rate: 12,000.00 x rate / 100.
    struct Case { int months; const char* firstYear; int rows; };
    const Case cases[] = {{48, "4500.0000", 48}, {72, "4000.0080", 72}, {132, "2727.2640", 132}, {61, "4000.0080", 61}};
    for (const auto& c : cases) {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Degressive, ScheduleKind::Programmed,
                                          card("12000", c.months), a.questions());
        ASSERT_EQ(out.added.size(), c.rows) << c.months;
        EXPECT_EQ(sum(out.added.mid(0, 12)), m(c.firstYear)) << c.months;
        // Rounding the yearly amounts to four decimals may leave a few
        // ten-thousandths; never more.
        EXPECT_LE(qAbs((out.total() - m("12000")).raw()), 3) << c.months;
    }
    // 61 months: six years, the last of one month, which takes that year's whole amount.
    Answers a;
    const auto out = generateSchedule(DepreciationMethod::Degressive, ScheduleKind::Programmed, card("12000", 61),
                                      a.questions());
    EXPECT_EQ(out.added.last().amount, m("1185.1804"));
    EXPECT_EQ(out.added.at(59).amount, m("98.7104"));
}

TEST(DepreciationSchedule, StraightLineProposalsFollowKeptRowsAndBackInService)
{
    ScheduleInput in = card("12000", 36);
    ScheduleRow executed;
    executed.date = d(15, 3, 2026);
    executed.amount = m("333.33");
    executed.idDocument = 7;
    in.rows = {executed};
    {
        Answers a;
        a.cancelDialog = true;
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
        EXPECT_EQ(a.proposedStart, d(30, 4, 2026));
        EXPECT_EQ(a.proposedMonths, 35);
        EXPECT_FALSE(out.generated) << "closing the dialog generates nothing";
        EXPECT_TRUE(out.added.isEmpty());
    }
    in.backInServiceDate = d(10, 6, 2026);
    {
        Answers a;
        a.cancelDialog = true;
        generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
        EXPECT_EQ(a.proposedStart, d(1, 7, 2026));
    }
}

TEST(DepreciationSchedule, StraightLineKeepsWhatTheUserKeeps)
{
    ScheduleInput in = card("12000", 36);
    in.firstWorkingMonthStart = d(1, 3, 2026);
    ScheduleRow closedMonth; // not executed, but in a closed month
    closedMonth.date = d(28, 2, 2026);
    closedMonth.amount = m("333.33");
    ScheduleRow openMonth; // not executed, in an open month
    openMonth.date = d(31, 3, 2026);
    openMonth.amount = m("333.33");
    in.rows = {closedMonth, openMonth};

    // Yes: the open month's row goes, the closed month's stays and counts.
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
        ASSERT_EQ(out.kept.size(), 1);
        EXPECT_EQ(out.kept.at(0).date, d(28, 2, 2026));
        EXPECT_EQ(a.proposedMonths, 35);
        EXPECT_EQ(a.proposedStart, d(31, 3, 2026));
        EXPECT_EQ(out.total(), m("12000"));
    }
    // No: both stay, both count, the start moves past them.
    {
        Answers a;
        a.deleteRows = false;
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
        EXPECT_EQ(out.kept.size(), 2);
        EXPECT_EQ(a.proposedMonths, 34);
        EXPECT_EQ(a.proposedStart, d(30, 4, 2026));
        EXPECT_EQ(out.added.size(), 34);
        EXPECT_EQ(out.total(), m("12000"));
    }
    // With nothing kept the months typed in the dialog are honoured.
    {
        Answers a;
        a.typedMonths = 24;
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, card("12000", 36),
                                          a.questions());
        ASSERT_EQ(out.added.size(), 24);
        expectRun(out.added, 0, 24, "500");
    }
}

TEST(DepreciationSchedule, RaisedValueCorrectsTheMonthsAlreadyDepreciated)
{
    // 24 months of 333.33 executed; the card is raised to 12,240.00.
    ScheduleInput in = card("12240", 36);
    in.firstWorkingMonthStart = d(1, 1, 2028);
    QDate date = d(31, 1, 2026);
    for (int i = 0; i < 24; ++i) {
        ScheduleRow row;
        row.date = date;
        row.amount = m("333.33");
        row.idDocument = 100 + i;
        in.rows << row;
        date = date.addDays(1).addMonths(1).addDays(-1);
    }
    {
        Answers a; // No to the correction: the rest over the twelve months left
        const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
        EXPECT_TRUE(a.correctionAsked) << "353.34 differs from 333.33";
        EXPECT_EQ(a.proposedMonths, 12);
        EXPECT_EQ(a.proposedStart, d(31, 1, 2028));
        ASSERT_EQ(out.added.size(), 12);
        expectRun(out.added, 0, 11, "353.34");
        EXPECT_EQ(out.total(), m("12240"));
    }
    Answers a;
    a.correct = true;
    const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, in, a.questions());
    ASSERT_EQ(out.added.size(), 13);
    const ScheduleRow& correction = out.added.at(0);
    EXPECT_EQ(correction.kind, 1);
    EXPECT_EQ(correction.amount, m("160.08")); // 24 x 340.00 - 7,999.92
    EXPECT_EQ(correction.date, d(1, 2, 2028));
    ASSERT_EQ(out.details.size(), 24);
    for (const auto& detail : out.details)
        EXPECT_EQ(detail.correction, m("6.67"));
    EXPECT_EQ(out.details.first().correctedMonth, d(31, 1, 2026));
    expectRun(out.added, 1, 12, "340");
    EXPECT_EQ(out.added.at(1).date, d(31, 1, 2028));
    EXPECT_EQ(out.total(), m("12240"));

    // Generating again after the correction: the correction row is no month
    // of the service life, so twelve months are still left, and nothing is
    // corrected twice.
    ScheduleInput again = in;
    for (ScheduleRow row : out.added) {
        row.idDocument = 500 + again.rows.size();
        if (row.kind == 1 || row.date < d(1, 7, 2028))
            again.rows << row;
    }
    std::sort(again.rows.begin(), again.rows.end(), [](auto& x, auto& y) { return x.date < y.date; });
    Answers b;
    b.correct = true;
    const auto next = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Programmed, again, b.questions());
    EXPECT_EQ(b.proposedMonths, 6);
    EXPECT_FALSE(b.correctionAsked) << "the last counted month is 340.00, as the new ones";
    expectRun(next.added, 0, 6, "340");
    EXPECT_EQ(next.total(), m("12240"));
}

TEST(DepreciationSchedule, RefusalsChangeNothing)
{
    ScheduleInput in = card("12000", 11);
    ScheduleRow pending;
    pending.date = d(1, 1, 2027);
    pending.amount = m("100");
    in.rows = {pending};
    struct Case { DepreciationMethod method; int months; const char* message; };
    const Case cases[] = {
        {DepreciationMethod::Accelerated, 11, "Durata de functionare este mai mic de un an!"},
        {DepreciationMethod::Accelerated, 0, "Nu a mai ramas nicio luna de amortizat!"},
        {DepreciationMethod::Degressive, 0, "Nu a mai ramas nicio luna de amortizat!"},
        {DepreciationMethod::Degressive2, 0, "Nu a mai ramas nicio luna de amortizat!"},
        {DepreciationMethod::Linear, 0, "Nu a mai ramas nicio luna de amortizat!"},
    };
    for (const auto& c : cases) {
        in.serviceMonths = c.months;
        Answers a;
        try {
            generateSchedule(c.method, ScheduleKind::Programmed, in, a.questions());
            ADD_FAILURE() << "not refused: " << int(c.method) << " " << c.months;
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

TEST(DepreciationSchedule, ShortLivesGetASoundSchedule)
{
    // Accelerated: thirteen months put the whole second half in the 13th;
    // twelve (no later month for the second half) go as a straight line.
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Accelerated, ScheduleKind::Programmed,
                                          card("12000", 13), a.questions());
        ASSERT_EQ(out.added.size(), 13);
        expectRun(out.added, 0, 12, "500");
        EXPECT_EQ(out.added.last().amount, m("6000"));
    }
    {
        Answers a;
        const auto out = generateSchedule(DepreciationMethod::Accelerated, ScheduleKind::Programmed,
                                          card("12000", 12), a.questions());
        ASSERT_EQ(out.added.size(), 12);
        expectRun(out.added, 0, 12, "1000");
    }
    // One year or less left in the declining methods: a rate of 150 % never
    // takes more than the value, and the schedule has the months left.
    for (auto method : {DepreciationMethod::Degressive, DepreciationMethod::Degressive2}) {
        for (int months : {12, 8}) {
            Answers a;
            const auto out = generateSchedule(method, ScheduleKind::Programmed, card("12000", months), a.questions());
            ASSERT_EQ(out.added.size(), months);
            EXPECT_EQ(out.total(), m("12000"));
            for (const auto& row : out.added)
                EXPECT_GT(row.amount, Money());
        }
    }
}

TEST(DepreciationSchedule, KeptRowsMoveTheStartAndTheRealScheduleNeverOverlapsThem)
{
    // Kept rows after the server's date: the new rows start the month after the last.
    ScheduleInput in = card("12000", 36);
    for (int i = 0; i < 3; ++i) {
        ScheduleRow row;
        row.date = d(1, 1, 2027).addMonths(i);
        row.amount = m("500");
        row.idDocument = 10 + i;
        in.rows << row;
    }
    for (auto method : {DepreciationMethod::Accelerated, DepreciationMethod::Degressive,
                        DepreciationMethod::Degressive2}) {
        Answers a;
        const auto out = generateSchedule(method, ScheduleKind::Programmed, in, a.questions());
        ASSERT_FALSE(out.added.isEmpty());
        EXPECT_EQ(out.added.first().date, d(1, 4, 2027)) << int(method);
    }
    // The real schedule: executed rows stay and count, the new rows follow
    // them and the whole sums to the value, for every method.
    for (auto method : {DepreciationMethod::Linear, DepreciationMethod::Accelerated, DepreciationMethod::Degressive}) {
        Answers a;
        const auto out = generateSchedule(method, ScheduleKind::Real, in, a.questions());
        ASSERT_EQ(out.kept.size(), 3);
        EXPECT_EQ(out.kept.size() + out.added.size(), 36) << int(method);
        EXPECT_GT(out.added.first().date, d(1, 3, 2027)) << int(method);
        EXPECT_EQ(out.total(), m("12000")) << int(method);
        EXPECT_EQ(a.asked, QStringList{QStringLiteral("Doriti stergerea amortizarilor deja programate?")});
    }
    // An empty real schedule asks nothing; the straight line starts at the card's first month.
    Answers a;
    const auto out = generateSchedule(DepreciationMethod::Linear, ScheduleKind::Real, card("12000", 36), a.questions());
    EXPECT_TRUE(a.asked.isEmpty());
    EXPECT_EQ(out.added.first().date, d(31, 1, 2026));
    EXPECT_EQ(out.added.last().amount, m("333.45"));
}

TEST(DepreciationSchedule, ExactHalfEvenArithmetic)
{
    EXPECT_EQ(roundToCentsHalfEven(m("0.125")), m("0.12"));
    EXPECT_EQ(roundToCentsHalfEven(m("0.135")), m("0.14"));
    EXPECT_EQ(roundToCentsHalfEven(m("-0.125")), m("-0.12"));
    EXPECT_EQ(divideHalfEven(m("100"), 3), m("33.3333"));
    EXPECT_EQ(divideHalfEven(m("0.0001"), 2), m("0")); // tie to the even neighbour
    EXPECT_EQ(divideHalfEven(m("0.0003"), 2), m("0.0002"));
    EXPECT_EQ(divideHalfEven(m("12000"), 36, 2), m("333.33"));
    EXPECT_EQ(depreciationMethodOfCode(QStringLiteral("AMLIN")), DepreciationMethod::Linear);
    EXPECT_FALSE(depreciationMethodOfCode(QStringLiteral("ALTCEVA")).has_value());
}
