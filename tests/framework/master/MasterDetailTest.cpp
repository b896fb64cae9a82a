// The master and master-detail bases on a real database, both engines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/data/ClassRegistry.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "tests/framework/master/MasterObjects.h"
#include "platform/report/ReportEngine.h"
#include "tests/support/ProgramTest.h"

using namespace pv;
using pv::test::TFBOTestMaster;
using pv::test::TFBOTestMD;

namespace {

class MasterDetailTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("create table T_Doc (IdSpatiu integer not null, IdDocument integer not null, "
                                   "Nume varchar(50), IsConfirmat smallint, IsAnulat smallint, "
                                   "primary key (IdSpatiu, IdDocument))"));
        con.execute(QStringLiteral("create table T_Linie (IdLinie integer not null primary key, IdSpatiu integer, "
                                   "IdDocument integer, Text varchar(50))"));
        con.execute(QStringLiteral("insert into T_Doc (IdSpatiu, IdDocument, Nume, IsConfirmat) values "
                                   "(1, 1, 'unu', 0), (1, 2, 'doi', 1), (1, 3, 'trei', null)"));
        con.execute(QStringLiteral("insert into T_Linie (IdLinie, IdSpatiu, IdDocument, Text) values "
                                   "(1, 1, 1, 'a'), (2, 1, 2, 'b'), (3, 1, 2, 'c'), (4, 1, 2, 'd'), "
                                   "(5, 1, 2, 'e'), (6, 1, 2, 'f'), (7, 1, 3, 'g')"));
        RegisterFrameworkDataClasses();
        RescanResources();
        RegisterClass<TFBOTestMD>();
        RegisterClass<TFBOTestMaster>();
    }

    // Gives full rights, so a refusal in a test comes from the document's state or from rights the
    // test lowers itself. The list is still closed on return.
    std::unique_ptr<TFBOTestMD> makeDoc()
    {
        auto bo = std::unique_ptr<TFBOTestMD>(CreateBO<TFBOTestMD>());
        bo->SetRightsLevel(2);
        return bo;
    }

    // Opens the list, moves to the document with the id and enters it.
    void enter(TFBOTestMD& bo, int idDocument)
    {
        bo.Master()->open();
        // ASSERT leaves only this helper. After a failed locate the test goes on, with the failure
        // recorded and the document not entered.
        ASSERT_TRUE(bo.Master()->locate(QStringLiteral("IdDocument"), idDocument));
        bo.GoToDetail();
    }

    int count(const QString& sql) { return programConnection().scalar(sql).toInt(); }
};

TEST_P(MasterDetailTest, GoingToADocumentFollowsTheMasterAndPinsIt)
{
    auto bo = makeDoc();
    enter(*bo, 2);
    EXPECT_TRUE(bo->InDetail);
    EXPECT_FALSE(bo->ListMode);
    EXPECT_EQ(bo->Detail()->recordCount(), 5);

    // In detail mode the master stays on the open document.
    EXPECT_THROW(bo->Master()->next(), EAbort);
    EXPECT_THROW(bo->Master()->first(), EAbort);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 2);

    // Subclasses move it on purpose with ScrollAllowed.
    bo->ScrollAllowed = true;
    bo->Master()->next();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 3);
    bo->ScrollAllowed = false;

    // Changing location is refused with an error that carries a message, not with the silent
    // EAbort of the scrolling above, and the refusal ends once the master list is back.
    EXPECT_THROW(bo->CheckCanChangeLocation(), EQivException);
    bo->GoToMaster();
    EXPECT_FALSE(bo->InDetail);
    EXPECT_TRUE(bo->ListMode);
    bo->Master()->first();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 1);
    EXPECT_NO_THROW(bo->CheckCanChangeLocation());
}

TEST_P(MasterDetailTest, AnEmptyListHasNoDocumentPage)
{
    // The rows are deleted before the list opens, so it opens with no current record. GoToDetail
    // must then abort before it switches mode.
    programConnection().execute(QStringLiteral("delete from T_Doc"));
    auto bo = makeDoc();
    bo->Master()->open();
    EXPECT_FALSE(bo->CanViewDetail());
    EXPECT_THROW(bo->GoToDetail(), EAbort);
    EXPECT_FALSE(bo->InDetail);
}

