/*
 * Drives one DataSet through inserting, deleting, sorting, filtering, editing, cloning and
 * closing, and checks along the way that DataSetModel shows the same rows and columns. The fixture
 * starts with six records whose names run opposite to their numbers, so a sort by name visibly
 * reorders them. Errors in the model's signals do not stop the test at once: they are gathered as
 * messages and fail it in TearDown.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <memory>

#include "platform/dataset/DataSetModel.h"
#include "tests/platform/dataset/ModelTesterFailures.h"

using namespace pv::ds;

namespace {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before a model exists, so no message of the tester is missed.
        failures = std::make_unique<pv::test::ModelTesterFailures>();
        ds.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("Nume"), FieldType::String, 20);
        ds.addFieldDef(QStringLiteral("Suma"), FieldType::Money);
        ds.createDataSet();
        for (int i = 1; i <= 6; ++i)
            ds.appendRecord({i, QStringLiteral("N%1").arg(7 - i), QVariant::fromValue(pv::Money::fromInt(i * 10))});
        ds.first();
    }
    void TearDown() override
    {
        // The test body's model and tester are gone by now, so whatever they reported up to their
        // end is counted.
        EXPECT_TRUE(failures->failures().isEmpty()) << failures->text();
        failures.reset();
    }
    DataSet ds;
    std::unique_ptr<pv::test::ModelTesterFailures> failures;
};

TEST_F(ModelTest, FollowsEveryChangeOfTheDataSet)
{
    DataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model.rowCount(), 6);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Suma"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("N5"));
    EXPECT_EQ(model.data(model.index(1, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    // The insert goes in front of record 3, which makes the new record row 2 of the zero-based
    // model.
    ds.setRecNo(3);
    ds.insert();
    EXPECT_EQ(model.rowCount(), 7);
    ds.fieldByName(QStringLiteral("Id"))->setValue(99);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("99")); // the row being typed
    ds.post();
    ds.append();
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 7);
    ds.last();
    ds.deleteRecord();
    EXPECT_EQ(model.rowCount(), 6);

    ds.setIndexFieldNames(QStringLiteral("Nume"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QString()); // the new row has no name: nulls first
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("N2"));
    // The amounts left are 10, 20, 30, 40 and 50, of which three pass; the new row's null amount
    // does not.
    ds.setFilter(QStringLiteral("Suma >= 30"));
    ds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 3);
    ds.fieldByName(QStringLiteral("Suma"))->setVisible(false);
    EXPECT_EQ(model.columnCount(), 2);

    // editing through the model, and a clone changing the same rows
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Nou")));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.post();
    // Row 1 held N3. As Nou it sorts behind N4, so the row is looked up from the one-based recNo.
    EXPECT_EQ(model.data(model.index(ds.recNo() - 1, 1)).toString(), QStringLiteral("Nou"));
    DataSet clone;
    clone.cloneCursor(ds, true);
    clone.first();
    clone.deleteRecord();
    clone.appendRecord({50, QStringLiteral("A"), QVariant::fromValue(pv::Money::fromInt(500))});
    EXPECT_EQ(model.rowCount(), ds.recordCount());

    ds.disableControls();
    ds.emptyDataSet();
    ds.enableControls();
    EXPECT_EQ(model.rowCount(), 0);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
