// The master-detail form base on both engines: the list and document
// views, the save question on leaving, the keys, the lines grid's Delete,
// a document opened from elsewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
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
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace pv::test {

class TFBOFormDoc : public TFBOMasterDetail {
    Q_OBJECT
public:
    using TFBOMasterDetail::TFBOMasterDetail;
    int NextId = 100;
    int NextLine = 100;
    int Dictionaries = 0;
    void InitializeDictionary() override
    {
        ++Dictionaries;
        TFBOMasterDetail::InitializeDictionary();
    }
    Q_INVOKABLE void PutIds()
    {
        Master()->fieldByName(QStringLiteral("IdSpatiu"))->setValue(1);
        Master()->fieldByName(QStringLiteral("IdDocument"))->setValue(NextId++);
    }
    Q_INVOKABLE void AddLine() { Detail()->append(); }
    Q_INVOKABLE void PutLineIds()
    {
        for (const char* key : {"IdSpatiu", "IdDocument"})
            Detail()->fieldByName(QLatin1String(key))->setValue(Master()->fieldByName(QLatin1String(key))->value());
        Detail()->fieldByName(QStringLiteral("IdLinie"))->setValue(NextLine++);
    }
    QString GetMasterSQL() override
    {
        return QStringLiteral("select IdSpatiu, IdDocument, Nume from F_Doc where IdSpatiu = %d and IdDocument = %d");
    }
};

class TFFFormDoc : public TFFMasterDetail {
    Q_OBJECT
public:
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
    int LineAtDrag = 0;

protected:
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
    void acNewMasterExecute() override
    {
        ++NewDocuments;
        TFFFormDoc::acNewMasterExecute();
    }
    void ShowDocumentAttributes() override { ++Attributes; }
};

namespace attach {
// Stands for an ordinary document object: attachments are keyed by the
// document's IdSpatiu and IdDocument.
class TFBODoc : public TFBOFormDoc {
    Q_OBJECT
public:
    using TFBOFormDoc::TFBOFormDoc;
};
} // namespace attach

class TFFAttachDoc : public TFFFormDoc {
    Q_OBJECT
public:
    explicit TFFAttachDoc(QObject* owner = nullptr) : TFFFormDoc(owner)
    {
        BOControl()->SetBOClass(QStringLiteral("TFBODoc"));
    }
};

} // namespace pv::test

namespace {

using pv::test::TFFAttachDoc;
using pv::test::TFFDragDoc;
using pv::test::TFFFormDoc;
using pv::test::TFFOwnStepsDoc;

class MasterDetailFormTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("create table F_Doc (IdSpatiu integer not null, IdDocument integer not null, "
                                   "Nume varchar(50), primary key (IdSpatiu, IdDocument))"));
        con.execute(QStringLiteral("create table F_Tip (IdTip integer not null primary key, Nume varchar(50))"));
        con.execute(QStringLiteral("create table F_Linie (IdLinie integer not null primary key, IdSpatiu integer, "
                                   "IdDocument integer, IdTip integer, Text varchar(50))"));
        con.execute(QStringLiteral("insert into F_Doc values (1, 1, 'unu'), (1, 2, 'doi'), (1, 3, 'trei')"));
        con.execute(QStringLiteral("insert into F_Tip values (1, 'Marfa'), (2, 'Serviciu')"));
        con.execute(QStringLiteral("insert into F_Linie values (1, 1, 1, 1, 'a'), (2, 1, 1, 2, 'b'), "
                                   "(3, 1, 2, 1, 'c')"));
        RegisterFrameworkFormsClasses();
        RescanResources();
        RegisterClass<pv::test::TFBOFormDoc>();
        RegisterClass<TFFFormDoc>();
        DictionaryService s;
        s.getUserActionRight = [](int) { return 2; };
        s.headOfficeSetting = [] { return 0; };
        RegisterDictionaryService(this, s);
        DataModuleService keys;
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
    void TearDown() override
    {
        UnregisterDictionaryService(this);
        UnregisterDataModuleService(this);
        ProgramDbTest::TearDown();
    }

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

    QAction action;
};

