/*
 * Exercises client datasets over real tables, from loading and editing to saving several of them
 * as one batch. A batch collects a delta packet and a server entry per dataset, applies them
 * inside a transaction opened by the caller, and reconciles after the commit. The lists are
 * matched by position, and a null packet means no changes before the apply and no errors after it.
 * A change log keeps its records until it is reconciled, so a failed save can be repeated. Other
 * cases look at field write access, grouped inserts and statements generated from a table's key.
 */
#include <gtest/gtest.h>

#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "tests/framework/data/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::FieldType;

namespace {

class QivClientDataSetTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* t : {"A", "B", "C"}) {
            // Nume is unique so that a test can make a save fail with a repeated name. The rows
            // below leave Cod Null: row 2 of table B is (2, 'B2', Null).
            connection().executeDirect(
                QStringLiteral("create table %1 (Id integer primary key, Nume varchar(40) unique, Cod varchar(10))")
                    .arg(QLatin1String(t)));
            for (int i = 1; i <= 3; ++i)
                connection().execute(QStringLiteral("insert into %1 (Id, Nume) values (:Id, :Nume)").arg(QLatin1String(t)),
                                     db::params({{"Id", i}, {"Nume", QStringLiteral("%1%2").arg(QLatin1String(t)).arg(i)}}));
        }
    }

    // A dataset over one of the tables, with its hand-written statements.
    TQivClientDataSet* makeDataSet(const QString& table)
    {
        // Parented to owner, so the datasets live until the fixture is destroyed and the tests do
        // not delete them.
        auto* d = new TQivClientDataSet(&owner);
        d->setObjectName(table);
        d->Set_Connection(&connection());
        d->Set_SQL({"select Id, Nume, Cod", "from " + table, "order by Id"});
        // The row is found by the key it was loaded with. Id is not in the set list, so a changed
        // Id would not reach the table through this statement.
        d->Update()->SetModifySQL({"update " + table, "set", "  Nume = :Nume,", "  Cod = :Cod", "where",
                                   "  Id = :OLD_Id"});
        d->Update()->SetInsertSQL({"insert into " + table, "  (Id, Nume, Cod)", "values", "  (:Id, :Nume, :Cod)"});
        d->Update()->SetDeleteSQL({"delete from " + table, "where", "  Id = :OLD_Id"});
        return d;
    }

    QStringList names(const QString& table)
    {
        QStringList result;
        for (const auto& r : connection().select("select Nume from " + table + " order by Id").rows)
            result << r[0].toString();
        return result;
    }

    QObject owner;
};

TEST_P(QivClientDataSetTest, OwnsItsPartsAndAnswersTheBaseSelect)
{
    TQivClientDataSet* d = makeDataSet("A");
    // The three parts are children of the dataset and are deleted with it. They must also refer to
    // each other, because a save passes from the dataset through its provider to the update
    // component.
    EXPECT_EQ(d->Query()->parent(), d);
    EXPECT_EQ(d->Provider()->parent(), d);
    EXPECT_EQ(d->Update()->parent(), d);
    EXPECT_EQ(d->Update()->Provider(), d->Provider());
    EXPECT_EQ(d->Provider()->query(), d->Query());
    EXPECT_EQ(d->_Connection(), &connection());
    EXPECT_EQ(d->_SQL(), (QStringList{"select Id, Nume, Cod", "from A", "order by Id"}));

    // A filtered command text: the rows follow it, the data request still
    // answers the base SELECT.
    d->setCommandText(QStringLiteral("select Id, Nume, Cod from A where Id > 1 order by Id"));
    d->open();
    // Of the three rows, Ids 2 and 3 pass the filter.
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_EQ(d->dataRequest(QStringLiteral("anything")).toString(), d->Query()->sql());
    EXPECT_TRUE(d->Query()->sql().startsWith(QStringLiteral("select Id, Nume, Cod")));
    EXPECT_FALSE(d->Query()->sql().contains(QStringLiteral("Id > 1")));

    d->setTag(-1);
    EXPECT_EQ(d->property("tag").toInt(), -1);
}

