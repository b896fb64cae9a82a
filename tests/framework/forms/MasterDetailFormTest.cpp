// The master-detail form base on both engines: the list and document
// views, the save question on leaving, the keys, the lines grid's Delete,
// a document opened from elsewhere; and the forms as the program shows
// them, inside the main window: keys typed into their grids, switching
// between them, the program's Exit and their positions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FShowQuery.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace pv::test {

// Drives a master-detail form against a database seeded with three documents, three lines and two
// line types. The small business objects and forms declared first supply ids, SQL and counters;
// the fixture creates the tables, registers classes and services, and offers open() as the usual
// starting point. The earlier tests mostly call the form's actions and key handlers directly, then
// check the view, the datasets and the tables. The later ones put forms inside the main window and
// look at keys, switching, closing and positions. Hooks answer the questions that would otherwise
// wait for a user.
class TFBOFormDoc : public TFBOMasterDetail {
    Q_OBJECT
public:
    using TFBOMasterDetail::TFBOMasterDetail;
    int NextId = 100;
    int NextLine = 100;
    // Counts dictionary set-ups, so the reload test can tell that one reload ran exactly one of
    // them.
    int Dictionaries = 0;
    void InitializeDictionary() override
    {
        ++Dictionaries;
        TFBOMasterDetail::InitializeDictionary();
    }
    // Keys a new document as (1, NextId). The counter moves on after use, so the first new
    // document of a form is 100 and the second 101, whether or not the first was saved.
    Q_INVOKABLE void PutIds()
    {
        Master()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
        Master()->fieldByName(QStringLiteral("IdDocument"))->setValue(NextId++);
    }
    Q_INVOKABLE void AddLine() { Detail()->append(); }
    // Copies both parts of the document's key into the line, which is what ties it to its
    // document, then gives the line its own id. The master must therefore have its ids before a
    // line gets any.
    Q_INVOKABLE void PutLineIds()
    {
        for (const char* key : {"IdSpatiu", "IdDocument"})
            Detail()->fieldByName(QLatin1String(key))->setValue(Master()->fieldByName(QLatin1String(key))->value());
        Detail()->fieldByName(QStringLiteral("IdLinie"))->setValue(NextLine++);
    }
    // The two placeholders stand in key order, IdSpatiu first, and have to be filled in that
    // order.
    QString GetMasterSQL() override
    {
        return QStringLiteral("select IdSpatiu, IdDocument, Nume from F_Doc where IdSpatiu = %d and IdDocument = %d");
    }
};

class TFFFormDoc : public TFFMasterDetail {
    Q_OBJECT
public:
    // The business object is given by class name, without its namespace, so TFBOFormDoc must be
    // registered before a form is created. The order of the added columns matters as well: the
    // tests address them by index, 0 for IdLinie (read-only), 1 for the lookup Tip and 2 for Text.
    explicit TFFFormDoc(QObject* owner = nullptr) : TFFMasterDetail(owner)
    {
        setObjectName(QStringLiteral("FFormDoc"));
        BOControl()->SetBOClass(QStringLiteral("TFBOFormDoc"));
        BOControl()->SetIsHeadOffice(false);
        DBGrid2()->columns().add(QStringLiteral("IdLinie"))->setReadOnly(true);
        DBGrid2()->columns().add(QStringLiteral("Tip"));
        DBGrid2()->columns().add(QStringLiteral("Text"));
    }
};

// A document form whose drags are recorded instead of run.
class TFFDragDoc : public TFFFormDoc {
    Q_OBJECT
public:
    using TFFFormDoc::TFFFormDoc;
    int Drags = 0;
    // IdLinie of the current line at the moment of the last drag; 0 until there has been one.
    int LineAtDrag = 0;

protected:
    // Does not call the base, so no real drag starts and the test keeps control. Reading the
    // current line here shows whether the grid had already moved to the pressed row.
    void StartDetailDrag() override
    {
        ++Drags;
        LineAtDrag = BOMD()->Detail()->fieldByName(QStringLiteral("IdLinie"))->asInteger();
    }
};

// A document form with steps of its own: a new document and the document's
// attributes.
class TFFOwnStepsDoc : public TFFFormDoc {
    Q_OBJECT
public:
    using TFFFormDoc::TFFFormDoc;
    int NewDocuments = 0;
    int Attributes = 0;
    // Counts and then runs the inherited step, so the new document is really started.
    void acNewMasterExecute() override
    {
        ++NewDocuments;
        TFFFormDoc::acNewMasterExecute();
    }
    // Replaces the inherited step completely; the count is its one effect.
    void ShowDocumentAttributes() override { ++Attributes; }
};

namespace attach {
// A document object: it names the column that keys its documents, so
// attachments are keyed by the document's IdSpatiu and IdDocument (the
// form tells documents apart by that property, not by a class name).
class TFBOAttachDoc : public TFBOFormDoc {
    Q_OBJECT
    Q_PROPERTY(QString DocumentKeyField MEMBER DocumentKeyField)
public:
    using TFBOFormDoc::TFBOFormDoc;
    QString DocumentKeyField = QStringLiteral("IdDocument");
};
} // namespace attach

class TFFAttachDoc : public TFFFormDoc {
    Q_OBJECT
public:
    // The base constructor has already set TFBOFormDoc; this runs after it and puts the
    // attachment-aware object in its place.
    explicit TFFAttachDoc(QObject* owner = nullptr) : TFFFormDoc(owner)
    {
        BOControl()->SetBOClass(QStringLiteral("TFBOAttachDoc"));
    }
};

