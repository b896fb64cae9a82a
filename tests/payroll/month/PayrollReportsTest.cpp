// The seven payroll reports run on a settled month, both engines: each
// file loads and its queries run; the pay slips are one per employee and
// the state of salaries adds up the settlement.
#include "tests/payroll/month/MonthFixture.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/month/BOLichidare.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"

using namespace pv;

namespace {

// Sets up a settled month and checks the report output as plain text. SetUp adds the employees and
// runs the three stages in order, before either test reads anything. One test takes each report's
// file and parameters from the business object, the other writes them by hand; both pass them to
// texts(), which loads and runs the report and returns its strings for the assertions.
class PayrollReportsTest : public pv::test::MonthTest {
protected:
    void SetUp() override
    {
        MonthTest::SetUp();
        addEmployees();
        runStage("_HR_GetPontaj");
        runStage("_HR_GetAvans");
        runStage("_HR_GetLichidare");
    }
    // The two lists are parallel: values needs an entry for each name, and a repeated name keeps
    // its last value. Pages are joined in order, so a count covers the whole report.
    QStringList texts(const QString& file, const QStringList& names, const QStringList& values)
    {
        const auto def = report::loadReport(QStringLiteral(PV_PAYROLL_REPORTS) + QLatin1Char('/') + file);
        QHash<QString, QVariant> params;
        for (int i = 0; i < names.size(); ++i)
            params.insert(names[i], values[i]);
        QStringList out;
        for (const auto& page : report::runReport(def, params, programConnection()).pages)
            out << page.texts();
        return out;
    }
};

TEST_P(PayrollReportsTest, EveryKindRunsWithTheParametersTheSettlementPasses)
{
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    // The month must be found before GoToDetail, and row 3 then decides whose slip kind 7 prints;
    // ASSERT stops the test rather than go on from a wrong row.
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 3));
    for (int kind = 1; kind <= 7; ++kind) {
        QString file;
        QStringList names, values;
        bo->PayrollReport(kind, file, names, values);
        SCOPED_TRACE(file.toStdString());
        const QStringList t = texts(file, names, values);
        EXPECT_FALSE(t.isEmpty());
        if (kind == 2) // the medical leave centraliser: only Marin Ion had one
            EXPECT_TRUE(t.contains(QStringLiteral("Marin Ion")) && !t.contains(QStringLiteral("Pop Ana")));
        if (kind == 7) // one pay slip: the current row's employee
            EXPECT_TRUE(t.contains(QStringLiteral("Marin Ion")) && !t.contains(QStringLiteral("Pop Ana")));
    }
    // Fresh variables, so the file name of kind 7 cannot linger into the check that kind 8 gives
    // none.
    QString file;
    QStringList names, values;
    bo->PayrollReport(8, file, names, values);
    EXPECT_TRUE(file.isEmpty());
}

TEST_P(PayrollReportsTest, PaySlipsOnePerEmployeeAndTheStateAddsUp)
{
    const QStringList slips = texts(QStringLiteral("HR_Fluturasi.rpt"), {QStringLiteral("@An"), QStringLiteral("@Luna"),
                                                                          QStringLiteral("@IdContractAditional")},
                                    {QStringLiteral("2025"), QStringLiteral("3"), QString()});
    // An exact count of 1 catches a missing slip as well as a doubled one.
    for (const char* who : {"Pop Ana", "Ionescu Dan", "Marin Ion"})
        EXPECT_EQ(slips.count(QString::fromLatin1(who)), 1) << who;
    // The total is matched as a whole printed string, so its digit grouping and two decimals count
    // too.
    const QStringList state =
        texts(QStringLiteral("HR_StatSalarii.rpt"), {QStringLiteral("@An"), QStringLiteral("@Luna")},
              {QStringLiteral("2025"), QStringLiteral("3")});
    // Gross income of the month: 6300 + 2100 + 3086 + 723.
    EXPECT_TRUE(state.contains(QStringLiteral("12 209.00"))) << state.join(u'|').toStdString();
}

PV_INSTANTIATE_DB_TEST(PayrollReportsTest);

} // namespace