TEST_P(QivClientDataSetTest, FieldsAfterTheFirstBecomeWritableUnlessReadOnly)
{
    TQivClientDataSet* d = makeDataSet("A");
    d->addField(QStringLiteral("Id"), FieldType::Integer);
    d->addField(QStringLiteral("Nume"), FieldType::String, 40);
    // ReadOnly on a persistent field is set by the program and is kept; the mark that arrives with
    // the data is what opening lifts, from the second field on.
    d->addField(QStringLiteral("Cod"), FieldType::String, 10)->setReadOnly(true);
    // A provider that marks everything it delivers as read-only.
    d->Provider()->setReadOnly(true);
    d->open();
    EXPECT_TRUE(d->fieldByName("Id")->dataReadOnly());   // the first field keeps the data's mark
    EXPECT_FALSE(d->fieldByName("Nume")->dataReadOnly());
    EXPECT_FALSE(d->fieldByName("Cod")->canModify());     // persistent ReadOnly stays
    d->edit();
    d->fieldByName("Nume")->setValue(QStringLiteral("nou"));
    // Both writes are refused although the dataset is being edited. The refusals leave the edit
    // usable, and the post records one change, for Nume.
    EXPECT_THROW(d->fieldByName("Id")->setValue(9), ds::DataSetError);
    EXPECT_THROW(d->fieldByName("Cod")->setValue(QStringLiteral("x")), ds::DataSetError);
    d->post();
    EXPECT_EQ(d->changeCount(), 1);

    // Without the mark the first field is as writable as the others.
    TQivClientDataSet* b = makeDataSet("B");
    b->open();
    EXPECT_TRUE(b->field(0)->canModify());
}

// Reconciling is observed through a clone per dataset: merging a change log
// notifies the other cursors of the same data.
struct ReconcileWatch {
    explicit ReconcileWatch(const TDeltaCDS& dataSets)
    {
        for (int i = 0; i < dataSets.size(); ++i) {
            auto c = std::make_unique<ds::DataSet>();
            c->cloneCursor(*dataSets[i], true);
            // The lambda holds this and its own copy of i, so the watch must stay where it was
            // built while its clones are alive.
            QObject::connect(c.get(), &ds::DataSet::dataChanged, [this, i] { order << i; });
            clones.push_back(std::move(c));
        }
    }
    std::vector<std::unique_ptr<ds::DataSet>> clones;
    // Positions in dataSets, in the order in which the clones were notified.
    QList<int> order;
};