// A document form that counts its activations and its FormDestroy runs.
class TFFCountingDoc : public TFFFormDoc {
    Q_OBJECT
public:
    using TFFFormDoc::TFFFormDoc;
    // Kept per form, unlike the two statics below, which must still be readable after the form is
    // gone.
    int Activations = 0;
    // Whether the form's own members still existed when FormDestroy ran.
    static inline int Destroyed = 0;
    static inline bool DestroyedWhole = false;
    // A marker for the life of the form's own members: it holds this text from construction until
    // the destructor clears it.
    QString ownPart = QStringLiteral("intreg");
    void FormActivate() override
    {
        ++Activations;
        TFFFormDoc::FormActivate();
    }
    // The marker still has its text if the form is whole and is empty once the destructor has
    // begun. After that destructor has finished, a virtual call would reach the base version
    // instead, and Destroyed would stay behind.
    void FormDestroy() override
    {
        ++Destroyed;
        DestroyedWhole = ownPart == QLatin1String("intreg");
        TFFFormDoc::FormDestroy();
    }
    ~TFFCountingDoc() override { ownPart.clear(); }
};

// A child window of the main window that is not maximized.
class TFFPlainChild : public TFFBaseForm {
    Q_OBJECT
public:
    // The 300 by 200 size differs from the 420 by 260 used in the position test, so a restored
    // position cannot be mistaken for this default.
    explicit TFFPlainChild(QObject* owner = nullptr) : TFFBaseForm(owner)
    {
        setObjectName(QStringLiteral("FFPlainChild"));
        DesignFormStyle = TFormStyle::fsMDIChild;
        setWindowTitle(QStringLiteral("Simplu"));
        resize(300, 200);
    }
};

} // namespace pv::test

namespace {

using pv::test::TFFAttachDoc;
using pv::test::TFFCountingDoc;
using pv::test::TFFPlainChild;
using pv::test::TFFDragDoc;
using pv::test::TFFFormDoc;
using pv::test::TFFOwnStepsDoc;

// Each test gets fresh tables and its own action. The services are registered with the fixture as
// their owner, and the same pointer takes them back in TearDown.
class MasterDetailFormTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves just that function, so it has to be
        // checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("create table F_Doc (IdSpatiu integer not null, IdDocument integer not null, "
                                   "Nume varchar(50), primary key (IdSpatiu, IdDocument))"));
        // The list behind the Tip lookup: a line stores IdTip, and the grid shows the Nume found
        // for it.
        con.execute(QStringLiteral("create table F_Tip (IdTip integer not null primary key, Nume varchar(50))"));
        con.execute(QStringLiteral("create table F_Linie (IdLinie integer not null primary key, IdSpatiu integer, "
                                   "IdDocument integer, IdTip integer, Text varchar(50))"));
        con.execute(QStringLiteral("insert into F_Doc values (1, 1, 'unu'), (1, 2, 'doi'), (1, 3, 'trei')"));
        con.execute(QStringLiteral("insert into F_Tip values (1, 'Marfa'), (2, 'Serviciu')"));
        con.execute(QStringLiteral("insert into F_Linie values (1, 1, 1, 1, 'a'), (2, 1, 1, 2, 'b'), "
                                   "(3, 1, 2, 1, 'c')"));
        RegisterFrameworkFormsClasses();
        RescanResources();
        // Both classes are created by name in some tests, the business object from the form's
        // constructor and the form from the main window, so they must be registered first.
        RegisterClass<pv::test::TFBOFormDoc>();
        RegisterClass<TFFFormDoc>();
        DictionaryService s;
        s.getUserActionRight = [](int) { return 2; };
        s.headOfficeSetting = [] { return 0; };
        RegisterDictionaryService(this, s);
        DataModuleService keys;
        // Returns Windows virtual-key codes, while the tests press Qt keys, so the form has to
        // match one to the other. A name not listed gives 0, meaning no key is configured.
        keys.shortcutKey = [](const QString& name) {
            if (name == QLatin1String("VK_btnVeziDetaliu"))
                return 0x72; // F3
            if (name == QLatin1String("VK_btnInsert"))
                return 0x2D; // Insert
            if (name == QLatin1String("VK_btnFiltreaza"))
                return 0x74; // F5
            return 0;
        };
        RegisterDataModuleService(this, keys);
        action.setProperty("Tag", 1);
    }
    // googletest calls this after a skipped or failed SetUp too, so there may be nothing to
    // unregister. The services go before the base teardown because one test registers a callback
    // that uses the fixture's own objects.
    void TearDown() override
    {
        UnregisterDictionaryService(this);
        UnregisterDataModuleService(this);
        ProgramDbTest::TearDown();
    }

    // Returns a form in the list view with its documents loaded. The action states are refreshed
    // by hand, because the tests read visible and enabled flags straight away, without waiting for
    // an event loop to do it.
    std::unique_ptr<TFFFormDoc> open()
    {
        std::unique_ptr<TFFFormDoc> f(CreateForm<TFFFormDoc>(&action));
        f->BOMD()->Master()->open();
        f->ActionList1Update();
        return f;
    }
    static int docId(TFFFormDoc& f)
    {
        return f.BOMD()->Master()->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    }

    // Owner of the forms the tests create. As a fixture member it outlives the forms held in a
    // test's local pointers.
    QAction action;
};

