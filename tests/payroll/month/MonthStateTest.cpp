// Salary months: the stage locks, closing and reopening a month, the
// employer firms and their removal. Both engines.
#include "tests/payroll/month/MonthFixture.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "payroll/month/BOFirmaGazda.h"
#include "payroll/month/BOLunaSalariala.h"
#include "payroll/month/PayrollText.h"
#include "platform/format/FormatSettings.h"

using namespace pv;
using pv::test::Answering;

namespace {

// Exercises the stage locks, the closing and reopening of a month, and the removal of a firm, then
// reads the tables back with plain SQL. The month tests write flags straight into the row of month
// 1, open a new business object on it, toggle it under a scripted Answering and compare the stored
// Stare. The lock test plays several database sessions against each other, and the firm test
// relies on the same locks to block a deletion. The text helpers are checked apart, without a
// database.
class MonthStateTest : public pv::test::MonthTest {
protected:
    // Call this after setFlags, so that the rows are opened with the flags already in the table.
    std::unique_ptr<TFBOLunaSalariala> months()
    {
        std::unique_ptr<TFBOLunaSalariala> bo(CreateBO<TFBOLunaSalariala>());
        bo->Master()->open();
        // EXPECT and not ASSERT: a googletest ASSERT returns without a value, which a function
        // returning a pointer cannot do. A failed locate is therefore recorded and the test runs
        // on.
        EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 1));
        return bo;
    }
    // Writes past the business object. As stare defaults to 0, a call without it also reopens the
    // month, which lets a loop start each round from an open one.
    void setFlags(int pontaj, int avans, int lichidare, int tichete, int stare = 0)
    {
        // QString::arg fills the lowest numbered placeholder first, so the calls below must keep
        // the order of the columns.
        exec(QStringLiteral("update _HR_LunaSalariu set StarePontaj = %1, StareAvans = %2, StareLichidare = %3, "
                            "StareTichete = %4, Stare = %5 where IdLunaSalariu = 1")
                 .arg(pontaj)
                 .arg(avans)
                 .arg(lichidare)
                 .arg(tichete)
                 .arg(stare));
    }
    int stare() { return scalar("select Stare from _HR_LunaSalariu where IdLunaSalariu = 1").toInt(); }
};

TEST_P(MonthStateTest, LockIsReentrantRefusedToOthersAndFreedWithADeadSession)
{
    auto& mine = programConnection();
    // An empty text means the lock was granted; a refusal comes back as the message to show.
    EXPECT_EQ(lockHR(mine, 1, "Avans"), QString());
    EXPECT_EQ(lockHR(mine, 1, "Avans"), QString()); // the holder asks again

    auto other = otherSession();
    const QString refused = lockHR(*other, 1, "Avans");
    EXPECT_TRUE(refused.contains(QStringLiteral("Avans"))) << refused.toStdString();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Luna salariala este blocata"))) << refused.toStdString();
    // Another stage of the same month, and the same stage of another month, are free.
    EXPECT_EQ(lockHR(*other, 1, "Pontaj"), QString());
    EXPECT_EQ(lockHR(*other, 2, "Avans"), QString());
    // Giving back someone else's lock does nothing.
    EXPECT_EQ(lockHR(*other, 1, "Avans", 0), QString());
    // The release above returned an empty text too, so only this new request proves that the first
    // session still holds the stage.
    EXPECT_FALSE(lockHR(*other, 1, "Avans").isEmpty());

    // The other session ends: its "Pontaj" lock is free for me.
    EXPECT_FALSE(lockHR(mine, 1, "Pontaj").isEmpty());
    // The refusal just before shows the lock was really held, so the grant after this call comes
    // from the end of that session.
    test::closeSession(other, programConnection());
    EXPECT_EQ(lockHR(mine, 1, "Pontaj"), QString());

    // Given back, the stage is free for a new session.
    EXPECT_EQ(lockHR(mine, 1, "Avans", 0), QString());
    auto third = otherSession();
    EXPECT_EQ(lockHR(*third, 1, "Avans"), QString());
}

