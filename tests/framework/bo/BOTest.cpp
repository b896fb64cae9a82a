// The business-object base and its manager on a real database, both engines.
#include <gtest/gtest.h>

#include <QAction>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/data/Resource.h"
#include "platform/db/Query.h"
#include "tests/framework/bo/TestObjects.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::test::TFBOTestDoc;

namespace {

// Runs documents against a real database holding four small tables, with the program's services
// pointed at the fixture's own connection. A document from makeDoc therefore reads and saves
// through the same connection that count() and the tests look at. SetUp registers the services
// with the fixture as their key, and TearDown hands the same key back before the base takes the
// connection down. The tests change a document's datasets, call Save, SaveDataSets or
// CancelChanges, and judge the outcome by table counts, change logs, the Events list and the
// transaction level.
class BOTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure merely returns from the base's SetUp, so control comes back
        // here as after a success. Without this check the code below would go on to a connection
        // the base may not have made.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = connection();
        // Curs and Valoare are both float, and Cant, Pret and Total are all numeric(18,4). The
        // numeric-format test expects different formats within each of these groups, so what tells
        // the fields apart there cannot be the column type.
        con.execute(QStringLiteral("create table T_Master (Id integer not null primary key, Nume varchar(50), "
                                   "Curs float, Valoare float, Cant numeric(18,4), Pret numeric(18,4), "
                                   "Total numeric(18,4), Data timestamp(3))"));
        // IdMaster has no foreign key: a detail may be stored without its master, as the row with
        // IdMaster 0 in the nested-transaction test is.
        con.execute(QStringLiteral("create table T_Detail (Id integer not null primary key, IdMaster integer, "
                                   "Text varchar(50))"));
        con.execute(QStringLiteral("create table T_Aux (Id integer not null primary key, Text varchar(50))"));
        con.execute(QStringLiteral("create table T_Plain (Id integer not null primary key, Text varchar(50))"));
        // The business objects reach the program's connection through the
        // data module's counter service; the data-module service here only
        // counts the transactions begun.
        CounterService counters;
        // The lambda asks the fixture for its connection at each call, so it must not outlive the
        // fixture; TearDown unregisters it in time.
        counters.connection = [this] { return &connection(); };
        RegisterCounterService(this, counters);
        DataModuleService dataModule;
        // Of the transaction hooks only the begin is set here. rollbackTrans stays unset, and the
        // failure tests still expect level 0, so the save has to be able to roll back without that
        // hook.
        dataModule.beginTrans = [this] {
            ++begins;
            return connection().beginTrans();
        };
        RegisterDataModuleService(this, dataModule);
        // Both registrations run again at every SetUp, so repeating them has to be harmless.
        RegisterFrameworkDataClasses();
        pv::test::RegisterTestDocKinds();
    }

    void TearDown() override
    {
        // Some tests register a dictionary service of their own under this fixture; it is removed
        // here so that the next test starts without one. gtest calls TearDown after a skipped
        // SetUp too, so these calls also run when nothing was registered.
        UnregisterDictionaryService(this);
        UnregisterDataModuleService(this);
        UnregisterCounterService(this);
        // The base comes last because the registered lambdas use its connection.
        DbTest::TearDown();
    }

    // Makes the document by name, which lets a test ask for a kind as well as for the class, and
    // opens the four datasets the save tests use. Others, such as Loose, NoUpdate, Locatii and L,
    // are left to the tests that need them. With an owner given, the document is a Qt child held
    // by a unique_ptr too: the pointer has to go first, so the owner must be declared before it.
    std::unique_ptr<TFBOTestDoc> makeDoc(QObject* owner = nullptr, const QString& cls = QStringLiteral("TFBOTestDoc"))
    {
        auto* obj = CreateByClassName(cls, owner, QStringLiteral("missing"));
        auto doc = std::unique_ptr<TFBOTestDoc>(qobject_cast<TFBOTestDoc*>(obj));
        doc->Master()->open();
        doc->Detail()->open();
        doc->Aux()->open();
        doc->P()->open();
        return doc;
    }

    // Reads through the fixture's connection and so sees rows not yet committed there: the
    // nested-transaction test counts the caller's T_Aux row while its transaction is still open.
    int count(const QString& table)
    {
        return connection().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Posts the row, so it stands in the change log as one change (changeCount 1). A test that
    // needs an insert still pending has to fill the fields itself and leave out the post.
    static void addMaster(ds::DataSet* d, int id, const QString& nume)
    {
        d->append();
        d->fieldByName(QStringLiteral("Id"))->setValue(id);
        d->fieldByName(QStringLiteral("Nume"))->setValue(nume);
        d->post();
    }

    // The values go in field order: {10, 1, "linie"} fills Id, IdMaster and Text of a detail.
    static void addRow(ds::DataSet* d, const QVariantList& values) { d->appendRecord(values); }

    // Counts the transactions begun through the data-module hook. Those a test begins on the
    // connection directly, as a caller would, are not in it.
    int begins = 0;
};

} // namespace