// Each answer is tried on its own fresh object. Cancel keeps the document open with its changes,
// No leaves and drops them, and Yes leaves after saving.
TEST_P(MasterDetailTest, LeavingADocumentAsksToSaveAndFollowsTheAnswer)
{
    struct Case {
        MessageButton answer;
        bool leaves;
        QString textInDb;
    };
    const Case cases[] = {{MessageButton::Cancel, false, QStringLiteral("b")},
                          {MessageButton::No, true, QStringLiteral("b")},
                          {MessageButton::Yes, true, QStringLiteral("schimbat")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Puts the text back first, since the Yes case writes to the table and a case must not
        // depend on those before it.
        programConnection().execute(QStringLiteral("update T_Linie set Text = 'b' where IdLinie = 2"));
        auto bo = makeDoc();
        enter(*bo, 2);
        bo->Detail()->first();
        bo->Detail()->edit();
        bo->Detail()->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("schimbat"));
        bo->Detail()->post();

        QStringList asked;
        // Lives for one case only. It is declared after asked, which it writes to, so it is
        // removed before that list is destroyed.
        ScopedMessageHook hook([&](const MessageRequest& m) {
            asked << m.text;
            return c.answer;
        });
        if (c.leaves)
            bo->GoToMaster();
        else
            EXPECT_THROW(bo->GoToMaster(), EAbort);
        // One question only: "No" drops the changes without the cancel
        // question of its own.
        EXPECT_EQ(asked, QStringList{QStringLiteral("Doriti sa salvati modificarile?")});
        EXPECT_EQ(bo->InDetail, !c.leaves);
        // The flag must be down again whether the call returned or threw; left up, a later cancel
        // would drop changes without asking.
        EXPECT_FALSE(bo->CancelWithoutQuestion);
        EXPECT_EQ(bo->HasChanges(), !c.leaves);
        EXPECT_EQ(programConnection().scalar(QStringLiteral("select Text from T_Linie where IdLinie = 2")).toString(),
                  c.textInDb);
    }
}

TEST_P(MasterDetailTest, LinesChangeOnlyOnADocumentNotSavedYet)
{
    auto bo = makeDoc();
    enter(*bo, 2);
    // A saved document refuses line changes even with full rights.
    EXPECT_FALSE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanModifyDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    EXPECT_TRUE(bo->CanViewDetail());
    bo->GoToMaster();

    // A new document that is not in the database yet opens the line rules that the saved one
    // refused with the same rights.
    bo->AddMaster();
    EXPECT_TRUE(bo->InDetail);
    EXPECT_TRUE(bo->CanInsertDetail());
    // No line yet: nothing to change or delete.
    EXPECT_FALSE(bo->CanModifyDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    // Posting puts the document into the dataset only. It is still unsaved, so adding a line stays
    // allowed.
    bo->Master()->post();
    bo->AddDetail();
    // PutLineIds copies the document's two keys but leaves IdLinie, the primary key of T_Linie, to
    // the test.
    bo->Detail()->fieldByName(QStringLiteral("IdLinie"))->setValue(50);
    bo->Detail()->post();
    EXPECT_TRUE(bo->CanModifyDetail());
    EXPECT_TRUE(bo->CanDeleteDetail());

    bo->SetRightsLevel(0);
    EXPECT_FALSE(bo->CanInsertDetail());
    // A rule of the object's own wins over the default.
    bo->BOManager()->_MD_OnCanInsertDetail = [] { return true; };
    EXPECT_TRUE(bo->CanInsertDetail());
}

TEST_P(MasterDetailTest, AddMasterOnAClosedListOpensItEmptyAndEntersTheNewDocument)
{
    auto bo = makeDoc();
    bo->AddMaster();
    EXPECT_TRUE(bo->Master()->isActive());
    EXPECT_EQ(bo->Master()->recordCount(), 1); // the new record only: no row read
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 100);
    EXPECT_TRUE(bo->Detail()->isActive());
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    EXPECT_TRUE(bo->InDetail);
    EXPECT_FALSE(bo->AddingMaster);

    bo->Master()->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("nou"));
    bo->AddDetail();
    bo->Detail()->fieldByName(QStringLiteral("IdLinie"))->setValue(60);
    bo->Detail()->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("x"));
    // The test posts neither record itself, so the save has to cope with what is still being
    // edited before it writes.
    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_Doc where IdDocument = 100 and Nume = 'nou'")), 1);
    // The line took the new document's keys when it was added.
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_Linie where IdLinie = 60 and IdDocument = 100")), 1);
}

