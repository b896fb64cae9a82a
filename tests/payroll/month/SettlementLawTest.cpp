// The settlement by the law of its month: worked salary cases of 2017 to
// 2025, each employee alone in his contract for one month, run through the
// timesheet and the settlement as the screens run them and recomputed by
// "Calculeaza dari". Every expected figure is worked by hand in the case's
// comment from the acts (docs/payroll-parameters.md): rates, ceilings,
// deduction scales, the medical-leave rules. Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include <cmath>

#include <QMap>

#include "payroll/database/MonthSalary.h"

using namespace pv;
using pv::database::payroll::MoneyOf;

namespace {

class SettlementLawTest : public pv::test::MonthTest {
protected:
    Money money(const QString& sql) { return MoneyOf(scalar(sql)); }
};

struct LeaveSpec {
    const char* kind; // "CM" medical, "ST" technical unemployment, "STB" the one the unemployment budget bears
    const char* code; // the certificate's indemnity code
    QDate from, to;
};

struct DeductionSpec {
    double monthly, total, takenBefore, limit;
    bool limitPercent;
    const char* garnishment = nullptr; // the type's code in "Popriri": "PA" maintenance, "PJ" a court's
    bool atAdvance = false;            // taken at the advance (laAvansOrLichidare 1)
};

struct Case {
    const char* what;
    int year, month;
    qint64 salary;
    int hours;
    int dependants = 0;
    bool construction = false, baseFunction = true;
    int exception = 0;   // MotivExceptie: 1 pupil or student
    QDate start;         // contract start, null: the month's first day
    QList<LeaveSpec> leaves;
    QList<DeductionSpec> deductions;
    // expected
    qint64 gross, cmEmployer, cmFund, technical, cas, cass, deduction, tax, net;
    qint64 casTopUp = 0, cassTopUp = 0;
    double deducted = 0, rest = -1; // rest -1: the net (no advance, no deduction)
    qint64 employerCas = -1, employerCass = -1; // -1: not checked
    qint64 advance = 0; // the contract's advance, paid by the advance stage
    double advanceDeducted = 0; // what the advance stage deducted
    qint64 cam = -1;        // the work insurance (-1: not checked)
    qint64 stateBorne = 0;  // the technical-unemployment indemnity the unemployment budget bore
};

// A contribution or tax by the law's rounding: whole lei, halves up.
qint64 lei(double base, double ratePercent) { return qint64(std::floor(base * ratePercent / 100 + 0.5 + 1e-9)); }

// The personal deduction of 2023 on, scale 3 without dependants: 20 % of
// the minimum wage up to it, half a point less per started 50 lei above it,
// rounded up to the leu (OG 16/2022).
qint64 deduction2023(qint64 gross, qint64 minimumWage)
{
    const qint64 steps = gross > minimumWage ? (gross - minimumWage + 49) / 50 : 0;
    return qint64(std::ceil(minimumWage * (20 - 0.5 * double(steps)) / 100 - 1e-9));
}

TEST_P(SettlementLawTest, WorkedCasesOfEachYear)
{
    const QList<Case> cases = {
        // January 2017: CAS and CASS on at most 5 x 2,681 = 13,405 (OUG
        // 3/2017 lifts the ceiling from February). CAS 10.5 % x 13,405 =
        // 1,407.53 -> 1,408 (the public worked example); CASS 5.5 % =
        // 737.28 -> 737; unemployment 0.5 % of 15,000 = 75; no deduction
        // above 3,000; tax 16 % x (15,000 - 1,408 - 737 - 75) = 2,044.80 ->
        // 2,045; net 10,735; the employer's CAS 15.8 % x 13,405 = 2,118.
        {"2017-01 above the ceiling", 2017, 1, 15000, 8, 0, false, true, 0, {}, {}, {},
         15000, 0, 0, 0, 1408, 737, 0, 2045, 10735, 0, 0, 0, -1, 2118},
        // February 2017, no ceiling: 1,575, 825, 75; tax 16 % x 12,525 =
        // 2,004; net 10,521; the employer's CAS 2,370.
        {"2017-02 without a ceiling", 2017, 2, 15000, 8, 0, false, true, 0, {}, {}, {},
         15000, 0, 0, 0, 1575, 825, 0, 2004, 10521, 0, 0, 0, -1, 2370},
        // February 2017 (20 work days), 3,100 = 155 a day; ordinary illness
        // Monday 6 to Friday 10, the employer's five days at 75 %: 581.25 ->
        // 581; worked 120 h x 19.375 = 2,325; gross 2,906. The CAS base
        // counts, instead of the indemnity, 35 % of the average gross salary
        // of 3,131 for 5 of the 20 work days: 273.96; CAS 10.5 % x 2,598.96
        // = 272.89 -> 273 (305 on the indemnity); CASS 5.5 % of 2,325 (the
        // fund bore the indemnity's) = 127.88 -> 128; unemployment 0.5 % x
        // 2,906 = 14.53 -> 15; deduction 300 x (1 - 1,406 / 1,500) = 18.80
        // -> 20; tax 16 % x 2,470 = 395.20 -> 395; net 2,095; the
        // employer's CAS 15.8 % x 2,598.96 = 410.64 -> 411.
        {"2017-02 medical leave: CAS on 35 % of the average gross", 2017, 2, 3100, 8, 0, false, true, 0, {},
         {{"CM", "01", {2017, 2, 6}, {2017, 2, 10}}}, {}, 2906, 581, 0, 0, 273, 128, 20, 395, 2095, 0, 0, 0, -1,
         411},
        // September 2017, 4 h a day at 725 (half the 1,450 minimum): the
        // employee's 76.13 -> 76, 39.88 -> 40, 3.63 -> 4; deduction 300
        // (up to 1,500); tax 16 % x (725 - 120 - 300) = 48.80 -> 49; net
        // 556. From August 2017 the employer's CAS and CASS are those of
        // the minimum wage: 15.8 % x 1,450 = 229.10 -> 229, 5.2 % x 1,450
        // = 75.40 -> 75.
        {"2017-09 part time: the employer's share at the minimum wage", 2017, 9, 725, 4, 0, false, true, 0, {}, {},
         {}, 725, 0, 0, 0, 76, 40, 300, 49, 556, 0, 0, 0, -1, 229, 75},
        // March 2018, 4 h at 1,000: CAS 250, CASS 100, deduction 510, tax
        // 10 % x (650 - 510) = 14, net 636. The minimum wage's would be
        // 475 and 190: the employer pays 225 and 90 on top.
        {"2018-03 part time: the employer tops up CAS and CASS", 2018, 3, 1000, 4, 0, false, true, 0, {}, {}, {},
         1000, 0, 0, 0, 250, 100, 510, 14, 636, 225, 90},
        // The same contract of a student: none on top.
        {"2018-03 part time, a student: no top-up", 2018, 3, 1000, 4, 0, false, true, 1, {}, {}, {},
         1000, 0, 0, 0, 250, 100, 510, 14, 636, 0, 0},
        // From Monday 12 March: 15 of the month's 22 work days, 60 h at
        // 880 / 88 = 10 lei = 600; CAS 150, CASS 60, deduction 510, no
        // tax, net 390. The minimum for the days worked: 1,900 x 15 / 22 =
        // 1,295.45; its CAS 323.86 -> 324 (174 on top), CASS 129.55 -> 130
        // (70 on top).
        {"2018-03 part time from the 12th: the minimum for the days worked", 2018, 3, 880, 4, 0, false, true, 0,
         {2018, 3, 12}, {}, {}, 600, 0, 0, 0, 150, 60, 510, 0, 390, 174, 70},
        // March 2020, 3,020 with two dependants: CAS 755, CASS 302;
        // deduction 830 - 15 x 22 started 50 lei above 1,950 = 500; tax 10 %
        // x (1,963 - 500) = 146.30 -> 146; net 1,817.
        {"2020-03 two dependants", 2020, 3, 3020, 8, 2, false, true, 0, {}, {}, {},
         3020, 0, 0, 0, 755, 302, 500, 146, 1817},
        // At a secondary function no deduction: tax 196.30 -> 196, net 1,767.
        {"2020-03 two dependants at a secondary function", 2020, 3, 3020, 8, 2, false, false, 0, {}, {}, {},
         3020, 0, 0, 0, 755, 302, 0, 196, 1767},
        // March 2020, 4,400 over 22 days (25 lei an hour); technical
        // unemployment Monday 16 to Tuesday 31 (12 days): worked 80 h =
        // 2,000, the unemployment 96 h x 25 x 75 % = 1,800 (Codul muncii
        // art. 53); gross 3,800, CAS 950, CASS 380, no deduction above 3,600,
        // tax 247, net 2,223.
        {"2020-03 technical unemployment from the 16th", 2020, 3, 4400, 8, 0, false, true, 0, {},
         {{"ST", "", {2020, 3, 16}, {2020, 3, 31}}}, {}, 3800, 0, 0, 1800, 950, 380, 0, 247, 2223},
        // The same days borne by the unemployment insurance budget (OUG
        // 30/2020 art. XI): 75 % of the base salary, at most 75 % of the
        // average gross salary of 2020 (5,429, Legea 6/2020) for a whole
        // month, here for 96 of the 176 hours: 2,220.95, above the 1,800.
        // CAS, CASS and tax as on any salary; no work insurance on it: CAM
        // 2.25 % of the 2,000 worked.
        {"2020-03 technical unemployment the state bears, under the ceiling", 2020, 3, 4400, 8, 0, false, true, 0, {},
         {{"STB", "", {2020, 3, 16}, {2020, 3, 31}}}, {}, 3800, 0, 0, 1800, 950, 380, 0, 247, 2223, 0, 0, 0, -1, -1,
         -1, 0, 0, lei(2000, 2.25), 1800},
        // 8,800 (50 lei an hour): 96 h x 50 x 75 % = 3,600 is above the
        // ceiling for them, 5,429 x 75 % x 96 / 176 = 2,220.95 -> 2,221;
        // worked 80 h = 4,000.
        {"2020-03 technical unemployment the state bears, at the ceiling", 2020, 3, 8800, 8, 0, false, true, 0, {},
         {{"STB", "", {2020, 3, 16}, {2020, 3, 31}}}, {}, 4000 + lei(5429 * 96, 75.0 / 176), 0, 0,
         lei(5429 * 96, 75.0 / 176), lei(4000 + lei(5429 * 96, 75.0 / 176), 25),
         lei(4000 + lei(5429 * 96, 75.0 / 176), 10), 0,
         lei(4000 + lei(5429 * 96, 75.0 / 176) - lei(4000 + lei(5429 * 96, 75.0 / 176), 25) -
                 lei(4000 + lei(5429 * 96, 75.0 / 176), 10),
             10),
         4000 + lei(5429 * 96, 75.0 / 176) - lei(4000 + lei(5429 * 96, 75.0 / 176), 25) -
             lei(4000 + lei(5429 * 96, 75.0 / 176), 10) -
             lei(4000 + lei(5429 * 96, 75.0 / 176) - lei(4000 + lei(5429 * 96, 75.0 / 176), 25) -
                     lei(4000 + lei(5429 * 96, 75.0 / 176), 10),
                 10),
         0, 0, 0, -1, -1, -1, 0, 0, lei(4000, 2.25), lei(5429 * 96, 75.0 / 176)},
        // February 2021 (20 work days), 8,000 = 50 an hour, Monday 1 to
        // Tuesday 9 (7 days, 56 h): the ceiling of 2021 on 5,380 (Legea
        // 16/2021), 5,380 x 75 % x 56 / 160 = 1,412.25 -> 1,412 (the salary
        // would give 2,100); worked 104 h = 5,200.
        {"2021-02 technical unemployment the state bears: the ceiling of 2021", 2021, 2, 8000, 8, 0, false, true, 0,
         {}, {{"STB", "", {2021, 2, 1}, {2021, 2, 9}}}, {}, 5200 + lei(5380 * 56, 75.0 / 160), 0, 0,
         lei(5380 * 56, 75.0 / 160), lei(5200 + lei(5380 * 56, 75.0 / 160), 25),
         lei(5200 + lei(5380 * 56, 75.0 / 160), 10), 0,
         lei(5200 + lei(5380 * 56, 75.0 / 160) - lei(5200 + lei(5380 * 56, 75.0 / 160), 25) -
                 lei(5200 + lei(5380 * 56, 75.0 / 160), 10),
             10),
         5200 + lei(5380 * 56, 75.0 / 160) - lei(5200 + lei(5380 * 56, 75.0 / 160), 25) -
             lei(5200 + lei(5380 * 56, 75.0 / 160), 10) -
             lei(5200 + lei(5380 * 56, 75.0 / 160) - lei(5200 + lei(5380 * 56, 75.0 / 160), 25) -
                     lei(5200 + lei(5380 * 56, 75.0 / 160), 10),
                 10),
         0, 0, 0, -1, -1, -1, 0, 0, lei(5200, 2.25), lei(5380 * 56, 75.0 / 160)},
        // March 2022, construction at 5,000: CAS 21.25 % = 1,062.50 ->
        // 1,063, no CASS, no tax; net 3,937.
        {"2022-03 construction under the ceiling", 2022, 3, 5000, 8, 0, true, true, 0, {}, {}, {},
         5000, 0, 0, 0, 1063, 0, 0, 0, 3937},
        // 31,000: the facilities on the 30,000 (OUG 43/2019), the 1,000
        // above at the common rates: CAS 6,375 + 250 = 6,625, CASS 100, tax
        // 10 % x (1,000 - 250 - 100) = 65; net 31,000 - 6,790 = 24,210.
        {"2022-03 construction above the ceiling: the part up to 30,000", 2022, 3, 31000, 8, 0, true, true, 0, {},
         {}, {}, 31000, 0, 0, 0, 6625, 100, 0, 65, 24210},
        // A construction contract at a base salary of 2,900, under the 3,000
        // the facilities ask for a full-time month (OUG 43/2019): the common
        // rates, CAS 725, CASS 290, deduction 510 - 15 x 19 = 225, tax 10 %
        // x 1,660 = 166, net 1,719.
        {"2022-03 construction under the base salary of 3,000: no facilities", 2022, 3, 2900, 8, 0, true, true, 0,
         {}, {}, {}, 2900, 0, 0, 0, 725, 290, 225, 166, 1719},
        // 4 h a day at 1,600 is 3,200 for a full-time month: the facilities
        // hold, CAS 21.25 % = 340, no CASS, no tax; net 1,260. The part-time
        // rule holds as well (the facilities are none of its exceptions): the
        // minimum wage of the 23 days worked, 2,550, at the facilities' CAS
        // of 21.25 % is 541.88 -> 542, so 202 on top; the relieved part
        // owes no CASS, so none on top.
        {"2022-03 construction part time at 1,600 (3,200 full time)", 2022, 3, 1600, 4, 0, true, true, 0, {}, {},
         {}, 1600, 0, 0, 0, 340, 0, 510, 0, 1260, 202, 0},
        // 4 h at 1,400 is 2,800: no facilities; CAS 350, CASS 140, tax 10 %
        // x (1,400 - 490 - 510) = 40, net 870; and the part-time rule holds
        // again: the minimum wage of the 23 days worked, 2,550, CAS 637.50
        // -> 638 (288 on top), CASS 255 (115 on top).
        {"2022-03 construction part time at 1,400 (2,800 full time)", 2022, 3, 1400, 4, 0, true, true, 0, {}, {},
         {}, 1400, 0, 0, 0, 350, 140, 510, 40, 870, 288, 115},
        // Construction before 22 July 2019 (OUG 114/2018): the facilities
        // for a monthly gross from 3,000 to 30,000 lei inclusive, the whole
        // gross then at CAS 21.25 %, without CASS and tax; outside that
        // window the common rates (25 %, 10 %, tax 10 % after the deduction:
        // 510 less 15 per started 50 lei above 1,950, none above 3,600).
        {"2019-03 construction at a gross of 2,900: under 3,000, no facilities", 2019, 3, 2900, 8, 0, true, true, 0,
         {}, {}, {}, 2900, 0, 0, 0, lei(2900, 25), lei(2900, 10), 510 - 15 * 19,
         lei(2900 - lei(2900, 25) - lei(2900, 10) - (510 - 15 * 19), 10),
         2900 - lei(2900, 25) - lei(2900, 10) - lei(2900 - lei(2900, 25) - lei(2900, 10) - (510 - 15 * 19), 10)},
        {"2019-03 construction at a gross of 3,000: the facilities", 2019, 3, 3000, 8, 0, true, true, 0, {}, {}, {},
         3000, 0, 0, 0, lei(3000, 21.25), 0, 510 - 15 * 21, 0, 3000 - lei(3000, 21.25)},
        {"2019-03 construction at a gross of 31,000: above 30,000, none of the facilities", 2019, 3, 31000, 8, 0, true,
         true, 0, {}, {}, {}, 31000, 0, 0, 0, lei(31000, 25), lei(31000, 10), 0,
         lei(31000 - lei(31000, 25) - lei(31000, 10), 10),
         31000 - lei(31000, 25) - lei(31000, 10) - lei(31000 - lei(31000, 25) - lei(31000, 10), 10)},
        // From 2023 the base salary must reach the sector's minimum of 4,000
        // lei (OUG 168/2022; OG 16/2022): 3,960 has the common rates; 4,000
        // has CAS 21.25 % on the part up to 10,000, no CASS (2023), no tax.
        {"2023-03 construction at 3,960: under the sector's minimum, no facilities", 2023, 3, 3960, 8, 0, true, true,
         0, {}, {}, {}, 3960, 0, 0, 0, lei(3960, 25), lei(3960, 10), deduction2023(3960, 3000),
         lei(3960 - lei(3960, 25) - lei(3960, 10) - deduction2023(3960, 3000), 10),
         3960 - lei(3960, 25) - lei(3960, 10) -
             lei(3960 - lei(3960, 25) - lei(3960, 10) - deduction2023(3960, 3000), 10)},
        {"2023-03 construction at the sector's minimum of 4,000: the facilities", 2023, 3, 4000, 8, 0, true, true, 0,
         {}, {}, {}, 4000, 0, 0, 0, lei(4000, 21.25), 0, deduction2023(4000, 3000), 0, 4000 - lei(4000, 21.25)},
        // From 2024 the sector's minimum is 4,582 lei (OUG 115/2023) and the
        // facilities no longer spare the CASS. March 2024 (minimum wage
        // 3,300): 4,500 is under it, so the common rates: CAS 1,125, CASS
        // 450, deduction 20 % - 24 x 0.5 = 8 % of 3,300 = 264, tax 10 % x
        // (2,925 - 264) = 266.10 -> 266, net 2,659. At 4,582: CAS 21.25 % =
        // 973.68 -> 974, CASS 458.20 -> 458, no tax, net 3,150.
        {"2024-03 construction at 4,500: under the sector's minimum of 2024", 2024, 3, 4500, 8, 0, true, true, 0, {},
         {}, {}, 4500, 0, 0, 0, 1125, 450, 264, 266, 2659},
        {"2024-03 construction at the sector's minimum of 4,582: the facilities", 2024, 3, 4582, 8, 0, true, true, 0,
         {}, {}, {}, 4582, 0, 0, 0, 974, 458, deduction2023(4582, 3300), 0, 3150},
        // March 2023, 4,600 over 23 days = 200 a day; quarantine (07)
        // Monday 13 to Friday 17: 5 x 200 x 75 % = 750, by the fund from the
        // first day, without CASS (2023); worked 18 days = 3,600; gross
        // 4,350; CAS 1,087.50 -> 1,088; CASS 360; deduction 20 % - 27 x 0.5
        // = 6.5 % of 3,000 = 195; tax 10 % x (2,902 - 195) = 270.70 -> 271;
        // net 2,631.
        {"2023-03 quarantine: the fund from day one, no CASS", 2023, 3, 4600, 8, 0, false, true, 0, {},
         {{"CM", "07", {2023, 3, 13}, {2023, 3, 17}}}, {}, 4350, 0, 750, 0, 1088, 360, 195, 271, 2631},
        // March 2024, 4,400 over 21 days: 209.52 a day; ordinary illness
        // (01) Monday 11 to Friday 15, all five days the employer's: 5 x
        // 209.52 x 75 % = 785.70 -> 786; worked 128 h x 26.1905 = 3,352;
        // gross 4,138; CAS 1,034.50 -> 1,035; CASS on the indemnity too
        // (1 January - 11 April 2024): 413.80 -> 414; deduction 20 % - 17 x
        // 0.5 = 11.5 % of 3,300 = 379.50 -> 380; tax 10 % x (2,689 - 380) =
        // 230.90 -> 231; net 2,458.
        {"2024-03 ordinary illness: five days by the employer, CASS due", 2024, 3, 4400, 8, 0, false, true, 0, {},
         {{"CM", "01", {2024, 3, 11}, {2024, 3, 15}}}, {}, 4138, 786, 0, 0, 1035, 414, 380, 231, 2458},
        // 4,200 over 21 days = 200; an accident on the way to work (02) is a
        // work accident: 80 %, by the insurance from the first day, no CASS:
        // 800; worked 3,200; gross 4,000; CAS 1,000; CASS 320; deduction 13
        // % of 3,300 = 429; tax 10 % x (2,680 - 429) = 225.10 -> 225; net
        // 2,455.
        {"2024-03 accident on the way to work: 80 % from the fund", 2024, 3, 4200, 8, 0, false, true, 0, {},
         {{"CM", "02", {2024, 3, 11}, {2024, 3, 15}}}, {}, 4000, 0, 800, 0, 1000, 320, 429, 225, 2455},
        // April 2024, 4,400 over 22 days = 200; maternity (08) Monday 8 to
        // Friday 12: 85 % by the fund, 170 a day = 850; CASS on the four
        // days before 12 April (680), not on the 12th; worked 3,400; gross
        // 4,250; CAS 1,062.50 -> 1,063; CASS 10 % x 4,080 = 408; deduction
        // 10.5 % of 3,300 = 346.50 -> 347; tax 10 % x (2,779 - 347) = 243.20
        // -> 243; net 2,536.
        {"2024-04 maternity across 12 April: CASS on the days before", 2024, 4, 4400, 8, 0, false, true, 0, {},
         {{"CM", "08", {2024, 4, 8}, {2024, 4, 12}}}, {}, 4250, 0, 850, 0, 1063, 408, 347, 243, 2536},
        // The same after 12 April: CASS 340, tax 10 % x 2,500 = 250, net
        // 2,597.
        {"2024-04 maternity after 12 April: no CASS", 2024, 4, 4400, 8, 0, false, true, 0, {},
         {{"CM", "08", {2024, 4, 22}, {2024, 4, 26}}}, {}, 4250, 0, 850, 0, 1063, 340, 347, 250, 2597},
        // March 2025, the minimum wage 4,050: 300 lei out of the bases; CAS
        // 937.50 -> 938, CASS 375, deduction 20 % = 810, tax 10 % x (4,050
        // - 938 - 375 - 300 - 810) = 162.70 -> 163, net 2,574. A
        // garnishment of 2,000 a month for maintenance takes at most half
        // the net: 1,287.
        {"2025-03 minimum wage and a maintenance garnishment above half the net", 2025, 3, 4050, 8, 0, false, true, 0,
         {}, {}, {{2000, 0, 0, 0, false, "PA"}}, 4050, 0, 0, 0, 938, 375, 810, 163, 2574, 0, 0, 1287, 1287},
        // A court's garnishment for another debt takes at most a third:
        // 858.
        {"2025-03 a garnishment for another debt: a third of the net", 2025, 3, 4050, 8, 0, false, true, 0, {}, {},
         {{2000, 0, 0, 0, false, "PJ"}}, 4050, 0, 0, 0, 938, 375, 810, 163, 2574, 0, 0, 858, 1716},
        // Both: the court's 858, then maintenance up to half of all
        // together, 429; a plain deduction of 100 after them finds no room
        // left under the half of the net either.
        {"2025-03 two garnishments together: half of the net", 2025, 3, 4050, 8, 0, false, true, 0, {}, {},
         {{2000, 0, 0, 0, false, "PJ"}, {2000, 0, 0, 0, false, "PA"}, {100, 0, 0, 0, false}}, 4050, 0, 0, 0, 938, 375,
         810, 163, 2574, 0, 0, 1287, 1287},
        // The minimum wage at a secondary function: neither the relief nor
        // the deduction; CAS 1,012.50 -> 1,013, CASS 405, tax 10 % x 2,632 =
        // 263.20 -> 263, net 2,369.
        {"2025-03 minimum wage at a secondary function", 2025, 3, 4050, 8, 0, false, false, 0, {}, {}, {},
         4050, 0, 0, 0, 1013, 405, 0, 263, 2369},
        // 6,300: CAS 1,575, CASS 630, no deduction above 6,050, tax 10 % x
        // 4,095 = 409.50 -> 410, net 3,685. A debt of 1,000 of which 800
        // was taken before gives its last 200 (not its 300); another of 500
        // limited to 10 % of the net gives 368.50; rest 3,116.50.
        {"2025-03 a debt's last instalment and a limit in percent of the net", 2025, 3, 6300, 8, 0, false, true, 0,
         {}, {}, {{300, 1000, 800, 0, false}, {500, 0, 0, 10, true}}, 6300, 0, 0, 0, 1575, 630, 0, 410, 3685, 0, 0,
         568.5, 3116.5},
        // The same with an advance of 2,400 already paid: a deduction of
        // 1,000 takes only the 174 the advance left, the rest to pay is 0.
        {"2025-03 a deduction never takes the rest below zero", 2025, 3, 4050, 8, 0, false, true, 0, {}, {},
         {{1000, 0, 0, 0, false}}, 4050, 0, 0, 0, 938, 375, 810, 163, 2574, 0, 0, 174, 0, -1, -1, 2400},
        // The caps hold at the advance too, of the month's net (2,574 for
        // the whole month at 4,050): a court's garnishment of 2,000 taken at
        // an advance of 2,000 takes a third, 858; the advance pays 1,142 and
        // the settlement the 574 left of the net.
        {"2025-03 a garnishment at the advance: a third of the net", 2025, 3, 4050, 8, 0, false, true, 0, {}, {},
         {{2000, 0, 0, 0, false, "PJ", true}}, 4050, 0, 0, 0, 938, 375, 810, 163, 2574, 0, 0, 0, 574, -1, -1, 2000,
         858},
        // With a maintenance garnishment of 2,000 at the settlement: all
        // garnishments together at most half the net, 1,287, of which the
        // advance took 858: 429 are left to it; rest 574 - 429 = 145.
        {"2025-03 garnishments of the advance and the settlement: half of the month's net", 2025, 3, 4050, 8, 0,
         false, true, 0, {}, {}, {{2000, 0, 0, 0, false, "PJ", true}, {2000, 0, 0, 0, false, "PA"}}, 4050, 0, 0, 0,
         938, 375, 810, 163, 2574, 0, 0, 429, 145, -1, -1, 2000, 858},
        // March 2024, 5,000 with an advance of 2,000 and a court's
        // garnishment of 2,000 taken at it: the advance caps it at a third of
        // the month's estimated net (Codul de procedura civila art. 729), not
        // of the gross: CAS 1,250, CASS 500, deduction 3 % of 3,300 = 99, tax
        // 315, net 2,935, a third 978.33; the settlement pays the 935 the
        // advance left of the net.
        {"2024-03 a garnishment at the advance: a third of the estimated net", 2024, 3, 5000, 8, 0, false, true, 0,
         {}, {}, {{2000, 0, 0, 0, false, "PJ", true}}, 5000, 0, 0, 0, lei(5000, 25), lei(5000, 10),
         deduction2023(5000, 3300), lei(5000 - lei(5000, 25) - lei(5000, 10) - deduction2023(5000, 3300), 10),
         5000 - lei(5000, 25) - lei(5000, 10) -
             lei(5000 - lei(5000, 25) - lei(5000, 10) - deduction2023(5000, 3300), 10),
         0, 0, 0,
         5000 - lei(5000, 25) - lei(5000, 10) -
             lei(5000 - lei(5000, 25) - lei(5000, 10) - deduction2023(5000, 3300), 10) - 2000,
         -1, -1, 2000,
         std::floor((5000 - lei(5000, 25) - lei(5000, 10) -
                     lei(5000 - lei(5000, 25) - lei(5000, 10) - deduction2023(5000, 3300), 10)) /
                        3.0 * 100 + 0.5) /
             100},
        // A plain deduction of 2,000 at the advance: all deductions at most
        // half the net, 1,287; the advance pays 713.
        {"2025-03 a deduction at the advance: half of the net", 2025, 3, 4050, 8, 0, false, true, 0, {}, {},
         {{2000, 0, 0, 0, false, nullptr, true}}, 4050, 0, 0, 0, 938, 375, 810, 163, 2574, 0, 0, 0, 574, -1, -1,
         2000, 1287},
        // August 2025, 6,000 over 20 days (15 August a holiday) = 300 a
        // day; ordinary illness of 7 days, Monday 4 to Sunday 10: 55 %
        // (Legea 141/2025), the five work days the employer's: 825; worked
        // 120 h x 37.50 = 4,500; gross 5,325; CAS 1,331.25 -> 1,331; CASS
        // (01 bears it) 532.50 -> 533; deduction 20 % - 26 x 0.5 = 7 % of
        // 4,050 = 283.50 -> 284; tax 10 % x (3,461 - 284) = 317.70 -> 318;
        // net 3,143.
        {"2025-08 ordinary illness of 7 days: 55 %", 2025, 8, 6000, 8, 0, false, true, 0, {},
         {{"CM", "01", {2025, 8, 4}, {2025, 8, 10}}}, {}, 5325, 825, 0, 0, 1331, 533, 284, 318, 3143},
        // 10 days, Monday 4 to Wednesday 13: 65 %, 195 a day; the employer
        // 5 days = 975, the fund 3 = 585; worked 3,600; gross 5,160; CAS
        // 1,290; CASS 516; deduction 8.5 % of 4,050 = 344.25 -> 345; tax 10 %
        // x (3,354 - 345) = 300.90 -> 301; net 3,053.
        {"2025-08 ordinary illness of 10 days: 65 %", 2025, 8, 6000, 8, 0, false, true, 0, {},
         {{"CM", "01", {2025, 8, 4}, {2025, 8, 13}}}, {}, 5160, 975, 585, 0, 1290, 516, 345, 301, 3053},
    };

    exec("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber) values (1, 'Std', 1, 1)");
    // A month before March 2025 that took 800 of the debt above.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (99, 1, 2025, 2)");
    QMap<int, int> monthOf; // year * 12 + month -> IdLunaSalariu
    int nextDeduction = 500, nextLeave = 700;
    auto sqlDate = [](const QDate& d) { return QStringLiteral("'%1 00:00:00'").arg(d.toString(Qt::ISODate)); };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int key = c.year * 12 + c.month;
        if (!monthOf.contains(key)) {
            const int id = 10 + int(monthOf.size());
            exec(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (%1, 1, %2, %3)")
                     .arg(id)
                     .arg(c.year)
                     .arg(c.month));
            monthOf.insert(key, id);
        }
        const int emp = 200 + i, person = 300 + i;
        const QDate first(c.year, c.month, 1);
        const QDate start = c.start.isValid() ? c.start : first;
        exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) values "
                            "(%1, 'Angajat %2', 'Angajat', '%2', '18501014%3')")
                 .arg(person)
                 .arg(i)
                 .arg(10000 + i));
        exec(QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG, MotivExceptie) values (%1, %2, 1, %3)")
                 .arg(emp)
                 .arg(person)
                 .arg(c.exception));
        exec(QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, PanaLa, IsActiv, IdCalendar, "
                            "IsConstructii) values (%1, %1, %2, %3, 1, 1, %4)")
                 .arg(emp)
                 .arg(sqlDate(start), sqlDate(first.addMonths(1).addDays(-1)))
                 .arg(c.construction ? 1 : 0));
        exec(QStringLiteral("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, "
                            "SalIncadrare, OreLucruZi, Avans, IsFunctieBaza) values (%1, %1, %1, %2, %3, %4, %5, %6)")
                 .arg(emp)
                 .arg(sqlDate(start))
                 .arg(c.salary)
                 .arg(c.hours)
                 .arg(c.advance)
                 .arg(c.baseFunction ? 1 : 0));
        for (int k = 0; k < c.dependants; ++k) {
            exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (%1, 'Copil')").arg(1000 + i * 10 + k));
            exec(QStringLiteral("insert into _HR_AngajatPersoanaIntretinere (IdIntretinator, IdPersoanaIntretinere, "
                                "IdPersoana) values (%1, %2, %2)")
                     .arg(person)
                     .arg(1000 + i * 10 + k));
        }
        for (const LeaveSpec& l : c.leaves) {
            const int id = nextLeave++;
            exec(QStringLiteral("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
                                "values (%1, %2, (select IdElemDic from _ElemDictionar where IdDic = -522 and Cod = '%3'), "
                                "%4, %5)")
                     .arg(id)
                     .arg(emp)
                     .arg(QString::fromLatin1(l.kind), sqlDate(l.from), sqlDate(l.to)));
            if (QLatin1String(l.kind) == QLatin1String("CM"))
                exec(QStringLiteral("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare, IdCodIndemnizatie) "
                                    "values (%1, 0, (select IdElemDic from _ElemDictionar where IdDic = -516 and "
                                    "Cod = '%2'))")
                         .arg(id)
                         .arg(QString::fromLatin1(l.code)));
        }
        for (const DeductionSpec& d : c.deductions) {
            const int id = nextDeduction++;
            exec(QStringLiteral("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaTotala, "
                                "SumaLunara, LimitaLunara, IsLimitaProcent, IsActiv, IdTipRetinere, laAvansOrLichidare) "
                                "values (%1, %2, %3, %4, %5, %6, %7, 1, (select E.IdElemDic from _ElemDictionar E join "
                                "_Dictionar D on D.IdDic = E.IdDic where D.Nume = 'Popriri' and E.Cod = '%8'), %9)")
                     .arg(id)
                     .arg(emp)
                     .arg(sqlDate(first.addMonths(-2)))
                     .arg(d.total)
                     .arg(d.monthly)
                     .arg(d.limit)
                     .arg(d.limitPercent ? 1 : 0)
                     .arg(QString::fromLatin1(d.garnishment ? d.garnishment : ""))
                     .arg(d.atAdvance ? 1 : 2));
            if (d.takenBefore > 0)
                exec(QStringLiteral("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (%1, 99, %2)")
                         .arg(id)
                         .arg(d.takenBefore));
        }
    }
    for (const int month : monthOf) {
        m_stageMonth = month;
        runStage("_HR_GetPontaj");
        runStage("_HR_GetAvans");
        runStage("_HR_GetLichidare");
    }

    auto check = [&](const char* stage) {
        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(c.what), QString::fromLatin1(stage)).toStdString());
            const int emp = 200 + i;
            auto tax = [&](const char* column) {
                return money(QStringLiteral("select %1 from _HR_LichidareAngajat where IdAngajat = %2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(emp));
            };
            auto row = [&](const char* column) {
                return money(QStringLiteral("select sum(%1) from _HR_LichidareG where IdAngajat = %2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(emp));
            };
            EXPECT_EQ(tax("VenitBrut"), Money::fromInt(c.gross));
            EXPECT_EQ(row("CMUnitate"), Money::fromInt(c.cmEmployer));
            EXPECT_EQ(row("CMFNUASS"), Money::fromInt(c.cmFund));
            EXPECT_EQ(row("Salariu75"), Money::fromInt(c.technical));
            EXPECT_EQ(row("SomajTehnicBuget"), Money::fromInt(c.stateBorne));
            if (c.cam >= 0)
                EXPECT_EQ(tax("CAM"), Money::fromInt(c.cam));
            EXPECT_EQ(tax("CAS"), Money::fromInt(c.cas));
            EXPECT_EQ(tax("CASS"), Money::fromInt(c.cass));
            EXPECT_EQ(tax("DeducereAcordata"), Money::fromInt(c.deduction));
            EXPECT_EQ(tax("Impozit"), Money::fromInt(c.tax));
            EXPECT_EQ(tax("SalariuNET"), Money::fromInt(c.net));
            EXPECT_EQ(tax("CASDiferenta"), Money::fromInt(c.casTopUp));
            EXPECT_EQ(tax("CASSDiferenta"), Money::fromInt(c.cassTopUp));
            if (c.employerCas >= 0)
                EXPECT_EQ(tax("CASAngajator"), Money::fromInt(c.employerCas));
            if (c.employerCass >= 0)
                EXPECT_EQ(tax("CASSAngajator"), Money::fromInt(c.employerCass));
            if (std::string_view(stage) == "settlement") {
                const auto advance = programConnection().select(
                    QStringLiteral("select sum(Avans), sum(AlteRetineri), sum(RestPlata) from _HR_AvansSalariu "
                                   "where IdAngajat = %1")
                        .arg(emp));
                EXPECT_EQ(MoneyOf(advance.rows[0][0]), Money::fromInt(c.advance));
                EXPECT_EQ(MoneyOf(advance.rows[0][1]), Money::fromDouble(c.advanceDeducted));
                EXPECT_EQ(MoneyOf(advance.rows[0][2]), Money::fromInt(c.advance) - Money::fromDouble(c.advanceDeducted));
                EXPECT_EQ(row("AlteRet"), Money::fromDouble(c.deducted));
                EXPECT_EQ(row("RestPlata"), c.rest < 0 ? Money::fromInt(c.net) : Money::fromDouble(c.rest));
            }
        }
    };
    check("settlement");
    // "Calculeaza dari" recomputes the same from the rows as they stand.
    for (const int month : monthOf) {
        db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), month);
        programConnection().callProcedure(QStringLiteral("_HR_CalculDariLichidare"), p);
    }
    check("contributions");
    // The CAS's own base, which the declaration gives with it: the
    // contributions' base up to January 2017's ceiling, and the 2017 share
    // of the average gross salary in place of a medical-leave indemnity.
    auto casBaseOf = [&](const char* what) {
        for (int i = 0; i < cases.size(); ++i)
            if (QLatin1String(cases[i].what) == QLatin1String(what))
                return money(QStringLiteral("select BazaCAS from _HR_LichidareAngajat where IdAngajat = %1").arg(200 + i));
        ADD_FAILURE() << what;
        return Money();
    };
    EXPECT_EQ(casBaseOf("2017-01 above the ceiling"), Money::fromInt(13405));
    EXPECT_EQ(casBaseOf("2017-02 medical leave: CAS on 35 % of the average gross"), Money::fromDouble(2598.96));
    EXPECT_EQ(casBaseOf("2025-03 minimum wage at a secondary function"), Money::fromInt(4050));
    // A leave whose indemnity bears CASS whole (ordinary illness, March
    // 2024: 785.70 -> 786) puts the same amount in both bases: 4,138.
    EXPECT_EQ(casBaseOf("2024-03 ordinary illness: five days by the employer, CASS due"), Money::fromInt(4138));
    for (int i = 0; i < cases.size(); ++i)
        if (QLatin1String(cases[i].what) == QLatin1String("2024-03 ordinary illness: five days by the employer, CASS due"))
            EXPECT_EQ(money(QStringLiteral("select BazaCASS from _HR_LichidareAngajat where IdAngajat = %1").arg(200 + i)),
                      Money::fromInt(4138));
    // The employer's top-ups are due under the employees' CAS and CASS:
    // March 2018's three part-time contracts, 250 + 250 + 150 of their own
    // and 225 + 174 on top; 100 + 100 + 60 and 90 + 70.
    const int march2018 = monthOf.value(2018 * 12 + 3);
    EXPECT_EQ(money(QStringLiteral("select Suma from _HR_DariLichidare where IdLunaSalariu = %1 and Cod = '412'")
                        .arg(march2018)),
              Money::fromInt(1049));
    EXPECT_EQ(money(QStringLiteral("select Suma from _HR_DariLichidare where IdLunaSalariu = %1 and Cod = '432'")
                        .arg(march2018)),
              Money::fromInt(420));
}

PV_INSTANTIATE_DB_TEST(SettlementLawTest);

} // namespace
