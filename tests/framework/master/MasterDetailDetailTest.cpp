// The master-detail-detail and wizard bases on a real database, both engines.
#include <gtest/gtest.h>

#include <QPointer>

#include "framework/data/BOMasterDetailWizard.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "tests/framework/master/MasterObjects.h"
#include "tests/support/ProgramTest.h"

using namespace pv;
using pv::test::TFBOTestMDD;

namespace {

class MasterDetailDetailTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked about here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("create table T_DDoc (IdSpatiu integer not null, IdDocument integer not null, "
                                   "Nume varchar(50), primary key (IdSpatiu, IdDocument))"));
        con.execute(QStringLiteral("create table T_DLinie (IdLinie integer not null primary key, IdSpatiu integer, "
                                   "IdDocument integer, Total numeric(18,4))"));
        con.execute(QStringLiteral("create table T_DSub (IdSub integer not null primary key, IdLinie integer, "
                                   "IdSpatiu integer, IdDocument integer, Suma numeric(18,4))"));
        con.execute(QStringLiteral("insert into T_DDoc (IdSpatiu, IdDocument, Nume) values (1, 1, 'unu'), (1, 2, 'doi')"));
        // Document 1: line 10 with three sub-lines, line 20 with one;
        // document 2: line 30 with one.
        con.execute(QStringLiteral("insert into T_DLinie (IdLinie, IdSpatiu, IdDocument, Total) values "
                                   "(10, 1, 1, 6), (20, 1, 1, 4), (30, 1, 2, 5)"));
        con.execute(QStringLiteral("insert into T_DSub (IdSub, IdLinie, IdSpatiu, IdDocument, Suma) values "
                                   "(1, 10, 1, 1, 1), (2, 10, 1, 1, 2), (3, 10, 1, 1, 3), (4, 20, 1, 1, 4), "
                                   "(5, 30, 1, 2, 5)"));
        RegisterFrameworkDataClasses();
        RescanResources();
        RegisterClass<TFBOTestMDD>();
    }

    // Hands the caller an object already inside the document, at rights level 2 because level 0
    // makes the sub-line rules refuse. A failed locate is only an EXPECT: the ASSERT macros need a
    // function that returns void.
    std::unique_ptr<TFBOTestMDD> enterDocument(int idDocument)
    {
        auto bo = std::unique_ptr<TFBOTestMDD>(CreateBO<TFBOTestMDD>());
        bo->SetRightsLevel(2);
        bo->Master()->open();
        EXPECT_TRUE(bo->Master()->locate(QStringLiteral("IdDocument"), idDocument));
        bo->GoToDetail();
        return bo;
    }

    // Walks the rows the current filter lets through and so leaves the cursor past the last one. A
    // test that depends on the current sub-line must position it again afterwards.
    static QList<int> shownSubLines(TFBOTestMDD& bo)
    {
        QList<int> ids;
        ds::DataSet* dd = bo.DetailDetail();
        for (dd->first(); !dd->eof(); dd->next())
            ids << dd->fieldByName(QStringLiteral("IdSub"))->asInteger();
        return ids;
    }

    // Asks the database itself, so unsaved changes held in the datasets do not show in the result.
    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
};

TEST_P(MasterDetailDetailTest, ScrollingLinesShowsTheirSubLinesWithoutReadingAgain)
{
    auto bo = enterDocument(1);
    EXPECT_EQ(shownSubLines(*bo), (QList<int>{1, 2, 3}));

    // Whatever the database holds now, moving between lines only filters
    // what was read when the document was entered.
    programConnection().execute(QStringLiteral("delete from T_DSub"));
    bo->Detail()->next();
    EXPECT_EQ(shownSubLines(*bo), QList<int>{4});
    bo->Detail()->first();
    EXPECT_EQ(shownSubLines(*bo), (QList<int>{1, 2, 3}));

    // Entering the same document again reads nothing either; another
    // document is read.
    bo->GoToMaster();
    bo->GoToDetail();
    EXPECT_EQ(shownSubLines(*bo), (QList<int>{1, 2, 3}));
    bo->GoToMaster();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdDocument"), 2));
    bo->GoToDetail();
    EXPECT_TRUE(shownSubLines(*bo).isEmpty());
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
}

