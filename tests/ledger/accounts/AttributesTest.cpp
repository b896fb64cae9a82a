// Account attributes on the demo company, both engines: a system attribute
// keeps its values, a user's attribute takes new, renamed and removed
// values, and a blank name is refused.
#include <gtest/gtest.h>

#include "framework/data/QivError.h"
#include "ledger/accounts/BOAtributeCont.h"
#include "ledger/accounts/FAtributeCont.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class AttributesTest : public pv::test::ScreenTest {
protected:
    QStringList values(int idAttribute)
    {
        return rows(QStringLiteral("select Value from _C_AccountAttributeValue where IdAttribute = %1 order by Value")
                        .arg(idAttribute));
    }
};

} // namespace

TEST_P(AttributesTest, SystemAttributesKeepTheirValuesAndUsersAttributesChangeByThePair)
{
    auto* f = openScreen<TFFAtributeCont>(QStringLiteral("acAtributeCont"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOAtributeCont*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    // "Tip creanta" (1) is the database's own.
    ASSERT_TRUE(m->locate(QStringLiteral("IdAttribute"), 1));
    f->GoToDetail();
    EXPECT_FALSE(bo->IsEditable());
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    bo->AddDetail();
    EXPECT_EQ(bo->Detail()->state(), ds::DataSetState::Browse);
    f->BackToList();

    // "Destinatie cheltuiala" (2): a value renamed, one added, one removed.
    ASSERT_TRUE(m->locate(QStringLiteral("IdAttribute"), 2));
    f->GoToDetail();
    ASSERT_TRUE(bo->IsEditable());
    ds::DataSet* d = bo->Detail();
    ASSERT_TRUE(d->locate(QStringLiteral("Value"), QStringLiteral("Productie")));
    d->edit();
    d->fieldByName(QStringLiteral("Value"))->setValue(QStringLiteral("Productie de baza"));
    d->post();
    ASSERT_TRUE(d->locate(QStringLiteral("Value"), QStringLiteral("Desfacere")));
    ASSERT_TRUE(bo->CanDeleteDetail());
    bo->DeleteDetail();
    bo->AddDetail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdAttribute"))->asInteger(), 2);
    EXPECT_THROW(d->post(), EQivException); // "Introduceti valoarea!"
    d->fieldByName(QStringLiteral("Value"))->setValue(QStringLiteral("Cercetare"));
    d->post();
    bo->Save();
    EXPECT_EQ(values(2), (QStringList{QStringLiteral("Administratie"), QStringLiteral("Cercetare"),
                                      QStringLiteral("Productie de baza")}));
    EXPECT_EQ(values(1), (QStringList{QStringLiteral("Curenta"), QStringLiteral("Incerta")}));
    f->BackToList();

    // A new attribute takes its key from the counter; a blank name is none.
    bo->AddMaster();
    EXPECT_GT(m->fieldByName(QStringLiteral("IdAttribute"))->asInteger(), 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsSystem"))->asInteger(), 0);
    m->fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("   "));
    try {
        m->post();
        ADD_FAILURE() << "a blank name was posted";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti atributul!"));
    }
}

PV_INSTANTIATE_DB_TEST(AttributesTest);