TEST_P(QivClientDataSetTest, BatchSkipsTheUnchangedDatasetAndReconcilesFromTheLast)
{
    TQivClientDataSet* a = makeDataSet("A");
    TQivClientDataSet* b = makeDataSet("B");
    TQivClientDataSet* c = makeDataSet("C");
    const TDeltaCDS dataSets{a, b, c};
    QList<int> applied;
    for (int i = 0; i < dataSets.size(); ++i) {
        // The list holds base class pointers, hence the cast to reach Provider(). The callback
        // notes the position, so applied shows which providers were called and in what order.
        static_cast<TQivClientDataSet*>(dataSets[i])->Provider()->beforeApplyUpdates =
            [&applied, i](ds::Provider&, ds::Delta&) { applied << i; };
        dataSets[i]->open();
    }

    a->edit();
    a->fieldByName("Nume")->setValue(QStringLiteral("A1 nou"));
    a->post();
    // A pending edit is posted by the collection.
    a->next();
    a->edit();
    // The cursor is on row 2 and no post follows, so A's delta reaches 2 records only if
    // collecting posts this edit.
    a->fieldByName("Cod")->setValue(QStringLiteral("X"));
    c->append();
    c->fieldByName("Id")->setValue(4);
    c->fieldByName("Nume")->setValue(QStringLiteral("C4"));
    c->post();
    c->first();
    c->deleteRecord();

    TDeltaPackets deltas;
    TAppServers servers;
    CollectDeltas(dataSets, deltas);
    CollectAppServers(dataSets, servers);
    ASSERT_EQ(deltas.size(), 3);
    ASSERT_TRUE(std::holds_alternative<ds::Delta>(deltas[0]));
    EXPECT_EQ(std::get<ds::Delta>(deltas[0]).recordCount(), 2);
    // B has no changes but keeps its place, with a null packet and a server entry. Leaving it out
    // would move C to index 1 and pair its delta with B's provider.
    EXPECT_TRUE(IsNullPacket(deltas[1]));
    ASSERT_TRUE(std::holds_alternative<ds::Delta>(deltas[2]));
    ASSERT_EQ(servers.size(), 3);
    EXPECT_EQ(servers[1].Server, b->Provider());

    connection().beginTrans();
    // Each delta is replaced in its place by the outcome of the apply, which is null when no
    // record failed.
    ApplyDeltaPackets(deltas, servers);
    connection().commitTrans();
    EXPECT_EQ(applied, (QList<int>{0, 2}));
    for (const TDeltaPacket& p : deltas)
        EXPECT_TRUE(IsNullPacket(p));

    // Built after the edits and the apply, so that order holds only what reconciling causes.
    ReconcileWatch watch(dataSets);
    ReconcileResults(dataSets, deltas);
    // B is notified too, though it had nothing to save: without errors the whole batch is
    // reconciled.
    EXPECT_EQ(watch.order, (QList<int>{2, 1, 0}));
    for (ds::DataSet* d : dataSets)
        EXPECT_EQ(d->changeCount(), 0) << d->objectName().toStdString();
    EXPECT_EQ(names("A"), (QStringList{"A1 nou", "A2", "A3"}));
    EXPECT_EQ(connection().scalar("select Cod from A where Id = 2").toString(), QStringLiteral("X"));
    EXPECT_EQ(names("C"), (QStringList{"C2", "C3", "C4"}));
}

TEST_P(QivClientDataSetTest, FailureLeavesEveryChangeLogForARetry)
{
    TQivClientDataSet* a = makeDataSet("A");
    TQivClientDataSet* b = makeDataSet("B");
    TQivClientDataSet* c = makeDataSet("C");
    const TDeltaCDS dataSets{a, b, c};
    for (ds::DataSet* d : dataSets)
        d->open();
    a->edit();
    a->fieldByName("Nume")->setValue(QStringLiteral("A1 nou"));
    a->post();
    b->append();
    b->fieldByName("Id")->setValue(4);
    // The name is still free when B is loaded. The row inserted below takes it, so the conflict
    // appears in the database at save time and not in the dataset.
    b->fieldByName("Nume")->setValue(QStringLiteral("Dublura"));
    b->post();
    c->edit();
    c->fieldByName("Nume")->setValue(QStringLiteral("C1 nou"));
    c->post();
    // Another user took the name meanwhile.
    connection().execute("insert into B (Id, Nume) values (9, 'Dublura')");

    // Deltas are collected anew on each call, so a retry starts from the change logs as they
    // stand. Reconciling waits for the commit because it empties the logs; done earlier, it would
    // lose the changes when the database refuses them.
    auto save = [&] {
        TDeltaPackets deltas;
        TAppServers servers;
        CollectDeltas(dataSets, deltas);
        CollectAppServers(dataSets, servers);
        connection().beginTrans();
        try {
            ApplyDeltaPackets(deltas, servers);
            connection().commitTrans();
        } catch (...) {
            // Undoes the datasets already written. Passing the error on also skips the reconcile
            // below.
            connection().rollbackTrans();
            throw;
        }
        ReconcileResults(dataSets, deltas);
    };

    // A is applied before B fails, so its row has to come back through the rollback; all three
    // logs keep their single change.
    EXPECT_THROW(save(), db::DbError);
    EXPECT_EQ(a->changeCount(), 1);
    EXPECT_EQ(b->changeCount(), 1);
    EXPECT_EQ(c->changeCount(), 1);
    EXPECT_EQ(names("A"), (QStringList{"A1", "A2", "A3"})); // the first dataset's work was rolled back
    EXPECT_EQ(names("C"), (QStringList{"C1", "C2", "C3"}));

    connection().execute("delete from B where Id = 9");
    // With the conflicting row gone, the same pending changes go through without a new edit.
    save();
    for (ds::DataSet* d : dataSets)
        EXPECT_EQ(d->changeCount(), 0);
    EXPECT_EQ(names("A"), (QStringList{"A1 nou", "A2", "A3"}));
    EXPECT_EQ(names("B"), (QStringList{"B1", "B2", "B3", "Dublura"}));
    EXPECT_EQ(names("C"), (QStringList{"C1 nou", "C2", "C3"}));
}

