// The dataset routines over queries, stored procedures and client datasets
// that read from the database (both engines).

#include <gtest/gtest.h>

#include <functional>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/db/Procedures.h"
#include "tests/framework/data/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::FieldType;
using pv::ds::DataSet;

namespace {

// The order by IdL makes the first row predictable, which the tests use to tell a reopened detail
// from one that kept its place. A null :IdM equals nothing, so it gives no rows.
const QString LinesSql = QStringLiteral("select IdL, IdM, Txt, Val from dsu_line where IdM = :IdM order by IdL");

class DataSetUtilsDbTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so it has
        // to be checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = connection();
        con.executeDirect(QStringLiteral("create table dsu_master (IdM integer primary key, Nume varchar(40))"));
        con.executeDirect(QStringLiteral(
            "create table dsu_line (IdL integer primary key, IdM integer, Txt varchar(40), Val numeric(18,4))"));
        con.execute(QStringLiteral("insert into dsu_master (IdM, Nume) values (1, 'A'), (2, 'O''Brien'), (3, 'gol')"));
        // The values serve the exact sum as well: fractions that binary floating point cannot
        // hold, a large amount with four decimals, and a null.
        con.execute(QStringLiteral("insert into dsu_line (IdL, IdM, Txt, Val) values "
                                   "(1, 1, 'a', 0.1), (2, 1, 'b', 0.2), (3, 1, 'c', 1234567.8901), "
                                   "(4, 2, 'O''Brien', 5), (5, 2, 'x', null)"));

        // The procedure runs the same select as the query details, so one set of expected rows
        // fits both. Its parameter carries the @ prefix, which is why it is synchronised by
        // explicit names.
        db::ProcedureDef proc;
        proc.name = QStringLiteral("dsu_lines");
        proc.params = {db::ProcParamDef{QStringLiteral("@IdM"), FieldType::Integer}};
        proc.body = [](db::ProcCall& call) {
            call.resultFromQuery(LinesSql, db::params({{"IdM", call.in(QStringLiteral("@IdM"))}}));
        };
        db::ProcedureRegistry::instance().add(proc);

        // The master record: an in-memory dataset whose IdM can be null.
        master.addFieldDef(QStringLiteral("IdM"), FieldType::Integer);
        master.addFieldDef(QStringLiteral("Txt"), FieldType::String, 40);
        master.createDataSet();
        master.appendRecord({1, QStringLiteral("O'Brien")});
        master.appendRecord({2, QStringLiteral("x")});
        master.appendRecord({QVariant(), QVariant()});
        master.first();
    }

    // The dataset comes back closed, with IdM present but null, so a first synchronisation has a
    // parameter to fill. It belongs to the fixture's owner object, and tests must not delete it.
    TQivClientDataSet* linesDataSet()
    {
        auto* d = new TQivClientDataSet(&owner);
        d->Set_Connection(&connection());
        d->Set_SQL({LinesSql});
        d->params().set(QStringLiteral("IdM"), QVariant());
        return d;
    }

    // Also closed and owned by the fixture; a test that needs another select passes its own text.
    db::Query* linesQuery(const QString& sql = LinesSql)
    {
        auto* q = new db::Query(&connection(), &owner);
        q->setSql(sql);
        return q;
    }

    QObject owner;
    DataSet master;
};

// One kind of detail: how to sync it, move it on and read its current IdL.
struct Detail {
    const char* name;
    std::function<void(bool force)> sync;
    std::function<void()> next;
    std::function<QVariant()> current; // null when the detail has no row
    std::function<QVariant()> param;
};

