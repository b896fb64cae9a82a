// A salary month walked through its stages on the server and through the
// stage objects: timesheet, advance, settlement, contributions, D112.
// Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "d112/BOD1122501Velmora.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "payroll/database/MonthData.h"
#include "payroll/database/MonthDeclaration.h"
#include "payroll/month/BOAvans.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/BOLunaSalariala.h"
#include "payroll/month/BOPontaj.h"

using namespace pv;
using pv::test::Answering;

namespace {

class MonthWalkTest : public pv::test::MonthTest {
protected:
    void SetUp() override
    {
        MonthTest::SetUp();
        addEmployees();
    }
    Money money(const QString& sql) { return pv::database::payroll::MoneyOf(scalar(sql)); }
    Money money(const char* sql) { return money(QString::fromLatin1(sql)); }
    static Money lei(qint64 v) { return Money::fromInt(v); }
};

TEST_P(MonthWalkTest, TheTimesheetFollowsCalendarAndLeaves)
{
    runStage("_HR_GetPontaj");
    // 31 lines a full-month annex; 21 work days.
    EXPECT_EQ(scalar("select count(*) from _HR_Pontaj where IdAngajat = 1").toInt(), 31);
    EXPECT_EQ(scalar("select sum(OreLucrate) from _HR_Pontaj where IdAngajat = 1").toInt(), 168);
    EXPECT_EQ(scalar("select sum(OreLucrate) from _HR_Pontaj where IdAngajat = 2").toInt(), 84);
    EXPECT_EQ(scalar("select sum(OreLucrate) from _HR_Pontaj where IdAngajat = 3").toInt(), 128);
    EXPECT_EQ(scalar("select sum(OreConcediuBoala) from _HR_Pontaj where IdAngajat = 3").toInt(), 40);
    EXPECT_EQ(scalar("select TipZi from _HR_Pontaj where IdAngajat = 1 and Zi = 1").toString(), QStringLiteral("WE"));

    // Missing: only who has no lines; a line edited meanwhile stays.
    exec("update _HR_Pontaj set OreSuplimentare100 = 2 where IdAngajat = 1 and Zi = 3");
    exec("delete from _HR_Pontaj where IdAngajat = 2");
    runStage("_HR_GetPontaj", {}, 1);
    EXPECT_EQ(scalar("select sum(OreLucrate) from _HR_Pontaj where IdAngajat = 2").toInt(), 84);
    EXPECT_EQ(scalar("select OreSuplimentare100 from _HR_Pontaj where IdAngajat = 1 and Zi = 3").toInt(), 2);
    // One employee rebuilt: his edit is gone, the others' stay.
    exec("update _HR_Pontaj set OreSuplimentare100 = 1 where IdAngajat = 2 and Zi = 3");
    runStage("_HR_GetPontaj", 1);
    EXPECT_EQ(scalar("select OreSuplimentare100 from _HR_Pontaj where IdAngajat = 1 and Zi = 3").toInt(), 0);
    EXPECT_EQ(scalar("select OreSuplimentare100 from _HR_Pontaj where IdAngajat = 2 and Zi = 3").toInt(), 1);
}

TEST_P(MonthWalkTest, ALegalHolidayIsNoWorkDay)
{
    // A holiday of 2025 only, as a rule of the legal holidays and as a day
    // of the year's list (whichever the holidays are read from).
    exec("insert into _HR_SarbatoareLegala (IdSarbatoare, Denumire, Luna, Zi, DeLaAn, PanaLaAn) "
         "values (900, 'Test', 3, 12, 2025, 2025)");
    exec("insert into _HR_Sarbatoare (Data, An, Denumire) values ('2025-03-12 00:00:00.000', 2025, 'Test')");
    runStage("_HR_GetPontaj");
    EXPECT_EQ(scalar("select sum(OreLucrate) from _HR_Pontaj where IdAngajat = 1").toInt(), 160);
    EXPECT_EQ(scalar("select TipZi from _HR_Pontaj where IdAngajat = 1 and Zi = 12").toString(), QStringLiteral("SL"));
}

TEST_P(MonthWalkTest, TimesheetObjectChoosesLocksAndComputesWorkedHours)
{
    std::unique_ptr<TFBOPontaj> bo(CreateBO<TFBOPontaj>());
    bo->ChooseMonth(1); // no lines yet: generated
    EXPECT_EQ(bo->Master()->recordCount(), 3);
    // Each row counts the employees of the month's timesheet: three.
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("NrAngajati"))->asInteger(), 3);
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdAngajat"), 1));
    bo->SyncMasterDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("Zi"), 3));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("Ziua"))->asInteger(), 1); // Monday
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("OreSuplimentare100"))->setValue(2);
    bo->Detail()->fieldByName(QStringLiteral("OreNemotivate"))->setValue(1);
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("OreLucrate"))->asInteger(), 9);
    // A probation day reads "Da", any other nothing.
    for (const auto& [value, text] : {std::pair{1, "Da"}, std::pair{0, ""}}) {
        bo->Detail()->fieldByName(QStringLiteral("IsPerioadaProba"))->setValue(value);
        EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IsPerioadaProba"))->displayText(), QLatin1String(text));
    }
    bo->Detail()->post();
    bo->Save();
    EXPECT_EQ(scalar("select OreLucrate from _HR_Pontaj where IdAngajat = 1 and Zi = 3").toInt(), 9);

    // The month is held: another user cannot choose it, and a refused
    // choice leaves that user on no month.
    auto other = otherSession();
    EXPECT_FALSE(lockHR(*other, 1, "Pontaj").isEmpty());
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2025, 4)");
    ASSERT_EQ(lockHR(*other, 2, "Pontaj"), QString());
    EXPECT_THROW(bo->ChooseMonth(2), EQivException);
    EXPECT_EQ(bo->ChosenMonth(), 0);
    EXPECT_FALSE(bo->Master()->isActive());
    // ... and month 1 was given back on the way.
    EXPECT_EQ(lockHR(*other, 1, "Pontaj"), QString());
}

TEST_P(MonthWalkTest, AdvanceRestAndCardCashSplit)
{
    runStage("_HR_GetAvans");
    // 1000 by card (he has one); 20 % of 4050 in cash; none for a zero advance.
    EXPECT_EQ(money("select PlataCard from _HR_AvansSalariu where IdAngajat = 1"), lei(1000));
    EXPECT_EQ(money("select PlataCash from _HR_AvansSalariu where IdAngajat = 3"), lei(810));
    EXPECT_EQ(scalar("select count(*) from _HR_AvansSalariu where IdAngajat = 2").toInt(), 0);

    std::unique_ptr<TFBOAvans> bo(CreateBO<TFBOAvans>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 3));
    auto f = [&](const char* n) { return bo->Detail()->fieldByName(QString::fromLatin1(n)); };
    bo->Detail()->edit();
    f("Avans")->setAsMoney(lei(1000));
    f("RetinereCAR")->setAsMoney(lei(100));
    f("AlteRetineri")->setAsMoney(lei(50));
    EXPECT_EQ(f("RestPlata")->asMoney(), lei(850));
    EXPECT_EQ(f("PlataCash")->asMoney(), lei(850)); // no card payment: all cash
    f("PlataCard")->setAsMoney(lei(300));
    EXPECT_EQ(f("PlataCash")->asMoney(), lei(550));
    f("AlteRetineri")->setAsMoney(lei(150)); // a card payment absorbs a new rest
    EXPECT_EQ(f("RestPlata")->asMoney(), lei(750));
    EXPECT_EQ(f("PlataCard")->asMoney(), lei(200));
    f("PlataCash")->setAsMoney(lei(750));
    EXPECT_EQ(f("PlataCard")->asMoney(), lei(0));
    f("RetinereCAR")->setAsMoney(lei(2000));
    try {
        bo->Detail()->post();
        FAIL() << "a negative rest was posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Restul de plata trebuie sa fie pozitiv!"));
    }
    f("RetinereCAR")->setAsMoney(lei(100));
    f("PlataCash")->setAsMoney(lei(750));
    bo->Detail()->post();

    // Saving the month row finalises the advance and reopens the settlement;
    // finalising needs the full right of the advance's command.
    exec("update _HR_LunaSalariu set StareLichidare = 1 where IdLunaSalariu = 1");
    bo->Master()->edit();
    bo->Master()->fieldByName(QStringLiteral("StareAvans"))->setValue(1);
    bo->Master()->post();
    m_right = 1;
    EXPECT_THROW(bo->Save(), EQivException);
    m_right = 2;
    Answering ok(MessageButton::Ok);
    bo->Save();
    EXPECT_EQ(ok.seen, QStringList{QStringLiteral("Avansul a fost finalizat!")});
    EXPECT_EQ(money("select RestPlata from _HR_AvansSalariu where IdAngajat = 3"), lei(750));
    EXPECT_EQ(scalar("select StareAvans * 10 + StareLichidare from _HR_LunaSalariu where IdLunaSalariu = 1").toInt(), 10);
    // A finalised stage is not fetched again.
    EXPECT_THROW(bo->FetchAll(), EQivException);
}