TEST_P(BOTest, CreationBuildsTheBaseComponentsAndOpensTheOptions)
{
    // Labels that differ from their field's name are translated.
    struct Texts : TranslationSource {
        QStringList asked;
        // Answers for one label and records each text it is asked for, so the test can tell a
        // label that was looked up from one that was left alone.
        std::optional<QString> cachedTranslation(const QString& text) override
        {
            asked << text;
            return text == QLatin1String("Data documentului") ? std::optional<QString>(QStringLiteral("Document date"))
                                                              : std::nullopt;
        }
        QString serverTranslation(const QString& text) override { return text; }
        int logEvent(const QString&) override { return 0; }
    } texts;
    // The source installed here is a local object, so the previous one must be put back before the
    // test ends. It is needed just while makeDoc runs, since the labels are translated during
    // creation.
    TranslationSource* previous = translationSource();
    setTranslationSource(&texts);
    auto doc = makeDoc();
    setTranslationSource(previous);
    EXPECT_EQ(doc->Master()->fieldByName(QStringLiteral("Data"))->displayLabel(), QStringLiteral("Document date"));
    EXPECT_FALSE(texts.asked.contains(QStringLiteral("Nume")));

    EXPECT_EQ(doc->BOManager()->objectName(), QStringLiteral("BOManager"));
    // makeDoc does not open Opt, so it can be active here only if creation opened it.
    ASSERT_TRUE(doc->Opt()->isActive());
    EXPECT_EQ(doc->Opt()->fieldCount(), 10);
    EXPECT_TRUE(doc->Opt()->fieldByName(QStringLiteral("Optiune06"))->isNull());
    // Tag -1 keeps a dataset out of HasChanges and Save; the next test shows the effect on Aux.
    EXPECT_EQ(doc->Opt()->tag(), -1);
    EXPECT_EQ(doc->Atasamente()->tag(), -1);
    EXPECT_FALSE(doc->Cancelling);
    EXPECT_FALSE(doc->ListMode);
    // Components come in resource order, the base's first.
    QStringList names;
    // QObject keeps its children in the order they were added, so a position in this list is the
    // order of creation, which is also the order in which a save applies the datasets.
    for (QObject* c : doc->children())
        names << c->objectName();
    EXPECT_LT(names.indexOf(QStringLiteral("Atasamente")), names.indexOf(QStringLiteral("Master")));
    EXPECT_LT(names.indexOf(QStringLiteral("Master")), names.indexOf(QStringLiteral("Detail")));
    EXPECT_FALSE(doc->HasChanges());
}

TEST_P(BOTest, SaveWithoutChangesOpensNoTransactionAndFiresNothing)
{
    auto doc = makeDoc();
    // A change of a dataset kept out of the save (Tag -1), and a plain dataset
    // without provider in insert state, are no changes of the object.
    addRow(doc->Aux(), {1, QStringLiteral("aux")});
    doc->Loose()->createDataSet();
    doc->Loose()->append();
    EXPECT_FALSE(doc->HasChanges());
    doc->Save();
    // The save looks for changes before it begins a transaction: with none to apply, neither the
    // hook nor an event is reached.
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(doc->Events.isEmpty());
    EXPECT_EQ(count(QStringLiteral("T_Aux")), 0);

    // The same dataset given by name is applied, in a transaction of its own.
    doc->SaveDataSets({doc->Aux()});
    // Naming the dataset gets round its Tag, and the change log is merged as after a full save,
    // but the document's events stay silent.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(count(QStringLiteral("T_Aux")), 1);
    EXPECT_EQ(doc->Aux()->changeCount(), 0);
    EXPECT_TRUE(doc->Events.isEmpty());
}