TEST_P(MonthStateTest, ClosingNeedsTimesheetAdvanceAndSettlementButNotVouchers)
{
    struct Case {
        int pontaj, avans, lichidare, tichete;
        bool closes;
    };
    // The first two cases differ in the vouchers only and both close. The next three each leave
    // out one required stage with the vouchers done, so a failure points at a single flag.
    const Case cases[] = {{1, 1, 1, 0, true},  {1, 1, 1, 1, true},  {0, 1, 1, 1, false},
                          {1, 0, 1, 1, false}, {1, 1, 0, 1, false}, {0, 0, 0, 0, false}};
    for (const Case& c : cases) {
        // Also puts Stare back to 0, which the closing cases before it have left at 1.
        setFlags(c.pontaj, c.avans, c.lichidare, c.tichete);
        auto bo = months();
        Answering yes(MessageButton::Yes);
        bo->ToggleMonthState();
        EXPECT_EQ(stare(), c.closes ? 1 : 0) << c.pontaj << c.avans << c.lichidare << c.tichete;
        // Fatal on purpose: the next check indexes seen[0]. In the refused cases the one message
        // is a notice, and the Yes given to it closes nothing.
        ASSERT_EQ(yes.seen.size(), 1);
        EXPECT_EQ(yes.seen[0], c.closes ? QStringLiteral("Doriti sa finalizati luna ?")
                                        : QStringLiteral("Inainte de a finaliza luna trebuie finalizate toate "
                                                         "operatiile lunare!"));
        // No Save() is called here, yet stare() reads 1 after a closing: the toggle stores its own
        // change and leaves nothing pending.
        EXPECT_FALSE(bo->HasChanges());
    }
}

TEST_P(MonthStateTest, AnsweringNoChangesNothingAndReopeningKeepsTheStageFlags)
{
    setFlags(1, 1, 1, 0);
    {
        auto bo = months();
        Answering no(MessageButton::No);
        bo->ToggleMonthState();
        EXPECT_EQ(stare(), 0);
        EXPECT_FALSE(bo->HasChanges());
    }
    setFlags(1, 1, 1, 0, 1);
    {
        auto bo = months();
        Answering no(MessageButton::No);
        bo->ToggleMonthState();
        EXPECT_EQ(no.seen, QStringList{QStringLiteral("Doriti sa deschideti luna spre lucru?")});
        EXPECT_EQ(stare(), 1);
    }
    auto bo = months();
    Answering yes(MessageButton::Yes);
    bo->ToggleMonthState();
    EXPECT_EQ(stare(), 0);
    // The sum is 3 only if all three flags are still 1 (1 + 1 + 1), so reopening has reset Stare
    // alone.
    EXPECT_EQ(scalar("select StarePontaj + StareAvans + StareLichidare from _HR_LunaSalariu where IdLunaSalariu = 1")
                  .toInt(),
              3);
}

TEST_P(MonthStateTest, ClosingOrReopeningNeedsTheFullRight)
{
    // With these flags the month could be closed, so the right is the only obstacle left.
    setFlags(1, 1, 1, 0);
    m_right = 1; // may change the list, not close the month
    auto bo = months();
    Answering yes(MessageButton::Yes);
    EXPECT_THROW(bo->ToggleMonthState(), EQivException);
    // No message was seen, so the right is checked before the user is asked anything.
    EXPECT_TRUE(yes.seen.isEmpty());
    EXPECT_EQ(stare(), 0);
}

TEST_P(MonthStateTest, ANewMonthNeedsYearAndMonthAndStartsOpen)
{
    auto bo = months();
    bo->Master()->append();
    for (const char* f : {"Stare", "StarePontaj", "StareAvans", "StareLichidare", "StareTichete"})
        EXPECT_EQ(bo->Master()->fieldByName(QString::fromLatin1(f))->asInteger(), 0) << f;
    bo->Master()->fieldByName(QStringLiteral("idFG"))->setValue(1);
    // A try block instead of EXPECT_THROW, because the text matters: it tells which of the two
    // missing fields was met first.
    try {
        bo->Master()->post();
        FAIL() << "a month without a year was posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Introduceti anul!"));
    }
    // The refused post leaves the new row open for editing, so the test goes on filling the same
    // record.
    bo->Master()->fieldByName(QStringLiteral("An"))->setValue(2025);
    try {
        bo->Master()->post();
        FAIL() << "a month without its number was posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Introduceti luna!"));
    }
    // Entered as a name and stored as a number: the query below finds "Aprilie" as Luna = 4.
    bo->Master()->fieldByName(QStringLiteral("Luna"))->setText(QStringLiteral("Aprilie"));
    bo->Master()->post();
    bo->Save();
    // The test never sets IdLunaSalariu; the new row gets 2, the next after month 1.
    EXPECT_EQ(scalar("select count(*) from _HR_LunaSalariu where An = 2025 and Luna = 4 and Stare = 0 and "
                     "IdLunaSalariu = 2")
                  .toInt(),
              1);
}

