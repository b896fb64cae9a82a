// Business and list forms on a real database, both engines: the locations
// list opened from an action, edited and saved; the close question; shared
// objects; layouts per user; the grid export.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QToolBar>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/BOPunctLucruPropriu.h"
#include "framework/forms/FBSaveForm.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FPunctLucruPropriu.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// The locations object, counting how often a form takes it over.
class TFBOSharedLocations : public TFBOPunctLucruPropriu {
    Q_OBJECT
public:
    using TFBOPunctLucruPropriu::TFBOPunctLucruPropriu;
    // Stays 0 for the form that makes the object and goes up by one for each later form that takes
    // it over, so two forms sharing it leave 1.
    int Reused = 0;
    void PrepareForReuse() override
    {
        // Counted on top of the inherited preparation, which still has to run or the next form
        // would get the object unprepared.
        ++Reused;
        TFBOPunctLucruPropriu::PrepareForReuse();
    }
};

// The locations list with the object shared between its forms.
class TFFSharedLocations : public TFFPunctLucruPropriu {
    Q_OBJECT
public:
    // The inherited constructor runs first, so the class name set here replaces the one the plain
    // list uses. The name is looked up in the class registry, which is why SetUp registers the
    // object as well as the form.
    explicit TFFSharedLocations(QObject* owner = nullptr) : TFFPunctLucruPropriu(owner)
    {
        BOControl()->SetBOClass(QStringLiteral("TFBOSharedLocations"));
    }
    // With true, the form looks for an object already shared under its class before making one,
    // and the object belongs to the shared owner instead of the form.
    bool UseSharedBO() override { return true; }
};

// The locations object whose cancel fails on request.
class TFBOStubbornLocations : public TFBOPunctLucruPropriu {
    Q_OBJECT
public:
    using TFBOPunctLucruPropriu::TFBOPunctLucruPropriu;
    // Off at first, so that opening and editing behave as usual; a test switches it on only for
    // the close it wants to fail.
    bool RefuseCancel = false;
    void CancelChanges() override
    {
        // Raised before the inherited cancel, so that a refusal leaves the pending changes exactly
        // as they were.
        if (RefuseCancel)
            RaiseError(QStringLiteral("Anularea a esuat"));
        TFBOPunctLucruPropriu::CancelChanges();
    }
};

// The locations list over the stubborn object; it differs from its base only in the object it
// names.
class TFFStubbornLocations : public TFFPunctLucruPropriu {
    Q_OBJECT
public:
    explicit TFFStubbornLocations(QObject* owner = nullptr) : TFFPunctLucruPropriu(owner)
    {
        BOControl()->SetBOClass(QStringLiteral("TFBOStubbornLocations"));
    }
};

// The locations list counting its activations.
class TFFActiveLocations : public TFFPunctLucruPropriu {
    Q_OBJECT
public:
    using TFFPunctLucruPropriu::TFFPunctLucruPropriu;
    int Activations = 0;
    void FormActivate() override
    {
        // The inherited handler goes first, so an activation is counted only once that handler has
        // finished without an error.
        TFFPunctLucruPropriu::FormActivate();
        ++Activations;
    }
};