TEST_P(MonthWalkTest, ASaveAsksForTheStageLockAgain)
{
    runStage("_HR_GetAvans");
    std::unique_ptr<TFBOAvans> bo(CreateBO<TFBOAvans>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    // The lock is lost meanwhile (its row gone) and another user takes the stage.
    exec("delete from _HR_Lock");
    auto other = otherSession();
    ASSERT_EQ(lockHR(*other, 1, "Avans"), QString());
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 1));
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("Avans"))->setAsMoney(lei(1));
    bo->Detail()->post();
    EXPECT_THROW(bo->Save(), EQivException);
    EXPECT_EQ(money("select Avans from _HR_AvansSalariu where IdAngajat = 1"), lei(1000));
}

TEST_P(MonthWalkTest, SettlementContributionsAndDeclaration)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetAvans");
    runStage("_HR_GetLichidare");
    // Pop Ana: 6300 gross, no deduction above 6050; advance 1000 by card.
    EXPECT_EQ(money("select VenitBrut from _HR_LichidareG where IdAngajat = 1"), lei(6300));
    EXPECT_EQ(money("select Impozit from _HR_LichidareAngajat where IdAngajat = 1"), lei(410));
    EXPECT_EQ(money("select SalariuNET from _HR_LichidareAngajat where IdAngajat = 1"), lei(3685));
    EXPECT_EQ(money("select PlataCard from _HR_LichidareG where IdAngajat = 1"), lei(2685));
    // Ionescu Dan, part time with a dependant: deduction 25 % of 4050.
    EXPECT_EQ(money("select DeducereAcordata from _HR_LichidareAngajat where IdAngajat = 2"), lei(1013));
    EXPECT_EQ(money("select SalariuNET from _HR_LichidareAngajat where IdAngajat = 2"), lei(1330));
    // ... and his planned deduction of 100 comes off the rest to pay.
    EXPECT_EQ(money("select AlteRet from _HR_LichidareG where IdAngajat = 2"), lei(100));
    EXPECT_EQ(money("select RestPlata from _HR_LichidareG where IdAngajat = 2"), lei(1230));
    // Marin Ion: 128 h of 168 at 4050 = 3086; 5 medical days paid by the
    // employer at 75 % of 4050 / 21 a day = 723; the minimum wage relief;
    // no CASS on the medical leave: 10 % of 3809 - 300 - 723 = 279.
    EXPECT_EQ(money("select SalariuBrutZL from _HR_LichidareG where IdAngajat = 3"), lei(3086));
    EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdAngajat = 3"), lei(723));
    EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdAngajat = 3"), lei(0));
    EXPECT_EQ(money("select SalariuNET from _HR_LichidareAngajat where IdAngajat = 3"), lei(2499));
    EXPECT_EQ(money("select RestPlata from _HR_LichidareG where IdAngajat = 3"), lei(2499 - 810));

    // Ionescu Dan works part time without one of the law's exceptions: the
    // employer pays on top of his 525 and 210 up to the minimum wage's
    // CAS 1012.50 -> 1013 and CASS 405: 488 and 195.
    EXPECT_EQ(money("select CASDiferenta from _HR_LichidareAngajat where IdAngajat = 2"), lei(488));
    EXPECT_EQ(money("select CASSDiferenta from _HR_LichidareAngajat where IdAngajat = 2"), lei(195));
    runStage("_HR_CalculDariLichidare");
    EXPECT_EQ(money("select Suma from _HR_DariLichidare where Cod = '412'"), lei(1575 + 525 + 488 + 877));
    EXPECT_EQ(money("select Suma from _HR_DariLichidare where Cod = '432'"), lei(630 + 210 + 195 + 279));
    EXPECT_EQ(money("select Suma from _HR_DariLichidare where Cod = '602'"), lei(410 + 35 + 154));
    EXPECT_EQ(money("select Suma from _HR_DariLichidare where Cod = '480'"), lei(142 + 47 + 79));

    // The month's D112, opened in the D112 object with the settlement's totals.
    std::unique_ptr<TFBOLichidare> lich(CreateBO<TFBOLichidare>());
    lich->Master()->open();
    ASSERT_TRUE(lich->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    lich->GoToDetail();
    EXPECT_EQ(lich->Detail()->recordCount(), 3);
    const auto [fg, decl] = lich->FillDeclaration112();
    EXPECT_EQ(fg, 1);
    std::unique_ptr<TFBOD1122501Velmora> d112(CreateBO<TFBOD1122501Velmora>());
    d112->Master()->open();
    ASSERT_TRUE(d112->Master()->locate(QStringLiteral("idDeclaratie"), decl));
    d112->GoToDetail();
    EXPECT_EQ(d112->Asig()->recordCount(), 3);
    EXPECT_EQ(money(QStringLiteral("select totalPlata_A from sv_soc where IdDeclaratie = %1").arg(decl)),
              lei(2977 + 488 + 1119 + 195 + 599 + 268));
    EXPECT_EQ(money(QStringLiteral("select B_brutSalarii from sv_socSecB where IdDeclaratie = %1").arg(decl)),
              lei(6300 + 2100 + 3086 + 723));
    // Marin Ion, with a medical certificate, is declared in section B (the
    // form places section D in the group of B or C, never beside A): the
    // persons' CAS and CASS bases are those of A and B4 together.
    const auto ofAandB = [&](const char* a, const char* b) {
        return money(QStringLiteral("select (select sum(%1) from sv_AsigA where IdDeclaratie = %3) + "
                                    "(select sum(%2) from sv_AsigB234 where IdDeclaratie = %3)")
                         .arg(QString::fromLatin1(a), QString::fromLatin1(b))
                         .arg(decl));
    };
    EXPECT_EQ(ofAandB("A_14", "B4_8"), lei(2977 + 488));
    EXPECT_EQ(money(QStringLiteral("select count(*) from sv_AsigB1 where IdDeclaratie = %1").arg(decl)), lei(1));
    // The CASS base leaves Marin Ion's medical leave out: 3809 - 300 - 723;
    // Ionescu Dan's is the minimum wage his CASS was computed on (his 2100
    // topped up to 4050).
    EXPECT_EQ(ofAandB("A_11", "B4_5"), lei(6300 + 4050 + 2786));
    // Opened on its own, as the settlement's "D112" button opens it.
    std::unique_ptr<TFBOD1122501Velmora> one(CreateBO<TFBOD1122501Velmora>());
    one->OpenDocument(fg, decl);
    ASSERT_EQ(one->Master()->recordCount(), 1);
    EXPECT_EQ(one->Master()->fieldByName(QStringLiteral("idDeclaratie"))->asInteger(), decl);
    EXPECT_EQ(one->Asig()->recordCount(), 3);
    // Filled again, the same declaration is refilled, not duplicated.
    EXPECT_EQ(lich->FillDeclaration112().second, decl);
    EXPECT_EQ(scalar("select count(*) from sv_soc where IdFG = 1 and An = 2025 and Luna = 3").toInt(), 1);

    // Its file, through the D112 side's own generator: the 2025 form with
    // the three employees.
    db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), 1);
    const db::ResultSet file = programConnection().callProcedure(QStringLiteral("_C_DoDeclariatie112"), p);
    QStringList lines;
    for (const auto& row : file.rows)
        lines << row.value(0).toString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("<?xml"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QLatin1String("mfp:anaf:dgti:declaratie_unica:declaratie:v6")));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^<asigurat "))).size(), 3);
}