TEST(PayrollTextTest, MonthNamesAndFirmFlags)
{
    // Comes first, so that the Romanian names are in place before the lookups.
    applyRomanianNames();
    EXPECT_EQ(payroll::MonthNameText(3), QStringLiteral("Martie"));
    EXPECT_EQ(payroll::MonthNameText(0), QString());
    EXPECT_EQ(payroll::MonthNameText(QVariant()), QString());
    EXPECT_EQ(payroll::MonthFromText(QStringLiteral("Decembrie")), 12);
    // The match is case sensitive, and 0, which is no month, stands for an unknown name.
    EXPECT_EQ(payroll::MonthFromText(QStringLiteral("decembrie")), 0);
    // Days count from Monday as 1, so Sunday is 7.
    EXPECT_EQ(payroll::DayNameText(7), QStringLiteral("Duminica"));
    EXPECT_EQ(payroll::FlagText(1), QStringLiteral("DA"));
    EXPECT_EQ(payroll::FlagText(0), QStringLiteral("nu"));
    EXPECT_EQ(payroll::FlagText(5), QStringLiteral("Nesetat"));
    EXPECT_EQ(payroll::FlagText(QVariant()), QStringLiteral("Nesetat"));
    EXPECT_EQ(payroll::FlagFromText(QStringLiteral("DA")), 1);
    // An unknown text gives -1, since 0 already means "nu".
    EXPECT_EQ(payroll::FlagFromText(QStringLiteral("da")), -1);
    EXPECT_EQ(payroll::FlagFromText(QStringLiteral("nu")), 0);
}

TEST_P(MonthStateTest, DeletingAFirmAsksAndRemovesItsMonthsAndStageRows)
{
    exec("insert into _HR_AvansSalariu (IdAngajat, IdLunaSalariu, IdContract, Avans) values (7, 1, 1, 100)");
    // What hangs on its month besides the stages: the voucher document with a
    // line, a deduction and a bonus applied that month; the firm's own value
    // of a salary parameter; an employee and his function tied to the firm.
    exec("insert into _HR_TichetMaster (IdTichetMaster, IdLunaSalariu, IdSpatiu, ValoareNominala) "
         "values (901, 1, 1, 40)");
    exec("insert into _HR_TichetPeLuna (IdTichetePeLuna, IdTichetMaster, IdAngajat, Acordate) values (902, 901, 7, 20)");
    exec("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (903, 1, 50)");
    exec("insert into _HR_Bonus (IdBonus, IdLunaSalariu, Valoare) values (904, 1, 75)");
    exec("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values (905, 'CAM firma', 'CAM', 1, 0)");
    exec("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare) values (905, '2025-01-01', 2)");
    // Must run before the next insert, which ties employee 1 to the firm.
    addEmployees();
    exec("insert into _HR_AngajatFunctie (IdAngajatFunctie, IdAngajat, IdFG) values (906, 1, 1)");
    std::unique_ptr<TFBOFirmaGazda> bo(CreateBO<TFBOFirmaGazda>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("idFG"), 1));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("AreAvans1"))->displayText(), QStringLiteral("DA"));
    {
        Answering no(MessageButton::No);
        bo->DeleteFirm();
        EXPECT_EQ(no.seen.size(), 1);
    }
    EXPECT_EQ(scalar("select count(*) from _HR_LunaSalariu").toInt(), 1);
    // Another user working on one of its months keeps the firm.
    auto other = otherSession();
    // Fatal if not granted, as the refusal expected below depends on this lock.
    ASSERT_EQ(lockHR(*other, 1, "Avans"), QString());
    {
        Answering yes(MessageButton::Yes);
        EXPECT_ANY_THROW(bo->DeleteFirm());
    }
    EXPECT_EQ(scalar("select count(*) from _HR_Firme where idFG = 1").toInt(), 1);
    // Ending the session frees its lock; without this the last DeleteFirm would be refused like
    // the one before.
    test::closeSession(other, programConnection());
    Answering yes(MessageButton::Yes);
    bo->DeleteFirm();
    EXPECT_EQ(scalar("select count(*) from _HR_Firme where idFG = 1").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from _HR_LunaSalariu").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from _HR_AvansSalariu").toInt(), 0);
    // The open list has lost the firm as well, without being reopened.
    EXPECT_EQ(bo->Master()->recordCount(), 0);
    for (const char* left : {"select count(*) from _HR_TichetMaster", "select count(*) from _HR_TichetPeLuna",
             "select count(*) from _HR_Retinere", "select count(*) from _HR_Bonus",
             "select count(*) from _HR_Parametru where IdFG = 1", "select count(*) from _HR_ParametruValoare "
                                                                  "where IdParametru = 905",
             "select count(*) from _HR_Angajat where IdFG = 1", "select count(*) from _HR_AngajatFunctie where IdFG = 1"})
        EXPECT_EQ(scalar(left).toInt(), 0) << left;
    // The employees stay, free of the firm; the general parameters stay.
    EXPECT_EQ(scalar("select count(*) from _HR_Angajat where IdFG is null").toInt(), 3);
    EXPECT_GT(scalar("select count(*) from _HR_Parametru where IdFG is null").toInt(), 0);
}

// TEST_P bodies run only once their suite is instantiated; the plain TEST above does not depend on
// this.
PV_INSTANTIATE_DB_TEST(MonthStateTest);

} // namespace
