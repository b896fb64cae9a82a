/*
 * Checks how a list of lines is cut into SQL statements and how a component runs them for the
 * current delta record. Plain tests cover the splitting and the refusals that need no database.
 * The fixture wires connection, query, provider and update component over table T; its tests call
 * Apply and then look at table contents, events or messages. Parameters are filled by name from
 * the new and old values of the record.
 */
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "tests/framework/data/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using pv::db::FieldType;
using pv::ds::UpdateKind;

namespace {

const QString CRLF = QStringLiteral("\r\n");

TEST(StatementList, SplitsAtSeparatorFollowedByLineBreak)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString separator;
        QStringList statements;
    };
    // Lines count as joined with CRLF and without the final line feed, so {"A", "!", "B"} reads A
    // CRLF ! CRLF B CR. The cut at "!" takes the line break behind it and leaves the one before
    // it, which gives "A\r\n" and "B\r". A trailing separator yields one more, empty statement.
    const QList<Case> cases = {
        {"two statements", {"A", "!", "B"}, "!", {"A" + CRLF, "B\r"}},
        {"separator at the end of a line", {"delete from T!", "B"}, "!", {"delete from T", "B\r"}},
        {"empty line after the separator", {"A", "!", "", "B"}, "!", {"A" + CRLF, CRLF + "B\r"}},
        {"separator inside a line", {"select '!' as x", "from T"}, "!", {"select '!' as x" + CRLF + "from T\r"}},
        {"multi-character separator", {"A", "!!", "B", "!!", "C"}, "!!", {"A" + CRLF, "B" + CRLF, "C\r"}},
        {"other separator leaves '!' alone", {"A", "!", "B"}, "@@", {"A" + CRLF + "!" + CRLF + "B\r"}},
        {"trailing separator", {"A", "!"}, "!", {"A" + CRLF, ""}},
        {"empty list", {}, "!", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitStatementList(c.lines, c.separator), c.statements) << c.what;
}

TEST(StatementList, EmptySeparatorIsRefused)
{
    TProviderUpdateSQL u;
    EXPECT_EQ(u.Separator(), QStringLiteral("!"));
    // A value other than the default is set first, so that the last check can tell a kept
    // separator from a fall back to "!".
    u.SetSeparator(QStringLiteral("@@"));
    try {
        u.SetSeparator(QString());
        FAIL() << "an empty separator was taken";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The separator must be not null"));
    }
    EXPECT_EQ(u.Separator(), QStringLiteral("@@"));
}

TEST(StatementList, ApplyWithoutProviderRunsNothing)
{
    TProviderUpdateSQL u;
    int events = 0;
    u.OnModify = [&](TProviderUpdateSQL&) { ++events; };
    try {
        u.Apply(UpdateKind::Modify);
        FAIL() << "applied without a provider";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Provider not assigned !"));
    }
    EXPECT_EQ(events, 0);

    // The provider reference is cleared when the provider goes.
    auto provider = std::make_unique<ds::Provider>();
    u.SetProvider(provider.get());
    EXPECT_EQ(u.Provider(), provider.get());
    provider.reset();
    EXPECT_EQ(u.Provider(), nullptr);
    EXPECT_EQ(u.DataSet(), nullptr);
}