TEST_P(MonthWalkTest, EachStageRecordsTheDeductionsItAppliesAndRedoesThemOnARefetch)
{
    // Taken at the advance: 300 from Pop Ana; 2000 from Marin Ion, whose
    // advance is only 810 (20 % of 4050) and so takes no more than that.
    exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaLunara, IsActiv, laAvansOrLichidare) "
         "values (4, 1, '2025-03-01 00:00:00', 300, 1, 1)");
    exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaLunara, IsActiv, laAvansOrLichidare) "
         "values (5, 3, '2025-03-01 00:00:00', 2000, 1, 1)");
    auto applied = [&](int id) { return money(QStringLiteral("select Valoare from _HR_Retinere where IdRetinere = %1 "
                                                             "and IdLunaSalariu = 1").arg(id)); };
    auto count = [&] { return scalar("select count(*) from _HR_Retinere").toInt(); };
    runStage("_HR_GetPontaj");
    runStage("_HR_GetAvans");
    EXPECT_EQ(money("select AlteRetineri from _HR_AvansSalariu where IdAngajat = 1"), lei(300));
    EXPECT_EQ(money("select PlataCard from _HR_AvansSalariu where IdAngajat = 1"), lei(700));
    EXPECT_EQ(money("select RestPlata from _HR_AvansSalariu where IdAngajat = 3"), lei(0));
    EXPECT_EQ(applied(4), lei(300));
    EXPECT_EQ(applied(5), lei(810));
    EXPECT_EQ(count(), 2); // the settlement's deduction is not the advance's

    runStage("_HR_GetLichidare");
    EXPECT_EQ(applied(1), lei(100));
    EXPECT_EQ(count(), 3); // not the ended nor the inactive one
    // The whole advance comes off the settlement, the deducted part included.
    EXPECT_EQ(money("select PlataCard from _HR_LichidareG where IdAngajat = 1"), lei(2685));

    // A refetch forgets what the stage applied and applies what holds now;
    // the other stage's rows stay.
    exec("update _HR_AngajatRetinere set IsActiv = 0 where IdRetinere = 1");
    runStage("_HR_GetLichidare");
    EXPECT_EQ(count(), 2);
    exec("update _HR_AngajatRetinere set IsActiv = 1 where IdRetinere = 1");
    runStage("_HR_GetLichidare", 2);
    EXPECT_EQ(applied(1), lei(100));
    runStage("_HR_GetLichidare", {}, 1); // only the missing employees: nothing twice
    EXPECT_EQ(count(), 3);
    exec("update _HR_AngajatRetinere set IsActiv = 0 where IdRetinere = 4");
    runStage("_HR_GetAvans", 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(money("select RestPlata from _HR_AvansSalariu where IdAngajat = 1"), lei(1000));
}

TEST_P(MonthWalkTest, APercentageDeductionIsTakenOfTheGrossOrTheNet)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetAvans");
    // Ionescu Dan's planned deduction (1) at the settlement: gross 2100,
    // net 1330. Marin Ion's (5) at the advance: advance 810 of 4050.
    exec("insert into _HR_AngajatRetinere (IdRetinere, IdAngajat, DataInceput, SumaLunara, IsActiv, laAvansOrLichidare) "
         "values (5, 3, '2025-03-01 00:00:00', 10, 1, 1)");
    struct Case {
        const char* what;
        int retValOrProc, dinBrutOrNet;
        const char* value;
        const char* settled; // Ionescu Dan's deduction
        const char* atAdvance; // Marin Ion's
    };
    const Case cases[] = {
        {"an amount, whatever the base", 1, 1, "10", "10", "10"},
        {"12.5 % of the net: 166.25; of the advance: 101.25", 2, 2, "12.5", "166.25", "101.25"},
        {"5 % of the gross: 105; of the month's salary: 202.50", 2, 1, "5", "105", "202.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update _HR_AngajatRetinere set retValOrProc = %1, dinBrutOrNet = %2, SumaLunara = %3 "
                            "where IdRetinere in (1, 5)")
                 .arg(c.retValOrProc)
                 .arg(c.dinBrutOrNet)
                 .arg(QString::fromLatin1(c.value)));
        runStage("_HR_GetAvans");
        runStage("_HR_GetLichidare");
        const Money settled = *Money::parse(QString::fromLatin1(c.settled));
        const Money atAdvance = *Money::parse(QString::fromLatin1(c.atAdvance));
        EXPECT_EQ(money("select Valoare from _HR_Retinere where IdRetinere = 1"), settled);
        EXPECT_EQ(money("select AlteRet from _HR_LichidareG where IdAngajat = 2"), settled);
        EXPECT_EQ(money("select RestPlata from _HR_LichidareG where IdAngajat = 2"), lei(1330) - settled);
        EXPECT_EQ(money("select Valoare from _HR_Retinere where IdRetinere = 5"), atAdvance);
        EXPECT_EQ(money("select RestPlata from _HR_AvansSalariu where IdAngajat = 3"), lei(810) - atAdvance);
    }
}