// Each test starts with two saved locations, the framework and test classes registered, and an
// action whose Tag decides the rights. The dictionary service stands in for the user's rights, the
// head-office setting and the user id; a test changes these by registering it again before it
// opens a form.
class BusinessFormTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A skip or a fatal failure in the inherited SetUp only returns from that function, so it
        // has to be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values "
                                   "(1, 'Sediu central'), (2, 'Depozit')"));
        // The counter holds the highest id in use, 2, so that the next location added gets 3 and
        // does not collide with the rows above.
        con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) values ('PunctLucruPropriu', 2)"));
        RegisterFrameworkFormsClasses();
        RegisterClass<TFBOSharedLocations>();
        RegisterClass<TFFSharedLocations>();
        RegisterClass<TFFActiveLocations>();
        RegisterClass<TFBOStubbornLocations>();
        RegisterClass<TFFStubbornLocations>();
        // A kind is a name registered over an existing C++ class: no class TFBOTestDepozite is
        // declared, and objects made under that name are TFBOMaster objects set up from a
        // resource.
        RegisterKind(QStringLiteral("TFBOTestDepozite"), QStringLiteral("TFBOMaster"));
        RegisterKind(QStringLiteral("TFFTestDepozite"), QStringLiteral("TFFMaster"));
        // The usual case: right 2, head-office setting 1, user 1. Tests that need something else
        // call this again.
        setDictionary(2, 1, 1);
        action.setObjectName(QStringLiteral("acPuncteLucru"));
        // The Tag is the number the rights are asked for. The service answers for 500 only, so
        // without it the forms would open with right -1 and be read-only.
        action.setProperty("Tag", 500);
    }
    void TearDown() override
    {
        // Both services are taken out for every test, whether or not it registered a data module
        // service, because their functions must not be called once the fixture and the test's
        // locals are gone.
        UnregisterDictionaryService(this);
        UnregisterDataModuleService(this);
        ProgramDbTest::TearDown();
    }

    // Registering again under the same owner replaces the earlier service, which lets a test
    // switch rights or user halfway. A form that is opened afterwards works with the new values.
    void setDictionary(int right, int headOffice, int userId)
    {
        DictionaryService s;
        // The values are captured by copy, since the service is called long after this function
        // has returned.
        s.getUserActionRight = [right](int tag) { return tag == 500 ? right : -1; };
        s.headOfficeSetting = [headOffice] { return headOffice; };
        s.userId = [userId] { return userId; };
        RegisterDictionaryService(this, s);
    }

    // Makes the form through the class registry, as a menu action would, with the action as the
    // source of its rights. The caller owns the result; most tests hold it in a unique_ptr.
    TFFPunctLucruPropriu* open(const QString& cls = QStringLiteral("TFFPunctLucruPropriu"))
    {
        return CreateByClassName<TFFPunctLucruPropriu>(cls, &action, QStringLiteral("Nu exista forma ") + cls);
    }

    // Reads the name straight from the table and not from the form's data set, so it shows whether
    // a change was really saved or is only posted in memory.
    QString nume(int id)
    {
        return programConnection()
            .scalar(QStringLiteral("select Nume from _PunctLucruPropriu where IdSpatiu = %1").arg(id))
            .toString();
    }

    // A member, so that it outlives the forms that the test bodies create from it.
    QAction action;
};

TEST_P(BusinessFormTest, TheLocationsListEditsAndSavesUnderTheRights)
{
    std::unique_ptr<TFFPunctLucruPropriu> f(open());
    ASSERT_NE(f->BO, nullptr);
    // An object that is not shared is a child of its form and is destroyed with it.
    EXPECT_EQ(f->BO->parent(), f.get());
    // The right travels from the action's Tag through the dictionary service to the form, and from
    // there to the business object.
    EXPECT_EQ(f->RightsLevel, 2);
    EXPECT_EQ(f->BO->RightsLevel(), 2);
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m && m->isActive());
    EXPECT_EQ(m->recordCount(), 2);
    EXPECT_FALSE(f->DBGrid1()->readOnly());

    // The states of the actions are worked out by this call, made by hand here: saving is off
    // while nothing has changed and on once an edited row is posted.
    f->ActionList1Update();
    EXPECT_FALSE(f->acSalveaza()->isEnabled());
    ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 2));
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Depozit nou"));
    // Posting only moves the edit into the data set's pending changes. The table is written when
    // acSalveaza runs, and after that HasChanges is false again.
    m->post();
    f->ActionList1Update();
    ASSERT_TRUE(f->acSalveaza()->isEnabled());
    f->acSalveaza()->trigger();
    EXPECT_EQ(nume(2), QStringLiteral("Depozit nou"));
    EXPECT_FALSE(f->BO->HasChanges());

    // A new location takes its id from the counter; a name is required.
    auto* bo = qobject_cast<TFBOPunctLucruPropriu*>(f->BO);
    ASSERT_NE(bo, nullptr);
    bo->AddMaster();
    // The refused post leaves the new row in edit, so the name can be filled in and the same row
    // posted again.
    EXPECT_THROW(m->post(), EQivException);
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Magazin"));
    m->post();
    f->acSalveaza()->trigger();
    // Id 3 is the counter's 2 plus one.
    EXPECT_EQ(nume(3), QStringLiteral("Magazin"));
}