TEST_P(BOTest, SaveAppliesInComponentOrderInsideItsEvents)
{
    auto doc = makeDoc();
    QStringList applied;
    // The update components call OnInsert while their inserts are applied, so the list shows the
    // order in which the datasets are written.
    doc->Master()->Update()->OnInsert = [&](TProviderUpdateSQL&) { applied << QStringLiteral("Master"); };
    doc->Detail()->Update()->OnInsert = [&](TProviderUpdateSQL&) { applied << QStringLiteral("Detail"); };
    // The detail changes first; the order of the components still decides.
    addRow(doc->Detail(), {10, 1, QStringLiteral("linie")});
    addRow(doc->P(), {5, QStringLiteral("p")});
    // A pending insert counts as a change and is posted by __BeforeUpdates.
    doc->Master()->append();
    doc->Master()->fieldByName(QStringLiteral("Id"))->setValue(1);
    doc->Master()->fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Doc 1"));
    // The row is not posted yet, so the log is still empty. HasChanges has to look at the
    // dataset's state as well, or a save would skip a row the user is still typing.
    EXPECT_EQ(doc->Master()->changeCount(), 0);
    EXPECT_TRUE(doc->HasChanges());

    // Second cursors over the two datasets hear when their change logs are
    // merged: the last applied is merged first.
    QStringList merged;
    ds::DataSet masterView, detailView;
    masterView.cloneCursor(*doc->Master(), true);
    detailView.cloneCursor(*doc->Detail(), true);
    // dataChanged comes for other reasons too. It counts as the merge when a save is running and
    // the log has already gone to 0; the contains check drops repeated signals.
    QObject::connect(&masterView, &ds::DataSet::dataChanged, [&] {
        if (doc->Saving && doc->Master()->changeCount() == 0 && !merged.contains(QStringLiteral("Master")))
            merged << QStringLiteral("Master");
    });
    QObject::connect(&detailView, &ds::DataSet::dataChanged, [&] {
        if (doc->Saving && doc->Detail()->changeCount() == 0 && !merged.contains(QStringLiteral("Detail")))
            merged << QStringLiteral("Detail");
    });

    doc->Save();
    EXPECT_EQ(merged, (QStringList{QStringLiteral("Detail"), QStringLiteral("Master")}));
    EXPECT_EQ(doc->Events, (QStringList{QStringLiteral("BeforeUpdates"), QStringLiteral("BeforeUpdatesTran"),
                                        QStringLiteral("AfterUpdatesTran"), QStringLiteral("AfterUpdates")}));
    EXPECT_EQ(applied, (QStringList{QStringLiteral("Master"), QStringLiteral("Detail")}));
    // The list is still there after the save. The changes were made in the order Detail, P,
    // Master, yet it reads Master, Detail, P, and the unchanged Aux is missing.
    EXPECT_EQ(doc->BOManager()->DataSets,
              (TDeltaCDS{doc->Master(), doc->Detail(), doc->P()}));
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(connection().transLevel(), 0);
    EXPECT_FALSE(doc->Saving);
    EXPECT_FALSE(doc->HasChanges());
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 1);
    // The plain dataset went through the object's own update component
    // (HookProviders): both of its statements ran.
    EXPECT_EQ(count(QStringLiteral("T_Plain")), 2);
}

TEST_P(BOTest, SaveInListModeFiresNoneOfItsEvents)
{
    auto doc = makeDoc();
    doc->ListMode = true;
    addMaster(doc->Master(), 1, QStringLiteral("lista"));
    doc->Save();
    EXPECT_TRUE(doc->Events.isEmpty());
    // List mode silences the events and nothing else: the transaction is still begun, the row
    // written and the change log merged.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_FALSE(doc->HasChanges());
}