TEST_P(MonthWalkTest, AConstructionContractGetsTheSectorsFacilities)
{
    // March 2024 (21 work days), when the facilities still held: Pop Ana's
    // contract is of work in construction, Ionescu Dan's is not.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2024, 3)");
    exec("update _HR_AngajatContract set IsConstructii = 1 where IdContract = 1");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    // 6300: CAS 21.25 % = 1338.75 -> 1339; CASS due again from 2024, 630;
    // no income tax; CAM 0.3375 % = 21.26 -> 21.
    const QString emp1 = QStringLiteral("select %1 from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 1");
    auto check = [&] {
        EXPECT_EQ(money(emp1.arg(QStringLiteral("CAS"))), lei(1339));
        EXPECT_EQ(money(emp1.arg(QStringLiteral("CASS"))), lei(630));
        EXPECT_EQ(money(emp1.arg(QStringLiteral("Impozit"))), lei(0));
        EXPECT_EQ(money(emp1.arg(QStringLiteral("CAM"))), lei(21));
        EXPECT_EQ(money(emp1.arg(QStringLiteral("SalariuNET"))), lei(4331));
        // Ionescu Dan, 2100 lei, pays the ordinary 25 %.
        EXPECT_EQ(money("select CAS from _HR_LichidareAngajat where IdLunaSalariu = 2 and IdAngajat = 2"), lei(525));
    };
    check();
    // The contributions due are computed again with the same facilities.
    runStage("_HR_CalculDariLichidare");
    check();
    EXPECT_EQ(money("select Suma from _HR_DariLichidare where IdLunaSalariu = 2 and Cod = '412'"),
              money("select sum(CAS + CASDiferenta) from _HR_LichidareAngajat where IdLunaSalariu = 2"));

    // The declaration marks her exempt as a construction worker (code 7)
    // and declares her income and the tax it would have borne as exempt:
    // (6300 - 1339 - 630) x 10 % = 433.1 -> 433; no taxable base.
    const auto [fg, decl] = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    EXPECT_EQ(rows(QStringLiteral("select A.numeAsig, A.asigScu, E.E3_4, cast(E.E3_8 as integer), "
                                  "cast(E.E3_9 as integer), E.E3_12, cast(E.E3_14 as integer), cast(E.E3_15 as integer), "
                                  "cast(E.E3_18 as integer), cast(E.E3_21 as integer), cast(E.E3_121 as integer) "
                                  "from sv_AsigE3 E join sv_socAsigurat A on A.IdFG = E.IdFG and A.IdDeclaratie = "
                                  "E.IdDeclaratie and A.IdAsigurat = E.IdAsigurat where E.IdDeclaratie = %1 "
                                  "and A.numeAsig in ('Pop', 'Ionescu') order by A.numeAsig")
                       .arg(decl)),
              (QStringList{QStringLiteral("Ionescu|0|P|2100|735|%1|%2|%3|||%1")
                               .arg(money("select DeducereAcordata from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                          "and IdAngajat = 2").rounded(0).toString(0))
                               .arg(money("select BazaCalculImpozit from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                          "and IdAngajat = 2").rounded(0).toString(0))
                               .arg(money("select Impozit from _HR_LichidareAngajat where IdLunaSalariu = 2 "
                                          "and IdAngajat = 2").rounded(0).toString(0)),
                           QStringLiteral("Pop|7|P|6300|1969|0|0|0|6300|433|0")}));
}

TEST_P(MonthWalkTest, TheMonthsMealVouchersEnterTheSettlement)
{
    exec("insert into _HR_TichetMaster (IdTichetMaster, IdLunaSalariu, ValoareNominala) values (1, 1, null)");
    exec("insert into _HR_TichetPeLuna (IdTichetePeLuna, IdTichetMaster, IdAngajat, Acordate) values (1, 1, 2, 10)");
    runStage("_HR_GetPontaj");
    // Neither the voucher document nor the month's parameter has a nominal
    // value: the settlement says so rather than leave the vouchers out.
    try {
        runStage("_HR_GetLichidare");
        FAIL() << "vouchers without a nominal value were settled";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("VAL_TM")), -1) << e.what();
    }
    // The document's own value counts, over the month's parameter.
    exec("update _HR_TichetMaster set ValoareNominala = 30 where IdTichetMaster = 1");
    exec("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG) values (2001, 'Tichet', 'VAL_TM', 1)");
    exec("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare) values (2001, '2025-01-01 00:00:00.000', 25)");
    runStage("_HR_GetLichidare");
    // Ionescu Dan: 10 x 30 lei (the document's value, not the parameter's);
    // CASS on 2100 + 300 = 240; tax (2100 - 525 - 240 + 300 - 1013) x 10 %
    // = 62.2 -> 62; net 2100 - 525 - 240 - 62.
    EXPECT_EQ(money("select ValoareTichete from _HR_LichidareAngajat where IdAngajat = 2"), lei(300));
    EXPECT_EQ(money("select CASS from _HR_LichidareAngajat where IdAngajat = 2"), lei(240));
    EXPECT_EQ(money("select Impozit from _HR_LichidareAngajat where IdAngajat = 2"), lei(62));
    EXPECT_EQ(money("select SalariuNET from _HR_LichidareAngajat where IdAngajat = 2"), lei(1273));
    // The contributions due are computed again from the rows the same way.
    runStage("_HR_CalculDariLichidare");
    EXPECT_EQ(money("select SalariuNET from _HR_LichidareAngajat where IdAngajat = 2"), lei(1273));
}

TEST_P(MonthWalkTest, NightWeekendAndHolidayHoursEarnTheirPremiums)
{
    runStage("_HR_GetPontaj");
    // Pop Ana, 37.50 lei an hour (6300 / 168): 8 night hours, 8 weekend
    // hours, 8 legal-holiday hours, 4 night hours of a legal holiday.
    exec("update _HR_Pontaj set OreNoapte = 8 where IdAngajat = 1 and Zi = 3");
    exec("update _HR_Pontaj set OreSuplWeekend = 8 where IdAngajat = 1 and Zi = 4");
    exec("update _HR_Pontaj set OreSuplSarbatori = 8, OreNoapteSarbatori = 4 where IdAngajat = 1 and Zi = 5");
    // The weekend premium is the firm's to set (none by default): 50 %.
    exec("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG) values (2001, 'Weekend', 'SPOR_WEEKEND', 1)");
    exec("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare) values (2001, '2025-01-01 00:00:00.000', 50)");
    runStage("_HR_GetLichidare");
    // 25 % x 8 = 75; 50 % x 8 = 150; 100 % x 8 = 300; (25 + 100) % x 4 =
    // 187.50 -> 188
    const char* g = "select %1 from _HR_LichidareG where IdAngajat = 1";
    EXPECT_EQ(money(QString::fromLatin1(g).arg(QStringLiteral("SalariuOreNoapte"))), lei(75));
    EXPECT_EQ(money(QString::fromLatin1(g).arg(QStringLiteral("OreWeekend"))), lei(150));
    EXPECT_EQ(money(QString::fromLatin1(g).arg(QStringLiteral("OreSarbatori"))), lei(300));
    EXPECT_EQ(money(QString::fromLatin1(g).arg(QStringLiteral("OreNoapteSarbatori"))), lei(188));
    EXPECT_EQ(money(QString::fromLatin1(g).arg(QStringLiteral("TotalSalarii"))), lei(6300 + 713));
    EXPECT_EQ(money("select TotalSalarii from _HR_Lichidare where IdAngajat = 1"), lei(6300 + 713));
    EXPECT_EQ(money("select VenitBrut from _HR_LichidareAngajat where IdAngajat = 1"), lei(6300 + 713));
    // The others worked no such hours.
    EXPECT_EQ(money("select sum(SalariuOreNoapte + OreWeekend + OreSarbatori + OreNoapteSarbatori) from _HR_LichidareG "
                    "where IdAngajat <> 1"),
              lei(0));

    // A corrected premium on the settlement screen's row changes its total.
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 1));
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("OreSarbatori"))->setAsMoney(lei(400));
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("TotalSalarii"))->asMoney(), lei(6300 + 813));
    bo->Detail()->cancel();
}

TEST_P(MonthWalkTest, OvertimeEarnsThePremiumOfItsParameter)
{
    runStage("_HR_GetPontaj");
    // Pop Ana, 37.50 lei an hour (6300 / 168): 2 overtime hours on Monday 3,
    // counted among her worked hours as the timesheet screen counts them.
    exec("update _HR_Pontaj set OreSuplimentare100 = 2, OreLucrate = 10 where IdAngajat = 1 and Zi = 3");
    struct Case {
        const char* what;
        const char* firmValue; // the firm's own SPOR_SUPL, none when null
        qint64 supl;
    };
    const Case cases[] = {
        {"the labour code's floor, 75 %: 2 x 37.50 x 75 % = 56.25", nullptr, 56},
        {"the firm's own 100 % wins", "100", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.firmValue) {
            exec("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG) values (2001, 'Supl', 'SPOR_SUPL', 1)");
            exec(QStringLiteral("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare) values "
                                "(2001, '2025-01-01 00:00:00.000', %1)")
                     .arg(QString::fromLatin1(c.firmValue)));
        }
        runStage("_HR_GetLichidare");
        EXPECT_EQ(money("select SalariuSupl from _HR_LichidareG where IdAngajat = 1"), lei(c.supl));
        EXPECT_EQ(money("select TotalSalarii from _HR_LichidareG where IdAngajat = 1"), lei(6375 + c.supl));
        EXPECT_EQ(money("select SalariuSupl from _HR_Lichidare where IdAngajat = 1"), lei(c.supl));
    }
}

TEST_P(MonthWalkTest, AnnualLeaveIsPaidAtTheHigherOfBaseAndThreeMonthAverage)
{
    // Pop Ana (37.50 lei an hour) takes three days of annual leave, 24 h
    // paid 900 lei at her base rate.
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (20, 1, -522001, '2025-03-17 00:00:00', '2025-03-19 00:00:00')");
    runStage("_HR_GetPontaj");
    ASSERT_EQ(scalar("select sum(OreConcediuOdihna) from _HR_Pontaj where IdAngajat = 1").toInt(), 24);
    struct Case {
        const char* what;
        const char* history; // rows (IdAngajat, An, Luna, TotalSalariu, ZileLucrate)
        qint64 co;
    };
    const Case cases[] = {
        {"no history: the base", "", 900},
        // December to February 20300 lei over 60 days = 338.33 a day;
        // the rich November is not among the three months before.
        {"a higher average wins: 3 x 338.33 = 1014.99",
         "(1, 2024, 11, 90000, 20), (1, 2024, 12, 7000, 20), (1, 2025, 1, 6500, 20), (1, 2025, 2, 6800, 20)", 1015},
        {"a lower average: the base", "(1, 2024, 12, 5000, 20), (1, 2025, 1, 5000, 20), (1, 2025, 2, 5000, 20)", 900},
        // one month of history is an average all the same: 8000 / 20
        {"one month of history", "(1, 2025, 2, 8000, 20)", 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from _HR_AngajatIstoricVenituri");
        if (*c.history)
            exec(QStringLiteral("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, TotalSalariu, ZileLucrate) "
                                "values %1")
                     .arg(QString::fromLatin1(c.history)));
        runStage("_HR_GetLichidare");
        EXPECT_EQ(money("select IndemnizatieCO from _HR_LichidareG where IdAngajat = 1"), lei(c.co));
        EXPECT_EQ(money("select TotalSalarii from _HR_LichidareG where IdAngajat = 1"), lei(144 * 375 / 10 + c.co));
    }
}

TEST_P(MonthWalkTest, ClosedMonthsWriteTheIncomeHistoryTheNextLeaveIsPaidOn)
{
    // January and February 2025 settled and closed: Pop Ana earns 6300 in
    // each plus a bonus of 1000 in January, over 18 work days (1, 2, 6, 7
    // and 24 January are legal holidays) and 20. Her three days of annual
    // leave in March are paid at (7300 + 6300) / 38 = 357.89 a day, above
    // her base of 300: 1073.67, to the leu 1074.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2025, 1), (3, 1, 2025, 2)");
    // A row typed for an earlier month (out of March's three) stays as it is.
    exec("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, TotalSalariu, ZileLucrate, CanEdit) "
         "values (1, 2024, 11, 100, 1, 1)");
    auto toggle = [&](int month) {
        std::unique_ptr<TFBOLunaSalariala> bo(CreateBO<TFBOLunaSalariala>());
        bo->Master()->open();
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), month));
        Answering yes(MessageButton::Yes);
        bo->ToggleMonthState();
    };
    for (int month : {2, 3}) {
        m_stageMonth = month;
        runStage("_HR_GetPontaj");
        runStage("_HR_GetLichidare");
        if (month == 2)
            exec("update _HR_LichidareG set Premii = 1000, TotalSalarii = TotalSalarii + 1000 "
                 "where IdLunaSalariu = 2 and IdAngajat = 1");
        exec(QStringLiteral("update _HR_LunaSalariu set StarePontaj = 1, StareAvans = 1, StareLichidare = 1 "
                            "where IdLunaSalariu = %1")
                 .arg(month));
        toggle(month);
    }
    const QString history = QStringLiteral("select An, Luna, cast(TotalSalariu as integer), ZileLucrate, "
                                           "ZileLucratoare, ZileCM_Unitate, cast(CanEdit as integer) from _HR_AngajatIstoricVenituri "
                                           "where IdAngajat = %1 order by An, Luna");
    EXPECT_EQ(rows(history.arg(1)), (QStringList{QStringLiteral("2024|11|100|1|||1"),
                                                 QStringLiteral("2025|1|7300|18|18|0|0"),
                                                 QStringLiteral("2025|2|6300|20|20|0|0")}));
    // Marin Ion, without a leave in those months, is written all the same;
    // Ionescu Dan works half days: his days are whole days all the same.
    EXPECT_EQ(rows(history.arg(2)), (QStringList{QStringLiteral("2025|1|2100|18|18|0|0"),
                                                 QStringLiteral("2025|2|2100|20|20|0|0")}));

    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (20, 1, -522001, '2025-03-17 00:00:00', '2025-03-19 00:00:00')");
    m_stageMonth = 1;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    EXPECT_EQ(money("select IndemnizatieCO from _HR_LichidareG where IdLunaSalariu = 1 and IdAngajat = 1"),
              lei(1074));

    // February reopened: its rows are gone, January's and the typed one stay.
    toggle(3);
    EXPECT_EQ(scalar("select Stare from _HR_LunaSalariu where IdLunaSalariu = 3").toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("select An, Luna from _HR_AngajatIstoricVenituri order by An, Luna, IdAngajat")),
              (QStringList{QStringLiteral("2024|11"), QStringLiteral("2025|1"), QStringLiteral("2025|1"),
                           QStringLiteral("2025|1")}));
}

