// The performance-pay rows' derived columns, and the pharmacy screen that
// stores them with its data months.
#include <gtest/gtest.h>

#include <QHash>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/FMasterDetail.h"
#include "payroll/setup/BOSalDate.h"
#include "payroll/setup/PerformancePay.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/payroll/setup/SetupFixture.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Stands in for a data row: the calculators read and write through the two callables, which
// capture `this`, so the Row must outlive them. A column that was never set reads as a null
// variant. d() turns null into 0, so empty() is needed to tell an empty result from a computed
// zero.
struct Row {
    QHash<QString, QVariant> v;
    payroll::RowGet get()
    {
        return [this](const char* c) { return v.value(QLatin1String(c)); };
    }
    payroll::RowSet set()
    {
        return [this](const char* c, const QVariant& x) { v[QLatin1String(c)] = x; };
    }
    double d(const char* c) const { return v.value(QLatin1String(c)).toDouble(); }
    bool empty(const char* c) const { return v.value(QLatin1String(c)).isNull(); }
};

TEST(PerformancePayTest, WarehouseRow)
{
    Row r;
    // The figures give round results: 2200 over 22 days is 100 a day, and the weights 60 and 40
    // add up to 100 without the one for sales.
    r.v = {{"SalariuBrut", 2200}, {"ZileLucratoare", 22}, {"CO", 2}, {"CM", 1}, {"V_PlanPlanificat", 0},
        {"V_PlanRealizat", 500}, {"V_Pondere", 50}, {"I_PlanPlanificat", 1000}, {"I_PlanRealizat", 900},
        {"I_Pondere", 60}, {"PP_PlanPlanificat", 200}, {"PP_PlanRealizat", 250}, {"PP_Pondere", 40},
        {"IndemnizatieCM", 70}, {"AlteDrepturi", 30}};
    payroll::CalcWarehouseRow(r.get(), r.set());
    // Sales have no plan: empty percentages, nothing counted.
    EXPECT_TRUE(r.empty("V_ProcRealizat"));
    EXPECT_TRUE(r.empty("V_ProcentCfPondere"));
    // 900 of 1000 is 90%, and weighted by 60% it counts 54. The next pair is 250 of 200, so 125%,
    // which weighted by 40% counts 50; a result above plan is not cut to 100. The total is 54 + 50
    // = 104.
    EXPECT_DOUBLE_EQ(r.d("I_ProcentRealizat"), 90);
    EXPECT_DOUBLE_EQ(r.d("I_ProcentCfPondere"), 54);
    EXPECT_DOUBLE_EQ(r.d("PP_ProcentRealizat"), 125);
    EXPECT_DOUBLE_EQ(r.d("PP_ProcentCfPondere"), 50);
    EXPECT_DOUBLE_EQ(r.d("Total_ProcentRealizConfPonderi"), 104);
    // 22 days less 2 of leave and 1 of illness; 2200 gross.
    EXPECT_DOUBLE_EQ(r.d("ZileLucrate"), 19);
    EXPECT_DOUBLE_EQ(r.d("SalariuBrutAferentZileLucrate"), 1900);
    EXPECT_DOUBLE_EQ(r.d("IndemnizatieCO"), 200);
    // Pay for the days worked times the total percentage: 1900 * 104 / 100 = 1976. The 200 for
    // leave is left out of this adjustment and joins the gross unchanged on the next line.
    EXPECT_DOUBLE_EQ(r.d("SalariuAjustatCuProcRealizare"), 1976);
    EXPECT_DOUBLE_EQ(r.d("SalBrutRealizat"), 70 + 200 + 1976 + 30);
}