TEST_P(MasterDetailDetailTest, DeletingALineDeletesItsSubLinesFirstAndSavesThemTogether)
{
    auto bo = enterDocument(1);
    bo->Detail()->first(); // line 10, three sub-lines
    bo->Detail()->deleteRecord();
    EXPECT_FALSE(bo->InternalChange);
    EXPECT_EQ(bo->DetailDetail()->changeCount() + bo->Detail()->changeCount(), 4);
    EXPECT_EQ(bo->DetailDetail()->changeCount(), 3);
    // The line now shown is 20, with its own sub-line.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdLinie"))->asInteger(), 20);
    EXPECT_EQ(shownSubLines(*bo), QList<int>{4});

    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_DLinie where IdLinie = 10")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_DSub where IdLinie = 10")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_DSub")), 2);
    // One save covers both datasets, so the check before the updates runs once and not once per
    // dataset.
    EXPECT_EQ(bo->BeforeUpdatesChecks, 1);
}

TEST_P(MasterDetailDetailTest, SubLinesChangeOnlyThroughTheObject)
{
    auto bo = enterDocument(1);
    ds::DataSet* dd = bo->DetailDetail();
    // What a grid would do: refused silently, nothing changed.
    EXPECT_THROW(dd->append(), EAbort);
    EXPECT_THROW(dd->edit(), EAbort);
    EXPECT_THROW(dd->deleteRecord(), EAbort);
    EXPECT_EQ(dd->state(), ds::DataSetState::Browse);
    EXPECT_EQ(dd->changeCount(), 0);

    // The object's own methods pass, and leave the guard closed again.
    bo->DeleteDetailDetail();
    EXPECT_FALSE(bo->InternalChange);
    EXPECT_EQ(shownSubLines(*bo), (QList<int>{2, 3}));
    bo->InternalChange = true;
    dd->append();
    dd->fieldByName(QStringLiteral("Suma"))->setValue(7);
    dd->post();
    bo->InternalChange = false;
    // The new sub-line took its line's key from InitDetailDetailRow.
    EXPECT_EQ(shownSubLines(*bo), (QList<int>{2, 3, 1000}));
}

TEST_P(MasterDetailDetailTest, TheLineEditorAddsALineWithSubLinesAndItsTotal)
{
    auto bo = enterDocument(1);
    // A saved document: the lines' own rule refuses, the sub-lines' rule
    // does not look at the document's state.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_TRUE(bo->CanAddDetailDetail());

    bo->Editable = false;
    // The callback runs inside execModal, while AddDetail is still waiting for the editor, so it
    // sees the new line not posted yet.
    bo->Editor()->OnShow = [&] {
        EXPECT_EQ(bo->Detail()->state(), ds::DataSetState::Insert);
        // Without the guard open the walk stops at the first sub-line.
        bo->InternalChange = true;
        for (double amount : {2.5, 4.0}) {
            bo->DetailDetail()->append();
            bo->DetailDetail()->fieldByName(QStringLiteral("Suma"))->setValue(amount);
            bo->DetailDetail()->post();
        }
        bo->DetailDetail()->first();
        bo->RecalcDetailDetailTotals();
        bo->InternalChange = false;
        EXPECT_EQ(bo->DetailDetail()->recNo(), 1);
    };
    bo->AddDetail();
    EXPECT_EQ(bo->Editor()->Editable, QList<bool>{false});
    EXPECT_EQ(bo->ClosedEditors, 1);
    // The total restarts at 0.0 and takes 2.5 and then 4.0, giving 6.5.
    EXPECT_DOUBLE_EQ(bo->Detail()->fieldByName(QStringLiteral("Total"))->asFloat(), 6.5);

    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_DLinie where IdLinie = 100 and Total = 6.5")), 1);
    // Key 100 is the first NextLine. The sub-lines could copy it only because the line had its key
    // before the editor was shown.
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_DSub where IdLinie = 100")), 2);

    // Changing a line shows the editor on the current line, no new line.
    bo->Editable = true;
    // Without clearing the callback, the second showing would append two more sub-lines and expect
    // an insert state.
    bo->Editor()->OnShow = nullptr;
    bo->ModifyDetail();
    EXPECT_EQ(bo->Editor()->Editable, (QList<bool>{false, true}));
    EXPECT_EQ(bo->Detail()->recordCount(), 3);
}