TEST_P(BOTest, FailureInsideTheTransactionRollsBackAndKeepsTheChangeLogs)
{
    auto doc = makeDoc();
    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    addRow(doc->Detail(), {10, 1, QStringLiteral("linie")});
    // The failure comes in the last event inside the transaction, when both rows have been sent.
    // The zero counts below are therefore the work of the rollback, not of a save that stopped
    // early.
    doc->FailIn = QStringLiteral("AfterUpdatesTran");
    EXPECT_THROW(doc->Save(), db::DbError);
    EXPECT_EQ(connection().transLevel(), 0);
    EXPECT_FALSE(doc->Saving);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 0);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 0);
    // Both logs still hold their one change, because they are merged after the commit. This is
    // what allows the second Save below without the user typing anything again.
    EXPECT_EQ(doc->Master()->changeCount(), 1);
    EXPECT_EQ(doc->Detail()->changeCount(), 1);
    EXPECT_FALSE(doc->Events.contains(QStringLiteral("AfterUpdates")));

    // Corrected, the same changes save.
    doc->FailIn.clear();
    doc->Save();
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 1);
}

// The data module's rollback fails as well: the save's own error is the one
// the caller gets.
TEST_P(BOTest, AFailedRollbackDoesNotReplaceTheSavesError)
{
    DataModuleService dataModule;
    dataModule.rollbackTrans = [this] {
        // The real rollback is done before the throw, so the level and the table counts below
        // still come out right and the two errors are the one thing in question.
        connection().rollbackTrans();
        throw db::DbError(QStringLiteral("rollback refused"));
    };
    RegisterDataModuleService(this, dataModule);
    auto doc = makeDoc();
    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    doc->FailIn = QStringLiteral("AfterUpdatesTran");
    try {
        doc->Save();
        FAIL() << "the save did not fail";
    } catch (const db::DbError& e) {
        // Both errors are DbError, so the message has to tell them apart.
        EXPECT_EQ(e.message(), QStringLiteral("failure in AfterUpdatesTran"));
    }
    EXPECT_FALSE(doc->Saving);
    EXPECT_EQ(connection().transLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 0);
    EXPECT_EQ(doc->Master()->changeCount(), 1);
}

TEST_P(BOTest, SaveInsideTheCallersTransactionUndoesOnlyItsOwnWork)
{
    auto& con = connection();
    // Written outside a transaction, this row outlasts the rollbacks below and makes key 10 a
    // duplicate for the document's detail.
    con.execute(QStringLiteral("insert into T_Detail (Id, IdMaster, Text) values (10, 0, 'exista')"));
    auto doc = makeDoc();

    // The caller's transaction is level 1 and the save's own becomes level 2. The failed save must
    // come back to 1, not to 0, or the caller's T_Aux row would be lost with it.
    con.beginTrans();
    con.execute(QStringLiteral("insert into T_Aux (Id, Text) values (1, 'apelant')"));
    // The master row is applied, then the detail fails on the server
    // (duplicate key): the save's level goes, the caller's stays usable.
    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    addRow(doc->Detail(), {10, 1, QStringLiteral("dublura")});
    EXPECT_THROW(doc->Save(), db::DbError);
    EXPECT_EQ(con.transLevel(), 1);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 0);
    EXPECT_EQ(count(QStringLiteral("T_Aux")), 1);
    EXPECT_EQ(doc->Master()->changeCount(), 1);

    // Corrected, the save commits its own level; the caller still decides.
    doc->Detail()->cancelUpdates();
    doc->Save();
    // The save's commit takes the level from 2 back to 1. The rows last only once the caller
    // commits, two lines below.
    EXPECT_EQ(con.transLevel(), 1);
    con.execute(QStringLiteral("insert into T_Aux (Id, Text) values (2, 'apelant')"));
    con.commitTrans();
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Aux")), 2);

    // A caller that rolls back takes the nested save's work with it.
    con.beginTrans();
    addMaster(doc->Master(), 2, QStringLiteral("Doc 2"));
    doc->Save();
    con.rollbackTrans();
    // The count of 1 is Doc 1 from the committed part; Doc 2 was saved without an error and still
    // went with the caller's rollback.
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
}