TEST_P(MonthWalkTest, SettlementRowsTotalsAndAClosedMonthStaysAsItIs)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 1));
    auto f = [&](const char* n) { return bo->Detail()->fieldByName(QString::fromLatin1(n)); };
    bo->Detail()->edit();
    f("SalariuBrutZL")->setAsMoney(lei(4000));
    f("ProcRealizare")->setAsMoney(lei(110));
    EXPECT_EQ(f("DiferentaPlan")->asMoney(), lei(400));
    f("Premii")->setAsMoney(lei(100));
    EXPECT_EQ(f("TotalSalarii")->asMoney(), lei(4500));
    bo->Detail()->post();
    // Saved and rebuilt for him: the bonus and realisation typed stay.
    Answering yes(MessageButton::Yes);
    bo->SaveAndRefetchCurrent();
    EXPECT_EQ(money("select Premii from _HR_LichidareG where IdAngajat = 1"), lei(100));
    EXPECT_EQ(money("select TotalSalarii from _HR_LichidareG where IdAngajat = 1"), lei(6300 * 110 / 100 + 100));

    exec("update _HR_LunaSalariu set Stare = 1 where IdLunaSalariu = 1");
    bo->GoToMaster();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    EXPECT_THROW(bo->FetchAll(), EQivException);
    EXPECT_THROW(runStage("_HR_GetLichidare"), std::exception);
}

TEST_P(MonthWalkTest, ADeletedSettlementRowTakesItsCostCentreSplitWithIt)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 2));
    bo->Detail()->deleteRecord();
    bo->Save();
    EXPECT_EQ(scalar("select count(*) from _HR_LichidareG where IdLunaSalariu = 1 and IdAngajat = 2").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from _HR_Lichidare where IdLunaSalariu = 1 and IdAngajat = 2").toInt(), 0);
    // The others keep theirs.
    EXPECT_GT(scalar("select count(*) from _HR_Lichidare where IdLunaSalariu = 1 and IdAngajat = 1").toInt(), 0);
}

TEST_P(MonthWalkTest, TheSettlementShowsTheRowsCostCentresAndItsListsByType)
{
    // Ionescu Dan's monthly deduction is a guarantee; Pop Ana has a bonus
    // planned in March and one that ended in February.
    exec("update _HR_AngajatRetinere set IdTipRetinere = 133101 where IdRetinere = 1");
    exec("insert into _HR_AngajatBonus (IdBonus, IdAngajat, IdTipBonus, DataInceput, SumaLei, IsActiv) "
         "values (1, 1, 133401, '2025-03-01 00:00:00', 250, 1)");
    exec("insert into _HR_AngajatBonus (IdBonus, IdAngajat, IdTipBonus, DataInceput, DataSfarsit, SumaLei, IsActiv) "
         "values (2, 1, 133402, '2025-01-01 00:00:00', '2025-02-28 00:00:00', 50, 1)");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    ds::DataSet* centres = bo->Breakdown();
    const auto contractsShown = [&] {
        QSet<int> ids;
        for (centres->first(); !centres->eof(); centres->next())
            ids << centres->fieldByName(QStringLiteral("IdContract"))->asInteger();
        return ids;
    };
    for (int employee : {2, 1}) {
        ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), employee));
        bo->FollowBreakdown();
        EXPECT_EQ(contractsShown(), QSet<int>{employee}) << employee; // contract i belongs to employee i
    }
    // A refetch shows the split as the server rebuilt it.
    const auto gross = [&] {
        centres->first();
        return centres->fieldByName(QStringLiteral("SalariuBrutZL"))->asMoney();
    };
    EXPECT_EQ(gross(), lei(6300));
    exec("update _HR_AngajatContractAditional set SalIncadrare = 8400 where IdContractAditional = 11");
    {
        Answering yes(MessageButton::Yes);
        bo->FetchAll();
    }
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), 1));
    bo->FollowBreakdown();
    EXPECT_EQ(gross(), lei(8400));

    struct Case {
        int employee;
        const char* type;
        int rows;
        int lei;
    };
    for (const Case& c : {Case{2, "Garantii", 1, 100}, Case{2, "Popriri", 0, 0}, Case{2, "garantii", 1, 100},
             Case{1, "Premii", 1, 250}, Case{1, "AlteDrepturi", 0, 0}, Case{1, "Garantii", 0, 0}}) {
        ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdAngajat"), c.employee));
        ds::DataSet* list = bo->DeductionList(QString::fromLatin1(c.type));
        EXPECT_EQ(list->recordCount(), c.rows) << c.type;
        if (c.rows)
            EXPECT_EQ(list->fieldByName(QStringLiteral("SumaLei"))->asMoney(), lei(c.lei)) << c.type;
    }
    // A type name with a quote stays a value of the filter.
    EXPECT_EQ(bo->DeductionList(QStringLiteral("Garantii' or Tip <> '"))->recordCount(), 0);
}