// A list screen registered as a kind of the list base: its caption, its
// business-object kind, its columns and its head-office flag come from its
// resource, and the list opens with the form.
TEST_P(BusinessFormTest, AFormKindOpensAsItsResourceDescribesIt)
{
    // Head-office setting 0 would make the ordinary locations list read-only; this kind stays
    // editable because its resource clears the head-office flag.
    setDictionary(2, 0, 1);
    std::unique_ptr<TFFMaster> f(
        CreateByClassName<TFFMaster>(QStringLiteral("TFFTestDepozite"), &action, QStringLiteral("Nu exista forma")));
    // The kind's name is kept apart from the C++ class, which is still TFFMaster; a check by
    // inherited name accepts the kind's name too.
    EXPECT_EQ(KindName(f.get()), QStringLiteral("TFFTestDepozite"));
    EXPECT_TRUE(InheritsClassNamed(f.get(), QStringLiteral("TFFTestDepozite")));
    // The object name is the kind's name without its leading T.
    EXPECT_EQ(f->objectName(), QStringLiteral("FFTestDepozite"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Depozite"));
    EXPECT_EQ(f->FormStyle(), TFormStyle::fsMDIChild);
    EXPECT_FALSE(f->BOControl()->IsHeadOffice());
    ASSERT_NE(f->BO, nullptr);
    EXPECT_EQ(KindName(f->BO), QStringLiteral("TFBOTestDepozite"));
    EXPECT_NE(qobject_cast<TFBOMaster*>(f->BO), nullptr);

    wdg::DBGrid* g = f->DBGrid1();
    ASSERT_EQ(g->columns().count(), 2);
    EXPECT_EQ(g->columns().at(0)->fieldName(), QStringLiteral("IdSpatiu"));
    EXPECT_EQ(g->columns().at(0)->title(), QStringLiteral("Cod"));
    EXPECT_EQ(g->columns().at(0)->width(), 50);
    // Read-only is set for each column here: the code is locked and the name can be changed, while
    // the grid as a whole stays editable.
    EXPECT_TRUE(g->columns().at(0)->readOnly());
    EXPECT_EQ(g->columns().at(1)->title(), QStringLiteral("Depozit"));
    EXPECT_FALSE(g->columns().at(1)->readOnly());

    // The kind's own SQL: the depots only; editable away from the head office.
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m && m->isActive());
    // Of the two rows inserted in SetUp only location 2 passes the kind's SQL.
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Depozit"));
    EXPECT_FALSE(g->readOnly());
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Depozit Arad"));
    m->post();
    f->acSalveaza()->trigger();
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(nume(2), QStringLiteral("Depozit Arad"));

    // The class of the list base, made by its own name, has none of it.
    std::unique_ptr<TFFMaster> plain(
        CreateByClassName<TFFMaster>(QStringLiteral("TFFMaster"), &action, QStringLiteral("Nu exista forma")));
    // Shows that setting up a kind leaves the base class untouched: no kind name, no business
    // object and no columns.
    EXPECT_TRUE(KindName(plain.get()).isEmpty());
    EXPECT_EQ(plain->BO, nullptr);
    EXPECT_EQ(plain->DBGrid1()->columns().count(), 0);
}

// The grid is editable only if the right is above 0 and the installation suits the form. Right 0
// and the unknown right -1 both fail at setting 1, right 1 is already enough there, and right 2
// does not help at setting 0.
TEST_P(BusinessFormTest, WithoutRightsOrOnAnotherInstallationTheListIsReadOnly)
{
    struct Case {
        int right, headOffice;
        bool editable;
    };
    // Head-office setting 2 makes the flag of the form irrelevant.
    for (const Case c : {Case{0, 1, false}, Case{-1, 1, false}, Case{2, 0, false}, Case{2, 2, true}, Case{1, 1, true}}) {
        // Has to come before open, because the form works out its read-only state from these
        // values as it opens.
        setDictionary(c.right, c.headOffice, 1);
        std::unique_ptr<TFFPunctLucruPropriu> f(open());
        EXPECT_EQ(f->DBGrid1()->readOnly(), !c.editable) << c.right << " " << c.headOffice;
    }
}

TEST_P(BusinessFormTest, ClosingWithChangesAsksOnceAndNoReverts)
{
    QStringList asked;
    // The hook captures this by reference, so assigning to it later changes the reply to the next
    // question.
    MessageButton answer = MessageButton::Cancel;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    auto* f = open();
    // Turns null if closing destroys the form, and deleting null does nothing, so the delete at
    // the end is right in both cases.
    QPointer<TFFPunctLucruPropriu> guard(f);
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Schimbat"));
    m->post();

    // Cancel keeps the form and the change.
    EXPECT_FALSE(f->close());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Doriti sa salvati modificarile?")});
    EXPECT_TRUE(f->BO->HasChanges());

    // No reverts without asking again and closes.
    asked.clear();
    answer = MessageButton::No;
    // Answering No runs the object's cancel, which has a question of its own when started from the
    // toolbar. CancelWithoutQuestion holds that one back, so exactly one text is recorded.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Doriti sa salvati modificarile?")});
    EXPECT_FALSE(f->BO->HasChanges());
    // The data set itself shows the old name again, so the change was really reverted and not just
    // forgotten.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Sediu central"));
    // The flag is put back after the close; left on, a later cancel from the toolbar would drop
    // changes without asking.
    EXPECT_FALSE(f->BO->CancelWithoutQuestion);
    delete guard.data();
    EXPECT_EQ(nume(1), QStringLiteral("Sediu central"));
}

TEST_P(BusinessFormTest, ClosingAndAnsweringNoWhenTheCancelFailsKeepsTheFormWithTheError)
{
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        // The save question comes through the same hook; only error messages are collected, and
        // everything is answered with No.
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return MessageButton::No;
    });
    std::unique_ptr<TFFPunctLucruPropriu> f(open(QStringLiteral("TFFStubbornLocations")));
    auto* bo = qobject_cast<TFBOStubbornLocations*>(f->BO);
    ASSERT_NE(bo, nullptr);
    f->show();
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
    m->edit();
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Schimbat"));
    m->post();
    // Switched on only after the row is posted, so that the close is the first step to meet the
    // refusal.
    bo->RefuseCancel = true;
    EXPECT_FALSE(f->close());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Anularea a esuat")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(bo->HasChanges());
    // The flag has to be reset on the error path as well, or the next cancel on this still open
    // form would not ask.
    EXPECT_FALSE(bo->CancelWithoutQuestion);
    bo->RefuseCancel = false;
    // Hidden and not closed, because the changes are still pending and a close would ask about
    // them again.
    f->hide();
}

