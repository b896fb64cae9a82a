// The HR code lists, job functions and performance-pay units, both engines.
#include "tests/payroll/hr/EmployeeFileFixture.h"

#include "payroll/hr/BOFunctie.h"
#include "payroll/hr/BOSalUnitati.h"

using namespace pv;
using namespace pv::test;

namespace {
class HrDictionariesTest : public EmployeeFileTest {};
} // namespace

TEST_P(HrDictionariesTest, SystemDictionariesAreFixedAndElementsNeedANameAndACode)
{
    std::unique_ptr<TFBODictionarHR> b(CreateBO<TFBODictionarHR>());
    ds::DataSet* e = b->Elemente();
    b->GoToDictionary(-522); // the leave types: a system dictionary
    ASSERT_TRUE(b->IsSystemDictionary());
    const int before = e->recordCount();
    EXPECT_THROW(e->append(), EAbort);
    EXPECT_THROW(e->edit(), EAbort);
    EXPECT_THROW(e->deleteRecord(), EAbort);
    EXPECT_EQ(e->recordCount(), before);

    b->GoToDictionary(-519); // relation types
    ASSERT_FALSE(b->IsSystemDictionary());
    e->append();
    EXPECT_EQ(e->fieldByName(QStringLiteral("IdDic"))->asInteger(), -519);
    e->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Parinte"));
    e->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("  "));
    EXPECT_EQ(postError(e), QStringLiteral("Introduceti codul!"));
    e->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("P"));
    EXPECT_EQ(postError(e), QString());
    b->Save();
    EXPECT_EQ(scalar("select count(*) from _ElemDictionar where IdDic = -519 and Cod = 'P'").toInt(), 1);
}

TEST_P(HrDictionariesTest, AFunctionNeedsItsOccupationCode)
{
    std::unique_ptr<TFBOFunctie> b(CreateBO<TFBOFunctie>());
    ds::DataSet* m = b->Master();
    m->append();
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Sofer"));
    EXPECT_EQ(postError(m), QStringLiteral("Introduceti codul COR!"));
    m->fieldByName(QStringLiteral("CodCOR"))->setValue(832201);
    EXPECT_EQ(postError(m), QString());
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
}

TEST_P(HrDictionariesTest, UnitsShowTheirActiveFlagAsTextAndTakeConsecutiveIds)
{
    std::unique_ptr<TFBOSalUnitati> b(CreateBO<TFBOSalUnitati>());
    ds::DataSet* m = b->Master();
    m->open();
    ds::Field* active = m->fieldByName(QStringLiteral("IsActiv"));
    m->append();
    const int first = m->fieldByName(QStringLiteral("IdUnitate"))->asInteger();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Farmacia 1"));
    active->setText(QStringLiteral("nu"));
    EXPECT_EQ(active->asInteger(), 0);
    EXPECT_EQ(active->displayText(), QStringLiteral("-"));
    m->post();
    m->append();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdUnitate"))->asInteger(), first + 1);
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Depozit"));
    active->setText(QStringLiteral("DA"));
    EXPECT_EQ(active->asInteger(), 1);
    EXPECT_EQ(active->displayText(), QStringLiteral("DA"));
    m->post();
    b->Save();
    EXPECT_EQ(scalar("select count(*) from _S_Unitate").toInt(), 2);
}

PV_INSTANTIATE_DB_TEST(HrDictionariesTest);
