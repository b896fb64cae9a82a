// The record-page list base, the line editor and the element editor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include "framework/data/BOMasterDetailDetail.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/FDetailMasterDetail.h"
#include "framework/forms/FEditElement.h"
#include "framework/forms/FMasterEx.h"
#include "framework/forms/FPunctLucruPropriu.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace pv::test {

// A record-page list over the locations object, with one editor on its record page so that a test
// can see whether the page is read-only.
class TFFLocatiiEx : public TFFMasterEx {
    Q_OBJECT
public:
    explicit TFFLocatiiEx(QObject* owner = nullptr) : TFFMasterEx(owner)
    {
        BOControl()->SetBOClass(QStringLiteral("TFBOPunctLucruPropriu"));
        // Placed on the record panel, so it belongs to the page that the double-click opens and
        // not to the list.
        Nume = new wdg::DBEdit(pnlDetaliuMaster());
        Nume->setObjectName(QStringLiteral("edNume"));
        Nume->setDataSource(dsMaster());
        Nume->setDataField(QStringLiteral("Nume"));
    }
    wdg::DBEdit* Nume;
};

// A business object whose answers are set by flags and which records the calls its line editor
// makes, so that tests can check both which steps ran and in what order.
class TFBOLinii : public TFBOMasterDetailDetail {
    Q_OBJECT
public:
    using TFBOMasterDetailDetail::TFBOMasterDetailDetail;
    QStringList Calls;
    void CheckDetailDetailRows() override
    {
        // Recorded before the refusal, so a check that fails still shows up in Calls; CancelDetail
        // does the same.
        Calls << QStringLiteral("check");
        if (Refuse)
            RaiseError(QStringLiteral("Linie incompleta"));
    }
    void AfterDetailEdit() override { Calls << QStringLiteral("after"); }
    void CancelDetail() override
    {
        Calls << QStringLiteral("cancel");
        if (RefuseCancel)
            RaiseError(QStringLiteral("Linia nu poate fi anulata"));
    }
    bool RefuseCancel = false;
    bool CanAddDetailDetail() override { return CanAdd; }
    bool CanModifyDetailDetail() override { return CanModify; }
    bool CanDeleteDetailDetail() override { return CanDelete; }
    void AddDetailDetail() override
    {
        Calls << QStringLiteral("add");
        // Imitates the first sub-line being added: from now on there is something to modify or
        // delete.
        CanModify = CanDelete = true;
    }
    // The starting state of a line without sub-lines, where adding is the only thing possible.
    bool CanAdd = true, CanModify = false, CanDelete = false;
    // The object makes its line editor itself, owned by it.
    void CreateDetailForm() override
    {
        auto* f = new TFFDetailMasterDetail(this, this);
        // The editor is made with plain new and not through CreateForm, so its construction step
        // has to be called here before it is handed over.
        f->Construct();
        SetDetailForm(f);
    }
    bool Refuse = false;
};

} // namespace pv::test

namespace {

using pv::test::TFFLocatiiEx;

// Two saved locations and a dictionary service whose right is read from a member; the head-office
// setting is 0 throughout.
class ElementFormsTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        programConnection().execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values "
                                                   "(1, 'Sediu central'), (2, 'Depozit')"));
        RegisterFrameworkFormsClasses();
        RegisterClass<pv::test::TFBOLinii>();
        DictionaryService s;
        // Reads the member at the time of the call, so a test changes the right for the next form
        // just by assigning to it, without registering the service again.
        s.getUserActionRight = [this](int) { return right; };
        s.headOfficeSetting = [] { return 0; };
        RegisterDictionaryService(this, s);
    }
    void TearDown() override
    {
        UnregisterDictionaryService(this);
        ProgramDbTest::TearDown();
    }
    int right = 2;
    QAction action;
};

TEST_P(ElementFormsTest, TheRecordPageAsksToSaveWhenGoingBackToTheList)
{
    QStringList asked;
    MessageButton answer = MessageButton::Cancel;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    std::unique_ptr<TFFLocatiiEx> f(CreateForm<TFFLocatiiEx>(&action));
    // At head-office setting 0 a list flagged for the head office would be read-only, so the flag
    // is cleared on both the control and the form before anything is edited.
    f->BOControl()->SetIsHeadOffice(false);
    f->HeadOffice = false;
    ds::DataSet* m = f->MasterDataSet();
    m->open();
    f->ActionList1Update();
    // List and record page take turns in the client area: the list panel sits there now, the
    // detail panel after the double-click.
    EXPECT_EQ(f->pnlMaster()->parentWidget(), f->ClientArea());

    f->DBGrid1DblClick();
    ASSERT_TRUE(f->InRecordView);
    EXPECT_EQ(f->pnlDetail()->parentWidget(), f->ClientArea());
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Alt nume"));
    m->post();

    f->acMasterDetail()->trigger(); // Cancel: stays on the record
    EXPECT_TRUE(f->InRecordView);
    answer = MessageButton::Yes;
    f->acMasterDetail()->trigger();
    EXPECT_FALSE(f->InRecordView);
    // One question for each attempt to go back: Cancel stayed on the record, Yes saved and
    // returned to the list.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdSpatiu = 1"))
                  .toString(),
              QStringLiteral("Alt nume"));

    // A record opened from elsewhere is read-only.
    f->OpenDocument(2, 2);
    EXPECT_TRUE(f->InRecordView);
    // The action's right is 2, so it is the way the record was opened that locks the editor.
    EXPECT_TRUE(f->Nume->readOnly());
}