TEST_P(BusinessFormTest, ClosingAndAnsweringYesSavesAndAFailedSaveKeepsTheForm)
{
    MessageButton answer = MessageButton::Yes;
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return answer;
    });
    std::unique_ptr<TFFPunctLucruPropriu> f(open());
    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
    // A second row with the same key cannot be saved.
    m->append();
    // The data set accepts the duplicate key 1, since the post stays in memory; the database
    // rejects it only when the close tries to save.
    m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Dublura"));
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
    m->post();
    EXPECT_FALSE(f->close());
    EXPECT_EQ(errors.size(), 1);
    // The failed save keeps the row as a pending change, so the user can correct it and try again.
    EXPECT_TRUE(f->BO->HasChanges());

    m->edit();
    // The data set still stands on the rejected row, so this edit gives that same row the free key
    // 9.
    m->fieldByName(QStringLiteral("IdSpatiu"))->setValue(9);
    m->post();
    errors.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(nume(9), QStringLiteral("Dublura"));
}

TEST_P(BusinessFormTest, TwoFormsShareOneBusinessObjectThatOutlivesThem)
{
    // Declared outside the block so that the address can still be checked after both forms are
    // destroyed.
    TFBO* first = nullptr;
    {
        std::unique_ptr<TFFPunctLucruPropriu> a(open(QStringLiteral("TFFSharedLocations")));
        std::unique_ptr<TFFPunctLucruPropriu> b(open(QStringLiteral("TFFSharedLocations")));
        ASSERT_NE(a->BO, nullptr);
        EXPECT_EQ(a->BO, b->BO);
        // The owner is neither of the forms, so destroying them leaves the object alive.
        EXPECT_EQ(a->BO->parent(), FormHostSharedOwner());
        EXPECT_EQ(a->BO->RightsLevel(), 2);
        // The second form took it over after preparing it for reuse.
        auto* bo = qobject_cast<TFBOSharedLocations*>(a->BO);
        ASSERT_NE(bo, nullptr);
        // The first form made the object and the second took it over, hence one preparation and
        // not two.
        EXPECT_EQ(bo->Reused, 1);
        first = a->BO;
    }
    const QList<TFBO*> shared = SharedBusinessObjects();
    EXPECT_TRUE(shared.contains(first));
    // An unshared form of the same class still makes its own.
    std::unique_ptr<TFFPunctLucruPropriu> own(open());
    EXPECT_NE(own->BO, first);
    // No form owns the shared object, so it is removed by hand; otherwise it would still be there
    // for the next test to pick up.
    delete first;
}

