// The employee file's screen, both engines: opened from its command on the
// list, and opened by another stage's screen on one employee's leave page.
#include <gtest/gtest.h>

#include "payroll/hr/BOAngajati.h"
#include "payroll/hr/FAngajati.h"
#include "payroll/hr/FOrganigrama.h"

#include <QTreeWidget>
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/Containers.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// The employee lock belongs to the salary-month side; where that side is not
// built in, a stand-in grants every lock and remembers whom it locked.
QList<qint64>& lockedEmployees()
{
    static QList<qint64> ids;
    return ids;
}

bool& standInLock()
{
    static bool standIn = false;
    return standIn;
}

void ensureLockProcedure()
{
    auto& registry = db::ProcedureRegistry::instance();
    if (registry.find(QStringLiteral("_LockHR")))
        return;
    standInLock() = true;
    db::ProcedureDef def;
    def.name = QStringLiteral("_LockHR");
    def.params = {{QStringLiteral("@IdAngajat"), db::FieldType::Integer},
        {QStringLiteral("@IdLunaSalariu"), db::FieldType::Integer}, {QStringLiteral("@IsLock"), db::FieldType::Integer},
        {QStringLiteral("@LockComment"), db::FieldType::String, db::ParamDirection::Input, 50, QString()}};
    def.body = [](db::ProcCall& call) {
        if (call.inInt(QStringLiteral("@IsLock")) == 1)
            lockedEmployees() << call.inInt(QStringLiteral("@IdAngajat"));
    };
    registry.add(def);
}

class EmployeeScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped())
            return;
        ensureLockProcedure();
        lockedEmployees().clear();
        for (const char* sql :
            {"create table if not exists _HR_Boala (IdBoala integer not null primary key, Cod varchar(20), "
             "Denumire varchar(200), IsActiv smallint, IdDicLegatura integer, HasCNP smallint, HasAvizExpert smallint)",
                "create table if not exists _HR_Calendar (IdCalendar integer not null primary key, "
                "Denumire varchar(100), IsActiv smallint)"})
            programConnection().execute(QString::fromLatin1(sql));
    }
};

} // namespace

TEST_P(EmployeeScreenTest, OpenedOnALeavePageShowsThatEmployeesLeavesAndLocksHim)
{
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    TFBOAngajati* bo = f->BOAngajati();
    ASSERT_NE(bo, nullptr);
    EXPECT_FALSE(f->InRecordView);

    const int popescu = programConnection()
                            .scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
                                                   "P.IdPersoana = A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                            .toInt();
    f->OpenDocument(3, popescu);
    EXPECT_TRUE(f->InRecordView);
    EXPECT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(f->cxPageControl1()->currentWidget()->objectName(), QStringLiteral("tbConcediu"));
    EXPECT_TRUE(bo->PartialSave);
    EXPECT_EQ(bo->LeaveKind, QStringLiteral("AC"));
    // His summer leave; no medical one shows on this page.
    EXPECT_EQ(bo->Leaves()->recordCount(), 1);
    EXPECT_EQ(bo->Leaves()->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("CO"));
    if (standInLock())
        EXPECT_EQ(lockedEmployees(), QList<qint64>{popescu});

    // The medical page shows the medical leaves only.
    f->cxPageControl1()->setCurrentIndex(4);
    EXPECT_EQ(bo->LeaveKind, QStringLiteral("CM"));
    EXPECT_EQ(bo->Leaves()->recordCount(), 0);
}

TEST_P(EmployeeScreenTest, TheOrganisationChartDrawsLevelsAndStaff)
{
    auto* f = openScreen<TFFOrganigrama>(QStringLiteral("acOrganigrama"));
    ASSERT_NE(f, nullptr);
    QTreeWidget* chart = f->Chart();
    ASSERT_EQ(chart->topLevelItemCount(), 1);
    QTreeWidgetItem* director = chart->topLevelItem(0);
    EXPECT_EQ(director->background(0).color(), QColor(Qt::red));
    ASSERT_EQ(director->childCount(), 1);
    QTreeWidgetItem* accountant = director->child(0)->child(0);
    ASSERT_NE(accountant, nullptr);
    EXPECT_EQ(accountant->background(0).color(), QColor(Qt::green));
    // The demo's accountant holds that internal function today.
    EXPECT_TRUE(accountant->text(0).endsWith(QStringLiteral("\n\rIonescu Maria"))) << accountant->text(0).toStdString();
    // Deep nodes: yellow with the chart's fourth image, the tree's third.
    EXPECT_EQ(TFFOrganigrama::ChartColor(5), QColor(Qt::yellow));
    EXPECT_EQ(TFFOrganigrama::ChartImage(5), 3);
    EXPECT_EQ(TFFOrganigrama::TreeImage(5), 2);
}

PV_INSTANTIATE_DB_TEST(EmployeeScreenTest);
