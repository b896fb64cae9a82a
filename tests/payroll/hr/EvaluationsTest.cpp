// Evaluations, both engines: the score is the average of the lines, no
// lines give no score, and the person chosen tells a candidate's evaluation
// from an employee's even when their ids are equal.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "payroll/hr/BOEvaluare.h"

using namespace pv;
using namespace pv::test;

namespace {
class EvaluationsTest : public EmployeeFileTest {};
} // namespace

TEST_P(EvaluationsTest, TheScoreIsTheAverageOfTheLinesAndTheKindFollowsThePerson)
{
    auto& con = programConnection();
    // A candidate with the id of an employee's person.
    const int candidate = scalar("select min(IdPersoana) from _HR_Angajat").toInt();
    con.execute(QStringLiteral("insert into _HR_Candidat (IdCandidat, Nume, Prenume) values (%1, 'Radu', 'Ana')")
                    .arg(candidate));
    con.execute(QStringLiteral("insert into _HR_DomeniuCompetenta (IdDomeniu, Denumire) values (1, 'Tehnic')"));
    for (int i = 1; i <= 3; ++i)
        con.execute(
            QStringLiteral("insert into _HR_Competenta (IdCompetenta, IdDomeniu, Denumire) values (%1, 1, 'C%1')")
                .arg(i));

    std::unique_ptr<TFBOEvaluare> b(CreateBO<TFBOEvaluare>());
    b->Master()->open();
    b->AddMaster();
    ds::DataSet* m = b->Master();
    m->fieldByName(QStringLiteral("IdPersoana"))->setValue(-candidate);
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipEvaluare"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), QStringLiteral("Radu Ana"));
    m->fieldByName(QStringLiteral("IdPersoana"))->setValue(candidate);
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipEvaluare"))->asInteger(), 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), QStringLiteral("Popescu Ion"));
    m->fieldByName(QStringLiteral("Data"))->setValue(dt(2025, 3, 1));
    m->post();
    // No lines yet: no score, and no division by zero.
    b->Save();
    EXPECT_TRUE(scalar("select Punctaj from _HR_Evaluare").isNull());

    b->GoToDetail();
    ds::DataSet* lines = b->Detail();
    const int scores[] = {6, 8, 10};
    for (int i = 0; i < 3; ++i) {
        lines->append();
        lines->fieldByName(QStringLiteral("IdCompetenta"))->setValue(i + 1);
        lines->fieldByName(QStringLiteral("IdDomeniu"))->setValue(1);
        lines->fieldByName(QStringLiteral("Punctaj"))->setValue(scores[i]);
    }
    b->Save(); // the last line is posted by the save
    EXPECT_DOUBLE_EQ(scalar("select Punctaj from _HR_Evaluare").toDouble(), 8.0);
    EXPECT_EQ(scalar("select count(*) from _HR_EvaluareXCompetenta").toInt(), 3);
}

PV_INSTANTIATE_DB_TEST(EvaluationsTest);