// A failure after the save's own commit (here the reconcile, on a dataset
// closed meanwhile) has nothing of the save left to undo: the caller's
// transaction and what the save committed into it stay.
TEST_P(BOTest, FailureAfterTheCommitLeavesTheCallersTransactionAlone)
{
    auto& con = connection();
    auto doc = makeDoc();
    con.beginTrans();
    con.execute(QStringLiteral("insert into T_Aux (Id, Text) values (1, 'apelant')"));
    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    addRow(doc->Detail(), {10, 1, QStringLiteral("linie")});
    // Closing Master while the transaction runs does not stop the rows from being written and
    // committed. It makes the later merge of its change log fail, and so brings the error after
    // the save's commit.
    doc->InTransaction = [&] { doc->Master()->close(); };
    EXPECT_ANY_THROW(doc->Save());
    EXPECT_FALSE(doc->Saving);
    // This has to be an ASSERT, as the commit below needs the caller's transaction to be still
    // open.
    ASSERT_EQ(con.transLevel(), 1);
    con.commitTrans();
    EXPECT_EQ(count(QStringLiteral("T_Aux")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 1);
}

// A dataset whose provider writes through another connection would escape
// the save's transaction (its rows would stay after a rollback): the save
// refuses it before anything is written.
TEST_P(BOTest, ADatasetOnAnotherConnectionFailsTheSaveBeforeAnythingIsWritten)
{
    auto doc = makeDoc();
    // A second session on the same database. It is declared after doc and so destroyed before it;
    // Detail is therefore given the fixture's connection again before the test ends.
    auto other = database().connect();
    doc->Detail()->Set_Connection(other.get());
    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    addRow(doc->Detail(), {10, 1, QStringLiteral("alta conexiune")});
    try {
        doc->Save();
        FAIL() << "the save applied a dataset outside its transaction";
    } catch (const ds::DataSetError& e) {
        // The error has to name the dataset at fault, since a save may cover several.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Detail"))) << e.what();
    }
    EXPECT_EQ(connection().transLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("T_Master")), 0);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 0);
    EXPECT_EQ(doc->Master()->changeCount(), 1);

    // Back on the save's connection the same changes go through.
    doc->Detail()->Set_Connection(&connection());
    doc->Save();
    EXPECT_EQ(count(QStringLiteral("T_Master")), 1);
    EXPECT_EQ(count(QStringLiteral("T_Detail")), 1);
}