TEST_P(MonthWalkTest, PlannedBonusesArePaidInTheirMonthsAndOnceOnARefetch)
{
    // Pop Ana's bonuses against March 2025: (id, type, frequency, start,
    // amount, gross, active) and whether March pays them.
    struct Case {
        int id, type, frequency;
        const char* start;
        int lei, gross, active;
        bool paid;
    } cases[] = {
        {1, 133401, 133601, "2025-03-01", 250, 1, 1, true},  // monthly
        {2, 133402, 133602, "2025-03-10", 100, 1, 1, true},  // once, this month
        {3, 133402, 133602, "2025-02-01", 400, 1, 1, false}, // once, last month
        {4, 133401, 133603, "2024-03-01", 300, 1, 1, true},  // yearly, in March
        {5, 133401, 133603, "2024-04-01", 500, 1, 1, false}, // yearly, in April
        {6, 133501, 133601, "2025-01-01", 80, 1, 1, true},   // another right
        {7, 133401, 133601, "2025-01-01", 70, 0, 1, false},  // a net amount
        {8, 133401, 133601, "2025-01-01", 60, 1, 0, false},  // inactive
    };
    for (const Case& c : cases)
        exec(QStringLiteral("insert into _HR_AngajatBonus (IdBonus, IdAngajat, IdTipBonus, IdTipFrecv, DataInceput, "
                            "SumaLei, IsSumaBruta, IsActiv) values (%1, 1, %2, %3, '%4 00:00:00', %5, %6, %7)")
                 .arg(c.id)
                 .arg(c.type)
                 .arg(c.frequency)
                 .arg(QString::fromLatin1(c.start))
                 .arg(c.lei)
                 .arg(c.gross)
                 .arg(c.active));
    QStringList paid;
    for (const Case& c : cases)
        if (c.paid)
            paid << QStringLiteral("%1|%2").arg(c.id).arg(c.lei);
    const QString applied = QStringLiteral("select IdBonus, cast(Valoare as integer) from _HR_Bonus "
                                           "where IdLunaSalariu = 1 order by IdBonus");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    EXPECT_EQ(rows(applied), paid);
    EXPECT_EQ(money("select Premii from _HR_LichidareG where IdAngajat = 1"), lei(650));
    EXPECT_EQ(money("select AlteDrepturi from _HR_LichidareG where IdAngajat = 1"), lei(80));
    EXPECT_EQ(money("select TotalSalarii from _HR_LichidareG where IdAngajat = 1"), lei(6300 + 650 + 80));

    // Rebuilt for her alone, with 50 lei the clerk added: the bonuses are
    // paid once and what was typed stays.
    exec("update _HR_LichidareG set Premii = Premii + 50 where IdAngajat = 1");
    runStage("_HR_GetLichidare", 1);
    EXPECT_EQ(rows(applied), paid);
    EXPECT_EQ(money("select Premii from _HR_LichidareG where IdAngajat = 1"), lei(700));
    EXPECT_EQ(money("select AlteDrepturi from _HR_LichidareG where IdAngajat = 1"), lei(80));
}

TEST_P(MonthWalkTest, TheD112FileHasOneWholeLinePerRowAndItsExtensionOnce)
{
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    runStage("_HR_CalculDariLichidare");
    pv::database::payroll::SetDeclarationXmlWriter([](db::Connection&, int fg, int d) {
        return QStringList{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<d fg=\"%1\" n=\"%2\"/>").arg(fg).arg(d)};
    });
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
    bo->GoToDetail();
    QTemporaryDir dir;
    // The declaration's check finds faults (the firm has no fiscal code);
    // saved all the same.
    Answering yes(MessageButton::Yes);
    bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
    bo->SaveDeclaratie112(dir.filePath(QStringLiteral("e112.xml")));
    pv::database::payroll::SetDeclarationXmlWriter({});
    QFile f(dir.filePath(QStringLiteral("d112.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml version=\"1.0\"?>\r\n<d fg=\"1\""));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("e112.xml"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("e112.xml.xml"))));
}

TEST_P(MonthWalkTest, TheDeclarationDirectsTheTaxSharesEachEmployeeAskedFor)
{
    // Pop Ana's 410 lei of March tax: 2 % to an association (8.20, 8 lei),
    // 1.5 % to a private scholarship (6.15, 6 lei); a further 1 % would pass
    // the 3.5 % ceiling and is not declared, a share ended in February is
    // not in force.
    exec("insert into _HR_AngajatRedirectionare (IdRedirectionare, IdAngajat, Tip, Denumire, CodFiscal, CNPBeneficiar, "
         "NrContract, DataContract, Cota, DeLa, PanaLa) values "
         "(1, 1, 1, 'Asociatia Prietenii Padurii', 'RO14837428', null, null, null, 2, '2025-01-01 00:00:00', null), "
         "(2, 1, 2, null, null, '2950101123457', 'B-12', '2025-02-20 00:00:00', 1.5, '2025-03-01 00:00:00', null), "
         "(3, 1, 1, 'Fundatia Alfa', '18412309', null, null, null, 1, '2025-03-01 00:00:00', null), "
         "(4, 1, 1, 'Fundatia Beta', '18412309', null, null, null, 3, '2025-01-01 00:00:00', '2025-02-28 00:00:00')");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    const auto [fg, decl] = pv::database::payroll::FillDeclaration112(programConnection(), 1);
    EXPECT_EQ(rows(QStringLiteral("select A.numeAsig, E.den, cast(E.cui as integer), cast(E.cota * 10 as integer), "
                                  "cast(E.suma as integer), E.cnp_ctr, E.nr_ctr, cast(E.cota_ctr * 10 as integer), "
                                  "cast(E.suma_ctr as integer) from sv_AsigE4 E join sv_socAsigurat A on "
                                  "A.IdFG = E.IdFG and A.IdDeclaratie = E.IdDeclaratie and A.IdAsigurat = E.IdAsigurat "
                                  "where E.IdDeclaratie = %1 order by E.IdAsigE4")
                       .arg(decl)),
              (QStringList{QStringLiteral("Pop|Asociatia Prietenii Padurii|14837428|20|8||||"),
                           QStringLiteral("Pop|||||2950101123457|B-12|15|6")}));
    // The employer's E.4 fields are the death aids: the shares stay out.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from sv_socSecE where IdDeclaratie = %1 "
                                  "and (E4_aj_nr is not null or E4_aj_suma is not null)")
                       .arg(decl)),
              QStringList{QStringLiteral("0")});
    // The stamp the fill left (on SQLite hashed by the program from the
    // rows it wrote, the shares' decimals among them) is the engine's
    // digest of the rows as stored: the declaration is not taken as
    // corrected.
    EXPECT_FALSE(pv::database::payroll::StateOfMonthDeclaration(programConnection(), 1, true).edited);
}