TEST_P(BusinessFormTest, ConfiguredKeysRunTheToolbarOnlyWhileItShows)
{
    DataModuleService keys;
    // Keys are configured by button name as Windows virtual-key codes, while HandleKeyPress is
    // given Qt keys, so the form has to translate between them. 0 means that the button has no
    // key.
    keys.shortcutKey = [](const QString& name) {
        if (name == QLatin1String("VK_btnSalveaza"))
            return 0x71; // F2
        if (name == QLatin1String("VK_btnAnuleaza"))
            return 0x1B; // Escape
        return 0;
    };
    RegisterDataModuleService(this, keys);
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return MessageButton::Yes;
    });
    std::unique_ptr<TFFPunctLucruPropriu> f(open());
    ds::DataSet* m = f->dsMaster()->dataSet();
    // Makes one posted change to location 1 and refreshes the action states, so that the key press
    // that follows finds its action enabled.
    auto change = [&](const QString& text) {
        ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
        m->edit();
        m->fieldByName(QStringLiteral("Nume"))->setValue(text);
        m->post();
        f->ActionList1Update();
    };

    change(QStringLiteral("Prin tasta"));
    f->ToolBar1()->hide();
    // False means the key was not used; the table is read next to make sure nothing was saved
    // behind that answer.
    EXPECT_FALSE(f->HandleKeyPress(Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(nume(1), QStringLiteral("Sediu central"));
    f->ToolBar1()->show();
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_F2, Qt::NoModifier));
    EXPECT_EQ(nume(1), QStringLiteral("Prin tasta"));

    // The cancel key does nothing while Alt is held.
    change(QStringLiteral("De anulat"));
    // The key is left unused before any question is asked, so the change is still pending for the
    // plain Escape below.
    EXPECT_FALSE(f->HandleKeyPress(Qt::Key_Escape, Qt::AltModifier));
    EXPECT_TRUE(f->BO->HasChanges());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(f->BO->HasChanges());
    // A cancel by key asks its own question, unlike the cancel that follows a No on closing.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Doriti sa anulati modificarile?")});
}

