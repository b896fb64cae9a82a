// Document numbers within series, and the series of a document type.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

// Draws document numbers and looks up series through two stored procedures, on the three series
// that SetUp writes before each test. nextNumber and series wrap the procedures and expect a row
// back. A drawn number moves a counter kept in the database, so the order of the nextNumber calls
// within a test decides what each call must return. Two tests also read the counter tables
// directly, to compare the stored value with the numbers given.
class DocumentSeriesTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip inside the base SetUp returns from that function alone, so
        // without this check the inserts below would still run.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Type 10: series 1 "FA" for 2025 (numbers 5..7), series 2 "FB" from
        // 2026 on; type 20: only an inactive series; type 30: none.
        addSeries(1, "FA", QDate(2025, 1, 1), QDate(2025, 12, 31), 5, 7, 1, "FA%05d", {10});
        // The invalid end date, the empty maximum and the null format all reach the table as SQL
        // null: a series with no last day, no last number and no format.
        addSeries(2, "FB", QDate(2026, 1, 1), QDate(), 100, QVariant(), 1, nullptr, {10});
        // The dates would cover 2025, so the zero for IsActiv is what keeps this series from being
        // chosen for type 20.
        addSeries(3, "XX", QDate(2020, 1, 1), QDate(), 1, QVariant(), 0, nullptr, {20});
    }

    void addSeries(int id, const char* seria, QDate from, QDate to, int min, QVariant max, int active,
                   const char* format, QList<int> types)
    {
        connection().execute(
            QStringLiteral("insert into _SerieDocument (IdSerieDocument, Seria, DataInceput, DataSfarsit, NumarMinim, "
                           "NumarMaxim, IsActiv, FormatNr) values (:Id, :Seria, :De, :Pana, :Min, :Max, :Activ, :Fmt)"),
            params({{QStringLiteral("Id"), id},
                    {QStringLiteral("Seria"), QString::fromLatin1(seria)},
                    {QStringLiteral("De"), from},
                    {QStringLiteral("Pana"), to.isValid() ? QVariant(to) : QVariant()},
                    {QStringLiteral("Min"), min},
                    {QStringLiteral("Max"), max},
                    {QStringLiteral("Activ"), active},
                    {QStringLiteral("Fmt"), format ? QVariant(QString::fromLatin1(format)) : QVariant()}}));
        // The insert names no columns, so it depends on the table holding the series id first and
        // the type id second.
        for (int t : types)
            connection().execute(QStringLiteral("insert into _SerieDocumentXTipDocument values (:S, :T)"),
                                 params({{QStringLiteral("S"), id}, {QStringLiteral("T"), t}}));
    }

    // As the data module calls it: a result set with Numar.
    QString nextNumber(const QString& tip, int idTip, const QVariant& data, int idSerie = 0)
    {
        StoredProc sp(&connection());
        sp.setProcedureName(QStringLiteral("_GetNextNrDocMax"));
        sp.paramByName(QStringLiteral("@Tip")).setValue(tip);
        sp.paramByName(QStringLiteral("@IdTipDocument")).setValue(idTip);
        sp.paramByName(QStringLiteral("@DataDoc")).setValue(data);
        sp.paramByName(QStringLiteral("@IdSerieDocument")).setValue(idSerie);
        sp.openProc();
        // EXPECT and not ASSERT, because ASSERT_* can return only from a void function.
        EXPECT_FALSE(sp.eof());
        return sp.value(QStringLiteral("Numar")).toString();
    }

    // The values stay QVariants so that a test can tell null from empty text. A row is expected
    // even when no series applies; both values are then null.
    QPair<QVariant, QVariant> series(int idTip, const QVariant& data, int idSerie = 0)
    {
        StoredProc sp(&connection());
        sp.setProcedureName(QStringLiteral("_GetSerieDocument"));
        sp.paramByName(QStringLiteral("@DataDoc")).setValue(data);
        // This procedure calls the parameter @IdTipDoc, while _GetNextNrDocMax calls it
        // @IdTipDocument.
        sp.paramByName(QStringLiteral("@IdTipDoc")).setValue(idTip);
        sp.paramByName(QStringLiteral("@IdSerieDocument")).setValue(idSerie);
        sp.openProc();
        EXPECT_FALSE(sp.eof());
        return {sp.value(QStringLiteral("Seria")), sp.value(QStringLiteral("FormatNr"))};
    }
};