// Staying open and reopening differ only in position: each detail is moved to its second row
// first, so IdL 2 means it was left alone and IdL 1 means it was reopened.
TEST_P(DataSetUtilsDbTest, EveryDetailKindReopensOnlyWhenAParameterChanges)
{
    TQivClientDataSet* qiv = linesDataSet();
    db::Query* query = linesQuery();
    db::Query* byName = linesQuery();
    auto* proc = new db::StoredProc(&connection(), &owner);
    proc->setProcedureName(QStringLiteral("dsu_lines"));
    auto* plain = new DataSet(&owner);
    auto* provider = new ds::Provider(&owner);
    auto* providerQuery = linesQuery();
    // The plain dataset reaches its query through the provider, while the parameter to synchronise
    // is set on the dataset itself.
    provider->setQuery(providerQuery);
    plain->setProvider(provider);
    plain->params().set(QStringLiteral("IdM"), QVariant());

    auto dataSetCurrent = [](DataSet* d) {
        return [d] { return d->isEmpty() ? QVariant() : d->fieldByName(QStringLiteral("IdL"))->value(); };
    };
    // The value is converted to int so that it compares equal to QVariant(1) whichever integer
    // type the driver returns.
    auto queryCurrent = [](db::Query* q) {
        return [q] { return q->eof() ? QVariant() : QVariant(q->value(QStringLiteral("IdL")).toInt()); };
    };
    // The last entry spells the names "idm" and "IDM" on purpose: matching must ignore case, on
    // the master's side and on the parameter's.
    const Detail details[] = {
        {"query", [&](bool f) { SyncParamsFromMaster(master, *query, f); }, [=] { query->next(); },
         queryCurrent(query), [=] { return query->params().value(QStringLiteral("IdM")); }},
        {"qiv", [&](bool f) { SyncParamsFromMaster(master, qiv, f); }, [=] { qiv->next(); }, dataSetCurrent(qiv),
         [=] { return qiv->params().value(QStringLiteral("IdM")); }},
        {"client", [&](bool f) { SyncDetailWithMaster(master, *plain, f, false); }, [=] { plain->next(); },
         dataSetCurrent(plain), [=] { return plain->params().value(QStringLiteral("IdM")); }},
        {"proc", [&](bool f) { SyncParamsFromMasterByName(master, proc, {"IdM"}, {"@IdM"}, f); },
         [=] { proc->next(); }, queryCurrent(proc), [=] { return proc->params().value(QStringLiteral("@IdM")); }},
        {"byname", [&](bool f) { SyncParamsFromMasterByName(master, byName, {"idm"}, {"IDM"}, f); },
         [=] { byName->next(); }, queryCurrent(byName), [=] { return byName->params().value(QStringLiteral("IdM")); }},
    };
    for (const Detail& d : details) {
        SCOPED_TRACE(d.name);
        // The master is shared by all the kinds and the previous round left it on its null record,
        // so each round has to rewind it.
        master.first();
        d.sync(false); // closed: opens
        EXPECT_EQ(d.current(), QVariant(1));
        d.next();
        d.sync(false); // same values: rows and position stay
        EXPECT_EQ(d.current(), QVariant(2));
        d.sync(true);  // forced
        EXPECT_EQ(d.current(), QVariant(1));
        master.next();
        d.sync(false); // another master
        EXPECT_EQ(d.current(), QVariant(4));
        master.last();
        d.sync(false); // a null master value: null parameter, reopened (no row)
        EXPECT_TRUE(d.param().isNull());
        EXPECT_EQ(d.current(), QVariant());
    }
}

