// Evaluations on their screen, both engines: the score is the average of
// the lines, no lines give no score, and the person chosen tells a
// candidate's evaluation from an employee's even when their ids are equal.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {
class EvaluationsTest : public ScreenTest {
protected:
    QVariant scalar(const char* sql) { return programConnection().scalar(QString::fromLatin1(sql)); }
    // What "Salveaza" said.
    static QString save(TFFMasterDetail* f)
    {
        Said said(MessageButton::Ok);
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
};
} // namespace

TEST_P(EvaluationsTest, TheScoreIsTheAverageOfTheLinesAndTheKindFollowsThePerson)
{
    auto& con = programConnection();
    // A candidate with the id of an employee's person.
    const int candidate = scalar("select min(IdPersoana) from _HR_Angajat").toInt();
    const QString employee = QStringLiteral("Popescu Ion"); // that person
    con.execute(QStringLiteral("insert into _HR_Candidat (IdCandidat, Nume, Prenume) values (%1, 'Radu', 'Ana')")
                    .arg(candidate));
    con.execute(QStringLiteral("insert into _HR_DomeniuCompetenta (IdDomeniu, Denumire) values (1, 'Tehnic')"));
    for (int i = 1; i <= 3; ++i)
        con.execute(
            QStringLiteral("insert into _HR_Competenta (IdCompetenta, IdDomeniu, Denumire) values (%1, 1, 'C%1')")
                .arg(i));

    auto* f = openScreen<TFFMasterDetail>(QStringLiteral("acEvaluari"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ASSERT_TRUE(ClickAction(f, "acNewMaster"));
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(Pick(f, "cbPersoana", QStringLiteral("Radu Ana")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), -candidate);
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipEvaluare"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), QStringLiteral("Radu Ana"));
    ASSERT_TRUE(Pick(f, "cbPersoana", employee));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPersoana"))->asInteger(), candidate);
    EXPECT_EQ(m->fieldByName(QStringLiteral("TipEvaluare"))->asInteger(), 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Persoana"))->asString(), employee);
    ASSERT_TRUE(PickDate(f, "edData", QDate(2025, 3, 1)));
    // No lines yet: no score, and no division by zero.
    EXPECT_EQ(save(f), QString());
    EXPECT_TRUE(scalar("select Punctaj from _HR_Evaluare").isNull());
    EXPECT_EQ(scalar("select TipEvaluare from _HR_Evaluare").toInt(), 2);

    // Lines go into a document not saved yet: a second evaluation, "Adauga
    // nou" from the first, scored on three lines.
    ASSERT_TRUE(ClickAction(f, "acAddMasterFromDetail"));
    ASSERT_TRUE(Pick(f, "cbPersoana", QStringLiteral("Radu Ana")));
    ASSERT_TRUE(PickDate(f, "edData", QDate(2025, 4, 1)));
    wdg::DBGrid* lines = f->DBGrid2();
    const char* scores[] = {"6", "8", "10"};
    for (int i = 0; i < 3; ++i) {
        // A new line: Insert on the lines' grid (a cell still open is written
        // first, as a click on the grid does).
        lines->commitEditor();
        lines->setFocus();
        QTest::keyClick(lines, Qt::Key_Insert);
        const int row = lines->dataSet()->currentRow();
        ASSERT_EQ(lines->dataSet()->state(), ds::DataSetState::Insert);
        ASSERT_TRUE(PickInCell(lines, row, "Domeniu", QStringLiteral("Tehnic")));
        ASSERT_TRUE(PickInCell(lines, row, "Competenta", QStringLiteral("C%1").arg(i + 1)));
        ASSERT_TRUE(TypeInCell(lines, row, "Punctaj", QLatin1String(scores[i])));
    }
    EXPECT_EQ(save(f), QString()); // the last line is posted by the save
    EXPECT_DOUBLE_EQ(scalar("select Punctaj from _HR_Evaluare where TipEvaluare = 1").toDouble(), 8.0);
    EXPECT_TRUE(scalar("select Punctaj from _HR_Evaluare where TipEvaluare = 2").isNull());
    EXPECT_EQ(scalar("select count(*) from _HR_EvaluareXCompetenta X join _HR_Evaluare E on E.IdEvaluare = "
                     "X.IdEvaluare where E.TipEvaluare = 1")
                  .toInt(),
              3);
}

PV_INSTANTIATE_DB_TEST(EvaluationsTest);
