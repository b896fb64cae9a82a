/*
 * Checks the round trip between a database table and a DataSet: a Query feeds a Provider, the
 * Provider fills the DataSet on open, and applyUpdates sends the logged changes back through the
 * beforeUpdateRecord callback. The fixture's callback runs the SQL itself and counts its calls in
 * a member, which shows how far an apply got. The tests compare the dataset, its change count and
 * the table as read directly, including after a failed apply. They are parameterised by database
 * engine through the DbTest base.
 */
#include <gtest/gtest.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

using namespace pv::ds;
using pv::Money;
using pv::db::DbError;

namespace {

class ProviderTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // has to look for it and stop too, before it touches the connection.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = connection();
        con.executeDirect(QStringLiteral("create table DsP (Id integer primary key, Nume varchar(40) not null, "
                                         "Suma numeric(18,4), Data timestamp(3), Nota text)"));
        // Record 2 has nulls in its last two columns, and record 3 has a negative amount that uses
        // all four decimals.
        con.executeDirect(QStringLiteral(
            "insert into DsP (Id, Nume, Suma, Data, Nota) values "
            "(1, 'Ana', 10.5, '2020-01-02 03:04:05', 'n1'), (2, 'Bogdan', 200, null, null), "
            "(3, 'Cora', -1.2345, '2021-05-06 00:00:00', 'n3')"));
        query = std::make_unique<pv::db::Query>(&con);
        query->setSql(QStringLiteral("select Id, Nume, Suma, Data, Nota from DsP where Id >= :MinId order by Id"));
        provider.setQuery(query.get());
        ds.setObjectName(QStringLiteral("Master"));
        ds.setProvider(&provider);
        ds.fetchParams();
        // With 0 all three rows pass the where clause; a test narrows the result by setting the
        // parameter again.
        ds.params().set(QStringLiteral("MinId"), 0);
        // The resolver of these tests: hand-written statements with the
        // delta's values, as the program's update components do.
        provider.beforeUpdateRecord = [this](Provider&, pv::db::Query*, Delta& d, UpdateKind kind, bool& applied) {
            // Counted before the statement runs, so a record whose SQL throws is included.
            ++handled;
            // For a field that was not edited this yields the value it was read with, so the
            // update below can write every column without wiping the untouched ones.
            auto v = [&d](const char* name) { return d.effectiveValue(d.findField(QString::fromLatin1(name))); };
            // The where clauses need the key as it stands in the table, because Id can itself be
            // among the edited values.
            auto old = [&d](const char* name) { return d.oldValue(d.findField(QString::fromLatin1(name))); };
            auto& c = connection();
            switch (kind) {
            case UpdateKind::Modify:
                c.execute(QStringLiteral("update DsP set Id = :Id, Nume = :Nume, Suma = :Suma, Data = :Data, Nota = :Nota "
                                         "where Id = :OldId"),
                          pv::db::params({{"Id", v("Id")}, {"Nume", v("Nume")}, {"Suma", v("Suma")},
                                          {"Data", v("Data")}, {"Nota", v("Nota")}, {"OldId", old("Id")}}));
                break;
            case UpdateKind::Insert:
                c.execute(QStringLiteral("insert into DsP (Id, Nume, Suma, Data, Nota) values (:Id, :Nume, :Suma, :Data, :Nota)"),
                          pv::db::params({{"Id", v("Id")}, {"Nume", v("Nume")}, {"Suma", v("Suma")},
                                          {"Data", v("Data")}, {"Nota", v("Nota")}}));
                break;
            case UpdateKind::Delete:
                c.execute(QStringLiteral("delete from DsP where Id = :OldId"), pv::db::params({{"OldId", old("Id")}}));
                break;
            }
            // Reached only when the statement did not throw. A record whose callback returns
            // without setting this makes applyUpdates fail.
            applied = true;
        };
    }

    // Reads the table itself, not the dataset, in key order, so that the result compares directly
    // with a literal list. Amounts become plain text without trailing zeros (200, not 200.0000),
    // and a null amount becomes an empty string.
    QList<QVariantList> tableRows()
    {
        const auto rs = connection().select(QStringLiteral("select Id, Nume, Suma from DsP order by Id"));
        QList<QVariantList> out;
        for (const auto& r : rs.rows)
            out.append({r[0].toInt(), r[1].toString(), r[2].isNull() ? QString() : r[2].value<Money>().toPlainString()});
        return out;
    }

    // Members are destroyed in reverse order, so the dataset goes before the provider it was
    // given, and the provider before the query whose raw pointer it was given. Keep this order.
    std::unique_ptr<pv::db::Query> query;
    Provider provider;
    DataSet ds;
    // A running total for the whole test; set it back to 0 before counting a second apply.
    int handled = 0;
};