TEST_P(MasterDetailFormTest, EnteringAndLeavingADocumentAsksToSaveItsChanges)
{
    QStringList asked;
    MessageButton answer = MessageButton::Cancel;
    // The hook reads the answer by reference, so the test changes the reply between two attempts
    // to leave without installing another hook.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    auto f = open();
    EXPECT_FALSE(f->InDetailView);
    // The view on screen is the panel that has the client area as its parent; switching views
    // moves the panels in and out of it.
    EXPECT_EQ(f->pnlMaster()->parentWidget(), f->ClientArea());
    EXPECT_TRUE(f->acNewMaster()->isVisible());

    // A double click on the list opens the current document.
    f->DBGrid1DblClick();
    ASSERT_TRUE(f->InDetailView);
    EXPECT_TRUE(f->BOMD()->InDetail);
    EXPECT_EQ(f->pnlDetail()->parentWidget(), f->ClientArea());
    EXPECT_EQ(f->BOMD()->Detail()->recordCount(), 2);
    EXPECT_FALSE(f->acFiltreaza()->isVisible());
    EXPECT_FALSE(f->acNewMaster()->isVisible());
    EXPECT_TRUE(f->acAddMasterFromDetail()->isVisible());
    EXPECT_FALSE(f->DBGrid2()->readOnly());

    ds::DataSet* d = f->BOMD()->Detail();
    d->edit();
    d->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("schimbat"));
    // Posting ends the edit of the row but does not write to the database. The change stays
    // pending in the business object, which is why leaving raises the question.
    d->post();

    // Cancel keeps the document view and the change.
    f->acMasterDetail()->trigger();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(f->InDetailView);
    EXPECT_TRUE(f->BO->HasChanges());

    // No leaves without the change.
    answer = MessageButton::No;
    f->acMasterDetail()->trigger();
    EXPECT_FALSE(f->InDetailView);
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(f->pnlMaster()->parentWidget(), f->ClientArea());
    // Read from the table itself: the posted text never got there, so No dropped the change and
    // did not save it.
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Text from F_Linie where IdLinie = 1")).toString(),
              QStringLiteral("a"));
}

TEST_P(MasterDetailFormTest, KeysOpenDocumentsAddLinesAndStartNewDocuments)
{
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        // Questions and errors come through the same hook. Yes goes to both, but just the errors
        // are kept, to be checked at the end.
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return MessageButton::Yes;
    });
    auto f = open();
    // Moves off the first record, so that opening document 2 shows the key follows the list's
    // current row.
    ASSERT_TRUE(f->BOMD()->Master()->locate(QStringLiteral("IdDocument"), 2));
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_F3, Qt::NoModifier));
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 2);

    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_F5, Qt::NoModifier));
    EXPECT_FALSE(f->InDetailView);

    // Insert in the list starts a new document; in the document it adds a
    // line (lines go to new documents by default).
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Insert, Qt::NoModifier));
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 100);
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Insert, Qt::NoModifier));
    ds::DataSet* d = f->BOMD()->Detail();
    // The line is still being inserted when Ctrl+Insert arrives below, so saving has to post it
    // first.
    EXPECT_EQ(d->state(), ds::DataSetState::Insert);
    d->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("nou"));

    // Ctrl+Insert saves (the question answered Yes) and starts another one.
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Insert, Qt::ControlModifier));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from F_Linie where IdDocument = 100")).toInt(), 1);
    // Three seeded documents plus number 100. Document 101 is already on screen but not yet saved,
    // so it is not counted.
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from F_Doc")).toInt(), 4);
    EXPECT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 101);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_P(MasterDetailFormTest, ForwardLeavesTheDocumentAndEntersTheNextOne)
{
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::No; });
    auto f = open();
    f->DBGrid1DblClick();
    ASSERT_EQ(docId(*f), 1);
    // Forward works from inside the document view: it leaves document 1, moves the list on and
    // opens document 2. Its single line proves that the lines were reloaded with it.
    f->acForward()->trigger();
    EXPECT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 2);
    EXPECT_EQ(f->BOMD()->Detail()->recordCount(), 1);
    f->acbackward()->trigger();
    EXPECT_EQ(docId(*f), 1);
}

TEST_P(MasterDetailFormTest, DeleteInTheLinesGridClearsTheKeyOfALookup)
{
    auto f = open();
    // The lookup column takes its text from this dataset, so it must be open before Tip can read
    // Marfa for IdTip 1.
    f->BO->Component<ds::DataSet>(QStringLiteral("Tipuri"))->open();
    f->DBGrid1DblClick();
    wdg::DBGrid* g = f->DBGrid2();
    ds::DataSet* d = f->BOMD()->Detail();
    ASSERT_TRUE(d->locate(QStringLiteral("IdLinie"), 1));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("Marfa"));

    g->setCurrentIndex(g->model()->index(0, 1)); // the lookup column
    // Tip is only a view of the key, so Delete empties IdTip, the stored field behind it. Text is
    // checked too, to show that the row itself was not deleted.
    EXPECT_TRUE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(d->fieldByName(QStringLiteral("IdTip"))->isNull());
    EXPECT_EQ(d->fieldByName(QStringLiteral("Text"))->asString(), QStringLiteral("a"));
    // Back to browsing, so that the state check at the end speaks for the three refused presses
    // alone.
    d->cancel();

    // A read-only column, Ctrl+Delete and a read-only grid leave the row alone.
    g->setCurrentIndex(g->model()->index(0, 0));
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    // Text is a writable column, so here it is Ctrl alone that makes the handler refuse.
    g->setCurrentIndex(g->model()->index(0, 2));
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::ControlModifier));
    // The current cell is still the writable Text, which leaves the grid's own read-only flag as
    // the reason for the refusal.
    g->setReadOnly(true);
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(d->state(), ds::DataSetState::Browse);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Text"))->asString(), QStringLiteral("a"));
}