TEST_P(BOTest, CancelAsksUnlessToldNotTo)
{
    auto doc = makeDoc();
    QList<MessageRequest> asked;
    MessageButton answer = MessageButton::No;
    // The hook takes the place of the message box and holds answer by reference, so the assignment
    // further down changes its reply without a new hook.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m;
        return answer;
    });

    addMaster(doc->Master(), 1, QStringLiteral("Doc 1"));
    addRow(doc->Aux(), {1, QStringLiteral("aux")});
    // A No is reported as EAbort, which also stops whatever the caller meant to do after the
    // cancel. It comes before the first event and before a change log is touched, as the checks
    // below show.
    EXPECT_THROW(doc->CancelChanges(), EAbort);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Doriti sa anulati modificarile?"));
    EXPECT_EQ(asked[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(doc->Master()->changeCount(), 1);
    EXPECT_TRUE(doc->Events.isEmpty());
    EXPECT_FALSE(doc->Cancelling);

    answer = MessageButton::Yes;
    doc->CancelChanges();
    EXPECT_EQ(doc->Master()->changeCount(), 0);
    EXPECT_EQ(doc->Aux()->changeCount(), 1); // Tag -1: not the object's change
    EXPECT_EQ(doc->Events, (QStringList{QStringLiteral("BeforeCancelUpdates"), QStringLiteral("AfterCancelUpdates")}));

    asked.clear();
    addMaster(doc->Master(), 2, QStringLiteral("Doc 2"));
    doc->CancelWithoutQuestion = true;
    doc->CancelChanges();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(doc->Master()->changeCount(), 0);
    EXPECT_FALSE(doc->Cancelling);
}

// Two document kinds of one class, made by name: each saves and cancels as
// its own resource says, beside the class's own events.
TEST_P(BOTest, KindsOfOneClassSaveAndCancelAsTheirResourcesSay)
{
    // The saved key and the cancel events are what tell the kinds apart: key 2 typed into
    // TFBOTestDocIncasare is stored as 1002 and key 3 in TFBOTestDocPlata as 2003, which shows
    // whose insert statement ran. TFBOTestDocPlata leaves AfterCancelUpdates unbound, so that
    // event is missing from its list.
    struct Case {
        const char* kind;
        int id;          // the key typed
        int savedId;     // the key the kind's insert writes
        QStringList cancelEvents;
    };
    const Case cases[] = {
        {"TFBOTestDoc", 1, 1, {QStringLiteral("BeforeCancelUpdates"), QStringLiteral("AfterCancelUpdates")}},
        {"TFBOTestDocIncasare", 2, 1002, {QStringLiteral("BeforeCancelUpdates"), QStringLiteral("AfterCancelUpdates")}},
        {"TFBOTestDocPlata", 3, 2003, {QStringLiteral("BeforeCancelUpdates")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto doc = makeDoc(nullptr, QString::fromLatin1(c.kind));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(ClassOrKindName(doc.get()), QString::fromLatin1(c.kind));
        addMaster(doc->Master(), c.id, QStringLiteral("Doc"));
        doc->Save();
        EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from T_Master where Id = %1").arg(c.savedId)).toInt(), 1);
        EXPECT_EQ(doc->Events, (QStringList{QStringLiteral("BeforeUpdates"), QStringLiteral("BeforeUpdatesTran"),
                                            QStringLiteral("AfterUpdatesTran"), QStringLiteral("AfterUpdates")}));
        doc->Events.clear();
        // The saved row is still in the dataset, so the one to be cancelled gets a key of its own:
        // 11, 12 or 13.
        addMaster(doc->Master(), c.id + 10, QStringLiteral("Renuntat"));
        doc->CancelWithoutQuestion = true;
        doc->CancelChanges();
        EXPECT_EQ(doc->Events, c.cancelEvents);
    }
    // Three is one saved row from each case; the cancelled rows did not reach the table.
    EXPECT_EQ(count(QStringLiteral("T_Master")), 3);
}

TEST_P(BOTest, NumericFormatsFollowTheSettingAndKeepExchangeRatesAtFourDecimals)
{
    // The d masks group the thousands for display, the e masks leave the grouping out for editing;
    // the digit is the number of decimals.
    const QString d2 = QStringLiteral("###,###,###,##0.00"), e2 = QStringLiteral("###########0.00");
    const QString d4 = QStringLiteral("###,###,###,##0.0000"), e4 = QStringLiteral("###########0.0000");
    auto doc = makeDoc(); // no dictionary yet: FloatFieldDecimal is "2"
    auto* m = doc->Master();
    struct Case {
        const char* field;
        QString display, edit;
    };
    const Case twoDecimals[] = {
        {"Curs", d4, e4},        // exchange rate: four decimals whatever the setting
        {"Valoare", d2, e2},     // float
        {"Cant", QStringLiteral("0.000"), QString()}, // BCD quantity: its own format
        {"Pret", d2, e2},        // BCD
        {"Total", d2, e2},       // currency
    };
    for (const Case& c : twoDecimals) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(m->fieldByName(QString::fromLatin1(c.field))->displayFormat(), c.display);
        EXPECT_EQ(m->fieldByName(QString::fromLatin1(c.field))->editFormat(), c.edit);
    }
    EXPECT_EQ(m->fieldByName(QStringLiteral("Data"))->property("EditMask").toString(), QStringLiteral("!99/99/0000;1;_"));

    // With four decimals the two-decimal formats count as "other" and are
    // replaced; a field's own format stays.
    RegisterDictionaryService(this, DictionaryService{
                                        [](const QString& name, const QString& def) {
                                            // Other settings get the default passed in, so they
                                            // answer as they would without a dictionary.
                                            return name == QLatin1String("FloatFieldDecimal") ? QStringLiteral("4") : def;
                                        },
                                        {},
                                        {}});
    // The setting is read when a document is created, so the change needs a new document. The one
    // made earlier keeps two decimals until SetNumericFormats is called on it below.
    auto doc4 = makeDoc();
    EXPECT_EQ(doc4->Master()->fieldByName(QStringLiteral("Valoare"))->displayFormat(), d4);
    EXPECT_EQ(doc4->Master()->fieldByName(QStringLiteral("Curs"))->displayFormat(), d4);
    EXPECT_EQ(doc4->Master()->fieldByName(QStringLiteral("Cant"))->displayFormat(), QStringLiteral("0.000"));
    doc->SetNumericFormats(4);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Pret"))->displayFormat(), d4);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Pret"))->editFormat(), e4);
}