TEST_P(MonthWalkTest, TheDeclarationCarriesMedicalCertificatesAndCoInsured)
{
    // Marin Ion's certificate, ordinary illness, from the family doctor.
    exec("update _HR_AngajatConcediuBoala set SerieCertificat = 'CCMAC', NrCertificat = '4521873', "
         "IdCodIndemnizatie = -516001, IdLocPrescriere = -303001, DataAcordarii = '2025-03-10 00:00:00' "
         "where IdConcediu = 1");
    // Ionescu Dan's dependants: his child (not co-insured in the
    // declaration), a spouse and three parents (only three are declared),
    // and a spouse whose coverage ended before the month.
    exec("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values (-519900, 'Parinte', -519, 1, 'P')");
    const char* people[] = {"(105, 'Ionescu Ana', 'Ionescu', 'Ana', '2860101400015')",
                            "(106, 'Ionescu Gheorghe', 'Ionescu', 'Gheorghe', '1500101400016')",
                            "(107, 'Ionescu Elena', 'Ionescu', 'Elena', '2520101400017')",
                            "(108, 'Vasile Rodica', 'Vasile', 'Rodica', '2540101400018')",
                            "(109, 'Popa Irina', 'Popa', 'Irina', '2870101400019')"};
    for (const char* p : people)
        exec(QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) values %1")
                 .arg(QString::fromLatin1(p)));
    exec("update _HR_AngajatPersoanaIntretinere set IdTipRuda = -519001 where IdIntretinator = 102");
    exec("insert into _HR_AngajatPersoanaIntretinere (IdIntretinator, IdPersoanaIntretinere, IdPersoana, IdTipRuda, "
         "PanaLa) values (102, 2, 109, -519002, '2025-01-31 00:00:00')");
    for (int i = 0; i < 4; ++i)
        exec(QStringLiteral("insert into _HR_AngajatPersoanaIntretinere (IdIntretinator, IdPersoanaIntretinere, "
                            "IdPersoana, IdTipRuda) values (102, %1, %2, %3)")
                 .arg(3 + i)
                 .arg(105 + i)
                 .arg(i == 0 ? -519002 : -519900));
    runStage("_HR_GetPontaj");
    runStage("_HR_GetAvans");
    runStage("_HR_GetLichidare");
    runStage("_HR_CalculDariLichidare");
    const auto [fg, decl] = pv::database::payroll::FillDeclaration112(programConnection(), 1);
    const QString in = QStringLiteral(" from sv_AsigD D join sv_socAsigurat A on A.IdFG = D.IdFG and "
                                      "A.IdDeclaratie = D.IdDeclaratie and A.IdAsigurat = D.IdAsigurat "
                                      "where D.IdDeclaratie = %1").arg(decl);

    // One certificate, its days inside the month, the five employer days
    // the settlement paid (723 lei), its base the month's salary over its
    // 21 work days (no income history).
    EXPECT_EQ(rows(QStringLiteral("select A.numeAsig, A.eSecD, D.D_1, D.D_2, D.D_9, D.D_10, D.D_14, D.D_15, D.D_16, "
                                  "cast(D.D_17 as integer), D.D_18") + in),
              QStringList{QStringLiteral("Marin|1|CCMAC|4521873|01|1|5|0|5|4050|21")});
    EXPECT_EQ(pv::database::payroll::DateOf(scalar(QStringLiteral("select D.D_6") + in)), QDate(2025, 3, 10));
    EXPECT_EQ(pv::database::payroll::DateOf(scalar(QStringLiteral("select D.D_7") + in)), QDate(2025, 3, 14));
    EXPECT_EQ(money(QStringLiteral("select D.D_19") + in).rounded(2), Money::fromDouble(192.86));
    EXPECT_EQ(money(QStringLiteral("select D.D_20") + in), lei(723));
    EXPECT_EQ(money(QStringLiteral("select D.D_21") + in), lei(0));
    // The employer's health indemnities, in its own section C.2 (E.2 is
    // the assimilated entities'): one case of five days, all five and 723
    // lei borne by the employer, none by the fund.
    EXPECT_EQ(rows(QStringLiteral("select C2_11, C2_12, C2_13, C2_14, cast(C2_15 as integer), cast(C2_16 as integer), "
                                  "cast(C2_10 as integer) from sv_socSecC where IdDeclaratie = %1")
                       .arg(decl)),
              QStringList{QStringLiteral("1|5|5|0|723|0|0")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from sv_socSecE where IdDeclaratie = %1").arg(decl)),
              QStringList{QStringLiteral("0")});
    // Marin Ion, declared in section B for his certificate: his B.3 has
    // the five days, none by the fund, the 723 lei by the employer (the
    // total of his indemnities), and their CAS base as the settlement took
    // it.
    EXPECT_EQ(rows(QStringLiteral("select B.B3_1, B.B3_4, B.B3_8, cast(B.B3_11 as integer), cast(B.B3_12 as integer), "
                                  "cast(B.B3_13 as integer) from sv_AsigB234 B join sv_socAsigurat A on "
                                  "A.IdFG = B.IdFG and A.IdDeclaratie = B.IdDeclaratie and A.IdAsigurat = B.IdAsigurat "
                                  "where B.IdDeclaratie = %1 and A.numeAsig = 'Marin'")
                       .arg(decl)),
              QStringList{QStringLiteral("5|0||723|723|0")});
    EXPECT_EQ(money(QStringLiteral("select B.B3_7 from sv_AsigB234 B join sv_socAsigurat A on A.IdFG = B.IdFG and "
                                   "A.IdDeclaratie = B.IdDeclaratie and A.IdAsigurat = B.IdAsigurat where "
                                   "B.IdDeclaratie = %1 and A.numeAsig = 'Marin'")
                        .arg(decl)),
              money("select sum(CMBazaCAS) from _HR_LichidareG where IdLunaSalariu = 1 and IdAngajat = 3").wholeLei());
    EXPECT_EQ(rows(QStringLiteral("select D2, D3 from sv_socSecD where IdDeclaratie = %1").arg(decl)),
              QStringList{QStringLiteral("3|3")});

    // Co-insured: the spouse in force and the first two parents.
    EXPECT_EQ(rows(QStringLiteral("select C.tip, cast(C.cnp as bigint), C.nume, C.prenume from sv_AsigCoasigurati C "
                                  "join sv_socAsigurat A on A.IdFG = C.IdFG and A.IdDeclaratie = C.IdDeclaratie "
                                  "and A.IdAsigurat = C.IdAsigurat where C.IdDeclaratie = %1 and A.numeAsig = "
                                  "'Ionescu' order by C.IdAsigCoasigurati")
                       .arg(decl)),
              (QStringList{QStringLiteral("S|2860101400015|Ionescu|Ana"),
                           QStringLiteral("P|1500101400016|Ionescu|Gheorghe"),
                           QStringLiteral("P|2520101400017|Ionescu|Elena")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sv_AsigCoasigurati where IdDeclaratie = %1").arg(decl)).toInt(),
              3);

    // Filled again after the certificate moved to the health fund: the
    // rows are replaced, not added to.
    exec("update _HR_AngajatConcediuBoala set IsContinuare = 1 where IdConcediu = 1");
    runStage("_HR_GetLichidare");
    pv::database::payroll::FillDeclaration112(programConnection(), 1);
    EXPECT_EQ(rows(QStringLiteral("select D.D_14, D.D_15, cast(D.D_20 as integer)") + in), QStringList{QStringLiteral("0|5|0")});
    EXPECT_EQ(money(QStringLiteral("select D.D_21") + in), money("select CMFNUASS from _HR_LichidareG where IdAngajat = 3"));
    EXPECT_GT(money(QStringLiteral("select D.D_21") + in), lei(0));
    EXPECT_EQ(money(QStringLiteral("select C2_16 from sv_socSecC where IdDeclaratie = %1").arg(decl)),
              money(QStringLiteral("select D.D_21") + in));
    // The stamp of the rows written again (co-insured, the certificate's row
    // and its person marked for it) is the engine's digest of them as stored.
    EXPECT_FALSE(pv::database::payroll::StateOfMonthDeclaration(programConnection(), 1, true).edited);
}

TEST_P(MonthWalkTest, EachCertificateIsPaidAndDeclaredAtItsOwnRateAndWorkAccidentsGoToE3)
{
    // Marin Ion has a second certificate, from 26 February to 4 March,
    // whose base months (August to January) hold 12000 lei over 20 days:
    // 600 a day, 450 at 75 %; two work days in March, Monday 3 and Tuesday
    // 4, both the fund's: the employer pays the work days among the first
    // five calendar days (26 February to 2 March), as the certificate
    // counts them. His March certificate has no history: 4050 / 21 =
    // 192.86 a day, five days at 75 % = 723.
    exec("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, TotalSalariu, ZileLucrate) "
         "values (3, 2024, 8, 12000, 20)");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (2, 3, -200063, '2025-02-26 00:00:00', '2025-03-04 00:00:00')");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare, IdCodIndemnizatie) values (2, 0, -516001)");
    // Pop Ana: a work accident from Monday 17 to Friday 21 March; 6300 / 21
    // = 300 a day, 80 % = 240; all five days by the accident insurance.
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (3, 1, -200063, '2025-03-17 00:00:00', '2025-03-21 00:00:00')");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare, IdCodIndemnizatie) values (3, 0, -516003)");
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdAngajat = 3"), lei(723));
    EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdAngajat = 3"), lei(900));
    EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdAngajat = 1"), lei(0));
    EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdAngajat = 1"), lei(1200));
    // The month closed writes the days to the income history by who bore
    // them: Pop Ana's five by the insurance, Marin Ion's five by the
    // employer and two by the fund.
    {
        db::Params close;
        close.set(QStringLiteral("@IdLunaSalariu"), 1);
        close.set(QStringLiteral("@Inchide"), 1);
        programConnection().callProcedure(QStringLiteral("_HR_IstoricVenituri"), close);
        EXPECT_EQ(rows(QStringLiteral("select IdAngajat, ZileCM_Unitate, ZileCM_FNUASS from _HR_AngajatIstoricVenituri "
                                      "where IdAngajat in (1, 3) and An = 2025 order by IdAngajat")),
                  (QStringList{QStringLiteral("1|0|5"), QStringLiteral("3|5|2")}));
    }

    const auto [fg, decl] = pv::database::payroll::FillDeclaration112(programConnection(), 1);
    const QString certs = QStringLiteral("select A.numeAsig, D.D_14, D.D_15, cast(D.D_20 as integer), "
                                         "cast(D.D_21 as integer) from sv_AsigD D join sv_socAsigurat A on "
                                         "A.IdFG = D.IdFG and A.IdDeclaratie = D.IdDeclaratie and "
                                         "A.IdAsigurat = D.IdAsigurat where D.IdDeclaratie = %1 order by D.D_6")
                              .arg(decl);
    EXPECT_EQ(rows(certs), (QStringList{QStringLiteral("Marin|0|2|0|900"), QStringLiteral("Marin|5|0|723|0"),
                                        QStringLiteral("Pop|0|5|0|1200")}));
    // C.2 holds the two illnesses, C.3 the accident: one case of five
    // days, its 1200 lei all borne by the insurance (the employer's own
    // sections; E.2 and E.3 are the assimilated entities').
    EXPECT_EQ(rows(QStringLiteral("select C2_11, C2_12, cast(C3_11 as integer), cast(C3_12 as integer), "
                                  "cast(C3_13 as integer), cast(C3_14 as integer), cast(C3_suma as integer) "
                                  "from sv_socSecC where IdDeclaratie = %1")
                       .arg(decl)),
              QStringList{QStringLiteral("2|7|1|5|1200|1200|1200")});

    // An amount corrected on the settlement: the rows still add up to it.
    exec("update _HR_LichidareG set CMUnitate = 1700 where IdAngajat = 3");
    pv::database::payroll::FillDeclaration112(programConnection(), 1);
    EXPECT_EQ(rows(QStringLiteral("select cast(sum(D.D_20) as integer) from sv_AsigD D where D.IdDeclaratie = %1 "
                                  "and D.D_6 < '2025-03-15'")
                       .arg(decl)),
              QStringList{QStringLiteral("1700")});
}