TEST_P(MasterDetailFormTest, AnEmptyListCannotOpenADocument)
{
    // Emptied before the form opens its list, so the form starts with no current document.
    programConnection().execute(QStringLiteral("delete from F_Doc"));
    auto f = open();
    EXPECT_FALSE(f->acMasterDetail()->isEnabled());
    f->DBGrid1DblClick();
    EXPECT_FALSE(f->InDetailView);
    // The key may be reported as handled or not; the check fails only if a document view was
    // opened as well.
    EXPECT_FALSE(f->HandleKeyPress(Qt::Key_F3, Qt::NoModifier) && f->InDetailView);
}

TEST_P(MasterDetailFormTest, ADocumentOpenedFromElsewhereIsReadOnlyWithItsAccountingNote)
{
    // A form opened the usual way, for contrast: its accounting note action stays hidden.
    auto menu = open();
    menu->ActionList1Update();
    EXPECT_FALSE(menu->acNotaMaster()->isVisible());

    std::unique_ptr<TFFFormDoc> f(CreateForm<TFFFormDoc>(&action));
    // The list was not opened first. OpenDocument takes IdSpatiu and IdDocument, loads that one
    // document and goes straight to its view.
    f->OpenDocument(1, 2);
    f->ActionList1Update();
    EXPECT_TRUE(f->OpenedOnOneDocument);
    EXPECT_TRUE(f->acNotaMaster()->isVisible());
    EXPECT_TRUE(f->InDetailView);
    EXPECT_TRUE(f->BOMD()->InDetail);
    EXPECT_EQ(docId(*f), 2);
    // The same grid is writable when the document is entered from the list.
    EXPECT_TRUE(f->DBGrid2()->readOnly());
}

TEST_P(MasterDetailFormTest, APressInTheLinesGridDragsTheClickedValue)
{
    std::unique_ptr<TFFDragDoc> f(CreateForm<TFFDragDoc>(&action));
    f->BOMD()->Master()->open();
    f->resize(800, 600);
    // The grid needs to be shown and laid out, or the cell positions used for the clicks would
    // mean nothing.
    f->show();
    f->DBGrid1DblClick();
    ASSERT_TRUE(f->InDetailView);
    QApplication::processEvents();
    wdg::DBGrid* g = f->DBGrid2();
    ds::DataSet* d = f->BOMD()->Detail();
    auto press = [&](Qt::MouseButton button, QPoint pos) {
        d->first();
        const QPointF global = g->viewport()->mapToGlobal(QPointF(pos));
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(pos), global, button, button, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(pos), global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &up);
    };
    const QPoint secondText = g->visualRect(g->model()->index(1, 2)).center();
    // DragValue is shared by all forms, so a value from an earlier drag is cleared before the
    // first check.
    DragValue = QVariant();

    press(Qt::LeftButton, secondText);
    EXPECT_EQ(f->Drags, 0) << "dragging was not allowed";
    EXPECT_FALSE(DragValue.isValid());

    f->AllowDetailDrag = true;
    press(Qt::RightButton, secondText);
    EXPECT_EQ(f->Drags, 0);

    // The lines move to the pressed row before the drag, which carries the
    // pressed cell's value.
    press(Qt::LeftButton, secondText);
    EXPECT_EQ(f->Drags, 1);
    EXPECT_EQ(f->LineAtDrag, 2);
    EXPECT_EQ(DragValue.toString(), QStringLiteral("b"));

    // Below the last row the drag starts with the value it had.
    const QPoint below(secondText.x(), g->viewport()->height() - 2);
    // Makes sure the point really is under the two rows; a grid without free space there would
    // test something else.
    ASSERT_FALSE(g->indexAt(below).isValid());
    press(Qt::LeftButton, below);
    EXPECT_EQ(f->Drags, 2);
    EXPECT_EQ(f->LineAtDrag, 1);
    EXPECT_EQ(DragValue.toString(), QStringLiteral("b"));
}