TEST_P(ProviderTest, OpensTheQueryWithParamsAndTypedFields)
{
    // The name is matched without regard to case. A minimum of 2 leaves records 2 and 3, and the
    // dataset stands on record 2 after open.
    ds.params().set(QStringLiteral("minid"), 2);
    ds.open();
    EXPECT_FALSE(query->isActive()); // the rows are copied; the query is closed again
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldCount(), 5);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("SUMA"))->dataType(), FieldType::Money);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("data"))->dataType(), FieldType::DateTime);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Bogdan"));
    ds.last();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Suma"))->asMoney(), *Money::parse(QStringLiteral("-1.2345")));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Data"))->asDateTime(), QDateTime(QDate(2021, 5, 6), QTime(0, 0)));

    // persistent fields keep their declared type on both engines
    DataSet typed;
    typed.setProvider(&provider);
    // Takes over the minimum of 2 as well, so last() below stands on record 3, whose date is
    // checked.
    typed.params() = ds.params();
    // Declaring fields before open limits the dataset to them: two fields, although the query
    // returns five columns. The timestamp of Data is then held as a plain date.
    typed.addField(QStringLiteral("Id"), FieldType::LargeInt);
    typed.addField(QStringLiteral("Data"), FieldType::Date);
    typed.open();
    EXPECT_EQ(typed.fieldCount(), 2);
    EXPECT_EQ(typed.fieldByName(QStringLiteral("Id"))->value().typeId(), QMetaType::LongLong);
    typed.last();
    EXPECT_EQ(typed.fieldByName(QStringLiteral("Data"))->value(), QVariant(QDate(2021, 5, 6)));
}

TEST_P(ProviderTest, CommandTextNeedsPermissionAndDataRequestAnswersTheBaseText)
{
    // Answers a data request with the query's own statement; dataRequest on the dataset must hand
    // this answer back unchanged.
    provider.onDataRequest = [this](Provider&, const QVariant&) { return QVariant(query->sql()); };
    ds.setCommandText(QStringLiteral("select Id, Nume from DsP where Nume like :Pat"));
    ds.params().set(QStringLiteral("Pat"), QStringLiteral("B%"));
    // The same open succeeds further down once the provider allows command text, so the missing
    // permission is the only cause here.
    EXPECT_THROW(ds.open(), DataSetError);
    EXPECT_FALSE(ds.isActive());
    provider.setAllowCommandText(true);
    ds.open();
    // Only Bogdan matches B%, and the two fields come from the command text, not from the five
    // columns of the base query.
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.dataRequest(QVariant()).toString(), query->sql());
}

TEST_P(ProviderTest, OpenFailsWithTheServerTextAndStaysClosed)
{
    query->setSql(QStringLiteral("select Nope from DsP"));
    EXPECT_THROW(ds.open(), DbError);
    EXPECT_FALSE(ds.isActive());
    query->setSql(QStringLiteral("select Id from DsP"));
    // The SQL is valid this time, so the failure comes from the dataset: hence DataSetError below,
    // where the bad column above gave DbError.
    ds.setIndexFieldNames(QStringLiteral("Nume")); // a sort on a column the data lacks
    EXPECT_THROW(ds.open(), DataSetError);
    EXPECT_FALSE(ds.isActive());
}