// A table T, a log table L that statements write into, a provider over a
// query on T, and a one-record delta over T's fields.
class ProviderUpdateSQLTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that call, so it is
        // checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        connection().executeDirect(QStringLiteral(
            "create table T (Id integer primary key, Nume varchar(40), Nota text, Suma numeric(18,4))"));
        connection().executeDirect(QStringLiteral("create table L (Seq integer primary key, Txt varchar(40))"));
        connection().execute(QStringLiteral("insert into T (Id, Nume, Nota, Suma) values (1, 'a', 'x', 5)"));
        query = std::make_unique<db::Query>(&connection());
        query->setSql(QStringLiteral("select Id, Nume, Nota, Suma from T"));
        provider.setQuery(query.get());
        update.SetProvider(&provider);
        // The field order fixes the positions in a record's oldValues, newValues and assigned: 0
        // Id, 1 Nume, 2 Nota, 3 Suma.
        delta = ds::Delta({{"Id", FieldType::Integer}, {"Nume", FieldType::String, 40},
                           {"Nota", FieldType::Memo}, {"Suma", FieldType::Money}});
    }

    // A modified record: Nume changed, Nota set to Null, Id and Suma untouched.
    void addModifiedRecord()
    {
        ds::DeltaRecord r;
        r.kind = UpdateKind::Modify;
        r.oldValues = {1, "a", "x", QVariant::fromValue(pv::Money::fromInt(5))};
        r.newValues = {QVariant(), "b", QVariant(), QVariant()};
        // Nota and the untouched Id and Suma all hold an empty QVariant in newValues; the assigned
        // flag alone tells "set to Null" from "not changed".
        r.assigned = {false, true, true, false};
        delta.append(r);
        delta.setCurrent(delta.recordCount() - 1);
        update.SetDeltaDataSet(&delta);
    }

    // Sorted by the Seq that the statements write, so the list shows which of them ran, not when.
    QStringList logRows()
    {
        QStringList rows;
        for (const auto& r : connection().select(QStringLiteral("select Txt from L order by Seq")).rows)
            rows << r[0].toString();
        return rows;
    }

    // Members are destroyed in reverse order: update goes before the provider it refers to, and
    // the provider before its query.
    std::unique_ptr<db::Query> query;
    ds::Provider provider;
    TProviderUpdateSQL update;
    ds::Delta delta;
};

