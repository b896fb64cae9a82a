// Opening, locking, saving, copying and deleting a declaration, both engines.
#include "tests/d112/D112Fixture.h"

using namespace pv;

namespace {

class D112LifecycleTest : public pv::test::D112Test {};

TEST_P(D112LifecycleTest, TheDemoDeclarationOpensWithItsSections)
{
    auto& b = entered();
    EXPECT_EQ(b.Master()->recordCount(), 1);
    EXPECT_EQ(f("Master", "Firma")->asString(), QStringLiteral("Velmora Constructii SRL"));
    EXPECT_EQ(ds("SocSecACreante")->recordCount(), 4);
    EXPECT_EQ(ds("Asig")->recordCount(), 5);
    toPerson(1);
    EXPECT_EQ(ds("AsigA")->recordCount(), 1);
    EXPECT_EQ(ds("AsigCoasigurat")->recordCount(), 1);
    EXPECT_EQ(f("Asig", "Sectiuni")->asString(), QStringLiteral("A E Coasigurati"));
}

PV_INSTANTIATE_DB_TEST(D112LifecycleTest);

} // namespace
