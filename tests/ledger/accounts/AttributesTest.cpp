// Account attributes on the demo company, both engines: a system attribute
// keeps its values, a user's attribute takes new, renamed and removed
// values, and a blank name is refused.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "framework/data/QivError.h"
#include "ledger/accounts/BOAtributeCont.h"
#include "ledger/accounts/FAtributeCont.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"
#include "tests/support/Said.h"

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
    mainForm().show();
    f->show();
    pv::test::Said said;
    const auto enter = [&](int attribute) {
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdAttribute", attribute));
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    };

    // "Tip creanta" (1) is the database's own: its page takes no value.
    enter(1);
    EXPECT_FALSE(bo->IsEditable());
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    f->ActionList1Update();
    EXPECT_FALSE(f->acAddDetail()->isEnabled() && f->acAddDetail()->isVisible());
    EXPECT_EQ(bo->Detail()->state(), ds::DataSetState::Browse);
    auto* system = f->findChild<QAbstractButton*>(QStringLiteral("chkSistem"));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isChecked());
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));

    // "Destinatie cheltuiala" (2): a value renamed, one added, one removed.
    enter(2);
    ASSERT_TRUE(bo->IsEditable());
    ds::DataSet* d = bo->Detail();
    wdg::DBGrid* valuesGrid = f->DBGrid2();
    ASSERT_TRUE(pv::test::TypeInCell(valuesGrid, pv::test::ShownRowOf(valuesGrid, "Value", QStringLiteral("Productie")), "Value",
                                     QStringLiteral("Productie de baza")));
    valuesGrid->commitEditor(); // the cell Enter opened is written as the click leaves it
    ASSERT_TRUE(pv::test::ClickRow(valuesGrid, "Value", QStringLiteral("Desfacere")));
    ASSERT_TRUE(bo->CanDeleteDetail());
    ASSERT_TRUE(pv::test::ClickAction(f, "acDeleteDetail"));
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acAddDetail"));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdAttribute"))->asInteger(), 2);
    // Left blank, the new value is refused at "Salveaza".
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.contains(QStringLiteral("Introduceti valoarea!"))) << said.text();
    said.lines.clear();
    ASSERT_TRUE(pv::test::TypeInCell(valuesGrid, d->recNo() - 1, "Value", QStringLiteral("Cercetare")));
    valuesGrid->commitEditor();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(values(2), (QStringList{QStringLiteral("Administratie"), QStringLiteral("Cercetare"),
                                      QStringLiteral("Productie de baza")}));
    EXPECT_EQ(values(1), (QStringList{QStringLiteral("Curenta"), QStringLiteral("Incerta")}));
    if (f->InDetailView)
        ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));

    // A new attribute takes its key from the counter; a blank name is none.
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_GT(m->fieldByName(QStringLiteral("IdAttribute"))->asInteger(), 2);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsSystem"))->asInteger(), 0);
    ASSERT_TRUE(pv::test::Type(f, "edAtribut", QStringLiteral("   ")));
    said.lines.clear();
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti atributul!")});
}

PV_INSTANTIATE_DB_TEST(AttributesTest);
