// The master-detail form base on both engines: the list and document
// views, the save question on leaving, the keys, the lines grid's Delete,
// a document opened from elsewhere.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FPunctLucruPropriu.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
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

} // namespace pv::test

namespace {

using pv::test::TFFFormDoc;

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

PV_INSTANTIATE_DB_TEST(MasterDetailFormTest);

} // namespace

#include "MasterDetailFormTest.moc"