TEST_P(MasterDetailFormTest, AttachmentsOfADocumentAreChosenAddedOpenedAndDeleted)
{
    QTemporaryDir repository;
    const QString file = repository.filePath(QStringLiteral("factura 12.pdf"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4");
    }
    auto& con = programConnection();
    // Two document types in the same list, 5 active and 6 inactive. Only 5 is given a folder; 6
    // serves near the end as a type that must be refused.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                               "(5, 'Factura', 8, 1), (6, 'Veche', 8, 0)"));
    db::Params path;
    path.set(QStringLiteral("Path"), repository.path());
    con.execute(QStringLiteral("insert into _C_TipDocPrimar (IdElemDic, FileRepositoryPath) values (5, :Path)"), path);
    RegisterClass<pv::test::attach::TFBOAttachDoc>();
    RegisterClass<TFFAttachDoc>();
    std::unique_ptr<TFFAttachDoc> f(CreateForm<TFFAttachDoc>(&action));
    f->BOMD()->Master()->open(); // on document (1, 1)
    TFBODictionary dictionary;
    dictionary.ConstructWithoutLogin();
    // Belongs to the form's business object and tells which type its documents have. Deleting it
    // later in the test is how the form loses its document kind.
    auto* kind = new TBODocument(f->BO);
    kind->setObjectName(QStringLiteral("BODocument"));
    kind->SetIdTipTran(5);

    QStringList foldersAsked, opened, pickCaptions;
    QString chosenFile;
    int pickResult = QDialog::Rejected;
    std::function<void(TFFShowQuery&)> inPickList;
    // Takes the place of the file dialog: notes the folder it would start in and returns
    // chosenFile, where an empty name means the user chose nothing.
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString& dir) {
        foldersAsked << dir;
        return chosenFile;
    });
    TFFBaseForm::SetDocumentOpener([&](const QString& name) { opened << name; });
    // Takes the place of the user in each modal dialog. It notes the caption, runs inPickList if
    // one is set and the dialog is the pick list, then ends the dialog with pickResult. The test
    // steers it by changing those variables between calls.
    ScopedModalHook modal([&](QDialog& d) {
        pickCaptions << d.windowTitle();
        if (auto* list = qobject_cast<TFFShowQuery*>(&d); list && inPickList)
            inPickList(*list);
        return pickResult;
    });
    // Counts by the full key, type 5 and document (1, 1), so a row stored under another document
    // or type would not be found.
    auto stored = [&] {
        return con.scalar(QStringLiteral("select count(*) from _Atasamente where IdTipDocument = 5 and IdSpatiu = 1 "
                                         "and IdDocument = 1")).toInt();
    };

    // None yet: straight to the file dialog in the type's folder; the file
    // chosen is stored with its full path and opened.
    chosenFile = file;
    f->ShowAttachments();
    EXPECT_TRUE(pickCaptions.isEmpty());
    EXPECT_EQ(foldersAsked, QStringList{repository.path()});
    ASSERT_EQ(stored(), 1);
    EXPECT_EQ(con.scalar(QStringLiteral("select Link from _Atasamente")).toString(), file);
    EXPECT_EQ(opened, QStringList{file});

    // One stored: the pick list; OK opens the chosen row's file.
    pickResult = QDialog::Accepted;
    f->ShowAttachments();
    ASSERT_EQ(pickCaptions.size(), 1);
    EXPECT_EQ(pickCaptions[0], QStringLiteral("Alegeti un atasament! (ctr + Del pentru a sterge) sau \"Cancel\" "
                                              "pentru a adauga un nou fisier."));
    // Still one: accepting a row from the list does not lead to the file dialog.
    EXPECT_EQ(foldersAsked.size(), 1);
    EXPECT_EQ(opened, (QStringList{file, file}));

    // Cancel asks for a new file; choosing none adds nothing.
    pickResult = QDialog::Rejected;
    chosenFile.clear();
    f->ShowAttachments();
    EXPECT_EQ(foldersAsked.size(), 2);
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(opened.size(), 2);

    // Ctrl+Del in the list deletes the row from the database at once.
    inPickList = [](TFFShowQuery& list) {
        int key = Qt::Key_Delete;
        list.FormKeyDown(key, Qt::ControlModifier);
    };
    // pickResult is still Rejected and chosenFile empty, so the file question that follows the
    // list adds nothing, and the count of 0 comes from the deletion alone.
    f->ShowAttachments();
    EXPECT_EQ(stored(), 0);
    inPickList = nullptr;

    // Nothing at all for a document not saved yet, a type that is not in the
    // list, or an object without a document kind.
    const qsizetype asked = foldersAsked.size() + pickCaptions.size();
    // A real file is offered again, so if one of the next three calls did ask for it, a row would
    // be stored and the last count would show it.
    chosenFile = file;
    ds::DataSet* master = f->BOMD()->Master();
    master->edit();
    // A document without an IdDocument has no key to attach anything to. The edit is cancelled
    // afterwards, so the two cases that follow start from a complete document.
    master->fieldByName(QStringLiteral("IdDocument"))->clear();
    f->ShowAttachments();
    master->cancel();
    kind->SetIdTipTran(6);
    f->ShowAttachments();
    delete kind;
    f->ShowAttachments();
    EXPECT_EQ(foldersAsked.size() + pickCaptions.size(), asked);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Atasamente")).toInt(), 0);

    // Both handlers are static and refer to locals of this test, so they must be cleared before it
    // ends.
    TFFBaseForm::SetOpenFileQuestion({});
    TFFBaseForm::SetDocumentOpener({});
}

TEST_P(MasterDetailFormTest, NewFromTheDocumentAndTheActionsMenuRunTheFormsOwnSteps)
{
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return MessageButton::Yes;
    });
    std::unique_ptr<TFFOwnStepsDoc> f(CreateForm<TFFOwnStepsDoc>(&action));
    f->BOMD()->Master()->open();
    EXPECT_EQ(f->acAddMasterFromDetail()->text(), QStringLiteral("Adauga nou ctrl + "));
    f->DBGrid1DblClick();
    ASSERT_TRUE(f->InDetailView);
    EXPECT_FALSE(f->acNewMaster()->isVisible());

    // "Adauga nou" starts the new document through the form's own step,
    // although the list's "Adauga" is hidden in the document view.
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Insert, Qt::ControlModifier));
    // The count comes from the descendant's override, so the shortcut went through the virtual
    // step and not straight to the base.
    EXPECT_EQ(f->NewDocuments, 1);
    EXPECT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 100);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();

    // "Actiuni", once a descendant shows it, pops up the document's actions
    // at the button; its "Atribute document" shows the attributes.
    auto* separator = f->findChild<QAction*>(QStringLiteral("sepActiuni"));
    ASSERT_NE(separator, nullptr);
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(f->acActiuniDocument()->isVisible());
    // Both start hidden; a descendant that wants the menu shows the separator and the action
    // together, as is done here.
    separator->setVisible(true);
    f->acActiuniDocument()->setVisible(true);
    // The menu pops up without blocking, so trigger returns and the test can look at the open
    // menu.
    f->acActiuniDocument()->trigger();
    QMenu* menu = f->popupActiuni();
    ASSERT_TRUE(menu->isVisible());
    auto* attributes = menu->findChild<QAction*>(QStringLiteral("Atributedocument1"));
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->text(), QStringLiteral("Atribute document"));
    // The override does nothing but count, so 1 means that the menu item reached it once.
    attributes->trigger();
    EXPECT_EQ(f->Attributes, 1);
    menu->close();
}