TEST_P(BusinessFormTest, BecomingTheActiveWindowRunsTheActivationHandler)
{
    std::unique_ptr<TFFPunctLucruPropriu> p(open(QStringLiteral("TFFActiveLocations")));
    // The cast holds because the form was just made under this class's registered name.
    auto* f = static_cast<TFFActiveLocations*>(p.get());
    f->show();
    // Showing the form may already have made it active. Clearing the active window first makes the
    // next call a real change, and the count is taken after that.
    QApplication::setActiveWindow(nullptr);
    const int before = f->Activations;
    QApplication::setActiveWindow(f);
    EXPECT_EQ(f->Activations, before + 1);
    QApplication::setActiveWindow(nullptr);
    // Losing the active window must not count as an activation.
    EXPECT_EQ(f->Activations, before + 1);
    f->hide();
}

TEST_P(BusinessFormTest, AnUnregisteredBusinessObjectStopsTheForm)
{
    // A class local to a function cannot have Q_OBJECT, so it is not registered by name and is
    // made through the CreateForm template.
    class TFFMissing : public TFFMaster {
    public:
        explicit TFFMissing(QObject* o) : TFFMaster(o) { BOControl()->SetBOClass(QStringLiteral("TFBONimic")); }
    };
    try {
        // The error is expected while the form is being created; the delete only matters if a form
        // does come back, and the test fails then.
        delete CreateForm<TFFMissing>(nullptr);
        FAIL() << "no error";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista Business Objectul TFBONimic!"));
    }
}

TEST_P(BusinessFormTest, LayoutsAreKeptPerUserAndRestored)
{
    auto& con = programConnection();
    // The first form on a database without the tables creates them.
    for (const char* t : {"metFORMS", "metGRIDS", "metIDTABLE"})
        con.execute(QStringLiteral("drop table %1").arg(QLatin1String(t)));

    {
        std::unique_ptr<TFFPunctLucruPropriu> f(open());
        EXPECT_TRUE(con.tableExists(QStringLiteral("metFORMS")));
        f->setGeometry(40, 50, 700, 500);
        // Column "Nume" moved to the front and widened.
        QHeaderView* h = f->DBGrid1()->horizontalHeader();
        // moveSection works with positions on screen, so column 1 is first translated into its
        // current position and then moved to position 0.
        h->moveSection(h->visualIndex(1), 0);
        // resizeSection takes the column's own number, which the move did not change, so 1 still
        // means "Nume".
        h->resizeSection(1, 321);
        f->SaveFormPosition();
        f->SaveGridLayouts();
    }
    // NEXTID keeps the last id handed out: after the first saved form both it and the row's ID are
    // 1.
    EXPECT_EQ(con.scalar(QStringLiteral("select NEXTID from metIDTABLE where NUME = 'Forms'")).toInt(), 1);
    EXPECT_EQ(con.scalar(QStringLiteral("select ID from metFORMS")).toInt(), 1);

    setDictionary(2, 1, 2); // another user: the design layout
    {
        std::unique_ptr<TFFPunctLucruPropriu> f(open());
        // User 2 gets neither the size nor the column order that user 1 saved.
        EXPECT_NE(f->geometry().width(), 700);
        EXPECT_EQ(f->DBGrid1()->horizontalHeader()->visualIndex(1), 1);
        f->setGeometry(10, 10, 300, 200);
        f->SaveFormPosition();
    }
    // The second user's save adds a row with ID 2 beside the first one, which is what allows user
    // 1's layout to come back below.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from metFORMS")).toInt(), 2);
    EXPECT_EQ(con.scalar(QStringLiteral("select max(ID) from metFORMS")).toInt(), 2);

    setDictionary(2, 1, 1);
    std::unique_ptr<TFFPunctLucruPropriu> f(open());
    EXPECT_EQ(f->geometry().size(), QSize(700, 500));
    QHeaderView* h = f->DBGrid1()->horizontalHeader();
    EXPECT_EQ(h->visualIndex(1), 0);
    EXPECT_EQ(h->sectionSize(1), 321);
}