TEST_P(ProviderTest, RefreshReadsAgainAndRefusesPendingChanges)
{
    ds.open();
    ds.setRecNo(2);
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    // Id 0 still passes the minimum of 0 and comes first in the order by Id, which pushes Bogdan
    // from record 2 to record 3.
    connection().execute(QStringLiteral("insert into DsP (Id, Nume) values (0, 'Zero')"));
    ds.refresh();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume")), nume); // fields held by callers survive
    EXPECT_EQ(nume->asString(), QStringLiteral("Bogdan"));
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.recNo(), 3); // still on its record, which moved down one place
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 2);
    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("x"));
    EXPECT_THROW(ds.refresh(), DataSetError); // posts, then refuses: the change would be lost
    // The refusal loses nothing: the posted edit is still logged and can be applied.
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST_P(ProviderTest, AppliesEditsInsertsAndDeletesThenMerges)
{
    ds.open();
    ds.locate(QStringLiteral("Id"), 2);
    ds.edit();
    // The apostrophe would break a statement with the value pasted into its text; the callback
    // binds it as a parameter.
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Bogdan's")); // untouched Suma keeps its value
    ds.post();
    ds.locate(QStringLiteral("Id"), 1);
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(QStringLiteral("Id"))->setValue(4);
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Dan"));
    // The smallest step that four decimals can hold, so rounding on the way to the table would
    // show.
    ds.fieldByName(QStringLiteral("Suma"))->setAsMoney(*Money::parse(QStringLiteral("0.0001")));
    EXPECT_EQ(ds.applyUpdates(), 0); // posts the pending insert first
    // One call each for the edit, the delete and the insert.
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(tableRows(), (QList<QVariantList>{{2, "Bogdan's", "200"}, {3, "Cora", "-1.2345"}, {4, "Dan", "0.0001"}}));
    EXPECT_FALSE(connection().inTransaction());
}

TEST_P(ProviderTest, TheFirstFailureStopsTheApplyAndKeepsTheChangeLog)
{
    ds.open();
    // The dataset stands on its first record after open, so this edits Ana.
    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Ana 2"));
    ds.post();
    ds.appendRecord({3, QStringLiteral("Duplicate")}); // the key exists
    ds.appendRecord({5, QStringLiteral("Never sent")});
    const auto before = tableRows();
    try {
        ds.applyUpdates();
        FAIL() << "the duplicate key was accepted";
    } catch (const DbError& e) {
        // the server's own text: "UNIQUE constraint failed: DsP.Id" on SQLite,
        // "duplicate key value violates unique constraint "dsp_pkey"" on PostgreSQL
        EXPECT_TRUE(e.message().contains(QStringLiteral("dsp"), Qt::CaseInsensitive)) << e.what();
        // The update of Ana and the insert with the existing key were tried; the third change was
        // not reached.
        EXPECT_EQ(handled, 2);
    }
    EXPECT_EQ(tableRows(), before); // the first record's update is rolled back too
    // The update that had succeeded before the rollback stays logged too, so a retry sends all
    // three changes.
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_FALSE(connection().inTransaction());

    // the user corrects the row and saves again
    ds.locate(QStringLiteral("Nume"), QStringLiteral("Duplicate"));
    ds.edit();
    // Editing a record that is itself an unapplied insert alters that insert and logs no separate
    // update, so the retry still handles three records.
    ds.fieldByName(QStringLiteral("Id"))->setValue(6);
    ds.post();
    // Makes the count below cover the retry alone.
    handled = 0;
    EXPECT_EQ(ds.applyUpdates(), 0);
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(ds.changeCount(), 0);
    // The three original rows plus the inserts with keys 5 and 6.
    EXPECT_EQ(tableRows().size(), 5);
}