TEST_P(MasterDetailFormTest, ReloadingTheDictionariesReopensEachLookupOnce)
{
    auto f = open();
    // The cast gives access to the Dictionaries counter, which the form's general business object
    // pointer does not offer.
    auto* bo = qobject_cast<pv::test::TFBOFormDoc*>(f->BO);
    ASSERT_NE(bo, nullptr);
    auto* tipuri = f->BO->Component<ds::DataSet>(QStringLiteral("Tipuri"));
    tipuri->open();
    f->DBGrid1DblClick();
    ASSERT_TRUE(f->InDetailView);

    // The lines grid's lookup column and a combo on the header show the same
    // lookup field; another combo lists its own dataset for a plain key.
    auto* lookup = new wdg::DBLookupCombo(f->pnlDetaliuMaster());
    lookup->setDataSource(f->dsDetail());
    lookup->setDataField(QStringLiteral("Tip"));
    auto* list = new TQivClientDataSet(f.get());
    list->Set_Connection(&programConnection());
    list->Set_SQL({QStringLiteral("select IdTip, Nume from F_Tip order by IdTip")});
    list->open();
    wdg::DataSource listSource;
    listSource.setDataSet(list);
    auto* plain = new wdg::DBLookupCombo(f->pnlDetaliuMaster());
    plain->setDataSource(f->dsDetail());
    plain->setDataField(QStringLiteral("IdTip"));
    plain->setListSource(&listSource);
    plain->setKeyField(QStringLiteral("IdTip"));
    plain->setListField(QStringLiteral("Nume"));
    // A combo without a field would not be bound to the lines at all, and the counts below would
    // prove little.
    ASSERT_NE(lookup->field(), nullptr);
    ASSERT_NE(plain->field(), nullptr);

    // Puts a counter behind the dataset's afterOpen and still calls the handler that was there, so
    // whatever relied on it goes on working.
    auto count = [](ds::DataSet* d, int& opens) {
        ds::DataSet::Event previous = d->afterOpen;
        d->afterOpen = [previous, &opens](ds::DataSet& ds) {
            if (previous)
                previous(ds);
            ++opens;
        };
    };
    int tipuriOpens = 0, listOpens = 0;
    count(tipuri, tipuriOpens);
    count(list, listOpens);
    // Added directly in the database, out of sight of the open datasets; only a fresh query can
    // raise their counts from two to three.
    programConnection().execute(QStringLiteral("insert into F_Tip values (3, 'Ambalaj')"));
    // Creating the form may already have set up the dictionaries, so the check is on the
    // difference, not on the total.
    const int dictionaries = bo->Dictionaries;

    f->acRecDic()->trigger();
    // Tipuri is reached twice, through the grid column and through the combo on the header.
    // Reopening it for each of them would give 2.
    EXPECT_EQ(tipuriOpens, 1);
    EXPECT_EQ(listOpens, 1);
    EXPECT_EQ(bo->Dictionaries, dictionaries + 1);
    EXPECT_EQ(tipuri->recordCount(), 3);
    EXPECT_EQ(list->recordCount(), 3);
}

// ------------------------------------------------------------ inside the main window

namespace {
// Qt wraps a child window in a QMdiSubWindow, which becomes its parent. The result is null for a
// form standing on its own, which the callers use to check where it was shown.
QMdiSubWindow* frameOf(QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}
// Each tab carries the address of its form as a number, so forms are told apart even when their
// titles are the same. Returns -1 if the form has no tab.
int tabOf(TMainForm& main, QWidget* form)
{
    for (int i = 0; i < main.mdiChildrenTabs()->count(); ++i)
        if (main.mdiChildrenTabs()->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(form))
            return i;
    return -1;
}
} // namespace

