// The pay arithmetic with the seeded salary parameters of each year: worked
// cases computed by hand from the rules of docs/payroll-month.md. Both
// engines (the parameters are read from the database).
#include "tests/payroll/month/MonthFixture.h"

#include "payroll/database/MonthSalary.h"

using namespace pv;
using namespace pv::database::payroll;

namespace {

class SalaryArithmeticTest : public pv::test::MonthTest {};

Money lei(qint64 v) { return Money::fromInt(v); }

TEST_P(SalaryArithmeticTest, WorkedCasesPerYear)
{
    struct Case {
        const char* what;
        QDate day;
        qint64 total, cmUnitate, cmFnuass;
        int dependants;
        bool minimumWage, construction, pensioner;
        qint64 advance, deductions;
        // expected
        qint64 cas, cass, somaj, deducere, impozit, net, rest, cam;
    };
    const Case cases[] = {
        // 2017: 10.5 / 5.5 / 0.5 %, 16 % tax, scale 1 (300 lei, falling
        // from 1500 to 3000, rounded up to tens): 300*(1-500/1500) = 200.
        // Employer's 2017 contributions, not CAM.
        {"2017 plain", {2017, 3, 15}, 2000, 0, 0, 0, false, false, false, 0, 0, 210, 110, 10, 200, 235, 1435, 1435, 0},
        // one dependant: 400*(1-500/1500) = 266.67 -> 270; tax (1670-270)*16% = 224
        {"2017 dependant", {2017, 3, 15}, 2000, 0, 0, 1, false, false, false, 0, 0, 210, 110, 10, 270, 224, 1446, 1446, 0},
        // pensioner: no unemployment insurance
        {"2017 pensioner", {2017, 3, 15}, 2000, 0, 0, 0, false, false, true, 0, 0, 210, 110, 0, 200, 237, 1443, 1443, 0},
        // 2018: 25 / 10 %, 10 % tax, scale 2: 510 - 15 * ceil(1050/50) = 195
        {"2018 plain", {2018, 6, 15}, 3000, 0, 0, 0, false, false, false, 0, 0, 750, 300, 0, 195, 176, 1774, 1774, 68},
        // part-time 1000: full deduction 510, tax base 650-510 = 140
        {"2018 part time", {2018, 6, 15}, 1000, 0, 0, 0, false, false, false, 0, 0, 250, 100, 0, 510, 14, 636, 636, 23},
        // advance 500 and a deduction of 100 come off the net
        {"2018 advance and deduction", {2018, 6, 15}, 3000, 0, 0, 0, false, false, false, 500, 100, 750, 300, 0, 195, 176,
         1774, 1174, 68},
        // 2022 minimum wage 2550: 510 - 15*12 = 330
        {"2022 minimum wage", {2022, 5, 10}, 2550, 0, 0, 0, true, false, false, 0, 0, 638, 255, 0, 330, 133, 1524, 1524,
         57},
        // construction 2022: CAS 21.25 %, no CASS, no tax, CAM 0.3375 %
        {"2022 construction", {2022, 5, 10}, 5000, 0, 0, 0, false, true, false, 0, 0, 1063, 0, 0, 0, 0, 3937, 3937, 17},
        // 2022 above the 30000 ceiling: from 22 July 2019 (OUG 43/2019) the
        // facilities on the part up to it, the 1000 above at the common
        // rates: CAS 6375 + 250, CASS 100, tax (1000 - 250 - 100) x 10 % =
        // 65; CAM 101.25 -> 101 + 22.50 -> 23
        {"2022 construction above the ceiling", {2022, 5, 10}, 31000, 0, 0, 0, false, true, false, 0, 0, 6625, 100, 0, 0,
         65, 24210, 24210, 124},
        // 2023 from the 10000 ceiling on, only the part up to it is relieved:
        // at 10000 all of it (CAS 21.25 %, no CASS, no tax, CAM 0.3375 % =
        // 33.75 -> 34)
        {"2023 construction at the ceiling", {2023, 6, 10}, 10000, 0, 0, 0, false, true, false, 0, 0, 2125, 0, 0, 0, 0,
         7875, 7875, 34},
        // 12000: CAS 2125 + 25 % of 2000 = 2625; CASS 10 % of 2000 = 200;
        // tax (2000 - 500 - 200) x 10 % = 130; CAM 34 + 2.25 % of 2000 = 79
        {"2023 construction above the ceiling", {2023, 6, 10}, 12000, 0, 0, 0, false, true, false, 0, 0, 2625, 200, 0, 0,
         130, 9045, 9045, 79},
        // 2024: CASS on the whole gross (1200), the tax still on the part
        // above: (2000 - 500 - 200) x 10 % = 130
        {"2024 construction above the ceiling", {2024, 3, 10}, 12000, 0, 0, 0, false, true, false, 0, 0, 2625, 1200, 0, 0,
         130, 8045, 8045, 79},
        // 2022 medical leave: 1000 by the employer and 1500 by the fund
        // count in the gross like pay, but from 2018 bear no CASS (10 % of
        // 2000 only); tax (4500 - 1125 - 200) x 10 % = 317.5 -> 318; CAM
        // not on the fund's 1500 (art. 220^4): 2.25 % of 3000 = 67.5 -> 68
        {"2022 medical leave", {2022, 5, 10}, 2000, 1000, 1500, 2, false, false, false, 0, 0, 1125, 200, 0, 0, 318, 2857,
         2857, 68},
        // 2017 the employee's CASS is not withheld on the medical leave (the
        // fund bore it): 5.5 % of 1000 = 55; tax (2000 - 275 - 200) x 16 % =
        // 244
        {"2017 medical leave", {2017, 3, 15}, 1000, 600, 400, 0, false, false, false, 0, 0, 210, 55, 10, 200, 244, 1481,
         1481, 0},
        // 2024 (before July) minimum wage 3300 with 200 lei left out of
        // the base: scale 3, 20 % of 3300 = 660
        {"2024 minimum wage", {2024, 3, 10}, 3300, 0, 0, 0, true, false, false, 0, 0, 775, 310, 0, 660, 136, 2079, 2079,
         70},
        // 2024 above the relief's ceiling: 4500 - 3300 = 1200 -> 24
        // steps of 50 lei: 20 - 12 = 8 % of 3300 = 264
        {"2024 plain", {2024, 3, 10}, 4500, 0, 0, 0, false, false, false, 0, 0, 1125, 450, 0, 264, 266, 2659, 2659, 101},
        // 2025 minimum wage 4050, 300 lei left out (gross up to 4300)
        {"2025 minimum wage", {2025, 3, 10}, 4050, 0, 0, 0, true, false, false, 0, 0, 938, 375, 0, 810, 163, 2574, 2574,
         84},
        // 2025 one dependant: 25 % of 4050 minus 0.5 % per started 50 lei
        // above it: 4100 -> 1 step, 24.5 % = 992.25 -> 993
        {"2025 dependant", {2025, 3, 10}, 4100, 0, 0, 1, false, false, false, 1000, 0, 1025, 410, 0, 993, 167, 2498,
         1498, 92},
        // 2025: construction facilities ended; 950 above the minimum wage
        // is 19 steps: 10.5 % of 4050 = 425.25 -> 426
        {"2025 construction", {2025, 3, 10}, 5000, 0, 0, 0, false, true, false, 0, 0, 1250, 500, 0, 426, 282, 2968, 2968,
         113},
    };
    for (const Case& c : cases) {
        const SalaryParams p = LoadSalaryParams(programConnection(), c.day, 1);
        SalaryInput in;
        in.totalSalarii = lei(c.total);
        in.cmUnitate = lei(c.cmUnitate);
        in.cmFnuass = lei(c.cmFnuass);
        in.dependants = c.dependants;
        in.minimumWage = c.minimumWage;
        in.construction = c.construction;
        in.pensioner = c.pensioner;
        in.advance = lei(c.advance);
        in.deductions = lei(c.deductions);
        const SalaryResult r = ComputeSalary(in, p);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.cas, lei(c.cas));
        EXPECT_EQ(r.cass, lei(c.cass));
        EXPECT_EQ(r.somaj, lei(c.somaj));
        EXPECT_EQ(r.deducere, lei(c.deducere));
        EXPECT_EQ(r.impozit, lei(c.impozit));
        EXPECT_EQ(r.salariuNet, lei(c.net));
        EXPECT_EQ(r.restPlata, lei(c.rest));
        EXPECT_EQ(r.cam, lei(c.cam));
    }
}