// Failed calls come first on a detail that is still closed, then the same detail is opened from a
// query master.
TEST_P(DataSetUtilsDbTest, SyncParamsFromMasterNeedsTheMasterFieldsAndUsesAQueryMaster)
{
    db::Query* detail = linesQuery();
    detail->params().set(QStringLiteral("IdM"), 1);
    DataSet noField;
    noField.addFieldDef(QStringLiteral("Other"), FieldType::Integer);
    noField.createDataSet();
    noField.appendRecord({2});
    // The detail's parameter already has a value, but a master without an IdM field is still an
    // error, and the detail must not be opened with the old value.
    EXPECT_THROW(SyncParamsFromMaster(noField, detail, false), ds::DataSetError);
    EXPECT_FALSE(detail->isActive());
    // An unknown parameter is reported as a database error, while name lists of different length
    // are reported as EQivException.
    EXPECT_THROW(SyncParamsFromMasterByName(noField, detail, {"Other"}, {"Missing"}, false), db::DbError);
    EXPECT_THROW(SyncParamsFromMasterByName(noField, detail, {"Other"}, {}, false), EQivException);

    db::Query masterQuery(&connection());
    masterQuery.setSql(QStringLiteral("select IdM, Nume from dsu_master where IdM = 2"));
    masterQuery.open();
    SyncParamsFromMaster(masterQuery, detail, false);
    EXPECT_EQ(detail->value(QStringLiteral("Txt")).toString(), QStringLiteral("O'Brien"));

    // A client dataset detail of a query master.
    TQivClientDataSet* lines = linesDataSet();
    SyncParamsFromMasterByName(&masterQuery, lines, {"IdM"}, {"IdM"}, false);
    EXPECT_EQ(lines->recordCount(), 2);
}

// The last argument of SyncDetailWithMaster asks for the position to be kept; the one before it
// forces a reload.
TEST_P(DataSetUtilsDbTest, SyncDetailWithMasterKeepsPositionAndUnmatchedParameters)
{
    TQivClientDataSet* lines = linesDataSet();
    lines->params().set(QStringLiteral("Extra"), 42); // no master field of that name
    SyncDetailWithMaster(master, *lines, false, true);
    ASSERT_EQ(lines->recordCount(), 3);
    // Record 3 is a position that a plain reload would lose, since it starts again at record 1.
    lines->last();

    SyncDetailWithMaster(master, *lines, true, true);
    EXPECT_EQ(lines->recNo(), 3);
    EXPECT_EQ(lines->params().value(QStringLiteral("Extra")), QVariant(42));
    // Controls must be enabled again after the reload, or bound views would stay frozen.
    EXPECT_FALSE(lines->controlsDisabled());

    // Position 3 does not exist among the two lines of master 2, so the dataset ends on the
    // second, IdL 5.
    master.next(); // two lines: the position is cut to the count
    SyncDetailWithMaster(master, *lines, false, true);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdL"))->asInteger(), 5);

    lines->first();
    lines->next();
    // Without keeping the position, the forced reload goes from record 2 back to record 1.
    SyncDetailWithMaster(master, *lines, true, false);
    EXPECT_EQ(lines->recNo(), 1);

    // A failure while moving back is ignored: the reload has happened.
    lines->last();
    // The hook makes every move fail, so the step that restores the position throws while the
    // reload itself can succeed.
    lines->beforeScroll = [](DataSet&) { throw std::runtime_error("no moving"); };
    EXPECT_NO_THROW(SyncDetailWithMaster(master, *lines, true, true));
    EXPECT_TRUE(lines->isActive());
    EXPECT_FALSE(lines->controlsDisabled());
    // The hook has to be removed before the dataset is used again, as it would throw on later
    // moves too.
    lines->beforeScroll = nullptr;

    master.last();
    SyncDetailWithMaster(master, *lines, false, true);
    EXPECT_TRUE(lines->params().value(QStringLiteral("IdM")).isNull());
    EXPECT_TRUE(lines->isEmpty());
}