TEST_P(MasterDetailFormTest, KeysTypedInsideTheMainWindowReachTheForm)
{
    // The configured keys come from the ShortCut table, as at start-up.
    DataModuleService keys;
    // Registered under the same owner as the fixture's fixed keys, this takes their place, so the
    // keys now have to come from the table.
    keys.shortcutKey = [this](const QString& name) { return common().ShortcutKey(name); };
    RegisterDataModuleService(this, keys);
    auto& con = programConnection();
    con.execute(QStringLiteral("delete from ShortCut"));
    con.execute(QStringLiteral("insert into ShortCut (ShortCutName, ShortCutKey) values "
                               "('VK_btnInsert', 45), ('VK_btnVeziDetaliu', 114), ('VK_btnFiltreaza', 116)")); // Insert, F3, F5
    // Must follow the inserts, since this is the step that reads the table.
    common().LoadShortcuts();
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return MessageButton::No;
    });

    TMainForm main;
    main.show();
    // Created from its registered class name, the way the program opens a form.
    auto* f = qobject_cast<TFFFormDoc*>(main.OpenChild(QStringLiteral("TFFFormDoc"), &action, true));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(frameOf(f), nullptr); // shown inside the main window, not as a window of its own
    EXPECT_FALSE(f->isWindow());
    f->BOMD()->Master()->open();
    f->ActionList1Update();

    // Ctrl+D in the list shows the list's dataset.
    ds::DataSet* shown = nullptr;
    TFFBaseForm::SetShowDataSetHandler([&](ds::DataSet* d) { shown = d; });
    // A real key event sent to the grid, unlike the direct HandleKeyPress calls in the earlier
    // tests, so the way from the focused widget to the form is covered too.
    QTest::keyClick(f->DBGrid1(), Qt::Key_D, Qt::ControlModifier);
    // Cleared at once, because the handler refers to a local variable and is shared by all forms.
    TFFBaseForm::SetShowDataSetHandler({});
    EXPECT_EQ(shown, f->BOMD()->Master());

    // The configured F3 opens the current document.
    ASSERT_TRUE(f->BOMD()->Master()->locate(QStringLiteral("IdDocument"), 1));
    QTest::keyClick(f->DBGrid1(), Qt::Key_F3);
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 1);

    // Delete in the lines grid clears the lookup of the current line.
    f->BO->Component<ds::DataSet>(QStringLiteral("Tipuri"))->open();
    wdg::DBGrid* g = f->DBGrid2();
    ds::DataSet* d = f->BOMD()->Detail();
    ASSERT_TRUE(d->locate(QStringLiteral("IdLinie"), 1));
    g->setCurrentIndex(g->model()->index(0, 1));
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_TRUE(d->fieldByName(QStringLiteral("IdTip"))->isNull());
    EXPECT_EQ(d->fieldByName(QStringLiteral("Text"))->asString(), QStringLiteral("a"));
    // Drops the cleared lookup, so that going back to the list has no change to ask about.
    d->cancel();

    // The configured F5 goes back to the list, where the configured Insert
    // starts a new document.
    QTest::keyClick(g, Qt::Key_F5);
    ASSERT_FALSE(f->InDetailView);
    QTest::keyClick(f->DBGrid1(), Qt::Key_Insert);
    ASSERT_TRUE(f->InDetailView);
    EXPECT_EQ(docId(*f), 100);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_P(MasterDetailFormTest, SwitchingWindowsSelectsTheTabAndActivatesTheForm)
{
    RegisterClass<TFFCountingDoc>();
    TMainForm main;
    main.show();
    QList<TFFCountingDoc*> forms;
    for (int i = 0; i < 3; ++i) {
        auto* f = qobject_cast<TFFCountingDoc*>(main.CreateFormByName(QStringLiteral("TFFCountingDoc"), &action));
        ASSERT_NE(f, nullptr);
        f->setWindowTitle(QStringLiteral("Doc %1").arg(i));
        // The tab does not have to follow a later title by itself; it is renamed here, before the
        // form is shown.
        main.RenameMdiTab(f);
        f->show();
        forms << f;
    }
    // Showing the forms activates them as well, so the counts start again from zero before the
    // steps.
    for (TFFCountingDoc* f : forms)
        f->Activations = 0;

    struct Step {
        int form;
        bool byTab; // a click on its tab, else the window area's own switch
    };
    // Form 2 was shown last, so each step goes to a form other than the active one. The visits are
    // 0, 2, 1, 0, which ends with the counts 2, 1 and 1.
    const Step steps[] = {{0, false}, {2, true}, {1, false}, {0, true}};
    QList<int> expected = {0, 0, 0};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.form);
        TFFCountingDoc* f = forms[s.form];
        if (s.byTab) {
            QTabBar* tabs = main.mdiChildrenTabs();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabOf(main, f)).center());
        } else {
            main.mdiArea()->setActiveSubWindow(frameOf(f));
        }
        ++expected[s.form];
        EXPECT_EQ(main.ActiveChild(), f);
        EXPECT_EQ(main.mdiChildrenTabs()->currentIndex(), tabOf(main, f));
        // All three counts are compared after each step, so an activation that reached the wrong
        // form, or came twice, is caught at once.
        EXPECT_EQ((QList<int>{forms[0]->Activations, forms[1]->Activations, forms[2]->Activations}), expected);
    }
    // The same window again is no switch.
    main.mdiArea()->setActiveSubWindow(frameOf(forms[0]));
    EXPECT_EQ(forms[0]->Activations, expected[0]);
}

TEST_P(MasterDetailFormTest, ExitAsksEveryWindowBeforeClosingAny)
{
    RegisterClass<TFFCountingDoc>();
    QStringList asked;
    QList<MessageButton> answers;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        // Answers are used up in order; when none are left the reply is No, so an unexpected
        // question cannot block the test.
        return answers.isEmpty() ? MessageButton::No : answers.takeFirst();
    });
    TFFCountingDoc::Destroyed = 0;
    auto main = std::make_unique<TMainForm>();
    main->show();
    // These pointers turn null when a form is deleted, which lets the test tell a closed form from
    // one merely hidden.
    QList<QPointer<TFFCountingDoc>> forms;
    for (int i = 0; i < 3; ++i) {
        auto* f = qobject_cast<TFFCountingDoc*>(main->CreateFormByName(QStringLiteral("TFFCountingDoc"), &action));
        ASSERT_NE(f, nullptr);
        f->show();
        ds::DataSet* m = f->BOMD()->Master();
        m->open();
        m->edit();
        // Each form has its own copy of document 1 and writes its own number into it, so the text
        // in the table later tells whose change was saved.
        m->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("schimbat %1").arg(i));
        m->post();
        ASSERT_TRUE(f->BO->HasChanges());
        forms << f;
    }

    // "No" to the first two, "Cancel" on the third: all three stay open.
    answers = {MessageButton::No, MessageButton::No, MessageButton::Cancel};
    EXPECT_FALSE(main->close());
    // Runs pending deletions, so a form that had been scheduled for deletion by the refused exit
    // would be gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked.size(), 3);
    for (const auto& f : forms)
        EXPECT_TRUE(f && f->isVisible());
    EXPECT_EQ(main->ChildWindows().size(), 3);
    EXPECT_EQ(main->mdiChildrenTabs()->count(), 3);
    EXPECT_EQ(TFFCountingDoc::Destroyed, 0);

    // Again, "Yes" on the third (the only one with changes left): it saves
    // and everything closes, nobody asked twice.
    asked.clear();
    // One answer is enough: the two No replies had already dropped the changes of the first two
    // forms, although the exit itself was cancelled.
    answers = {MessageButton::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_EQ(asked.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& f : forms)
        EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(main->ChildWindows().isEmpty());
    EXPECT_EQ(main->mdiChildrenTabs()->count(), 0);
    // Only the third form was answered Yes, so its text is the one stored.
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Nume from F_Doc where IdDocument = 1")).toString(),
              QStringLiteral("schimbat 2"));
    // FormDestroy of the descendant ran once for each, on the whole form.
    EXPECT_EQ(TFFCountingDoc::Destroyed, 3);
    EXPECT_TRUE(TFFCountingDoc::DestroyedWhole);
}