TEST_P(QivClientDataSetTest, OnlyTheFirstErrorPacketIsReconciled)
{
    TQivClientDataSet* a = makeDataSet("A");
    TQivClientDataSet* b = makeDataSet("B");
    a->open();
    a->edit();
    a->fieldByName("Nume")->setValue(QStringLiteral("A1 nou"));
    a->post();
    b->open();
    b->edit();
    b->fieldByName("Nume")->setValue(QStringLiteral("B2")); // taken by another row
    b->post();
    // A provider that lets failures through reports them in its result.
    b->Provider()->onUpdateError = [](ds::Provider&, ds::Delta&, const std::exception&, ds::UpdateKind,
                                      ds::UpdateErrorResponse& r) { r = ds::UpdateErrorResponse::Skip; };
    // B goes first, so its error packet is at index 0 and A's packet comes behind it.
    const TDeltaCDS dataSets{b, a};
    TDeltaPackets deltas;
    TAppServers servers;
    CollectDeltas(dataSets, deltas);
    CollectAppServers(dataSets, servers);
    connection().beginTrans();
    ApplyDeltaPackets(deltas, servers);
    connection().commitTrans();
    // Skip turns the failure into an entry in B's result instead of an exception, so the batch
    // goes on to A and is committed.
    ASSERT_TRUE(std::holds_alternative<ds::ApplyResult>(deltas[0]));
    EXPECT_EQ(std::get<ds::ApplyResult>(deltas[0]).errorCount(), 1);
    EXPECT_TRUE(IsNullPacket(deltas[1]));
    // A's change was applied and its packet is null, but only B's error packet is handled here, so
    // A keeps its logged change.
    ReconcileResults(dataSets, deltas);
    EXPECT_EQ(b->changeCount(), 1); // the failed record stays
    EXPECT_EQ(a->changeCount(), 1); // not touched: the batch stops at the first error packet
}

// Counts what the provider asks of the update component while it passes
// every call on.
struct BatcherSpy : ds::RecordBatcher {
    // The wrapped batcher is not owned and has to outlive the calls made through the spy.
    explicit BatcherSpy(ds::RecordBatcher* real) : real(real) {}
    // Counted before the call is passed on, so one that throws is counted as well.
    void beginHolding() override { ++begins, real->beginHolding(); }
    void writeHeld() override { ++writes, real->writeHeld(); }
    void endHolding() override { ++ends, real->endHolding(); }
    ds::RecordBatcher* real;
    int begins = 0, writes = 0, ends = 0;
};

