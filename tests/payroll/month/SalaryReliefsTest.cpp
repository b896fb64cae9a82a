// The reliefs of the law of each month and the meal vouchers' health base:
// salary cases of 2018 to 2025, each employee alone in a full month, run
// through the timesheet, the settlement, "Calculeaza dari" and the month's
// D112 fill. Every figure is worked by hand in the case's comment from the
// acts named in docs/payroll-parameters.md. Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include <QMap>

#include "payroll/database/MonthDeclaration.h"
#include "payroll/database/MonthSalary.h"

using namespace pv;
using pv::database::payroll::MoneyOf;

namespace {

class SalaryReliefsTest : public pv::test::MonthTest {
protected:
    Money money(const QString& sql) { return MoneyOf(scalar(sql)); }
};

enum class ReliefKind { None, IT, Agriculture, Disability };

struct ReliefCase {
    const char* what;
    int year, month;
    qint64 salary;
    ReliefKind relief;
    int vouchers; // meal vouchers of 30 lei granted in the month
    // expected: the settlement
    qint64 cas, cass, deduction, tax, net;
    // expected: the D112 (section A's type and CASS base, the reason the
    // income is free of tax, the income and tax declared exempt: -1 none)
    int insuredType, taxReason;
    qint64 cassBase, exemptIncome, exemptTax;
};

TEST_P(SalaryReliefsTest, SalaryCasesWithTheReliefsOfTheirMonth)
{
    const QList<ReliefCase> cases = {
        // October 2023, 8,000 and 20 vouchers of 30 lei: the vouchers are
        // not in the CASS base before the income of January 2024 (Legea
        // 296/2023). CAS 2,000, CASS 800; no deduction above 3,300 + 2,000;
        // tax 10 % x (8,000 - 2,800 + 600) = 580; net 4,620.
        {"2023-10 meal vouchers outside the CASS base", 2023, 10, 8000, ReliefKind::None, 20, 2000, 800, 0, 580, 4620, 1, 0,
         8000, -1, -1},
        // March 2024, the same: CASS 10 % x 8,600 = 860; tax 10 % x (8,000 -
        // 2,860 + 600) = 574; net 4,566.
        {"2024-03 meal vouchers in the CASS base", 2024, 3, 8000, ReliefKind::None, 20, 2000, 860, 0, 574, 4566, 1, 0, 8600,
         -1, -1},
        // IT 2022, 8,000: no income tax without a ceiling (Codul fiscal art.
        // 60 pct. 2); CAS 2,000, CASS 800, net 5,200; declared exempt (asigScu
        // 2): the 8,000 and the 520 it would have borne (10 % x 5,200).
        {"2022-03 IT: no income tax", 2022, 3, 8000, ReliefKind::IT, 0, 2000, 800, 0, 0, 5200, 1, 2, 8000, 8000, 520},
        // IT March 2023, 12,000: the part up to 10,000 is exempt (OG 16/2022);
        // the 2,000 above less its CAS 500 and CASS 200: tax 130; net 12,000 -
        // 3,000 - 1,200 - 130 = 7,670; exempt 10,000, its tax 10 % x (10,000 -
        // 2,500 - 1,000) = 650.
        {"2023-03 IT above 10,000: the part above is taxed", 2023, 3, 12000, ReliefKind::IT, 0, 3000, 1200, 0, 130, 7670, 1,
         2, 12000, 10000, 650},
        // From November 2023 only a gross up to 10,000 is exempt (Legea
        // 296/2023): 12,000 in March 2024 is taxed whole, 10 % x 7,800 =
        // 780; net 7,020.
        {"2024-03 IT above 10,000: taxed whole", 2024, 3, 12000, ReliefKind::IT, 0, 3000, 1200, 0, 780, 7020, 1, 0, 12000,
         -1, -1},
        // 10,000 is still exempt: CAS 2,500, CASS 1,000, net 6,500; its tax
        // 10 % x 6,500 = 650.
        {"2024-03 IT at 10,000: exempt", 2024, 3, 10000, ReliefKind::IT, 0, 2500, 1000, 0, 0, 6500, 1, 2, 10000, 10000, 650},
        // 2025: no IT relief (OUG 156/2024): 8,000, no deduction above 6,050,
        // tax 10 % x 5,200 = 520, net 4,680.
        {"2025-03 IT: no relief", 2025, 3, 8000, ReliefKind::IT, 0, 2000, 800, 0, 520, 4680, 1, 0, 8000, -1, -1},
        // Agriculture 2022: no facilities yet; the common rates, no
        // deduction above 3,600, tax 10 % x 3,250 = 325, net 2,925.
        {"2022-03 agriculture: before its facilities", 2022, 3, 5000, ReliefKind::Agriculture, 0, 1250, 500, 0, 325, 2925,
         1, 0, 5000, -1, -1},
        // Agriculture March 2023, 5,000 (OG 16/2022): CAS 21.25 % = 1,062.50
        // -> 1,063, no CASS, no tax; net 3,937; deduction 20 % - 40 x 0.5 = 0;
        // insured type 48, asigScu 8, exempt 5,000 and 10 % x 3,937 = 394.
        {"2023-03 agriculture: CAS 21.25 %, no CASS, no tax", 2023, 3, 5000, ReliefKind::Agriculture, 0, 1063, 0, 0, 0, 3937,
         48, 8, 5000, 5000, 394},
        // 2024: the CASS is due (Legea 296/2023): 500; deduction 20 % - 34 x
        // 0.5 = 3 % of 3,300 = 99; no tax; net 3,437; exempt tax 10 % x
        // (5,000 - 1,063 - 500) = 343.70 -> 344.
        {"2024-03 agriculture: CASS due", 2024, 3, 5000, ReliefKind::Agriculture, 0, 1063, 500, 99, 0, 3437, 48, 8, 5000,
         5000, 344},
        // Above the 10,000 lei part, March 2024: CAS 21.25 % of 10,000 =
        // 2,125 and 25 % of 2,000 = 500; CASS 1,200; the 2,000 above taxed
        // less its own 500 and 200: 10 % x 1,300 = 130; net 8,045; exempt
        // tax 10 % x (10,000 - 2,125 - 1,000) = 687.50 -> 688.
        {"2024-03 agriculture above 10,000: the rest at the common rates", 2024, 3, 12000, ReliefKind::Agriculture, 0,
         2625, 1200, 0, 130, 8045, 48, 8, 12000, 10000, 688},
        // 2025: none (OUG 156/2024): CAS 1,250, CASS 500, deduction 20 % - 19
        // x 0.5 = 10.5 % of 4,050 = 425.25 -> 426, tax 10 % x 2,824 = 282.40
        // -> 282, net 2,968.
        {"2025-03 agriculture: common rates", 2025, 3, 5000, ReliefKind::Agriculture, 0, 1250, 500, 426, 282, 2968, 1, 0,
         5000, -1, -1},
        // A severe disability (Codul fiscal art. 60 pct. 1 lit. a)): no tax in
        // 2025 either; net 3,250; declared exempt (asigScu 1), its tax 10 % x
        // 3,250 = 325.
        {"2025-03 severe disability: no income tax", 2025, 3, 5000, ReliefKind::Disability, 0, 1250, 500, 426, 0, 3250, 1,
         1, 5000, 5000, 325},
        // 2018, 3,000: CAS 750, CASS 300, deduction 510 - 15 x 21 = 195, no
        // tax, net 1,950; exempt tax 10 % x 1,950 = 195.
        {"2018-03 severe disability: no income tax", 2018, 3, 3000, ReliefKind::Disability, 0, 750, 300, 195, 0, 1950, 1,
         1, 3000, 3000, 195},
    };

    exec("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber) values (1, 'Std', 1, 1)");
    QMap<int, int> monthOf{{2025 * 12 + 3, 1}}; // year * 12 + month -> IdLunaSalariu
    auto sqlDate = [](const QDate& d) { return QStringLiteral("'%1 00:00:00'").arg(d.toString(Qt::ISODate)); };
    for (int i = 0; i < cases.size(); ++i) {
        const ReliefCase& c = cases[i];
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
        exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) values "
                            "(%1, 'Angajat %2', 'Angajat', '%2', '18501014%3')")
                 .arg(person)
                 .arg(i)
                 .arg(10000 + i));
        exec(QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG, IsHandicapGrav) values (%1, %2, 1, %3)")
                 .arg(emp)
                 .arg(person)
                 .arg(c.relief == ReliefKind::Disability ? 1 : 0));
        // The contract covers the case's month alone.
        exec(QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, PanaLa, IsActiv, IdCalendar, "
                            "IsIT, IsAgroalimentar) values (%1, %1, %2, %3, 1, 1, %4, %5)")
                 .arg(emp)
                 .arg(sqlDate(first), sqlDate(first.addMonths(1).addDays(-1)))
                 .arg(c.relief == ReliefKind::IT ? 1 : 0)
                 .arg(c.relief == ReliefKind::Agriculture ? 1 : 0));
        exec(QStringLiteral("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, DeLa, "
                            "SalIncadrare, OreLucruZi, Avans, IsFunctieBaza) values (%1, %1, %1, %2, %3, 8, 0, 1)")
                 .arg(emp)
                 .arg(sqlDate(first))
                 .arg(c.salary));
        if (c.vouchers > 0) {
            exec(QStringLiteral("insert into _HR_TichetMaster (IdTichetMaster, IdLunaSalariu, ValoareNominala) "
                                "values (%1, %2, 30)")
                     .arg(emp)
                     .arg(monthOf.value(key)));
            exec(QStringLiteral("insert into _HR_TichetPeLuna (IdTichetePeLuna, IdTichetMaster, IdAngajat, Acordate) "
                                "values (%1, %1, %1, %2)")
                     .arg(emp)
                     .arg(c.vouchers));
        }
    }
    for (const int month : monthOf) {
        m_stageMonth = month;
        runStage("_HR_GetPontaj");
        runStage("_HR_GetLichidare");
        db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), month);
        programConnection().callProcedure(QStringLiteral("_HR_CalculDariLichidare"), p);
        pv::database::payroll::FillDeclaration112(programConnection(), month, true);
    }

    for (int i = 0; i < cases.size(); ++i) {
        const ReliefCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const int emp = 200 + i, person = 300 + i;
        auto tax = [&](const char* column) {
            return money(QStringLiteral("select %1 from _HR_LichidareAngajat where IdAngajat = %2")
                             .arg(QString::fromLatin1(column))
                             .arg(emp));
        };
        EXPECT_EQ(tax("VenitBrut"), Money::fromInt(c.salary));
        EXPECT_EQ(tax("CAS"), Money::fromInt(c.cas));
        EXPECT_EQ(tax("CASS"), Money::fromInt(c.cass));
        EXPECT_EQ(tax("DeducereAcordata"), Money::fromInt(c.deduction));
        EXPECT_EQ(tax("Impozit"), Money::fromInt(c.tax));
        EXPECT_EQ(tax("SalariuNET"), Money::fromInt(c.net));

        const QString insured = QStringLiteral("(select IdAsigurat from sv_socAsigurat S join sv_soc D on D.IdFG = "
                                               "S.IdFG and D.IdDeclaratie = S.IdDeclaratie where S.IdPersoana = %1 "
                                               "and D.An = %2 and D.Luna = %3)")
                                    .arg(person)
                                    .arg(c.year)
                                    .arg(c.month);
        const QString ofDeclaration = QStringLiteral(" and IdDeclaratie = (select IdDeclaratie from sv_soc where An = "
                                                     "%1 and Luna = %2)")
                                          .arg(c.year)
                                          .arg(c.month);
        auto value = [&](const char* column, const char* table) {
            return scalar(QStringLiteral("select %1 from %2 where IdAsigurat = %3%4")
                              .arg(QString::fromLatin1(column), QString::fromLatin1(table), insured, ofDeclaration));
        };
        EXPECT_EQ(value("A_1", "sv_AsigA").toInt(), c.insuredType);
        EXPECT_EQ(MoneyOf(value("A_11", "sv_AsigA")), Money::fromInt(c.cassBase));
        EXPECT_EQ(MoneyOf(value("A_12", "sv_AsigA")), Money::fromInt(c.cass));
        EXPECT_EQ(MoneyOf(value("A_14", "sv_AsigA")), Money::fromInt(c.cas));
        EXPECT_EQ(value("asigScu", "sv_socAsigurat").toInt(), c.taxReason);
        EXPECT_EQ(MoneyOf(value("E3_15", "sv_AsigE3")), Money::fromInt(c.tax));
        const QVariant exempt = value("E3_18", "sv_AsigE3"), exemptTax = value("E3_21", "sv_AsigE3");
        if (c.exemptIncome < 0) {
            EXPECT_TRUE(exempt.isNull()) << exempt.toString().toStdString();
            EXPECT_TRUE(exemptTax.isNull()) << exemptTax.toString().toStdString();
        } else {
            EXPECT_EQ(MoneyOf(exempt), Money::fromInt(c.exemptIncome));
            EXPECT_EQ(MoneyOf(exemptTax), Money::fromInt(c.exemptTax));
        }
    }
    // The employer of agriculture's insured declares its field and the
    // work insurance at the sector's rate: March 2023, 0.3375 % of 5,000 =
    // 16.88 with 2.25 % of the IT employee's 12,000 = 270: 287.
    EXPECT_EQ(scalar("select bifa_AgCon from sv_soc where An = 2023 and Luna = 3").toInt(), 2);
    EXPECT_EQ(scalar("select bifa_AgCon from sv_soc where An = 2022 and Luna = 3").toInt(), 0);
    EXPECT_EQ(money("select C4_ct from sv_socSecC where IdDeclaratie = (select IdDeclaratie from sv_soc where An = 2023 "
                    "and Luna = 3)"),
              Money::fromInt(287));
    // March 2024: the sector's rate on the relieved parts only (5,000 and
    // 10,000 of the 12,000), 0.3375 % of 15,000 = 50.625, and 2.25 % of
    // the rest, 8,000 + 12,000 + 10,000 + 2,000 = 32,000: 720; 771 in all.
    EXPECT_EQ(money("select C4_ct from sv_socSecC where IdDeclaratie = (select IdDeclaratie from sv_soc where An = 2024 "
                    "and Luna = 3)"),
              Money::fromInt(771));
    // Every month's "Calculeaza dari" owes the CAM its declaration declares.
    for (auto it = monthOf.cbegin(); it != monthOf.cend(); ++it) {
        const int year = (it.key() - 1) / 12, month = (it.key() - 1) % 12 + 1;
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(year).arg(month).toStdString());
        EXPECT_EQ(money(QStringLiteral("select coalesce(sum(Suma), 0) from _HR_DariLichidare where IdLunaSalariu = %1 and "
                                       "Cod = '480'")
                            .arg(it.value())),
                  money(QStringLiteral("select coalesce(sum(A_plata), 0) from sv_socCreante where A_codOblig = 480 and "
                                       "IdDeclaratie = (select IdDeclaratie from sv_soc where An = %1 and Luna = %2)")
                            .arg(year)
                            .arg(month)));
    }
}

PV_INSTANTIATE_DB_TEST(SalaryReliefsTest);

} // namespace