TEST_P(ProviderTest, ARecordNobodyAppliedIsAnErrorAndSkippedFailuresStayInTheLog)
{
    ds.open();
    ds.appendRecord({7, QStringLiteral("A")});
    ds.appendRecord({1, QStringLiteral("dup")});
    ds.appendRecord({8, QStringLiteral("B")});

    // Kept so that the working callback can be put back after the one that does nothing.
    auto resolver = provider.beforeUpdateRecord;
    provider.beforeUpdateRecord = [](Provider&, pv::db::Query*, Delta&, UpdateKind, bool&) {};
    EXPECT_THROW(ds.applyUpdates(), DataSetError);
    EXPECT_EQ(ds.changeCount(), 3);

    provider.beforeUpdateRecord = resolver;
    provider.onUpdateError = [](Provider&, Delta&, const std::exception&, UpdateKind kind, UpdateErrorResponse& r) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        // Skip passes over the failed record and lets the apply go on, so A and B are written
        // while dup stays logged.
        r = UpdateErrorResponse::Skip;
    };
    // With -1 the number of failures is not limited. The result is 1 for the record whose key 1
    // already exists.
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_EQ(ds.changeCount(), 1);
    // The values follow the field order, so index 1 is Nume.
    EXPECT_EQ(ds.delta().record(0).newValues[1].toString(), QStringLiteral("dup"));
    EXPECT_EQ(tableRows().size(), 5);

    // more failures than allowed: nothing of the delta stays applied
    ds.appendRecord({9, QStringLiteral("C")});
    // Two changes are pending, dup and C. Only dup clashes, but with no failure allowed C is not
    // kept either, and the result counts both.
    EXPECT_EQ(ds.applyUpdates(0), 2);
    EXPECT_EQ(ds.changeCount(), 2);
    EXPECT_EQ(tableRows().size(), 5);
}

// A computed column (an account number gathered per row) whose first rows
// are empty: the declared field's type holds, so a text that looks like a
// number stays the text it is ("4111.10" is not the number 4111.1).
TEST_P(ProviderTest, ADeclaredFieldTypesAComputedColumnThatStartsEmpty)
{
    auto& con = connection();
    con.executeDirect(QStringLiteral("create table DsK (Id integer, Kind integer, Cont varchar(20))"));
    // Id 1 has no row of Kind 1, so its max is null and comes first. Id 3 has a row of each kind,
    // and only 401 may be picked.
    con.executeDirect(QStringLiteral("insert into DsK (Id, Kind, Cont) values (1, 9, '607'), (2, 1, '4111.10'), "
                                     "(3, 1, '401'), (3, 2, '5121.01')"));
    query->setSql(QStringLiteral("select Id, max(case when Kind = 1 then Cont end) as Account from DsK "
                                 "group by Id order by Id"));
    ds.addField(QStringLiteral("Id"), FieldType::Integer);
    ds.addField(QStringLiteral("Account"), FieldType::String, 20);
    ds.open();
    QStringList accounts;
    for (ds.first(); !ds.eof(); ds.next())
        accounts << (ds.fieldByName(QStringLiteral("Account"))->isNull() ? QStringLiteral("<null>")
                                                                        : ds.fieldByName(QStringLiteral("Account"))->asString());
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("<null>"), QStringLiteral("4111.10"), QStringLiteral("401")}));
}