TEST_P(MasterDetailFormTest, FormDestroyRunsOnceOnEveryWayOut)
{
    RegisterClass<TFFCountingDoc>();
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::No; });
    using MainPtr = std::unique_ptr<TMainForm>;
    // The main window and the owner are passed as references to their smart pointers, so that a
    // case can end either of them itself.
    struct Case {
        const char* name;
        std::function<void(MainPtr&, TFFCountingDoc*, std::unique_ptr<QAction>&)> end;
    };
    const Case cases[] = {
        {"closed", [](MainPtr&, TFFCountingDoc* f, auto&) { f->close(); }},
        {"its frame closed", [](MainPtr&, TFFCountingDoc* f, auto&) { frameOf(f)->close(); }},
        {"deleted later", [](MainPtr&, TFFCountingDoc* f, auto&) { f->deleteLater(); }},
        {"its owner ended", [](MainPtr&, TFFCountingDoc*, auto& owner) { owner.reset(); }},
        {"the main window ended", [](MainPtr& main, TFFCountingDoc*, auto&) { main.reset(); }},
        {"a form pointer", [](MainPtr&, TFFCountingDoc* f, auto&) { FormPtr<TFFCountingDoc> p(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFFCountingDoc::Destroyed = 0;
        TFFCountingDoc::DestroyedWhole = false;
        // A new owner for each case, because one of the cases destroys it.
        auto owner = std::make_unique<QAction>();
        owner->setProperty("Tag", 1);
        auto main = std::make_unique<TMainForm>();
        QPointer<TFFCountingDoc> f(
            qobject_cast<TFFCountingDoc*>(main->OpenChild(QStringLiteral("TFFCountingDoc"), owner.get(), true)));
        ASSERT_TRUE(f);
        c.end(main, f, owner);
        // No event loop is running, so deletions asked for through deleteLater take place only
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(TFFCountingDoc::Destroyed, 1);
        EXPECT_TRUE(TFFCountingDoc::DestroyedWhole);
        // Ends whatever the case left standing; resetting a pointer that is already empty does
        // nothing. The count must still be 1, or FormDestroy would have run again on this way out.
        main.reset();
        owner.reset();
        EXPECT_EQ(TFFCountingDoc::Destroyed, 1);
    }
}

TEST_P(MasterDetailFormTest, AChildWindowKeepsItsPositionInTheMainWindow)
{
    RegisterClass<TFFPlainChild>();
    action.setObjectName(QStringLiteral("acSimplu"));
    TMainForm main;
    main.resize(1000, 700);
    main.show();
    const QRect placed(30, 40, 420, 260);
    {
        QWidget* f = main.OpenChild(QStringLiteral("TFFPlainChild"), &action, true);
        ASSERT_NE(frameOf(f), nullptr);
        // It opens filling the area; its user makes it smaller and moves it.
        EXPECT_TRUE(frameOf(f)->isMaximized());
        frameOf(f)->showNormal();
        frameOf(f)->setGeometry(placed);
        f->close();

        // The form has to be really gone before the next one opens, so that the position comes
        // from what was saved and not from a window still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(main.ChildWindows().isEmpty());
    }
    // A new form of the same class, opened from the same action, gets the saved position and not
    // the maximized start of the first one.
    QWidget* f = main.OpenChild(QStringLiteral("TFFPlainChild"), &action, true);
    ASSERT_NE(frameOf(f), nullptr);
    EXPECT_EQ(frameOf(f)->geometry(), placed);

    // A maximized frame keeps the last normal position saved.
    frameOf(f)->showMaximized();
    f->close();
    // Used for the count and for each column. The query needs no condition because the table holds
    // a single row, which the next check confirms: the second close updated the row and added
    // none.
    const QString saved = QStringLiteral("select %1 from metFORMS");
    EXPECT_EQ(programConnection().scalar(saved.arg(QStringLiteral("count(*)"))).toInt(), 1);
    // The columns are read in the order QRect takes them: left, top, width, height. They match the
    // normal position although the frame was maximized when it closed.
    EXPECT_EQ(QRect(programConnection().scalar(saved.arg(QStringLiteral("FLEFT"))).toInt(),
                    programConnection().scalar(saved.arg(QStringLiteral("FTOP"))).toInt(),
                    programConnection().scalar(saved.arg(QStringLiteral("FWIDTH"))).toInt(),
                    programConnection().scalar(saved.arg(QStringLiteral("FHEIGHT"))).toInt()),
              placed);
}

// TEST_P bodies run only once they are instantiated; this runs each of them on the database
// engines.
PV_INSTANTIATE_DB_TEST(MasterDetailFormTest);

} // namespace

#include "MasterDetailFormTest.moc"