TEST_P(SalaryArithmeticTest, AConstructionTaxBaseIsThePartThatIsTaxed)
{
    struct Case {
        const char* what;
        QDate day;
        qint64 total, bazaImpozit;
    } cases[] = {
        {"2022, relieved whole", {2022, 5, 10}, 5000, 0},
        {"2019 before 22 July, above the ceiling: the common base", {2019, 6, 10}, 31000, 31000 - 7750 - 3100},
        {"2019 from 22 July, the part above 30000 less its CAS and CASS", {2019, 7, 31}, 31000, 1000 - 250 - 100},
        {"2022, likewise", {2022, 5, 10}, 31000, 1000 - 250 - 100},
        {"2023, the part above 10000 less its CAS and CASS", {2023, 6, 10}, 12000, 2000 - 500 - 200},
        {"2024, likewise", {2024, 3, 10}, 12000, 2000 - 500 - 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryInput in;
        in.totalSalarii = lei(c.total);
        in.construction = true;
        const SalaryResult r = ComputeSalary(in, LoadSalaryParams(programConnection(), c.day, 1));
        EXPECT_EQ(r.bazaImpozit, lei(c.bazaImpozit));
    }
}

TEST_P(SalaryArithmeticTest, MealVouchersAreTaxedAndFrom2023InTheHealthBase)
{
    struct Case {
        const char* what;
        QDate day;
        qint64 total, tichete;
        qint64 cass, impozit, net;
    };
    const Case cases[] = {
        // 2022: no CASS on them; deduction 195, tax (3000 - 1050 + 200 -
        // 195) x 10 % = 195.5 -> 196; the vouchers are not paid in the net
        {"2022", {2022, 5, 10}, 3000, 200, 300, 196, 1754},
        // 2025: CASS on 5400; deduction 10.5 % of 4050 -> 426; tax (5000 -
        // 1250 - 540 + 400 - 426) x 10 % = 318.4 -> 318
        {"2025", {2025, 3, 10}, 5000, 400, 540, 318, 2892},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SalaryInput in;
        in.totalSalarii = lei(c.total);
        in.tichete = lei(c.tichete);
        const SalaryResult r = ComputeSalary(in, LoadSalaryParams(programConnection(), c.day, 1));
        EXPECT_EQ(r.cass, lei(c.cass));
        EXPECT_EQ(r.impozit, lei(c.impozit));
        EXPECT_EQ(r.salariuNet, lei(c.net));
    }
}

TEST_P(SalaryArithmeticTest, The2017EmployerOwesTheOldContributions)
{
    const SalaryParams p = LoadSalaryParams(programConnection(), QDate(2017, 3, 15), 1);
    SalaryInput in;
    in.totalSalarii = lei(2000);
    const SalaryResult r = ComputeSalary(in, p);
    // 15.8 / 5.2 / 0.5 / 0.25 / 0.85 / 0.15 % of 2000
    EXPECT_EQ(r.casAngajator, lei(316));
    EXPECT_EQ(r.cassAngajator, lei(104));
    EXPECT_EQ(r.somajAngajator, lei(10));
    EXPECT_EQ(r.fgcs, lei(5));
    EXPECT_EQ(r.cci, lei(17));
    EXPECT_EQ(r.accidente, lei(3));
    EXPECT_EQ(r.cam, lei(0));
}

TEST_P(SalaryArithmeticTest, AFirmsOwnValueWinsAndAMissingOneIsNamed)
{
    exec("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG) values (2001, 'CAM firma', 'CAM', 1)");
    exec("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare) values (2001, '2025-01-01 00:00:00.000', 3)");
    EXPECT_EQ(LoadSalaryParams(programConnection(), QDate(2025, 3, 1), 1).cam, lei(3));
    EXPECT_EQ(LoadSalaryParams(programConnection(), QDate(2025, 3, 1), 2).cam, Money::parse(QStringLiteral("2.25")));
    exec("delete from _HR_ParametruValoare where IdParametru = 5");
    try {
        LoadSalaryParams(programConnection(), QDate(2025, 3, 1), 2);
        FAIL() << "a missing parameter was not reported";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("CAM")), -1) << e.what();
    }
}