TEST_P(BusinessFormTest, AGridExportsAsTextOrAsAWorkbook)
{
    QTemporaryDir dir;
    // Stands for the file name picked in the save dialog; empty means that the dialog was
    // cancelled.
    QString chosen;
    QStringList opened;
    // Both functions are static and so serve all forms. They refer to locals of this test, which
    // is why they are replaced by empty ones before it ends.
    TFFBaseForm::SetSaveFileQuestion([&](QWidget*, const QString&) { return chosen; });
    TFFBaseForm::SetDocumentOpener([&](const QString& name) { opened << name; });
    std::unique_ptr<TFFPunctLucruPropriu> f(open());
    // Three visible columns.
    f->DBGrid1()->columns().at(3)->setVisible(false);

    // A name without the .xlsx ending gives tab-separated text.
    chosen = dir.filePath(QStringLiteral("lista"));
    f->ExportGridToExcel(f->DBGrid1());
    QFile text(chosen);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The text is read back in the system's local 8-bit encoding.
    const QString content = QString::fromLocal8Bit(text.readAll());
    const QStringList lines = content.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Every cell is followed by a tab, the last one too, so an empty third cell ends the row with
    // two tabs. The hidden column is left out of the heading and the rows.
    EXPECT_EQ(lines[0], QStringLiteral("Cod\tDenumire\tBaza de date\t"));
    EXPECT_EQ(lines[1], QStringLiteral("1\tSediu central\t\t"));
    EXPECT_EQ(lines[2], QStringLiteral("2\tDepozit\t\t"));

    chosen = dir.filePath(QStringLiteral("lista.xlsx"));
    f->ExportGridToExcel(f->DBGrid1());
    QFile book(chosen);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // A workbook is a ZIP archive, and those start with the letters PK.
    EXPECT_EQ(book.read(2), QByteArray("PK"));
    EXPECT_EQ(opened, (QStringList{dir.filePath(QStringLiteral("lista")), chosen}));

    // A workbook that cannot be made says why, and nothing is opened.
    chosen = dir.filePath(QStringLiteral("lipsa/lista.xlsx"));
    try {
        f->ExportGridToExcel(f->DBGrid1());
        ADD_FAILURE() << "a workbook in a missing folder was taken for a saved file";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Exportul in Excel nu a reusit (")));
        // The system's own reason has to reach the user inside the message.
        EXPECT_TRUE(e.message().contains(QStringLiteral("No such file or directory"))) << e.message().toStdString();
    }
    EXPECT_EQ(opened.size(), 2);

    // Cancelling the question writes nothing.
    chosen.clear();
    // With no name chosen the export returns without an error, and the document opener is not
    // called.
    f->ExportGridToExcel(f->DBGrid1());
    EXPECT_EQ(opened.size(), 2);

    // A device that takes nothing (a full disk): the text is not all
    // written, the user is told, and nothing is opened.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        // On Linux this device accepts being opened and fails every write with "no space left".
        // The name does not end in .xlsx, so it takes the text path.
        chosen = QStringLiteral("/dev/full");
        try {
            f->ExportGridToExcel(f->DBGrid1());
            ADD_FAILURE() << "a short write was taken for a saved file";
        } catch (const EQivException& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nu se poate scrie fisierul /dev/full")));
        }
        EXPECT_EQ(opened.size(), 2);
    }
    TFFBaseForm::SetSaveFileQuestion({});
    TFFBaseForm::SetDocumentOpener({});
}

// Runs every test above once for each database engine.
PV_INSTANTIATE_DB_TEST(BusinessFormTest);

} // namespace

#include "BusinessFormTest.moc"
