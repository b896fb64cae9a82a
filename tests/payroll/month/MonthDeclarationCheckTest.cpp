// The demo company's salary month, settled and declared: the D112 filled
// from it passes the declaration's own check without a message. Both
// engines.
#include <gtest/gtest.h>

#include "database/Demo.h"
#include "payroll/PayrollClasses.h"
#include "payroll/database/MonthDeclaration.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/TestDatabase.h"

namespace {

// Drives one salary month through its stored procedures, fills the declaration from the result and
// reads back what the check procedure wrote about it. The steps hand each other no computed
// figures in C++: the stages get the month's keys, and the fill gets the connection and the
// month's id, so their results travel through the database.
class MonthDeclarationCheckTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // here.
        if (IsSkipped())
            return;
        pv::RegisterPayrollClasses();
    }
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }
    void runStage(const char* proc, const QVariant& month)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@IdLunaSalariu"), month);
        // Year, month and idFG come from the month's own row, so a caller passes only the id;
        // rows[0] needs that row to exist.
        const auto m = programConnection().select(
            QStringLiteral("select An, Luna, idFG from _HR_LunaSalariu where IdLunaSalariu = :m"),
            pv::db::params({{QStringLiteral("m"), month}}));
        p.set(QStringLiteral("@An"), m.rows[0][0]);
        p.set(QStringLiteral("@Luna"), m.rows[0][1]);
        p.set(QStringLiteral("@IdFG"), m.rows[0][2]);
        programConnection().callProcedure(QString::fromLatin1(proc), p);
    }
};

TEST_P(MonthDeclarationCheckTest, TheDemoMonthsDeclarationPassesTheInternalCheck)
{
    // The demo employer with employees, in its demo month.
    const QVariant month = scalar(QStringLiteral(
        "select min(L.IdLunaSalariu) from _HR_LunaSalariu L where exists (select 1 from _HR_Angajat A "
        "where A.IdFG = L.idFG)"));
    // min() over no matching rows gives null, so a missing demo month stops here, before runStage
    // indexes an empty result.
    ASSERT_FALSE(month.isNull());
    runStage("_HR_GetPontaj", month);
    runStage("_HR_GetAvans", month);
    runStage("_HR_GetLichidare", month);
    runStage("_HR_CalculDariLichidare", month);
    const auto d = pv::database::payroll::FillDeclaration112(programConnection(), month.toInt());

    // The demo's medical leave is declared in section D.
    EXPECT_EQ(rows(QStringLiteral("select D_1, D_2, D_9 from sv_AsigD where IdFG = %1 and IdDeclaratie = %2")
                       .arg(d.IdFG)
                       .arg(d.IdDeclaratie)),
              QStringList{QStringLiteral("CCMAC|4521873|01")});

    // The check is keyed by the declaration just filled, not by the month.
    pv::db::Params p;
    p.set(QStringLiteral("@IdFG"), d.IdFG);
    p.set(QStringLiteral("@IdDeclaratie"), d.IdDeclaratie);
    programConnection().callProcedure(QStringLiteral("sv_VerificareDate"), p);
    EXPECT_EQ(rows(QStringLiteral("select Mesaj1, Mesaj2 from sv_Verificari where IdFG = %1 and IdDeclaratie = %2")
                       .arg(d.IdFG)
                       .arg(d.IdDeclaratie)),
              QStringList{});
}

// TEST_P only defines a pattern; this line creates the cases that run.
PV_INSTANTIATE_DB_TEST(MonthDeclarationCheckTest);

} // namespace
