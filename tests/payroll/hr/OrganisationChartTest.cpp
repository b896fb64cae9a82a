// The organisation chart, both engines: versions offered by date, a new
// version copied with its tree and the old one closed, a node removed with
// its subtree, a removed current version handing over, and the staff of a
// node at a date.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "payroll/hr/BOOrganigrama.h"

using namespace pv;
using namespace pv::test;

namespace {

class OrganisationChartTest : public EmployeeFileTest {
protected:
    void SetUp() override
    {
        EmployeeFileTest::SetUp();
        if (IsSkipped())
            return;
        auto& con = programConnection();
        // A chart of our own in place of the demo's.
        con.execute(QStringLiteral("delete from _HR_Functiuni"));
        con.execute(QStringLiteral("delete from _HR_FunctiuniVersiune"));
        con.execute(
            QStringLiteral("insert into _HR_FunctiuniVersiune (IdVersiune, DataInceput, DataSfarsit, IsCurrent) "
                           "values (1, :d, null, 1)"),
            db::params({{QStringLiteral("d"), dt(2024, 1, 1)}}));
        con.execute(
            QStringLiteral("insert into _HR_Functiuni (IdFunctiuni, IdParinte, IdElemDic, IdVersiune, ImageIndex) "
                           "values (1, null, -513001, 1, 0)"));
        con.execute(
            QStringLiteral("insert into _HR_Functiuni (IdFunctiuni, IdParinte, IdElemDic, IdVersiune, ImageIndex) "
                           "values (2, 1, -513002, 1, 1)"));
        con.execute(
            QStringLiteral("insert into _HR_Functiuni (IdFunctiuni, IdParinte, IdElemDic, IdVersiune, ImageIndex) "
                           "values (3, 2, -513003, 1, 2)"));
    }
};

} // namespace

TEST_P(OrganisationChartTest, VersionsAreCopiedClosedAndRemoved)
{
    std::unique_ptr<TFBOOrganigrama> b(CreateBO<TFBOOrganigrama>());
    b->RefreshVersiuni(dt(2025, 6, 1));
    EXPECT_EQ(b->ChosenVersion().toInt(), 1);
    EXPECT_EQ(b->Master()->recordCount(), 3);
    EXPECT_EQ(b->Versiuni()->fieldByName(QStringLiteral("Perioada"))->asString(),
        QStringLiteral("1.1.2024 - Versiunea curenta"));

    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    b->AddMaster(); // a node is added to the chosen version
    b->Master()->fieldByName(QStringLiteral("IdElemDic"))->setValue(-513003);
    b->Master()->post();
    b->Save();
    EXPECT_EQ(scalar("select count(*) from _HR_Functiuni where IdVersiune = 1").toInt(), 4);

    b->AdaugaVersiune();
    const int v2 = scalar("select IdVersiune from _HR_FunctiuniVersiune where IsCurrent = 1").toInt();
    EXPECT_NE(v2, 1);
    EXPECT_FALSE(scalar("select DataSfarsit from _HR_FunctiuniVersiune where IdVersiune = 1").isNull());
    // The copy keeps the tree: the grandchild hangs under the copied child.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_Functiuni C inner join _HR_Functiuni P on "
                                    "P.IdFunctiuni = C.IdParinte where C.IdVersiune = %1 and P.IdVersiune = %1")
                         .arg(v2))
                  .toInt(),
        2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_Functiuni where IdVersiune = %1").arg(v2)).toInt(), 4);

    // Removing a node takes its subtree.
    auto& con = programConnection();
    db::Params p;
    p.set(QStringLiteral("@IdFunctiuni"), 2);
    con.callProcedure(QStringLiteral("_HR_DeleteFunctiuni"), p);
    EXPECT_EQ(scalar("select count(*) from _HR_Functiuni where IdVersiune = 1").toInt(), 2);

    // Removing the current version makes the latest other one current again.
    b->RefreshVersiuni(QDateTime());
    b->Fake()->edit();
    b->Fake()->fieldByName(QStringLiteral("IdVersiune"))->setValue(v2);
    b->StergeVersiune();
    EXPECT_EQ(scalar("select IsCurrent from _HR_FunctiuniVersiune where IdVersiune = 1").toInt(), 1);
    EXPECT_TRUE(scalar("select DataSfarsit from _HR_FunctiuniVersiune where IdVersiune = 1").isNull());
}

TEST_P(OrganisationChartTest, TheStaffOfANodeAtADate)
{
    const int annex = scalar("select min(IdContractAditional) from _HR_AngajatContractAditional").toInt();
    programConnection().execute(
        QStringLiteral("update _HR_AngajatContractAditional set IdFunctieInterna = -513002, DeLa = :d, PanaLa = null "
                       "where IdContractAditional = %1")
            .arg(annex),
        db::params({{QStringLiteral("d"), dt(2024, 3, 1)}}));
    std::unique_ptr<TFBOOrganigrama> b(CreateBO<TFBOOrganigrama>());
    b->RefreshVersiuni(dt(2025, 6, 1));
    // On its first day an open annex is not yet listed; the day after it is.
    EXPECT_EQ(b->Salariati(-513002, dt(2024, 3, 1))->recordCount(), 0);
    EXPECT_EQ(b->Salariati(-513002, dt(2024, 3, 2))->recordCount(), 1);
    // Without a date, over the chosen version's period.
    EXPECT_EQ(b->Salariati(-513002, QDateTime())->recordCount(), 1);
}

PV_INSTANTIATE_DB_TEST(OrganisationChartTest);