TEST_P(MasterDetailTest, AListAddsOnAClosedListWithoutReadingItAndChecksBeforePosting)
{
    auto list = std::unique_ptr<TFBOTestMaster>(CreateBO<TFBOTestMaster>());
    list->AddMaster();
    EXPECT_EQ(list->Master()->recordCount(), 1);
    EXPECT_EQ(list->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger(), 200);
    // Nume is still empty, so Check throws and the post does not happen; the record stays open and
    // the name can be filled in next.
    EXPECT_THROW(list->Master()->post(), EQivException);
    list->Master()->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("lista"));
    list->Save();
    // PutIds on adding, Check for the refused post, and Check again for the post made by the save.
    EXPECT_EQ(list->Events, (QStringList{"PutIds", "Check", "Check"}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from T_Doc where IdDocument = 200 and Nume = 'lista'")), 1);
}

TEST_P(MasterDetailTest, OpenDocumentLoadsOneDocumentAndItsLines)
{
    auto bo = makeDoc();
    // The arguments fill the two %d of GetMasterSQL in order, IdSpatiu then IdDocument, so one row
    // is read instead of the whole list.
    bo->OpenDocument(1, 2);
    EXPECT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("doi"));
    EXPECT_EQ(bo->Detail()->recordCount(), 5);
    // Opening a second document replaces the first, lines included: five lines give way to the
    // single one of document 3.
    bo->OpenDocument(1, 3);
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("trei"));
    EXPECT_EQ(bo->Detail()->recordCount(), 1);

    auto list = std::unique_ptr<TFBOTestMaster>(CreateBO<TFBOTestMaster>());
    list->OpenDocument(1, 3);
    EXPECT_EQ(list->Master()->recordCount(), 1);
    EXPECT_EQ(list->Master()->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("trei"));
}

TEST_P(MasterDetailTest, IsEditableUnlessConfirmedOrCancelled)
{
    auto bo = makeDoc();
    bo->Master()->open();
    // IsAnulat is null in each of these rows, so the result follows IsConfirmat: null counts as
    // not confirmed, like 0.
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, true}}; // 0, 1, null confirmed
    for (auto [id, editable] : cases) {
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdDocument"), id));
        EXPECT_EQ(bo->IsEditable(), editable) << id;
    }
}

TEST_P(MasterDetailTest, RecalculationWalksEveryLineAndComesBackToItsPlace)
{
    auto bo = makeDoc();
    enter(*bo, 2);
    QStringList seen;
    bo->OnRow = [&] {
        EXPECT_TRUE(bo->Recalculating);
        seen << bo->Detail()->fieldByName(QStringLiteral("Text"))->asString();
    };
    // Starts in the middle, on line 'd'. The walk still begins at 'b' and must put the cursor back
    // on 3.
    bo->Detail()->setRecNo(3);
    bo->RecalculateDetails();
    EXPECT_EQ(seen, (QStringList{"b", "c", "d", "e", "f"}));
    EXPECT_EQ(bo->Detail()->recNo(), 3);
    EXPECT_FALSE(bo->Recalculating);
    EXPECT_FALSE(bo->Detail()->controlsDisabled());

    // Positioned on the 5th of 5, a recalculation that deletes a line ends
    // on the new last one.
    bo->Detail()->last();
    // With c deleted as record 2, d becomes current and the walk steps on to e, so b, c, e and f
    // are visited. The old position 5 no longer exists among four lines, hence 4.
    bo->OnRow = [&] {
        if (bo->Detail()->fieldByName(QStringLiteral("Text"))->asString() == QLatin1String("c"))
            bo->Detail()->deleteRecord();
    };
    // The deletion moves onto the next line, which the walk then skips:
    // only the lines visited matter here, not their number.
    bo->RecalculateDetails();
    EXPECT_EQ(bo->Detail()->recordCount(), 4);
    EXPECT_EQ(bo->Detail()->recNo(), 4);

    // A failing line still ends the walk cleanly.
    bo->OnRow = [] { throw EQivException(QStringLiteral("linie gresita")); };
    // The exception must reach the caller, yet the flag and the disabled controls have to be
    // restored on the way out, or they would stay that way after the failure.
    EXPECT_THROW(bo->RecalculateDetails(), EQivException);
    EXPECT_FALSE(bo->Recalculating);
    EXPECT_FALSE(bo->Detail()->controlsDisabled());

    seen.clear();
    bo->OnRow = [&] { seen << QStringLiteral("x"); };
    bo->RecalcDisabled = true;
    bo->RecalculateDetails();
    EXPECT_TRUE(seen.isEmpty());
}