TEST_P(BOTest, ACorruptDecimalsSettingIsReportedByName)
{
    // Read as a number it would be 0, that is four decimals on every amount.
    RegisterDictionaryService(this, DictionaryService{
                                        [](const QString& name, const QString& def) {
                                            return name == QLatin1String("FloatFieldDecimal") ? QStringLiteral("2,") : def;
                                        },
                                        {},
                                        {}});
    try {
        // The formats are set during creation, so the bad setting surfaces here, before a dataset
        // is opened.
        makeDoc();
        FAIL();
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Setarea FloatFieldDecimal are valoarea nenumerica \"2,\"!"));
    }
}

TEST_P(BOTest, RightsLevelComesFromTheOwner)
{
    QAction action;
    // The number stored in the action is the tag under which the dictionary looks up the user's
    // right.
    action.setData(123);
    // No dictionary: the user has no right row for the action.
    auto fromAction = makeDoc(&action);
    EXPECT_EQ(fromAction->RightsLevel(), -1);
    EXPECT_TRUE(fromAction->BOManager()->IsHeadOffice());

    // The settings function is left empty; the last function gives level 2 for tag 123 and -1 for
    // other tags.
    RegisterDictionaryService(this, DictionaryService{{}, [] { return 2; }, [](int tag) { return tag == 123 ? 2 : -1; }});
    auto granted = makeDoc(&action);
    EXPECT_EQ(granted->RightsLevel(), 2);
    // The installation ignores the head-office flag.
    EXPECT_FALSE(granted->BOManager()->IsHeadOffice());

    // A document owned by another takes over its level. A plain owner may offer one as a dynamic
    // property named RightsLevel, and without an owner the level is 0, not the -1 of an action
    // without a right row.
    auto child = makeDoc(granted.get());
    EXPECT_EQ(child->RightsLevel(), 2);
    QObject form;
    form.setProperty("RightsLevel", 1);
    EXPECT_EQ(makeDoc(&form)->RightsLevel(), 1);
    EXPECT_EQ(makeDoc()->RightsLevel(), 0);
}

TEST_P(BOTest, AProviderWithoutUpdateComponentFailsTheApply)
{
    auto doc = makeDoc();
    doc->NoUpdate()->open();
    addRow(doc->NoUpdate(), {7, QStringLiteral("x")});
    try {
        doc->SaveDataSets({doc->NoUpdate()});
        ADD_FAILURE() << "applied without statements";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Eroare nu exista provider!"));
    }
    // The transaction is closed again and the change stays logged, as with a failure on the
    // server.
    EXPECT_EQ(connection().transLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("T_Plain")), 0);
    EXPECT_EQ(doc->NoUpdate()->changeCount(), 1);
}

TEST_P(BOTest, LocationsFollowTheParameterAndTheChosenLocationIsKept)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _PunctLucruPropriu (IdSpatiu, Nume) values (1, 'Sediu'), (2, 'Depozit')"));
    auto doc = makeDoc();
    doc->Locatii()->open();
    EXPECT_EQ(doc->Locatii()->recordCount(), 0); // no parameter row: not inside documents
    // The parameter is consulted when the dataset opens, so it has to be closed and opened again
    // to notice the row inserted below.
    doc->Locatii()->close();

    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare) values ('LOCATIE-InsideDoc', '1')"));
    doc->Locatii()->open();
    ASSERT_EQ(doc->Locatii()->recordCount(), 2);
    EXPECT_EQ(doc->Locatii()->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Depozit"));

    doc->L()->open();
    ASSERT_EQ(doc->L()->recordCount(), 1);
    doc->L()->edit();
    doc->L()->fieldByName(QStringLiteral("IdLocatie"))->setValue(1);
    EXPECT_EQ(doc->GetIdLocatie(), 1);
    // The name follows the key at once, with the edit not yet posted.
    EXPECT_EQ(doc->L()->fieldByName(QStringLiteral("Locatie"))->asString(), QStringLiteral("Sediu"));
    // Kept out of the save.
    EXPECT_FALSE(doc->HasChanges());

    addMaster(doc->Master(), 1, QStringLiteral("Doc"));
    try {
        // The pending master row blocks the change of location; the edit in L is not what stops
        // it, as HasChanges was still false before that row was added.
        doc->CheckCanChangeLocation();
        ADD_FAILURE() << "the location changed under pending changes";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nu puteti modifica locatia deoarece aveti modificari pe document"));
    }
}