TEST_P(DocumentSeriesTest, NumbersRunWithinTheSeriesValidOnTheDay)
{
    const QDateTime in2025(QDate(2025, 6, 30), QTime(17, 45));
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, in2025), QStringLiteral("5"));
    // The last day of the series counts whole, whatever the hour.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDateTime(QDate(2025, 12, 31), QTime(23, 59))), QStringLiteral("6"));
    // Numbers follow the order of the calls and not the document dates: a June document after a
    // December one still gets 7.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, in2025), QStringLiteral("7"));
    // Past NumarMaxim: refused, and the series stays at its last number.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The catch is needed to read the message, which must name the series and its maximum. The
        // second attempt shows that a refusal uses up no number.
        try {
            nextNumber(QStringLiteral("FACT"), 10, in2025);
            ADD_FAILURE() << "a number past the maximum was given";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("FA"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("7"))) << e.message().toStdString();
        }
    }
    // The counter holds the last number given, not the next one, so with the maximum raised to 8
    // the next call gives 8.
    EXPECT_EQ(connection().scalar(QStringLiteral("select Valoare from _CounterSerie where IdSerieDocument = 1")).toInt(), 7);
    // Raising the maximum lets the series go on.
    connection().execute(QStringLiteral("update _SerieDocument set NumarMaxim = 8 where IdSerieDocument = 1"));
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, in2025), QStringLiteral("8"));

    // From 2026 the open-ended series FB applies.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDate(2026, 2, 1)), QStringLiteral("100"));
    // A series has one counter for its whole life: 2026 gave 100 and 2030 goes on with 101, with
    // no restart at the new year.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDate(2030, 2, 1)), QStringLiteral("101"));
    // An explicit series wins over the one of the date.
    connection().execute(QStringLiteral("update _SerieDocument set NumarMaxim = null where IdSerieDocument = 1"));
    // Series 1 ended in 2025, yet naming it is enough, and it goes on from 8 to 9. Its maximum was
    // 8, so it had to be cleared first.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDate(2030, 2, 1), 1), QStringLiteral("9"));
    // An unknown series is an error; the call does not fall back to FB, which is valid on that
    // day.
    EXPECT_THROW(nextNumber(QStringLiteral("FACT"), 10, QDate(2030, 2, 1), 99), DbError);
}

TEST_P(DocumentSeriesTest, WithoutASeriesNumbersRunPerTypeAndYear)
{
    // Before any series of type 10, an inactive series (type 20), no series (type 30).
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDate(2024, 3, 1)), QStringLiteral("1"));
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 10, QDate(2024, 4, 1)), QStringLiteral("2"));
    // Type 20 starts at 1 although type 10 has already reached 2 with the same Tip and year, so
    // the type id separates the counters too.
    EXPECT_EQ(nextNumber(QStringLiteral("FACT"), 20, QDate(2024, 4, 1)), QStringLiteral("1"));
    EXPECT_EQ(nextNumber(QStringLiteral("AVIZ"), 30, QDate(2024, 4, 1)), QStringLiteral("1"));
    EXPECT_EQ(nextNumber(QStringLiteral("AVIZ"), 30, QDate(2023, 4, 1)), QStringLiteral("1"));
    // The 2024 counter goes on from 1 to 2, undisturbed by the 2023 number drawn in between.
    EXPECT_EQ(nextNumber(QStringLiteral("AVIZ"), 30, QDate(2024, 12, 31)), QStringLiteral("2"));
    // No date: today on the server's clock.
    EXPECT_EQ(nextNumber(QStringLiteral("AVIZ"), 30, QVariant()), QStringLiteral("1"));
    const int year = connection().serverTime().date().year();
    EXPECT_EQ(connection()
                  .scalar(QStringLiteral("select Valoare from _CounterTipDocument where Tip = 'AVIZ' and An = :An"),
                          params({{QStringLiteral("An"), year}}))
                  .toInt(),
              year == 2024 ? 3 : 1);
}

TEST_P(DocumentSeriesTest, SeriesOfATypeOnADay)
{
    struct Case {
        int idTip;
        QDate day;
        int idSerie;
        QVariant seria, format;
    };
    // The first row is the first day of FA, which counts as inside; the third is the day before
    // it. The last row names series 1 for type 30, which has no link to it, and still gets it.
    const Case cases[] = {
        {10, QDate(2025, 1, 1), 0, QStringLiteral("FA"), QStringLiteral("FA%05d")},
        {10, QDate(2026, 5, 5), 0, QStringLiteral("FB"), QVariant()},
        {10, QDate(2024, 12, 31), 0, QVariant(), QVariant()},
        {20, QDate(2025, 1, 1), 0, QVariant(), QVariant()}, // inactive
        {30, QDate(2025, 1, 1), 0, QVariant(), QVariant()},
        {30, QDate(2025, 1, 1), 1, QStringLiteral("FA"), QStringLiteral("FA%05d")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 on %2 series %3").arg(c.idTip).arg(c.day.toString()).arg(c.idSerie).toStdString());
        const auto got = series(c.idTip, c.day, c.idSerie);
        // Null is compared apart from the text, because a null QVariant also turns into an empty
        // string and toString alone would accept '' in its place.
        EXPECT_EQ(got.first.isNull(), c.seria.isNull());
        EXPECT_EQ(got.first.toString(), c.seria.toString());
        EXPECT_EQ(got.second.isNull(), c.format.isNull());
        EXPECT_EQ(got.second.toString(), c.format.toString());
    }
}

PV_INSTANTIATE_DB_TEST(DocumentSeriesTest);

} // namespace