TEST_P(QivClientDataSetTest, ManyNewRowsGoTogetherAndAFailingOneIsReportedOnItsRecord)
{
    // New rows around an edited and a deleted one: all of them saved.
    TQivClientDataSet* a = makeDataSet("A");
    a->open();
    BatcherSpy spy(a->Update());
    ASSERT_EQ(a->Provider()->batcher(), a->Update());
    // The check above confirms that the update component is the batcher in use; from here the
    // provider reaches it through the spy.
    a->Provider()->setBatcher(&spy);
    auto add = [](TQivClientDataSet* d, int id, const QString& name) {
        d->append();
        d->fieldByName("Id")->setValue(id);
        d->fieldByName("Nume")->setValue(name);
        // Ids divisible by 3 get a Cod whose quote and colon would upset a statement if the text
        // were pasted into it: 12 gives c'12:x. The others leave Cod Null, so the grouped rows
        // differ in which values are set.
        if (id % 3 == 0)
            d->fieldByName("Cod")->setValue(QStringLiteral("c'%1:x").arg(id)); // a quote, a colon
        d->post();
    };
    // 15 inserts, an edit of row 1, a delete of row 2 and 15 more inserts make 32 records, with
    // other kinds among the new rows.
    for (int id = 10; id < 25; ++id)
        add(a, id, QStringLiteral("N%1").arg(id));
    a->first();
    a->edit();
    a->fieldByName("Nume")->setValue(QStringLiteral("A1 nou"));
    a->post();
    a->next();
    a->deleteRecord();
    for (int id = 25; id < 40; ++id)
        add(a, id, QStringLiteral("N%1").arg(id));
    const int records = a->changeCount();
    ds::Delta delta = a->delta();
    connection().beginTrans();
    ASSERT_TRUE(a->Provider()->applyUpdates(delta, 0).isEmpty());
    connection().commitTrans();
    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(spy.ends, 1);
    EXPECT_GE(spy.writes, 2) << records; // before a record of another kind, and at the end
    QStringList expected{"A1 nou", "A3"};
    for (int id = 10; id < 40; ++id)
        expected << QStringLiteral("N%1").arg(id);
    EXPECT_EQ(names("A"), expected);
    EXPECT_EQ(connection().scalar("select Cod from A where Id = 12").toString(), QStringLiteral("c'12:x"));
    EXPECT_TRUE(connection().scalar("select Cod from A where Id = 13").isNull());

    // A hundred and fifty new rows (a batch PostgreSQL takes by COPY) of
    // which the 131st takes a name in use.
    TQivClientDataSet* b = makeDataSet("B");
    b->open();
    // i = 130 is the 131st row; it gets Id 140 and the name of the existing row 2. The other
    // names, such as M0 and M149, are free.
    for (int i = 0; i < 150; ++i)
        add(b, 10 + i, i == 130 ? QStringLiteral("B2") : QStringLiteral("M%1").arg(i));
    // Raised: the save fails and writes nothing.
    connection().beginTrans();
    ds::Delta raised = b->delta();
    // With no onUpdateError handler the failure comes out as an exception, also when the rows were
    // sent as a group.
    EXPECT_THROW(b->Provider()->applyUpdates(raised, 0), db::DbError);
    connection().rollbackTrans();
    EXPECT_EQ(names("B"), (QStringList{"B1", "B2", "B3"}));
    // Let through: that record, and only it, is reported; the others are written.
    b->Provider()->onUpdateError = [](ds::Provider&, ds::Delta&, const std::exception&, ds::UpdateKind,
                                      ds::UpdateErrorResponse& r) { r = ds::UpdateErrorResponse::Skip; };
    // The first try went straight to the provider and nothing was reconciled, so the log still
    // yields all 150 new rows.
    ds::Delta skipped = b->delta();
    connection().beginTrans();
    // With Skip and -1 the provider goes on past the failing record, and the commit keeps the
    // rest.
    const ds::ApplyResult result = b->Provider()->applyUpdates(skipped, -1);
    connection().commitTrans();
    ASSERT_EQ(result.errorCount(), 1);
    // deltaIndex leads from the error back to its record in the delta. Finding B2 there shows that
    // the failure was pinned on the right row of the group.
    EXPECT_EQ(skipped.record(result.errors[0].deltaIndex).newValues[std::size_t(skipped.findField("Nume"))].toString(),
              QStringLiteral("B2"));
    // 150 new rows less the refused one. The single B2 counted next is the row that was there from
    // the start.
    EXPECT_EQ(connection().scalar("select count(*) from B where Id >= 10").toInt(), 149);
    EXPECT_EQ(connection().scalar("select count(*) from B where Nume = 'B2'").toInt(), 1);
}