TEST_P(SalaryArithmeticTest, TheConditionsOfTheLawOnTheirDays)
{
    // The 2017 CAS base of five medical-leave days in a month of 20 work
    // days: 35 % of the average gross salary x 5 / 20 (2,681 until the 2017
    // budget, 3,131 after it); none from 2018, when the indemnity itself is
    // the base. The construction facilities ask for a base salary of 3,000
    // for 8 hours from 22 July 2019 to 2022 (4 hours: 1,500), nothing before.
    struct Case {
        QDate day;
        double casBase; // -1: the indemnity itself
        qint64 salary;
        int hours;
        bool construction;
    };
    const Case cases[] = {
        {{2017, 1, 31}, 234.59, 2000, 8, true},  // 2,681 x 35 % / 4 = 234.5875
        {{2017, 2, 1}, 273.96, 2000, 8, true},   // 3,131 x 35 % / 4 = 273.9625
        {{2018, 1, 1}, -1, 2000, 8, true},
        {{2019, 7, 21}, -1, 2999, 8, true},
        {{2019, 7, 22}, -1, 2999, 8, false},
        {{2019, 7, 22}, -1, 3000, 8, true},
        {{2022, 12, 31}, -1, 1499, 4, false},
        {{2022, 12, 31}, -1, 1500, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.salary));
        const SalaryParams p = LoadSalaryParams(programConnection(), c.day, 1);
        const std::optional<Money> base = p.MedicalCasBase(5, 20);
        if (c.casBase < 0)
            EXPECT_FALSE(base.has_value());
        else
            EXPECT_EQ(base.value_or(Money()), Money::fromDouble(c.casBase));
        EXPECT_EQ(p.ConstructionSalaryHolds(Money::fromInt(c.salary), c.hours), c.construction);
    }
}

PV_INSTANTIATE_DB_TEST(SalaryArithmeticTest);

} // namespace