TEST_P(ProviderUpdateSQLTest, BindsNewOldAndUntouchedValues)
{
    addModifiedRecord();
    // :Nume takes the new "b" and :Nota Null, while the untouched :Id and :Suma fall back to the
    // old 1 and 5. The OLD_ parameters get 1 and "a", whatever the case they are written in.
    update.SetModifySQL({"update T set", "  Id = :Id, Nume = :Nume, Nota = :Nota, Suma = :Suma", "where",
                         "  Id = :old_Id and Nume = :OLD_NUME"});
    update.Apply(UpdateKind::Modify);
    const db::ResultSet rs = connection().select(QStringLiteral("select Id, Nume, Nota, Suma from T"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toInt(), 1);
    EXPECT_EQ(rs.rows[0][1].toString(), QStringLiteral("b"));
    EXPECT_TRUE(rs.rows[0][2].isNull());                                           // set to Null
    EXPECT_EQ(rs.rows[0][3].value<pv::Money>(), pv::Money::fromInt(5));            // untouched: old value
    // A memo goes to its parameter as a (wide) string.
    const db::Param* nota = update.Command()->params().find(QStringLiteral("Nota"));
    ASSERT_NE(nota, nullptr);
    EXPECT_EQ(nota->type, FieldType::String);
    EXPECT_EQ(update.Command()->params().find(QStringLiteral("Suma"))->type, FieldType::Money);
}

TEST_P(ProviderUpdateSQLTest, RunsStatementsInOrderAndSkipsOnlyTheRefusedOne)
{
    addModifiedRecord();
    update.SetSeparator(QStringLiteral("!!"));
    // Gives statements 0, 1 and 2 and an empty one at the end. The empty line puts a line break at
    // the head of statement 1, and a "!" would be left there if only one character of the
    // separator were removed.
    update.SetModifySQL({"insert into L (Seq, Txt) values (1, :Nume)", "!!", "",
                         "insert into L (Seq, Txt) values (2, 'skipped')", "!!",
                         "insert into L (Seq, Txt) values (3, :OLD_Nume)", "!!"});
    QList<int> asked;
    QStringList events;
    update.OnModify = [&](TProviderUpdateSQL& s) { events << (&s == &update ? "modify" : "?"); };
    update.OnInsert = [&](TProviderUpdateSQL&) { events << "insert"; };
    update.OnExecuteCondition = [&](TProviderUpdateSQL& s, UpdateKind kind, int index, bool& accept) {
        EXPECT_EQ(&s, &update);
        EXPECT_EQ(kind, UpdateKind::Modify);
        asked << index;
        // The separator is removed whole from the front of the next statement.
        EXPECT_FALSE(s.Command()->sql().contains(u'!'));
        // accept is left alone for 0 and 2, and both run, so a handler has to clear it to refuse a
        // statement.
        if (index == 1)
            accept = false;
    };
    update.Apply(UpdateKind::Modify);
    // The empty statement after the last separator is neither asked about nor run.
    EXPECT_EQ(asked, (QList<int>{0, 1, 2}));
    // Statement 0 logs the new Nume "b" and statement 2 the old "a". The event below comes once
    // per Apply, not once per statement.
    EXPECT_EQ(logRows(), (QStringList{"b", "a"}));
    EXPECT_EQ(events, QStringList{"modify"});
}

TEST_P(ProviderUpdateSQLTest, KindWithoutStatementsAppliesAsNothing)
{
    addModifiedRecord();
    // An empty list and a list of blanks both count as no statements. The kind is the one passed
    // to Apply, so a modified record serves here for a delete and an insert.
    update.SetDeleteSQL({});
    update.SetInsertSQL({"  ", ""});
    int deletes = 0;
    update.OnDelete = [&](TProviderUpdateSQL&) { ++deletes; };
    EXPECT_NO_THROW(update.Apply(UpdateKind::Delete));
    EXPECT_NO_THROW(update.Apply(UpdateKind::Insert));
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
}

TEST_P(ProviderUpdateSQLTest, UnknownParameterIsReportedOrSupplied)
{
    addModifiedRecord();
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    connection().executeDirect(QStringLiteral("create table N (A integer, B varchar(40))"));
    // The delta has neither a Seq nor an Eticheta field. The message drops the prefix, so
    // :OLD_Eticheta is reported as "Eticheta".
    update.SetInsertSQL({"insert into N (A, B) values (:Seq, :OLD_Eticheta)"});
    update.Apply(UpdateKind::Insert); // runs, with the parameters as they were (Null here)
    EXPECT_EQ(messages, (QStringList{"Parameter \"Seq\" does not exists", "Parameter \"Eticheta\" does not exists"}));

    messages.clear();
    // With a handler set, an unknown parameter goes to it instead of raising a message, and the
    // value written into p is the one bound.
    update.OnFindParam = [&](TProviderUpdateSQL&, UpdateKind kind, db::Param& p) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        p.value = db::Params::sameName(p.name, QStringLiteral("Seq")) ? QVariant(7) : QVariant(QStringLiteral("din eveniment"));
    };
    update.Apply(UpdateKind::Insert);
    EXPECT_TRUE(messages.isEmpty());
    // Engines differ in where they sort Null; coalesce makes it 0, so that row comes before the
    // one with 7.
    const db::ResultSet rs = connection().select(QStringLiteral("select A, B from N order by coalesce(A, 0)"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_TRUE(rs.rows[0][0].isNull() && rs.rows[0][1].isNull());
    EXPECT_EQ(rs.rows[1][0].toInt(), 7);
    EXPECT_EQ(rs.rows[1][1].toString(), QStringLiteral("din eveniment"));
}

TEST_P(ProviderUpdateSQLTest, DatabaseErrorStopsTheList)
{
    addModifiedRecord();
    // Id is untouched in the record, so :Id binds the old value 1 and collides with the primary
    // key of the existing row.
    update.SetInsertSQL({"insert into T (Id, Nume) values (:Id, 'dublura')", "!",
                         "insert into L (Seq, Txt) values (1, 'after')"});
    EXPECT_THROW(update.Apply(UpdateKind::Insert), db::DbError);
    EXPECT_TRUE(logRows().isEmpty());
}

// TEST_P bodies run only once their suite is instantiated; without this line the fixture's tests
// would not run.
PV_INSTANTIATE_DB_TEST(ProviderUpdateSQLTest);

} // namespace