// The dataset counts its openings through afterOpen, while the query shows a reopening by falling
// back to its first row.
TEST_P(DataSetUtilsDbTest, ReopenIfParamsChangedOnQueryAndClientDataSet)
{
    db::Query* q = linesQuery();
    TQivClientDataSet* d = linesDataSet();
    int opens = 0;
    d->afterOpen = [&](DataSet&) { ++opens; };

    ReopenIfParamsChanged(q, {"IdM"}, {1}, false);
    ReopenIfParamsChanged(*d, {"IdM"}, {1}, false);
    EXPECT_EQ(opens, 1);
    q->next();
    ReopenIfParamsChanged(q, {"IdM"}, {qint64(1)}, false);
    ReopenIfParamsChanged(d, {"IdM"}, {QStringLiteral("1")}, false);
    EXPECT_EQ(q->value(QStringLiteral("IdL")).toInt(), 2);
    EXPECT_EQ(opens, 1);
    ReopenIfParamsChanged(q, {"IdM"}, {1}, true);
    ReopenIfParamsChanged(d, {"IdM"}, {2}, false);
    EXPECT_EQ(q->value(QStringLiteral("IdL")).toInt(), 1);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(d->recordCount(), 2);

    // One name with no value is a mismatch of the lists; a name the query does not have is a
    // database error.
    EXPECT_THROW(ReopenIfParamsChanged(q, {"IdM"}, {}, false), EQivException);
    EXPECT_THROW(ReopenIfParamsChanged(q, {"Nope"}, {1}, false), db::DbError);
}

// Filtering a query changes its SQL, so the test checks the resulting text as well as the rows.
TEST_P(DataSetUtilsDbTest, FilterByMasterOnAQueryBindsTheValues)
{
    db::Query* q = linesQuery(QStringLiteral("select IdL, Txt from dsu_line order by IdL"));
    q->open();
    // Reads the query to its end, so each use relies on the FilterByMaster call before it having
    // reopened the query.
    auto ids = [&] {
        QList<int> r;
        for (; !q->eof(); q->next())
            r << q->value(0).toInt();
        return r;
    };

    FilterByMaster(master, *q, {"Txt"}, {"Txt"}); // O'Brien
    ASSERT_TRUE(q->isActive());
    EXPECT_EQ(ids(), (QList<int>{4}));
    EXPECT_FALSE(q->sql().contains(QStringLiteral("Brien"))); // bound, not written into the text

    master.next();
    FilterByMaster(master, *q, {"Txt", "IdM"}, {"Txt", "IdL"}); // x and 2: no line has both
    EXPECT_EQ(ids(), QList<int>());

    // A null master value adds no condition, and the earlier filter goes too: the text is again
    // exactly the original select.
    master.last(); // null: every row
    FilterByMaster(master, *q, {"Txt"}, {"Txt"});
    EXPECT_EQ(q->sql(), QStringLiteral("select IdL, Txt from dsu_line order by IdL"));
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));

    // The detail name becomes part of the SQL text and cannot be bound, so anything that is not a
    // plain field name is refused.
    EXPECT_THROW(FilterByMaster(master, *q, {"Txt"}, {"Txt = Txt or 1"}), EQivException);
    // A procedure call is not a select that a condition can be added to, so filtering it is an
    // error.
    db::Query* call = linesQuery(QStringLiteral("exec dsu_lines 1"));
    master.first();
    EXPECT_THROW(FilterByMaster(master, *call, {"Txt"}, {"Txt"}), db::DbError);

    // The query's own parameters keep their values; a closed query stays closed.
    db::Query* p = linesQuery();
    p->params().set(QStringLiteral("IdM"), 2);
    master.first();
    FilterByMaster(master, *p, {"Txt"}, {"Txt"});
    EXPECT_FALSE(p->isActive());
    p->open();
    ASSERT_FALSE(p->eof());
    EXPECT_EQ(p->value(QStringLiteral("IdL")).toInt(), 4);
    p->next();
    EXPECT_TRUE(p->eof());
}