TEST_P(MasterDetailTest, SavingADocumentRecalculatesItsLinesFirst)
{
    // The resource binds the save's first event by a name the base object
    // also has: the master-detail handler (post, then recalculate) runs.
    auto bo = makeDoc();
    enter(*bo, 2);
    int rows = 0;
    // Changes a line other than the one the test edits, and leaves it unposted, so the test can
    // tell whether work done during the recalculation reaches the same save.
    bo->OnRow = [&] {
        if (bo->Detail()->fieldByName(QStringLiteral("Text"))->asString() == QLatin1String("c")) {
            bo->Detail()->edit();
            bo->Detail()->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("recalculat"));
        }
        ++rows;
    };
    // Left in edit state on purpose: the save has to post 'z' before the walk moves off this line.
    bo->Detail()->first();
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("z"));
    bo->Save();
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Text from T_Linie where IdLinie = 2")).toString(),
              QStringLiteral("z"));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Text from T_Linie where IdLinie = 3")).toString(),
              QStringLiteral("recalculat"));
}

TEST_P(MasterDetailTest, RereadingWithPendingChangesIsRefused)
{
    auto bo = makeDoc();
    enter(*bo, 2);
    bo->Detail()->first();
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("z"));
    bo->Detail()->post();
    // Both ways of re-reading share one signature, so a pointer to member runs the same check on
    // each. The message is compared to the letter, line break included.
    for (auto op : {&TFBO::RefreshData, &TFBO::FilterData}) {
        try {
            (bo.get()->*op)();
            ADD_FAILURE() << "no refusal";
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Nu puteti recitii datele deoarece aveti modificari facute.\n"
                                                  " Inainte de a reciti salvati sau anulati modificarile!"));
        }
    }
    // The refusal must leave the dataset as it was, with the posted change still waiting to be
    // saved.
    EXPECT_TRUE(bo->HasChanges());

    // Without changes the list is read again.
    auto list = std::unique_ptr<TFBOTestMaster>(CreateBO<TFBOTestMaster>());
    list->Master()->open();
    programConnection().execute(QStringLiteral("insert into T_Doc (IdSpatiu, IdDocument, Nume) values (1, 9, 'noua')"));
    list->RefreshData();
    EXPECT_EQ(list->Master()->recordCount(), 4);
}

TEST_P(MasterDetailTest, TheFilterOfTheResourceAsksOnFilterAndKeepsItsConditionsOnReread)
{
    auto list = std::unique_ptr<TFBOTestMaster>(CreateBO<TFBOTestMaster>());
    TFilterClientDataset* filter = list->Filter();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->ClientDataSet(), list->Master());
    EXPECT_TRUE(filter->WarnIfNotFiltered());
    ASSERT_EQ(filter->FilterFields()->Count(), 2);
    EXPECT_EQ(filter->FilterFields()->Items(1)->FilterType(), db::FieldType::Integer);
    int asked = 0;
    // The comma counts the call and then returns true, which lets the filtering go on.
    filter->OnExecute = [&] { return ++asked, true; };

    // The arguments are the field, the operator, the text shown as the description and the value.
    // Of unu, doi and trei only doi starts with d.
    filter->AddConditionEntry(QStringLiteral("Nume"), QStringLiteral(" like "), QStringLiteral("Nume starts with d"),
                              QStringLiteral("d"));
    filter->AddOrder(QStringLiteral("Nume"));
    list->FilterData();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list->Master()->recordCount(), 1);
    EXPECT_EQ(list->GetFilterDescription(), QStringLiteral("Nume starts with d"));

    // A re-read keeps the conditions without asking.
    programConnection().execute(QStringLiteral("insert into T_Doc (IdSpatiu, IdDocument, Nume) values (1, 9, 'Dana')"));
    // Dana matches the kept condition, so the match ignores case, and the kept order puts it
    // before doi.
    list->RefreshData();
    EXPECT_EQ(asked, 1);
    QStringList names;
    for (list->Master()->first(); !list->Master()->eof(); list->Master()->next())
        names << list->Master()->fieldByName(QStringLiteral("Nume"))->asString();
    EXPECT_EQ(names, (QStringList{"Dana", "doi"}));

    // No condition: the list asks whether to go on; No leaves it closed.
    filter->ClearConditions();
    QStringList warned;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        warned << m.text;
        return MessageButton::No;
    });
    EXPECT_THROW(list->FilterData(), EAbort);
    EXPECT_EQ(warned, QStringList{QStringLiteral("Nu ati introdus nici o filtrare!\rDoriti sa continuati")});
    EXPECT_FALSE(list->Master()->isActive());

    // The documents' filter does not ask.
    auto doc = makeDoc();
    ASSERT_NE(doc->Filter(), nullptr);
    EXPECT_FALSE(doc->Filter()->WarnIfNotFiltered());
    doc->AddMaster();
    EXPECT_EQ(doc->GetFilterDescription(), QStringLiteral("Fara inregistrari"));
}