// A list is read a batch of rows at a time, each value put straight into
// its column's storage: every type, nulls among values, and rows on both
// sides of a batch's end come back as written, in order.
TEST_P(ProviderTest, EveryTypeReadsBackAsWrittenAcrossBatches)
{
    auto& con = connection();
    con.executeDirect(QStringLiteral("create table DsT (Id integer primary key, S smallint, B bigint, F boolean, "
                                     "M numeric(18,4), R double precision, V varchar(30), T text, D timestamp(3))"));
    constexpr int Rows = 150;
    // Rows 7, 14 and so on up to 147 are null in all columns but Id, 21 rows in total.
    auto isNullRow = [](int i) { return i % 7 == 0; };
    // Every third amount is whole and positive and the others are negative and built from raw
    // units, so one column mixes both forms.
    auto money = [](int i) { return i % 3 == 0 ? Money::fromInt(i) : Money::fromRaw(-12345 * qint64(i)); };
    // Contains letters outside Latin-1, so a narrowing text conversion on the way would show.
    auto name = [](int i) { return QStringLiteral("\u0218tefan \u0103\u00ee\u00e2 %1").arg(i); };
    // Date, hour and milliseconds all matter: row 25 gives 26 January 2026, 01:30:15.250.
    auto when = [](int i) { return QDateTime(QDate(2026, 1, 1).addDays(i), QTime(i % 24, 30, 15, 250)); };
    pv::db::Command ins(&con);
    // F is bound as 1 or 0, and PostgreSQL does not put an integer into a boolean column without
    // an explicit cast.
    ins.setSql(QStringLiteral("insert into DsT values (:Id, :S, :B, cast(:F as boolean), :M, :R, :V, :T, :D)"));
    for (int i = 1; i <= Rows; ++i) {
        const bool none = isNullRow(i);
        ins.paramByName(QStringLiteral("Id")).value = i;
        // The command is reused for all rows, so a null row has to assign empty values; otherwise
        // the values of the row before it would be written again.
        ins.paramByName(QStringLiteral("S")).value = none ? QVariant() : QVariant(-i);
        // Beyond the 32-bit range, so a read through a plain int would show.
        ins.paramByName(QStringLiteral("B")).value = none ? QVariant() : QVariant(5000000000LL + i);
        ins.paramByName(QStringLiteral("F")).value = none ? QVariant() : QVariant(i % 2 == 0 ? 1 : 0);
        ins.paramByName(QStringLiteral("M")).value = none ? QVariant() : QVariant::fromValue(money(i));
        ins.paramByName(QStringLiteral("R")).value = none ? QVariant() : QVariant(i + 0.5);
        ins.paramByName(QStringLiteral("V")).value = none ? QVariant() : QVariant(name(i));
        ins.paramByName(QStringLiteral("T")).value = none ? QVariant() : QVariant(QStringLiteral("nota %1").arg(i));
        ins.paramByName(QStringLiteral("D")).value = none ? QVariant() : QVariant(when(i));
        ins.execute();
    }
    query->setSql(QStringLiteral("select Id, S, B, F, M, R, V, T, D from DsT order by Id"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), Rows);
    int i = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        // Runs in step with Id, which starts at 1; the expected values below are computed from it
        // and rely on the order by Id.
        ++i;
        SCOPED_TRACE(i);
        auto f = [this](const char* n) { return ds.fieldByName(QString::fromLatin1(n)); };
        EXPECT_EQ(f("Id")->asInteger(), i);
        if (isNullRow(i)) {
            for (const char* n : {"S", "B", "F", "M", "R", "V", "T", "D"})
                EXPECT_TRUE(f(n)->isNull()) << n;
            continue;
        }
        EXPECT_EQ(f("S")->asInteger(), -i);
        EXPECT_EQ(f("B")->asLargeInt(), 5000000000LL + i);
        EXPECT_EQ(f("F")->asBoolean(), i % 2 == 0);
        EXPECT_EQ(f("M")->asMoney(), money(i));
        EXPECT_DOUBLE_EQ(f("R")->asFloat(), i + 0.5);
        EXPECT_EQ(f("V")->asString(), name(i));
        EXPECT_EQ(f("T")->asString(), QStringLiteral("nota %1").arg(i));
        EXPECT_EQ(f("D")->asDateTime(), when(i));
    }
    // The record count alone does not prove that next() visited each record.
    EXPECT_EQ(i, Rows);
}

// An amount SQLite keeps as a whole number too large for money is refused
// with the column's name, not stored wrong or as a bare range error.
TEST_P(ProviderTest, AnAmountBeyondMoneyIsAnErrorNamingItsColumn)
{
    if (engine() != pv::db::Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL's numeric(18,4) cannot hold such a value";
    auto& con = connection();
    con.executeDirect(QStringLiteral("create table DsBig (Id integer primary key, M numeric(18,4))"));
    // SQLite does not enforce the declared precision, so the insert succeeds and the error can
    // only come while reading. Row 1 is valid, so a good row comes before the bad one.
    con.executeDirect(QStringLiteral("insert into DsBig values (1, 5), (2, 9000000000000000000)"));
    query->setSql(QStringLiteral("select Id, M from DsBig order by Id"));
    try {
        ds.open();
        FAIL() << "the amount was read";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"M\""))) << e.message().toStdString();
    }
    EXPECT_FALSE(ds.isActive());
}

// Parameterised tests run only once they are instantiated, so without this line none of the cases
// above would run.
PV_INSTANTIATE_DB_TEST(ProviderTest);

} // namespace