TEST(PerformancePayTest, PharmacyRow)
{
    Row r;
    r.v = {{"FGVanzariBaza", 10000}, {"FGVanzari", 12000}, {"FGTva", 1000}, {"Promotii", 500}, {"Programe", 109},
        {"Productie", 400}, {"Altele", 1000}, {"Altele_2", 200}, {payroll::Manufacturer1, 300},
        {payroll::Manufacturer2, 500}, {"RX_AB", 100}, {"RX_2", 1000}, {"FS", 50}, {"FSN_FIX", 0}};
    payroll::CalcPharmacyRow(r.get(), r.set());
    EXPECT_DOUBLE_EQ(r.d("VanzariPromoBaza"), 11000);
    EXPECT_DOUBLE_EQ(r.d("VanTVAFaraPromo"), 10500);
    // The tax is taken out of an amount that includes it: 109 * 9 / 109 = 9, which leaves 100 net.
    EXPECT_DOUBLE_EQ(r.d("ProgrameTVA"), 9);
    EXPECT_DOUBLE_EQ(r.d("ProgrameFaraTVA"), 100);
    EXPECT_DOUBLE_EQ(r.d("Altele_1"), 500);
    EXPECT_DOUBLE_EQ(r.d("RX_total"), 10000 - 100 - 400 - 1000);
    // The result, 6900, is the amount in the fifth share of the sum below.
    EXPECT_DOUBLE_EQ(r.d("RX_1"), 8500 - 1000 - 500 - 100);
    // Seven shares, without the manufacturer-1 and AB ones.
    const double fsn = 100 * 0.015 + 400 * 0.25 + 500 * 0.12 + 200 * 0.17 + 6900 * 0.04 + 500 * 0.08 + 1000 * 0.09;
    // The shares come to 601.5. The rates have no exact binary form, so these checks allow a tiny
    // tolerance instead of asking for equality.
    EXPECT_NEAR(r.d("FSN"), fsn, 1e-9);
    // 15% of the 300 for manufacturer 1; the next line is 7% of 100. Both columns are filled
    // although they stay out of FSN.
    EXPECT_NEAR(r.d("Proc_15_1"), 45, 1e-9);
    EXPECT_NEAR(r.d("Proc_7"), 7, 1e-9);
    EXPECT_NEAR(r.d("FSN_FN"), fsn - 50, 1e-9);
    EXPECT_TRUE(r.empty("Procent")) << "no fixed base, no share";
    // The row is calculated again with its earlier results still in it, now with a base to divide
    // by: 551.5 / 200 * 100 = 275.75.
    r.v["FSN_FIX"] = 200;
    payroll::CalcPharmacyRow(r.get(), r.set());
    EXPECT_NEAR(r.d("Procent"), (fsn - 50) / 200 * 100, 1e-9);
}

// Adds nothing, but gives the suite the name that TEST_P and the instantiation at the end must
// share.
class PerformancePayScreenTest : public pv::test::ScreenTest {};

TEST_P(PerformancePayScreenTest, PharmacyMonthsAreOfTheirKindAndRowsStoreTheirDerivedColumns)
{
    auto& con = programConnection();
    test::EnsurePayrollTables(con);
    con.execute(QStringLiteral("insert into _S_Unitate (IdUnitate, Nume, CUI, IsActiv, IdTipUnitate) values "
                               "(1, 'Farmacia Centru', 'RO1', 1, 58), (2, 'Depozit', 'RO2', 1, 57)"));
    // A month of the other kind, which the screen must keep out of its list.
    con.execute(QStringLiteral("insert into _S_DateMaster (IdDateMaster, An, Luna, IdTip) values (500, 2024, 4, 0)"));
    QStringList messages;
    // Has to be in place before the screen opens, so that messages from opening are caught too.
    // The list must still be empty after saving.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acSalFarmacii"));
    ASSERT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    mainForm().show();
    f->show();
    ds::DataSet* m = f->DBGrid1()->dataSet();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->recordCount(), 0) << "a warehouse month is not listed";
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    // Nobody typed the kind: the screen sets it on the new month, and it is read back from the
    // database below.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdTip"))->asInteger(), 1);
    ASSERT_TRUE(pv::test::Type(f, "edAn", QStringLiteral("2024")));
    ASSERT_TRUE(pv::test::Type(f, "edLuna", QStringLiteral("5")));
    // A new line: Insert on the lines' grid.
    wdg::DBGrid* lines = f->DBGrid2();
    ds::DataSet* d = lines->dataSet();
    lines->setFocus();
    QTest::keyClick(lines, Qt::Key_Insert);
    ASSERT_EQ(d->state(), ds::DataSetState::Insert) << messages.join(QLatin1Char('\n')).toStdString();
    // The new line takes its month from the 5 just typed in the unsaved master.
    EXPECT_EQ(d->fieldByName(QStringLiteral("Luna"))->asInteger(), 5);
    const int row = d->currentRow();
    // The text typed is only the start of the entry; the full value checked below joins the unit's
    // CUI and name.
    ASSERT_TRUE(pv::test::PickInCell(lines, row, "Farmacia", QStringLiteral("RO1-")));
    ASSERT_TRUE(pv::test::TypeInCell(lines, row, "Programe", QStringLiteral("109")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Farmacia"))->asString(), QStringLiteral("RO1-Farmacia Centru"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The inner join returns a line only if it was stored under its month's key, so month 500,
    // which has no lines, does not appear.
    const auto rs = con.select(QStringLiteral("select M.An, M.Luna, M.IdTip, F.ProgrameTVA, F.ProgrameFaraTVA, F.Procent "
                                              "from _S_DateFarmacii F join _S_DateMaster M on M.IdDateMaster = "
                                              "F.IdDateMaster"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toInt(), 2024);
    EXPECT_EQ(rs.rows[0][1].toInt(), 5);
    EXPECT_EQ(rs.rows[0][2].toInt(), 1);
    EXPECT_DOUBLE_EQ(rs.rows[0][3].toDouble(), 9);
    EXPECT_DOUBLE_EQ(rs.rows[0][4].toDouble(), 100);
    // No fixed base was entered, so the share is stored as null and not as 0.
    EXPECT_TRUE(rs.rows[0][5].isNull());
}

PV_INSTANTIATE_DB_TEST(PerformancePayScreenTest);

} // namespace