TEST_P(MasterDetailFormTest, EnteringAndLeavingADocumentAsksToSaveItsChanges)
{
    QStringList asked;
    MessageButton answer = MessageButton::Cancel;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    auto f = open();
    EXPECT_FALSE(f->InDetailView);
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
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Text from F_Linie where IdLinie = 1")).toString(),
              QStringLiteral("a"));
}

TEST_P(MasterDetailFormTest, KeysOpenDocumentsAddLinesAndStartNewDocuments)
{
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        if (m.kind == MessageKind::Error)
            errors << m.text;
        return MessageButton::Yes;
    });
    auto f = open();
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
    EXPECT_EQ(d->state(), ds::DataSetState::Insert);
    d->fieldByName(QStringLiteral("Text"))->setValue(QStringLiteral("nou"));

    // Ctrl+Insert saves (the question answered Yes) and starts another one.
    EXPECT_TRUE(f->HandleKeyPress(Qt::Key_Insert, Qt::ControlModifier));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from F_Linie where IdDocument = 100")).toInt(), 1);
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
    f->BO->Component<ds::DataSet>(QStringLiteral("Tipuri"))->open();
    f->DBGrid1DblClick();
    wdg::DBGrid* g = f->DBGrid2();
    ds::DataSet* d = f->BOMD()->Detail();
    ASSERT_TRUE(d->locate(QStringLiteral("IdLinie"), 1));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("Marfa"));

    g->setCurrentIndex(g->model()->index(0, 1)); // the lookup column
    EXPECT_TRUE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(d->fieldByName(QStringLiteral("IdTip"))->isNull());
    EXPECT_EQ(d->fieldByName(QStringLiteral("Text"))->asString(), QStringLiteral("a"));
    d->cancel();

    // A read-only column, Ctrl+Delete and a read-only grid leave the row alone.
    g->setCurrentIndex(g->model()->index(0, 0));
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    g->setCurrentIndex(g->model()->index(0, 2));
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::ControlModifier));
    g->setReadOnly(true);
    EXPECT_FALSE(f->DBGrid2KeyDown(g, Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(d->state(), ds::DataSetState::Browse);
    EXPECT_EQ(d->fieldByName(QStringLiteral("Text"))->asString(), QStringLiteral("a"));
}

TEST_P(MasterDetailFormTest, AnEmptyListCannotOpenADocument)
{
    programConnection().execute(QStringLiteral("delete from F_Doc"));
    auto f = open();
    EXPECT_FALSE(f->acMasterDetail()->isEnabled());
    f->DBGrid1DblClick();
    EXPECT_FALSE(f->InDetailView);
    EXPECT_FALSE(f->HandleKeyPress(Qt::Key_F3, Qt::NoModifier) && f->InDetailView);
}

TEST_P(MasterDetailFormTest, ADocumentOpenedFromElsewhereIsReadOnlyWithItsAccountingNote)
{
    auto menu = open();
    menu->ActionList1Update();
    EXPECT_FALSE(menu->acNotaMaster()->isVisible());

    std::unique_ptr<TFFFormDoc> f(CreateForm<TFFFormDoc>(&action));
    f->OpenDocument(1, 2);
    f->ActionList1Update();
    EXPECT_TRUE(f->OpenedOnOneDocument);
    EXPECT_TRUE(f->acNotaMaster()->isVisible());
    EXPECT_TRUE(f->InDetailView);
    EXPECT_TRUE(f->BOMD()->InDetail);
    EXPECT_EQ(docId(*f), 2);
    EXPECT_TRUE(f->DBGrid2()->readOnly());
}

TEST_P(MasterDetailFormTest, APressInTheLinesGridDragsTheClickedValue)
{
    std::unique_ptr<TFFDragDoc> f(CreateForm<TFFDragDoc>(&action));
    f->BOMD()->Master()->open();
    f->resize(800, 600);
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
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv) values "
                               "(5, 'Factura', 8, 1), (6, 'Veche', 8, 0)"));
    db::Params path;
    path.set(QStringLiteral("Path"), repository.path());
    con.execute(QStringLiteral("insert into _C_TipDocPrimar (IdElemDic, FileRepositoryPath) values (5, :Path)"), path);
    RegisterClass<pv::test::attach::TFBODoc>();
    RegisterClass<TFFAttachDoc>();
    std::unique_ptr<TFFAttachDoc> f(CreateForm<TFFAttachDoc>(&action));
    f->BOMD()->Master()->open(); // on document (1, 1)
    TFBODictionary dictionary;
    dictionary.ConstructWithoutLogin();
    auto* kind = new TBODocument(f->BO);
    kind->setObjectName(QStringLiteral("BODocument"));
    kind->SetIdTipTran(5);

    QStringList foldersAsked, opened, pickCaptions;
    QString chosenFile;
    int pickResult = QDialog::Rejected;
    std::function<void(TFFShowQuery&)> inPickList;
    TFFBaseForm::SetOpenFileQuestion([&](QWidget*, const QString& dir) {
        foldersAsked << dir;
        return chosenFile;
    });
    TFFBaseForm::SetDocumentOpener([&](const QString& name) { opened << name; });
    ScopedModalHook modal([&](QDialog& d) {
        pickCaptions << d.windowTitle();
        if (auto* list = qobject_cast<TFFShowQuery*>(&d); list && inPickList)
            inPickList(*list);
        return pickResult;
    });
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
    f->ShowAttachments();
    EXPECT_EQ(stored(), 0);
    inPickList = nullptr;

    // Nothing at all for a document not saved yet, a type that is not in the
    // list, or an object without a document kind.
    const qsizetype asked = foldersAsked.size() + pickCaptions.size();
    chosenFile = file;
    ds::DataSet* master = f->BOMD()->Master();
    master->edit();
    master->fieldByName(QStringLiteral("IdDocument"))->clear();
    f->ShowAttachments();
    master->cancel();
    kind->SetIdTipTran(6);
    f->ShowAttachments();
    delete kind;
    f->ShowAttachments();
    EXPECT_EQ(foldersAsked.size() + pickCaptions.size(), asked);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Atasamente")).toInt(), 0);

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
    separator->setVisible(true);
    f->acActiuniDocument()->setVisible(true);
    f->acActiuniDocument()->trigger();
    QMenu* menu = f->popupActiuni();
    ASSERT_TRUE(menu->isVisible());
    auto* attributes = menu->findChild<QAction*>(QStringLiteral("Atributedocument1"));
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->text(), QStringLiteral("Atribute document"));
    attributes->trigger();
    EXPECT_EQ(f->Attributes, 1);
    menu->close();
}

TEST_P(MasterDetailFormTest, ReloadingTheDictionariesReopensEachLookupOnce)
{
    auto f = open();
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
    ASSERT_NE(lookup->field(), nullptr);
    ASSERT_NE(plain->field(), nullptr);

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
    programConnection().execute(QStringLiteral("insert into F_Tip values (3, 'Ambalaj')"));
    const int dictionaries = bo->Dictionaries;

    f->acRecDic()->trigger();
    EXPECT_EQ(tipuriOpens, 1);
    EXPECT_EQ(listOpens, 1);
    EXPECT_EQ(bo->Dictionaries, dictionaries + 1);
    EXPECT_EQ(tipuri->recordCount(), 3);
    EXPECT_EQ(list->recordCount(), 3);
}

PV_INSTANTIATE_DB_TEST(MasterDetailFormTest);

} // namespace

#include "MasterDetailFormTest.moc"
