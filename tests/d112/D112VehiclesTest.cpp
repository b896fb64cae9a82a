// The vehicles' module of the start-up: the key from its counter, a
// registration number required, both engines.
#include <gtest/gtest.h>

#include <memory>

#include "d112/BOD112XMLtoCSV.h"
#include "database/Demo.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// Makes the vehicles' business object by itself, opens its master dataset and follows a row
// through append, post and Save. A blank number has to stop the post, and a filled one has to
// reach the table under the key that append gave it.
class D112VehiclesTest : public pv::test::ProgramDbTest {
protected:
    QString demoCompanyPassword() const override { return QStringLiteral("demo-password"); }
};

TEST_P(D112VehiclesTest, AVehicleNeedsARegistrationNumberAndTakesItsKeyFromTheCounter)
{
    std::unique_ptr<TFBOD112XMLtoCSV> bo(CreateBO<TFBOD112XMLtoCSV>());
    EXPECT_FALSE(bo->Master()->isActive()); // nothing read when made
    bo->Master()->open();
    const int before = bo->Master()->recordCount();
    ds::DataSet* m = bo->Master();
    // A number of spaces alone is refused like an empty one.
    for (const char* blank : {"", "   "}) {
        m->append();
        m->fieldByName(QStringLiteral("Matricola"))->setValue(QString::fromLatin1(blank));
        try {
            m->post();
            // ADD_FAILURE lets the test go on, so the state check and the cancel below still run.
            ADD_FAILURE() << "a blank number was posted: '" << blank << "'";
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Introduceni numarul vehiculului!"));
        }
        // The refused row stays in insert, where the user could correct it; it must be cancelled
        // before the next append.
        EXPECT_EQ(m->state(), ds::DataSetState::Insert);
        m->cancel();
    }
    m->append();
    // The key is there from the append on, before any post.
    const int key = m->fieldByName(QStringLiteral("IdVehicul"))->asInteger();
    EXPECT_GT(key, 0);
    m->fieldByName(QStringLiteral("Matricola"))->setValue(QStringLiteral("B-12-ABC"));
    m->post();
    bo->Save();
    EXPECT_EQ(programConnection()
                  .scalar(QStringLiteral("select Matricola from _Vehicul where IdVehicul = %1").arg(key))
                  .toString()
                  .trimmed(),
              QStringLiteral("B-12-ABC"));
    m->append();
    // The counter moves on past the stored key, and the cancelled row leaves the count at one more
    // than before.
    EXPECT_GT(m->fieldByName(QStringLiteral("IdVehicul"))->asInteger(), key);
    m->cancel();
    EXPECT_EQ(m->recordCount(), before + 1);
}

PV_INSTANTIATE_DB_TEST(D112VehiclesTest);

} // namespace