TEST_P(ElementFormsTest, EscapeInTheLineEditorCancelsWithoutTheRowChecks)
{
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        errors << m.text;
        return MessageButton::Ok;
    });
    // The object takes its rights from the action, the editor from the object.
    std::unique_ptr<pv::test::TFBOLinii> bo(CreateBO<pv::test::TFBOLinii>(&action));
    auto* f = dynamic_cast<TFFDetailMasterDetail*>(bo->DetailForm());
    ASSERT_NE(f, nullptr);
    // Lets the end of the test tell a hidden editor from a destroyed one.
    QPointer<TFFDetailMasterDetail> alive(f);
    EXPECT_EQ(f->RightsLevel, 2);
    EXPECT_TRUE(f->acAdd()->isVisible());
    f->show();

    // A refused check keeps the editor open with the error shown.
    bo->Refuse = true;
    EXPECT_FALSE(f->close());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Linie incompleta")});
    EXPECT_TRUE(f->isVisible());

    bo->Calls.clear();
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Escape, Qt::NoModifier));
    // Refuse is still on, yet Escape succeeds: neither the check nor the step after editing is
    // called.
    EXPECT_EQ(bo->Calls, QStringList{QStringLiteral("cancel")});
    EXPECT_FALSE(f->isVisible());
    // The flag is up only while the cancel runs.
    EXPECT_FALSE(f->Cancelling);

    // A cancel that fails keeps the editor open, and its next close checks
    // the lines again.
    f->show();
    bo->RefuseCancel = true;
    bo->Calls.clear();
    errors.clear();
    f->HandleKeyPress(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Linia nu poate fi anulata")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->Cancelling);
    EXPECT_FALSE(f->close());
    // The first entry comes from the failed Escape, the second from the close. Had Cancelling
    // stayed on, the close would have passed over the check and hidden unfinished lines.
    EXPECT_EQ(bo->Calls, (QStringList{QStringLiteral("cancel"), QStringLiteral("check")}));
    bo->RefuseCancel = false;

    // Closing with good lines runs the checks and only hides the editor.
    bo->Refuse = false;
    bo->Calls.clear();
    f->show();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(bo->Calls, (QStringList{QStringLiteral("check"), QStringLiteral("after")}));
    // Carries out any deletion that the close may have put off, so that the editor being alive
    // afterwards proves none was asked for. The object keeps using the same editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull());
}

TEST_P(ElementFormsTest, TheLineEditorsButtonsFollowTheObject)
{
    // Answers any message at once, so that no dialog can hold up the test.
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Ok; });
    std::unique_ptr<pv::test::TFBOLinii> bo(CreateBO<pv::test::TFBOLinii>(&action));
    auto* f = dynamic_cast<TFFDetailMasterDetail*>(bo->DetailForm());
    ASSERT_NE(f, nullptr);
    auto states = [f] {
        return QList<bool>{f->acAdd()->isEnabled(), f->acModify()->isEnabled(), f->acDelete()->isEnabled()};
    };
    // Shown on a line without sub-lines: only Adauga.
    f->show();
    EXPECT_EQ(states(), (QList<bool>{true, false, false}));
    // After a sub-line is added, all three.
    f->acAdd()->trigger();
    // Gives the editor the chance to refresh its buttons from the object's new answers.
    QCoreApplication::processEvents();
    EXPECT_EQ(bo->Calls, QStringList{QStringLiteral("add")});
    EXPECT_EQ(states(), (QList<bool>{true, true, true}));
    f->hide();
}

TEST_P(ElementFormsTest, TheElementEditorFollowsTheRightsAndPostsOnClose)
{
    std::unique_ptr<TFBO> bo(CreateByClassName<TFBO>(QStringLiteral("TFBOPunctLucruPropriu"), nullptr, QString()));
    // The data set belongs to the object, which is declared before the editors and therefore
    // outlives them.
    ds::DataSet* m = bo->Component<ds::DataSet>(QStringLiteral("Master"));
    m->open();
    for (int level : {0, 2}) {
        // Set before the editor is created, because it takes its right from the action at that
        // point.
        right = level;
        std::unique_ptr<TFFEditElement> f(CreateForm<TFFEditElement>(&action));
        f->DataSource1()->setDataSet(m);
        EXPECT_EQ(f->BitBtn2()->isEnabled(), level > 0);
        EXPECT_EQ(f->BitBtn1()->isEnabled(), level > 0);
        EXPECT_EQ(f->DBGrid1()->readOnly(), level == 0);
        // This button does not depend on the right and stays enabled even at level 0.
        EXPECT_TRUE(f->BitBtn3()->isEnabled());
    }
    // The loop ended with right 2, so this editor may add rows.
    std::unique_ptr<TFFEditElement> f(CreateForm<TFFEditElement>(&action));
    f->DataSource1()->setDataSet(m);
    f->BitBtn2Click();
    EXPECT_EQ(m->state(), ds::DataSetState::Insert);
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(7);
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Nou"));
    f->show();
    // The new row is still being inserted here; closing posts it, which returns the data set to
    // Browse with 2 + 1 = 3 rows.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(m->state(), ds::DataSetState::Browse);
    EXPECT_EQ(m->recordCount(), 3);
}

PV_INSTANTIATE_DB_TEST(ElementFormsTest);

} // namespace

#include "ElementFormsTest.moc"