TEST_P(MasterDetailTest, AFilterOfAResourceIsCheckedAsItLoads)
{
    auto list = std::unique_ptr<TFBOTestMaster>(CreateBO<TFBOTestMaster>());
    // name is the culprit the error must report: in turn an attribute's value, an attribute, the
    // element itself, an unknown data source and an unknown element.
    const struct {
        const char* body;
        const char* name;
    } cases[] = {
        {R"(<FilterField DisplayName="X" FilterType="Texte"/>)", "Texte"},
        {R"(<FilterField DisplayName="X" Operand="="/>)", "Operand"},
        {R"(<FilterField FilterExpression="X"/>)", "FilterField"},
        {R"(<FilterField DisplayName="X" LookupDataSource="Nimic"/>)", "Nimic"},
        {R"(<Camp/>)", "Camp"},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray("<BusinessObject class=\"TFBOTestMaster\">\n<TFilterClientDataset name=\"Filter\">\n")
                                + c.body + "\n</TFilterClientDataset>\n</BusinessObject>";
        try {
            LoadResourceText(list.get(), text, QStringLiteral("filtru.xml"));
            ADD_FAILURE() << c.body;
        } catch (const ResourceError& e) {
            EXPECT_EQ(e.name(), QLatin1String(c.name)) << e.message().toStdString();
            EXPECT_EQ(e.line(), 3) << c.body;
        }
    }
}

TEST_P(MasterDetailTest, PrintPreviewsTheDocumentsReportOfTheClassElseOfTheComponent)
{
    QStringList titles, texts;
    // The previewer is set for the class and not for one object, so the old one is kept and put
    // back. This one writes to local lists and must not outlive the test.
    const auto old = TFBCommon::setReportPreviewer([&](const report::ReportLayout& layout, const QString& title) {
        titles << title;
        texts << layout.pages.value(0).texts().join(u'|');
    });
    // The query prints Nume for the two keys it receives, so 'doi' in the output proves that the
    // keys of document 2 were passed.
    const QByteArray report = R"(<report>
  <parameter name="@IdSpatiu" type="integer"/><parameter name="@IdDocument" type="integer"/>
  <dataset name="Doc">select Nume from T_Doc where IdSpatiu = :IdSpatiu and IdDocument = :IdDocument</dataset>
  <detail dataset="Doc" height="6"><field width="50" height="5" source="Nume"/></detail>
</report>)";
    const QDir folder(common().ReportFolder());
    folder.mkpath(QStringLiteral("."));
    auto write = [&](const QString& name) {
        // The file is closed as f goes out of scope, so the report is complete before Print reads
        // it.
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(report);
    };
    auto bo = makeDoc();
    bo->setObjectName(QStringLiteral("BOFacturi"));
    enter(*bo, 2);
    // With only the component's file present, Print falls back to the object name.
    write(QStringLiteral("BOFacturi.rpt"));
    bo->Print();
    // Now both files exist and the one named after the class wins.
    write(QStringLiteral("TFBOTestMD.rpt"));
    bo->Print();
    TFBCommon::setReportPreviewer(old);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("BOFacturi"), QStringLiteral("TFBOTestMD")}));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("doi"), QStringLiteral("doi")}));
    // With neither file the class's name is the one reported missing.
    QFile::remove(folder.filePath(QStringLiteral("BOFacturi.rpt")));
    QFile::remove(folder.filePath(QStringLiteral("TFBOTestMD.rpt")));
    try {
        bo->Print();
        ADD_FAILURE() << "no error without a report file";
    } catch (const EQivException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("TFBOTestMD.rpt"))) << e.what();
    }
}

// Makes the tests above run; a TEST_P without an instantiation does not.
PV_INSTANTIATE_DB_TEST(MasterDetailTest);

} // namespace