// The master value is 15:30 on 2 January, but it is compared as that day's midnight. Event 1
// matches; event 2 at 10:00 the same day and event 3 at the next midnight do not.
TEST_P(DataSetUtilsDbTest, FilterByMasterOnAQueryComparesADateTimeByItsDay)
{
    connection().executeDirect(QStringLiteral("create table dsu_event (Id integer primary key, Moment timestamp)"));
    const QDate day(2020, 1, 2);
    const QDateTime moments[] = {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(10, 0)),
                                 QDateTime(day.addDays(1), QTime(0, 0))};
    for (int i = 0; i < 3; ++i)
        connection().execute(QStringLiteral("insert into dsu_event (Id, Moment) values (:Id, :Moment)"),
                             db::params({{"Id", i + 1}, {"Moment", moments[i]}}));
    DataSet when;
    when.addFieldDef(QStringLiteral("Cand"), FieldType::DateTime);
    when.createDataSet();
    when.appendRecord({QDateTime(day, QTime(15, 30))});

    db::Query* q = linesQuery(QStringLiteral("select Id, Moment from dsu_event order by Id"));
    FilterByMaster(when, *q, {"Cand"}, {"Moment"});
    q->open();
    ASSERT_FALSE(q->eof());
    EXPECT_EQ(q->value(0).toInt(), 1); // the day's midnight, as the client filter compares
    q->next();
    EXPECT_TRUE(q->eof());
}

TEST_P(DataSetUtilsDbTest, FilterByMasterOnAClientDataSetFromAQueryMaster)
{
    db::Query masterQuery(&connection());
    masterQuery.setSql(QStringLiteral("select IdM, Nume from dsu_master order by IdM"));
    masterQuery.open();
    masterQuery.next(); // O'Brien

    TQivClientDataSet* lines = linesDataSet();
    // The factory's select is replaced by one without a parameter, so all five lines are loaded
    // and the filter alone decides what is visible.
    lines->setCommandText(QStringLiteral("select IdL, IdM, Txt, Val from dsu_line order by IdL"));
    lines->open();
    FilterByMaster(masterQuery, *lines, {"Nume"}, {"Txt"});
    ASSERT_EQ(lines->recordCount(), 1);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("IdL"))->asInteger(), 4);
    FilterByMaster(masterQuery, *lines, {"IdM", "Nume"}, {"IdM", "Txt"});
    EXPECT_EQ(lines->recordCount(), 1);
}

TEST_P(DataSetUtilsDbTest, MoneyFromTheDatabaseStaysExact)
{
    TQivClientDataSet* lines = linesDataSet();
    lines->setCommandText(QStringLiteral("select IdL, IdM, Txt, Val from dsu_line order by IdL"));
    lines->open();
    const QVariant sum = SumField(*lines, QStringLiteral("Val"), true);
    // The type is checked before the amount, because a floating point sum could look right and
    // still have lost the exact decimals.
    ASSERT_EQ(sum.typeId(), qMetaTypeId<Money>());
    EXPECT_EQ(sum.value<Money>(), *Money::parse(QStringLiteral("1234573.1901")));

    // A query row copied into a client dataset record.
    db::Query q(&connection());
    // Nimic has no counterpart in the dataset, so the copy by equal names has to pass over it
    // without an error.
    q.setSql(QStringLiteral("select Txt, Val, IdM as Nimic from dsu_line where IdL = 3"));
    q.open();
    lines->first();
    CopySameNamedFields(*lines, q);
    // Copying puts the record into edit state by itself; the caller has not called edit and
    // nothing is posted yet.
    EXPECT_EQ(lines->state(), ds::DataSetState::Edit);
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Txt"))->asString(), QStringLiteral("c"));
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Val"))->asMoney(), *Money::parse(QStringLiteral("1234567.8901")));
    // Cleared first, so that the value found afterwards can only come from the copy by explicit
    // names, whose lists differ in case.
    lines->fieldByName(QStringLiteral("Txt"))->clear();
    CopyFieldsByName(*lines, q, {"Txt"}, {"TXT"});
    EXPECT_EQ(lines->fieldByName(QStringLiteral("Txt"))->asString(), QStringLiteral("c"));
}

} // namespace

PV_INSTANTIATE_DB_TEST(DataSetUtilsDbTest);