TEST_P(QivClientDataSetTest, EditGeneratesWorkingStatementsFromTheTable)
{
    // The binary column needs a type name per engine: blob for SQLite, bytea otherwise. The
    // primary key is what the generated where clauses rest on.
    connection().executeDirect(QStringLiteral(
        "create table _AtasamenteProba (IdAtasament integer not null primary key, IdDocument integer, "
        "NumeFisier varchar(200), Continut %1, DataAdaugare timestamp(3))")
                                   .arg(engine() == pv::test::Engine::SQLite ? "blob" : "bytea"));
    connection().execute("insert into _AtasamenteProba (IdAtasament, IdDocument, NumeFisier) values (1, 5, 'a.pdf')");
    // On the stack although it has a parent: it is destroyed at the end of the test, before owner,
    // and a QObject then removes itself from its parent.
    TQivClientDataSet d(&owner);
    d.Set_Connection(&connection());
    d.Set_SQL({"select *", "from _AtasamenteProba", "where IdDocument = :IdDocument"});
    d.params().set(QStringLiteral("IdDocument"), 5);
    const QStringList columns{"IdAtasament", "IdDocument", "NumeFisier", "Continut", "DataAdaugare"};
    d.addField(columns[0], FieldType::Integer);
    d.addField(columns[1], FieldType::Integer);
    d.addField(columns[2], FieldType::String, 200);
    d.addField(columns[3], FieldType::Blob);
    d.addField(columns[4], FieldType::DateTime);
    // Fills the modify, insert and delete lists for the table named in the select. The test checks
    // their text first and then runs them.
    d.Update()->Edit();

    const QStringList modify = d.Update()->ModifySQL();
    const QStringList del = d.Update()->DeleteSQL();
    EXPECT_EQ(modify.first(), QStringLiteral("update _AtasamenteProba"));
    EXPECT_EQ(modify.last(), QStringLiteral("  IdAtasament = :OLD_IdAtasament"));
    EXPECT_EQ(del, (QStringList{"delete from _AtasamenteProba", "where", "  IdAtasament = :OLD_IdAtasament"}));
    for (const QString& c : columns) {
        // A comma follows each assignment but the last, so both forms are accepted.
        EXPECT_TRUE(modify.contains("  " + c + " = :" + c + ",") || modify.contains("  " + c + " = :" + c))
            << c.toStdString();
        EXPECT_TRUE(d.Update()->InsertSQL().join(u' ').contains(":" + c)) << c.toStdString();
    }

    // The statements work on this engine.
    d.open();
    d.edit();
    d.fieldByName("NumeFisier")->setValue(QStringLiteral("b.pdf"));
    d.post();
    d.append();
    d.fieldByName("IdAtasament")->setValue(2);
    d.fieldByName("IdDocument")->setValue(5);
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end at once.
    d.fieldByName("Continut")->setValue(QByteArray("\x00\x01", 2));
    d.post();
    // One call runs both the generated update and the generated insert; the delete gets its turn
    // below.
    EXPECT_EQ(d.applyUpdates(), 0);
    EXPECT_EQ(connection().scalar("select NumeFisier from _AtasamenteProba where IdAtasament = 1").toString(),
              QStringLiteral("b.pdf"));
    EXPECT_EQ(connection().scalar("select Continut from _AtasamenteProba where IdAtasament = 2").toByteArray(),
              QByteArray("\x00\x01", 2));
    d.first();
    d.deleteRecord();
    EXPECT_EQ(d.applyUpdates(), 0);
    EXPECT_EQ(connection().scalar("select count(*) from _AtasamenteProba").toInt(), 1);

    // A table without a primary key: nothing generated, the lists stay.
    connection().executeDirect(QStringLiteral("create table FaraCheie (X integer)"));
    TQivClientDataSet k(&owner);
    k.Set_Connection(&connection());
    k.Set_SQL({"select * from FaraCheie"});
    // A text is put in beforehand, so the check after the exception can tell a list left alone
    // from one that was cleared.
    k.Update()->SetDeleteSQL({"delete from FaraCheie"});
    EXPECT_THROW(k.Update()->Edit(), EQivException);
    EXPECT_EQ(k.Update()->DeleteSQL(), QStringList{"delete from FaraCheie"});
}

PV_INSTANTIATE_DB_TEST(QivClientDataSetTest);

} // namespace