TEST_P(MasterDetailDetailTest, RecalculatingWithoutTheGuardOpenStopsSilently)
{
    auto bo = enterDocument(1);
    // The walk is refused before a total is written, so the line is not left in edit state.
    EXPECT_THROW(bo->RecalcDetailDetailTotals(), EAbort);
    EXPECT_EQ(bo->DetailDetail()->changeCount(), 0);
    EXPECT_EQ(bo->Detail()->state(), ds::DataSetState::Browse);
}

TEST_P(MasterDetailDetailTest, SubLineRulesFollowRightsAndHeadOffice)
{
    auto bo = enterDocument(1);
    EXPECT_TRUE(bo->CanAddDetailDetail());
    EXPECT_TRUE(bo->CanModifyDetailDetail());
    EXPECT_TRUE(bo->CanDeleteDetailDetail());
    bo->SetRightsLevel(0);
    EXPECT_FALSE(bo->CanAddDetailDetail());
    EXPECT_FALSE(bo->CanModifyDetailDetail());
    EXPECT_FALSE(bo->CanDeleteDetailDetail());
    bo->SetRightsLevel(1);
    // The manager now says the opposite of the object about being the head office; at rights level
    // 1 that is enough to refuse. Setting both alike again below allows adding at the same level.
    bo->BOManager()->SetIsHeadOffice(!bo->IsHeadOffice());
    EXPECT_FALSE(bo->CanAddDetailDetail());
    EXPECT_FALSE(bo->CanDeleteDetailDetail());
    bo->BOManager()->SetIsHeadOffice(bo->IsHeadOffice());
    // A line without sub-lines has nothing to change or delete.
    bo->InternalChange = true;
    // The guard has to be open for this loop, since a direct delete would otherwise abort at the
    // first sub-line.
    while (!bo->DetailDetail()->isEmpty())
        bo->DetailDetail()->deleteRecord();
    bo->InternalChange = false;
    EXPECT_TRUE(bo->CanAddDetailDetail());
    EXPECT_FALSE(bo->CanModifyDetailDetail());
    EXPECT_FALSE(bo->CanDeleteDetailDetail());
}

TEST_P(MasterDetailDetailTest, TheLineEditorGoesWithTheObjectUnlessItsOwnerHasIt)
{
    // QPointer turns null when its object is destroyed, which makes the deletion visible after the
    // inner scope has ended.
    QPointer<QObject> loose;
    {
        auto bo = std::unique_ptr<TFBOTestMDD>(CreateBO<TFBOTestMDD>());
        struct Editor : QObject, IDetailDetailEditor {
            void setEditable(bool) override {}
            int execModal() override { return 0; }
        };
        // Made without a parent, so no other QObject will delete it; that is left to the business
        // object.
        auto* e = new Editor;
        loose = e;
        bo->SetDetailForm(e);
        EXPECT_EQ(bo->DetailForm(), e);
    }
    EXPECT_TRUE(loose.isNull());
}

TEST_P(MasterDetailDetailTest, TheWizardIsAMasterDetailObjectByName)
{
    std::unique_ptr<QObject> made(CreateByClassName(QStringLiteral("TFBOMasterDetailWizard"), nullptr, QStringLiteral("?")));
    auto* wizard = qobject_cast<TFBOMasterDetailWizard*>(made.get());
    // made keeps the ownership and wizard only points to the same object. A class other than the
    // wizard gives null from the cast, so the test must stop before using it.
    ASSERT_NE(wizard, nullptr);
    EXPECT_NE(wizard->Detail(), nullptr);
    EXPECT_TRUE(wizard->CanGoNext(1));
    EXPECT_TRUE(wizard->CanGoBack(2));
}

PV_INSTANTIATE_DB_TEST(MasterDetailDetailTest);

} // namespace