TEST_P(MonthWalkTest, MedicalLeaveIsPaidAtItsIndemnityCodesRate)
{
    // Marin Ion's certificate, Monday 10 to Friday 14 March, without
    // history: 4050 / 21 = 192.86 a day, five days. CM_PROCENT set to 60
    // here, and code 07's own row removed, so a certificate without a code
    // and a code without a row both show the fallback.
    exec("update _HR_ParametruValoare set Valoare = 60 where IdParametru = "
         "(select IdParametru from _HR_Parametru where Cod = 'CM_PROCENT')");
    exec("delete from _HR_ParametruValoare where IdParametru = "
         "(select IdParametru from _HR_Parametru where Cod = 'CM_PROCENT_07')");
    struct Case {
        const char* code; // the certificate's indemnity code, empty: none
        qint64 employer, fund;
    };
    const Case cases[] = {
        {"", 579, 0},   // CM_PROCENT: 192.86 x 60 % x 5
        {"01", 723, 0}, // common illness 75 %
        {"06", 964, 0}, // surgical emergency 100 %
        {"08", 0, 820}, // pregnancy and confinement 85 %, by the fund from the first day
        {"10", 0, 241}, // working time cut by a quarter 25 %, likewise
        {"07", 0, 579}, // no rate of its own: CM_PROCENT; by the fund from the first day
        {"03", 0, 771}, // work accident: CM_ACCIDENT_PROCENT 80 %, by the insurance from the first day
        {"02", 0, 771}, // an accident on the way to work is a work accident
    };
    runStage("_HR_GetPontaj");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        exec(QStringLiteral("update _HR_AngajatConcediuBoala set IdCodIndemnizatie = %1 where IdConcediu = 1")
                 .arg(*c.code ? QStringLiteral("(select IdElemDic from _ElemDictionar where IdDic = -516 and "
                                               "Cod = '%1')")
                                    .arg(QString::fromLatin1(c.code))
                              : QStringLiteral("null")));
        runStage("_HR_GetLichidare");
        EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdAngajat = 3"), lei(c.employer));
        EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdAngajat = 3"), lei(c.fund));
    }
}

TEST_P(MonthWalkTest, Before2018AWorkAccidentIsDeclaredInC3)
{
    // March 2017, 23 work days: Pop Ana (employed since January) has a work
    // accident from Monday 6 to Friday 10. Base 6300 / 23 = 273.91 a day,
    // 80 % = 219.128: five days by the accident insurance, 1095.64 -> 1096.
    exec("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (2, 1, 2017, 3)");
    exec("update _HR_AngajatContract set DeLa = '2017-01-01 00:00:00' where IdContract = 1");
    exec("update _HR_AngajatContractAditional set DeLa = '2017-01-01 00:00:00' where IdContractAditional = 11");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
         "values (3, 1, -200063, '2017-03-06 00:00:00', '2017-03-10 00:00:00')");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare, IdCodIndemnizatie) values (3, 0, -516003)");
    m_stageMonth = 2;
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdLunaSalariu = 2 and IdAngajat = 1"), lei(0));
    EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdLunaSalariu = 2 and IdAngajat = 1"), lei(1096));
    const auto [fg, decl] = pv::database::payroll::FillDeclaration112(programConnection(), 2);
    EXPECT_EQ(rows(QStringLiteral("select C3_11, C3_12, cast(C3_13 as integer), cast(C3_14 as integer), "
                                  "cast(C3_total as integer), cast(C3_suma as integer) from sv_socSecC "
                                  "where IdDeclaratie = %1")
                       .arg(decl)),
              QStringList{QStringLiteral("1|5|1096|1096|1096|1096")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from sv_socSecE where IdDeclaratie = %1").arg(decl)),
              QStringList{QStringLiteral("0")});
    // The employer's CAS (411) is declared on the base the settlement took
    // (the medical leave days at 35 % of the average gross, not their
    // indemnity), the work accident contribution (416, at the risk rate) on
    // its own: the declaration and the settlement's amounts agree (one
    // employee, so one rounding either way).
    ASSERT_EQ(rows(QStringLiteral("select count(*) from _HR_LichidareAngajat where IdLunaSalariu = 2")),
              QStringList{QStringLiteral("1")});
    for (const auto& [code, column] : {std::pair{"411", "CASAngajator"}, std::pair{"416", "Accidente"}})
        EXPECT_EQ(rows(QStringLiteral("select cast(A_datorat as integer) from sv_socCreante where IdDeclaratie = %1 "
                                      "and A_codOblig = %2")
                           .arg(decl)
                           .arg(QString::fromLatin1(code))),
                  QStringList{money(QStringLiteral("select %1 from _HR_LichidareAngajat where IdLunaSalariu = 2")
                                        .arg(QString::fromLatin1(column)))
                                  .wholeLei()
                                  .toString(0)})
            << code;
}

TEST_P(MonthWalkTest, MedicalLeaveBaseWithAndWithoutContinuation)
{
    // History of employee 1: August 2024 9000, September 2024 to February
    // 2025 6000 a month, 20 days each.
    exec("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, TotalSalariu, ZileLucrate) "
         "values (1, 2024, 8, 9000, 20)");
    for (int i = 0; i < 6; ++i) {
        const QDate mo = QDate(2024, 9, 1).addMonths(i);
        exec(QStringLiteral("insert into _HR_AngajatIstoricVenituri (IdAngajat, An, Luna, TotalSalariu, ZileLucrate) "
                            "values (1, %1, %2, 6000, 20)")
                 .arg(mo.year())
                 .arg(mo.month()));
    }
    // An initial leave in February and its continuation in March; and a
    // new leave later in March.
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) values "
         "(10, 1, -200063, '2025-02-24 00:00:00', '2025-02-28 00:00:00')");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) values "
         "(11, 1, -200063, '2025-03-03 00:00:00', '2025-03-07 00:00:00')");
    exec("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) values "
         "(12, 1, -200063, '2025-03-24 00:00:00', '2025-03-25 00:00:00')");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare) values (10, 0)");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare) values (11, 1)");
    exec("insert into _HR_AngajatConcediuBoala (IdConcediu, IsContinuare) values (12, 0)");
    auto base = [&](int leave) {
        db::Params p;
        p.set(QStringLiteral("@IdAngajat"), 1);
        p.set(QStringLiteral("@IdConcediu"), leave);
        p.set(QStringLiteral("@An"), 2025);
        p.set(QStringLiteral("@Luna"), 3);
        const db::ResultSet rs = programConnection().callProcedure(QStringLiteral("sp_HR_GetBazaCalculCM"), p);
        return pv::database::payroll::MoneyOf(rs.value(0, QStringLiteral("MediaZilnica")));
    };
    EXPECT_EQ(base(12), lei(300));       // September..February: 36000 / 120
    EXPECT_EQ(base(11), lei(325));       // the February leave's: August..January, 39000 / 120
    EXPECT_EQ(base(10), lei(325));

    // In the settlement the continuation's days all go to the health fund.
    runStage("_HR_GetPontaj");
    runStage("_HR_GetLichidare");
    // 5 + 2 days at 75 % of the base: 5 x 243.75 by the fund, 2 x 225 by the employer.
    EXPECT_EQ(money("select CMFNUASS from _HR_LichidareG where IdAngajat = 1"), lei(1219));
    EXPECT_EQ(money("select CMUnitate from _HR_LichidareG where IdAngajat = 1"), lei(450));
}

PV_INSTANTIATE_DB_TEST(MonthWalkTest);

} // namespace