TEST_P(BOTest, DeletingAnAttachmentWritesAtOnce)
{
    auto& con = connection();
    // Two rows belong to document 9 and one to document 8, so a count of 2 below shows that the
    // parameters filter. a.pdf is inserted second and still comes first.
    con.execute(QStringLiteral("insert into _Atasamente (Link, IdTipDocument, IdSpatiu, IdDocument) values "
                               "('/tmp/b.pdf', 5, 1, 9), ('/tmp/a.pdf', 5, 1, 9), ('/tmp/c.pdf', 5, 1, 8)"));
    auto doc = makeDoc();
    auto* a = doc->Atasamente();
    a->paramByName(QStringLiteral("IdTipDocument")).setValue(5);
    a->paramByName(QStringLiteral("IdSpatiu")).setValue(1);
    a->paramByName(QStringLiteral("IdDocument")).setValue(9);
    a->open();
    ASSERT_EQ(a->recordCount(), 2);
    EXPECT_EQ(a->fieldByName(QStringLiteral("Link"))->asString(), QStringLiteral("/tmp/a.pdf"));
    a->deleteRecord();
    // No Save was called, yet one of the two rows is gone from the table and the change log is
    // empty: the deletion was applied by itself.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Atasamente where IdDocument = 9")).toInt(), 1);
    EXPECT_EQ(a->changeCount(), 0);
    EXPECT_FALSE(doc->HasChanges());
}

TEST_P(BOTest, AppParamFunctionAnswersAlikeOnBothEngines)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                               "('FACTOUT-SameNo', '1', '0', '9')"));
    struct Case {
        const char* sql;
        QVariant expected;
    };
    // The code and the name of the value are matched without regard to case. An unknown name, such
    // as 'Valoare', and an unknown code both give null rather than an error.
    const Case cases[] = {
        {"select fnAppParamGet('FACTOUT-SameNo', 'VAL')", QStringLiteral("1")},
        {"select fnAppParamGet('factout-sameno', 'valmin')", QStringLiteral("0")},
        {"select fnAppParamGet('FACTOUT-SAMENO', 'ValMax')", QStringLiteral("9")},
        {"select fnAppParamGet('FACTOUT-SameNo', 'Valoare')", QVariant()},
        {"select fnAppParamGet('NU-EXISTA', 'VAL')", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant v = con.scalar(QString::fromLatin1(c.sql));
        // Null is compared by itself first, because toString() turns a null into an empty text
        // that looks like a stored empty value.
        EXPECT_EQ(v.isNull(), c.expected.isNull());
        if (!c.expected.isNull())
            EXPECT_EQ(v.toString(), c.expected.toString());
    }
}

TEST_P(BOTest, ServerDateIsTheServersDayWithoutTime)
{
    auto doc = makeDoc();
    const QDateTime before = connection().serverTime();
    const QDate day = doc->GetServerDate();
    const QDateTime now = doc->GetServerDateTime();
    EXPECT_GE(now, before);
    // The three readings follow one another and midnight may fall between them. If before is on
    // the 4th and now on the 5th, either day is right.
    EXPECT_TRUE(day == before.date() || day == now.date());
}

// gtest runs TEST_P bodies only for the parameters they are instantiated with; here these are the
// database engines.
PV_INSTANTIATE_DB_TEST(BOTest);
