/*
 * Exercises the in-memory dataset through its public calls: moving, editing, the change log,
 * filters, searches, sorting, clones, calculated fields, text conversion and signals. Many tests
 * start from the same five rows, whose change log is merged at the end of loading, so change
 * counts start at 0 and the expected results are lists of the ids 1 to 5. A typical test puts the
 * dataset into edit or insert state, sets fields, posts or cancels, and then reads rows, state and
 * change count. Cursors cloned from one dataset share its rows and its log but keep their own
 * filter and position, and the clone tests check what one cursor sees of another's work.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/db/Money.h"

using namespace pv::ds;
using pv::Money;

namespace {

// The parse result is dereferenced unchecked, so pass only text that parses as an amount. Going
// through text keeps decimals such as 0.3333 exact.
Money money(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

// Id, Nume, Suma (money), Data (date), Cant (integer)
void makePeople(DataSet& ds)
{
    ds.setObjectName(QStringLiteral("People"));
    ds.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Nume"), FieldType::String, 40);
    ds.addFieldDef(QStringLiteral("Suma"), FieldType::Money);
    ds.addFieldDef(QStringLiteral("Data"), FieldType::Date);
    ds.addFieldDef(QStringLiteral("Cant"), FieldType::Integer);
    ds.createDataSet();
    // The rows are uneven on purpose of the checks below: one lower-case name, one with a quote, a
    // negative and a zero amount, the amount 200 twice (ids 2 and 5), the quantity 3 twice (ids 1
    // and 3) and a null quantity in row 2. Changing a value here changes the expected ids in many
    // tests.
    const struct { int id; const char* nume; const char* suma; QDate data; QVariant cant; } rows[] = {
        {1, "Ana", "10.50", QDate(2019, 7, 1), 3},
        {2, "bogdan", "200", QDate(2019, 7, 2), QVariant()},
        {3, "O'Neil", "-5.25", QDate(2020, 1, 15), 3},
        {4, "Anca", "0", QDate(2019, 6, 30), 7},
        {5, "Dan", "200", QDate(2021, 3, 1), 1},
    };
    for (const auto& r : rows)
        ds.appendRecord({r.id, QString::fromLatin1(r.nume), QVariant::fromValue(money(r.suma)), r.data, r.cant});
    // Merging makes the five rows the base state: without it they would count as five inserts, and
    // cancelUpdates would take them away.
    ds.mergeChangeLog();
    ds.first();
}

// Reads by row index in the current view, so the result follows the active filter and sort while
// the cursor stays where it is.
QList<int> ids(DataSet& ds)
{
    QList<int> out;
    Field* id = ds.fieldByName(QStringLiteral("Id"));
    for (int r = 0; r < ds.recordCount(); ++r)
        out.append(ds.value(r, id).toInt());
    return out;
}

TEST(DataSetNavigation, MovesAndReportsEnds)
{
    DataSet ds;
    makePeople(ds);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << ds.fieldByName(QStringLiteral("NUME"))->asString();
    EXPECT_EQ(seen, QStringList({"Ana", "bogdan", "O'Neil", "Anca", "Dan"}));
    EXPECT_EQ(ds.recNo(), 5); // Next at the last row sets eof and stays
    ds.prior();
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_FALSE(ds.eof());
    ds.last();
    EXPECT_TRUE(ds.eof());
    // moveBy returns the rows really moved, not those asked for: from row 5 it can go back only to
    // row 1, so -10 gives -4 and sets bof.
    EXPECT_EQ(ds.moveBy(-10), -4);
    EXPECT_TRUE(ds.bof());
    ds.setRecNo(3);
    // The bookmark stands for the row, not for its position. Id 3 is third in load order but
    // further down when sorted by name, and gotoBookmark still lands on it.
    const Bookmark b = ds.bookmark();
    ds.setIndexFieldNames(QStringLiteral("Nume"));
    ds.first();
    ds.gotoBookmark(b);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 3);
    // The two searches differ on an unknown name: fieldByName throws, findField returns null.
    EXPECT_THROW(ds.fieldByName(QStringLiteral("Nope")), DataSetError);
    EXPECT_EQ(ds.findField(QStringLiteral("nope")), nullptr);
}

TEST(DataSetNavigation, EventsRunInOrderAndAnAbortingHandlerLeavesTheRowAlone)
{
    DataSet ds;
    makePeople(ds);
    QStringList log;
    ds.beforeScroll = [&](DataSet&) { log << "beforeScroll"; };
    ds.afterScroll = [&](DataSet&) { log << "afterScroll"; };
    ds.beforeInsert = [&](DataSet&) { log << "beforeInsert"; };
    // The handler fills a default while the new row is being set up. The checks after append show
    // that the value is there although the row does not count as modified.
    ds.onNewRecord = [&](DataSet& d) {
        log << "onNewRecord";
        d.fieldByName(QStringLiteral("Cant"))->setValue(42);
    };
    ds.afterInsert = [&](DataSet&) { log << "afterInsert"; };
    ds.beforePost = [&](DataSet&) { log << "beforePost"; };
    ds.afterPost = [&](DataSet&) { log << "afterPost"; };
    ds.append();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_FALSE(ds.modified()); // values of OnNewRecord are defaults, not edits
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Cant"))->asInteger(), 42);
    ds.fieldByName(QStringLiteral("Id"))->setValue(6);
    ds.post();
    // The scroll events lie inside the insert events: beforeInsert comes first, and afterScroll is
    // the last event of append. Posting adds only its own pair.
    EXPECT_EQ(log, QStringList({"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll",
                                "beforePost", "afterPost"}));

    // The handler's exception leaves post() unchanged, with its own type, before anything is
    // written to the row.
    ds.beforePost = [](DataSet&) { throw std::runtime_error("stop"); };
    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("X"));
    EXPECT_THROW(ds.post(), std::runtime_error);
    EXPECT_EQ(ds.state(), DataSetState::Edit); // still editing: the user can fix and post again
    ds.cancel();
    // The current row is the one appended above with only Id and Cant, so cancelling brings back
    // an empty name. The single change in the log is that insert; the cancelled edit adds none.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QString());
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST(DataSetEditing, RequiredReadOnlyAndConversionErrors)
{
    DataSet ds;
    // The last argument makes the field required. An empty Id is allowed while the row is being
    // filled and is refused only by the post.
    ds.addFieldDef(QStringLiteral("Id"), FieldType::Integer, 0, true);
    ds.addFieldDef(QStringLiteral("Nume"), FieldType::String, 5);
    ds.createDataSet();
    ds.append();
    try {
        ds.post();
        FAIL() << "post without a required value";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'Id' must have a value"));
    }
    // The failed post left the row in insert state, so the test can go on setting values. "abc" is
    // refused on assignment, while the text "12" converts and is read back as the integer 12.
    EXPECT_THROW(ds.fieldByName(QStringLiteral("Id"))->setValue(QStringLiteral("abc")), DataSetError);
    ds.fieldByName(QStringLiteral("Id"))->setAsString(QStringLiteral("12"));
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("abcdefgh"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("abcde")); // size limits
    ds.post();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->value(), QVariant(12));
    EXPECT_THROW(ds.fieldByName(QStringLiteral("Id"))->setValue(1), DataSetError); // browse state

    ds.fieldByName(QStringLiteral("Nume"))->setReadOnly(true);
    ds.edit();
    EXPECT_THROW(ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("x")), DataSetError);
    ds.cancel();
    // Here the whole dataset is read-only, so edit, append and delete are refused at the call
    // itself. With the read-only field above, edit() succeeds and only the assignment fails.
    ds.setReadOnly(true);
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
}

TEST(DataSetEditing, ValidateRejectsAndOnChangeFollows)
{
    DataSet ds;
    makePeople(ds);
    Field* cant = ds.fieldByName(QStringLiteral("Cant"));
    int changes = 0;
    // The handler already sees the new value through the field. When it throws, the field goes
    // back to the value it had, here 3, and onChange does not run, so only the accepted 9 is
    // counted.
    cant->onValidate = [](Field& f) {
        if (f.asInteger() < 0)
            throw DataSetError(QStringLiteral("negativ"));
    };
    cant->onChange = [&](Field&) { ++changes; };
    ds.edit();
    EXPECT_THROW(cant->setValue(-1), DataSetError);
    EXPECT_EQ(cant->asInteger(), 3); // the refused value is not kept
    cant->setValue(9);
    EXPECT_EQ(changes, 1);
    ds.post();
    EXPECT_EQ(cant->asInteger(), 9);
}

// Change log through edit, insert, delete, cancel and revert; the delta

// A row written in one step: values of other kinds converted, texts cut to
// size, a later value of a field winning, no field's handlers run; a value
// that does not convert leaves the row as it was.
TEST(DataSetEditing, SeveralValuesWrittenInOneStep)
{
    DataSet ds;
    makePeople(ds);
    Field* id = ds.fieldByName(QStringLiteral("Id"));
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    Field* suma = ds.fieldByName(QStringLiteral("Suma"));
    Field* cant = ds.fieldByName(QStringLiteral("Cant"));
    int handlers = 0;
    cant->onValidate = [&](Field&) { ++handlers; };
    cant->onChange = [&](Field&) { ++handlers; };
    // The limit is narrowed on the field after the rows were loaded with a size of 40. New text
    // follows the field's limit, so "Mihaela" becomes "Miha".
    nume->setSize(4);
    QSignalSpy changed(&ds, &DataSet::recordChanged);
    ds.append();
    // Each pair is a field index and a value. Cant appears three times, as 4, null and 8, and the
    // last one stays. The six pairs cause one recordChanged signal.
    ds.setFieldValues({{id->index(), 6},
                       {nume->index(), QStringLiteral("Mihaela")},
                       {suma->index(), QStringLiteral("12.345")},
                       {cant->index(), qint64(4)},
                       {cant->index(), QVariant()},
                       {cant->index(), 8}});
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(ds.modified());
    ds.post();
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 6));
    EXPECT_EQ(nume->value(), QVariant(QStringLiteral("Miha")));
    EXPECT_EQ(suma->asMoney(), money("12.345"));
    EXPECT_EQ(cant->value(), QVariant(8));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);

    // In browse state, a field that cannot be written, or a value that does
    // not convert: refused, and nothing of the row changes.
    EXPECT_THROW(ds.setFieldValues({{cant->index(), 1}}), DataSetError);
    ds.edit();
    // The good value for Cant comes before the bad one for Id, so a write that worked pair by pair
    // would leave 1 behind. Cant still reads 8 and the row is not modified, which shows that the
    // step takes effect as a whole or not at all.
    EXPECT_THROW(ds.setFieldValues({{cant->index(), 1}, {id->index(), QStringLiteral("sapte")}}), DataSetError);
    EXPECT_EQ(cant->value(), QVariant(8));
    nume->setReadOnly(true);
    EXPECT_THROW(ds.setFieldValues({{cant->index(), 1}, {nume->index(), QStringLiteral("x")}}), DataSetError);
    EXPECT_EQ(cant->value(), QVariant(8));
    EXPECT_FALSE(ds.modified());
    ds.cancel();
    // The one change is the row inserted above; the refused writes and the cancelled edit add
    // nothing to the log.
    EXPECT_EQ(ds.changeCount(), 1);
}
// A whole row appended posted in one step: converted and cut as a written
// row is, a later value winning, no handler of the dataset or of a field
// run, the cursor on it and other cursors seeing it; a value that does not
// convert or a required field left empty appends nothing; a row the filter
// hides leaves the cursor where it was.
TEST(DataSetEditing, AWholeRowAppendedPosted)
{
    DataSet ds;
    makePeople(ds);
    Field* id = ds.fieldByName(QStringLiteral("Id"));
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    Field* suma = ds.fieldByName(QStringLiteral("Suma"));
    Field* cant = ds.fieldByName(QStringLiteral("Cant"));
    int handlers = 0;
    cant->onValidate = [&](Field&) { ++handlers; };
    cant->onChange = [&](Field&) { ++handlers; };
    // One counting handler is shared by all four events, so a single check for 0 covers the
    // dataset's and the field's handlers together.
    ds.beforeInsert = ds.afterInsert = ds.beforePost = ds.afterPost = [&](DataSet&) { ++handlers; };
    nume->setSize(4);
    DataSet other;
    other.cloneCursor(ds, true, false);
    ds.setIndexFieldNames(QStringLiteral("Nume"));
    ASSERT_TRUE(ds.appendPostedRecord({{id->index(), 6},
                                       {nume->index(), QStringLiteral("Bianca")},
                                       {suma->index(), QStringLiteral("12.345")},
                                       {cant->index(), qint64(4)},
                                       {cant->index(), 8}}));
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(id->asInteger(), 6) << "the cursor stands on the new row";
    // Sorted by name the order is Ana, Anca, Bian, so the new row stands third although it was
    // added last.
    EXPECT_EQ(ds.recNo(), 3) << "in its place by the sort";
    EXPECT_EQ(nume->value(), QVariant(QStringLiteral("Bian")));
    EXPECT_EQ(suma->asMoney(), money("12.345"));
    EXPECT_EQ(cant->value(), QVariant(8));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Data"))->isNull());
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_TRUE(other.locate(QStringLiteral("Id"), 6));

    EXPECT_THROW(ds.appendPostedRecord({{id->index(), 7}, {suma->index(), QStringLiteral("multi")}}), DataSetError);
    // A later null wins over the earlier 7, so the required Id ends up empty and the row is
    // refused. Neither failure leaves a trace: still 6 rows and one change.
    id->setRequired(true);
    EXPECT_THROW(ds.appendPostedRecord({{id->index(), 7}, {id->index(), QVariant()}}), DataSetError);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.changeCount(), 1);

    ds.setFilter(QStringLiteral("Id < 7"));
    ds.setFiltered(true);
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 2));
    // False does not mean that the append failed. Id 9 lies outside "Id < 7", so the row is hidden
    // and the cursor stays on id 2, but the change count rises from 1 to 2 because the row is
    // there.
    EXPECT_FALSE(ds.appendPostedRecord({{id->index(), 9}}));
    EXPECT_EQ(id->asInteger(), 2);
    EXPECT_EQ(ds.changeCount(), 2);
}

// Fields of another dataset's current row copied into a whole appended
// row: numbers, dates and date-times as they are stored, a text by its value and cut to the field's size,
// a date into a date-time converted, the value being edited when the
// source is in edit; a copy wins over a given value; a required field
// copied from a null appends nothing.
TEST(DataSetEditing, FieldsOfAnotherRowCopiedIntoAnAppendedRow)
{
    DataSet from;
    from.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
    from.addFieldDef(QStringLiteral("Nume"), FieldType::String, 40);
    from.addFieldDef(QStringLiteral("Suma"), FieldType::Money);
    from.addFieldDef(QStringLiteral("Zi"), FieldType::Date);
    from.addFieldDef(QStringLiteral("Moment"), FieldType::DateTime);
    from.createDataSet();
    // The time carries 250 milliseconds, so a copy that lost the fraction would fail the
    // comparison of the stored integers below.
    const QDateTime skipped(QDate(2026, 3, 28), QTime(3, 30, 15, 250));
    from.appendRecord({11, QStringLiteral("Bianca"), QVariant::fromValue(money("12.345")), QDate(2026, 1, 31),
                       QVariant::fromValue(skipped)});
    // The second row has no amount and no moment. It serves the null checks at the end of the
    // test.
    from.appendRecord({12, QStringLiteral("Dan"), QVariant(), QDate(2026, 2, 1), QVariant()});
    from.first();

    DataSet ds;
    // The target has other names and another order of columns ("Zi" goes to "Data" and to
    // "DataOra"), so the copy has to follow the given index and source field, not matching names.
    for (const auto& [name, type] : {std::pair{"Id", FieldType::Integer}, {"Nume", FieldType::String}, {"Suma", FieldType::Money},
                                     {"Data", FieldType::Date}, {"Cant", FieldType::Integer}, {"Moment", FieldType::DateTime},
                                     {"DataOra", FieldType::DateTime}})
        ds.addFieldDef(QLatin1String(name), type, type == FieldType::String ? 40 : 0);
    ds.createDataSet();
    Field* id = ds.fieldByName(QStringLiteral("Id"));
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    nume->setSize(4);
    const auto field = [](DataSet& set, const char* name) { return set.fieldByName(QLatin1String(name)); };
    // The first list holds plain values by target index, the second pairs a target index with a
    // source field. Id is in both, as 99 and as the source's 11, and ends up as 11, while Cant is
    // only in the first and keeps its 5.
    ASSERT_TRUE(ds.appendPostedRecord({{id->index(), 99}, {field(ds, "Cant")->index(), 5}},
                                      {{id->index(), field(from, "Id")},
                                       {nume->index(), field(from, "Nume")},
                                       {field(ds, "Suma")->index(), field(from, "Suma")},
                                       {field(ds, "Data")->index(), field(from, "Zi")},
                                       {field(ds, "Moment")->index(), field(from, "Moment")},
                                       {field(ds, "DataOra")->index(), field(from, "Zi")}}));
    EXPECT_EQ(id->asInteger(), 11) << "the copy wins over the given value";
    EXPECT_EQ(nume->asString(), QStringLiteral("Bian"));
    EXPECT_EQ(field(ds, "Suma")->asMoney(), money("12.345"));
    EXPECT_EQ(field(ds, "Data")->value(), QVariant(QDate(2026, 1, 31)));
    EXPECT_EQ(field(ds, "Moment")->value(), field(from, "Moment")->value());
    // Compares the raw integers in the two stores for row 0, which is stricter than comparing the
    // converted date-times.
    EXPECT_EQ(ds.store()->column(ds.store()->columnIndex(QStringLiteral("Moment"))).intAt(0),
              from.store()->column(from.store()->columnIndex(QStringLiteral("Moment"))).intAt(0))
        << "stored as the source stores it";
    // A plain date has no time of day, so in a date-time field it becomes midnight of that day.
    EXPECT_EQ(field(ds, "DataOra")->asDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_EQ(field(ds, "Moment")->asDate(), QDate(2026, 3, 28)) << "a stored date-time's day";
    from.next();
    EXPECT_FALSE(field(from, "Moment")->asDate().isValid()) << "a null date-time has no day";
    from.first();
    EXPECT_EQ(field(ds, "Cant")->asInteger(), 5);
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);

    // The source being edited: its edited value is copied.
    from.edit();
    field(from, "Suma")->setAsMoney(money("7"));
    // The edit in the source is not posted yet, but the copy takes the 7 and not the stored
    // 12.345. The cancel below leaves the source row as it was.
    ASSERT_TRUE(ds.appendPostedRecord({}, {{id->index(), field(from, "Id")}, {field(ds, "Suma")->index(), field(from, "Suma")}}));
    EXPECT_EQ(field(ds, "Suma")->asMoney(), money("7"));
    from.cancel();

    // A required field copied from a null: refused, nothing appended.
    from.last();
    field(ds, "Suma")->setRequired(true);
    const int rows = ds.recordCount();
    // The source now stands on the row with the null amount. The given amount of 1 does not rescue
    // the row, because the copied null replaces it before the required check.
    EXPECT_THROW(ds.appendPostedRecord({{field(ds, "Suma")->index(), QVariant::fromValue(money("1"))}},
                                       {{id->index(), field(from, "Id")}, {field(ds, "Suma")->index(), field(from, "Suma")}}),
                 DataSetError);
    EXPECT_EQ(ds.recordCount(), rows);
}

// reports each changed row once with its kind, old values and which fields
// were assigned.
TEST(DataSetChangeLog, StatesAndDelta)
{
    // Builds one change of each kind, reads them back through the delta, and then undoes them
    // first singly and then together.
    DataSet ds;
    makePeople(ds);
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    Field* suma = ds.fieldByName(QStringLiteral("Suma"));
    EXPECT_EQ(ds.changeCount(), 0);

    // modify row 2 twice: one change, old value from before the first edit
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 2));
    ds.edit();
    nume->setValue(QStringLiteral("Bogdan"));
    ds.post();
    ds.edit();
    // Setting a value to null is a change of its own. The delta below tells it apart from a field
    // that was never touched.
    suma->setValue(QVariant());
    ds.post();
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(nume->oldValue().toString(), QStringLiteral("bogdan"));
    EXPECT_EQ(ds.changeCount(), 1);

    // an edit cancelled leaves no trace
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 4));
    ds.edit();
    nume->setValue(QStringLiteral("zzz"));
    ds.cancel();
    EXPECT_EQ(nume->asString(), QStringLiteral("Anca"));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Unmodified);

    // delete row 3, insert a row, insert-then-delete another (no trace)
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 3));
    ds.deleteRecord();
    ds.appendRecord({10, QStringLiteral("Nou"), QVariant::fromValue(money("1.5")), QVariant(), QVariant()});
    ds.appendRecord({11, QStringLiteral("Tmp"), QVariant(), QVariant(), QVariant()});
    // The delete hits the current row, which is the one just appended with id 11. Insert and
    // delete cancel out, so three changes remain: row 2 modified, row 3 deleted, row 10 inserted.
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(ds.recordCount(), 5);

    const Delta d = ds.delta();
    ASSERT_EQ(d.recordCount(), 3);
    // A second Delta is stepped through the records with setCurrent. Before that, the field
    // positions are looked up once, again without regard to case.
    Delta cur = d;
    const int iNume = d.findField(QStringLiteral("nume")), iSuma = d.findField(QStringLiteral("SUMA")),
              iId = d.findField(QStringLiteral("Id"));
    cur.setCurrent(0);
    EXPECT_EQ(cur.updateKind(), UpdateKind::Modify);
    EXPECT_EQ(cur.oldValue(iNume).toString(), QStringLiteral("bogdan"));
    EXPECT_EQ(cur.newValue(iNume).toString(), QStringLiteral("Bogdan"));
    EXPECT_TRUE(cur.isAssigned(iSuma));   // set to null
    EXPECT_TRUE(cur.newValue(iSuma).isNull());
    // effectiveValue gives the new value when the field was assigned, even if that is null, and
    // otherwise the old one. That is why Suma is null here while the untouched Id still gives 2.
    EXPECT_TRUE(cur.effectiveValue(iSuma).isNull());
    EXPECT_FALSE(cur.isAssigned(iId));    // untouched: unassigned
    EXPECT_TRUE(cur.newValue(iId).isNull());
    EXPECT_EQ(cur.effectiveValue(iId).toInt(), 2);
    cur.setCurrent(1);
    EXPECT_EQ(cur.updateKind(), UpdateKind::Delete);
    EXPECT_EQ(cur.oldValue(iNume).toString(), QStringLiteral("O'Neil"));
    cur.setCurrent(2);
    EXPECT_EQ(cur.updateKind(), UpdateKind::Insert);
    EXPECT_EQ(cur.newValue(iSuma).value<Money>(), money("1.5"));
    // An inserted row has no earlier state, so its old values are null.
    EXPECT_TRUE(cur.oldValue(iId).isNull());

    // revert one row, then cancel everything
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 2));
    // Reverting takes back both edits of row 2 at once, the name and the amount, and its entry
    // leaves the log: 3 changes become 2. cancelUpdates then restores row 3 and drops row 10.
    ds.revertRecord();
    EXPECT_EQ(nume->asString(), QStringLiteral("bogdan"));
    EXPECT_EQ(suma->asMoney(), money("200"));
    EXPECT_EQ(ds.changeCount(), 2);
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3, 4, 5}));
}

TEST(DataSetChangeLog, MergeAndReconcileKeepOnlyFailedRows)
{
    DataSet ds;
    makePeople(ds);
    ds.edit();
    ds.fieldByName(QStringLiteral("Cant"))->setValue(100);
    ds.post();
    ds.last();
    ds.deleteRecord();
    // Values are given in field order; the fields after the last given value stay null.
    ds.appendRecord({6, QStringLiteral("F")});
    const Delta d = ds.delta();
    ASSERT_EQ(d.recordCount(), 3);

    ApplyResult partial;
    // The error entry names position 1 of the delta, the deleted row 5. The other two records
    // count as applied and leave the log, so only the delete is still waiting to be sent.
    partial.errors.append({1, d.record(1).row, d.record(1).kind, QStringLiteral("x")});
    ds.reconcile(partial);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ds.delta().record(0).kind, UpdateKind::Delete);

    ApplyResult rolledBack;
    // With rolledBack set nothing counts as applied, although the error list is empty, so the log
    // keeps its one change.
    rolledBack.rolledBack = true;
    ds.reconcile(rolledBack);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_TRUE(ds.delta().isEmpty());
    // Row 5 is gone for good and row 6 is an ordinary row, because the merge took the remaining
    // delete into the base state.
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3, 4, 6}));
    ds.cancelUpdates(); // nothing left to undo: the merged delete stays
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST(DataSetChangeLog, CheckBrowseModePostsAChangeAndDropsAnUntouchedNewRow)
{
    DataSet ds;
    makePeople(ds);
    ds.edit();
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("Ana Maria"));
    // checkBrowseMode ends whatever edit is open: a row with changes is posted and logged, while
    // the new row below, which was never given a value, is dropped without a trace.
    ds.checkBrowseMode();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.append();
    ds.checkBrowseMode();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.append(); // moving away posts a pending insert that has values
    ds.fieldByName(QStringLiteral("Id"))->setValue(77);
    ds.first();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.changeCount(), 2);
    // Emptying is not the same as deleting each row: the log is cleared as well, so nothing is
    // left to send or to undo. With no rows, eof and bof are both true.
    ds.emptyDataSet();
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_TRUE(ds.eof() && ds.bof());
}

// One filter text with the ids it must leave visible, in row order, and the options it runs under,
// none unless given.
struct FilterCase {
    const char* filter;
    QList<int> ids;
    FilterOptions options = {};
};

TEST(DataSetFilter, ExpressionsSelectTheRightRows)
{
    // Row 2 has a null quantity, so "5 > Cant" leaves it out: a comparison with null does not
    // select the row. In "=" a star at the end of the text compares only the beginning, so 'An*'
    // finds Ana and Anca; NoPartialCompare makes the star an ordinary character and finds none. In
    // "like", "_" stands for exactly one character, so '%a_' matches bogdan and Dan but not Ana.
    const FilterCase cases[] = {
        {"Id = 3", {3}},
        {"Id <> 3", {1, 2, 4, 5}},
        {"Suma >= 200", {2, 5}},
        {"Suma < 0.0", {3}},
        {"Suma > 10.4999 and Suma < 10.5001", {1}},
        {"5 > Cant", {1, 3, 5}},
        {"Cant <= 3", {1, 3, 5}},
        {"Cant is null", {2}},
        {"Cant is not null and not (Cant = 3)", {4, 5}},
        {"Nume = 'O''Neil'", {3}},
        {"Nume like 'An%'", {1, 4}},
        {"Nume like '%a_'", {2, 5}},
        {"Nume like 'an%'", {1, 4}, FilterOption::CaseInsensitive},
        {"Nume = 'BOGDAN'", {2}, FilterOption::CaseInsensitive},
        {"Nume = 'An*'", {1, 4}},
        {"Nume = 'An*'", {}, FilterOption::NoPartialCompare},
        {"(Id = 1 or Id = 2) and Cant = 3", {1}},
        {"Id = 1 or Id = 2 and Cant = 3", {1}},
        {"Data = 43647", {1}},               // day serial of 1 July 2019
        {"Data >= '20190701' and Data < '01/01/2020'", {1, 2}},
        {"[Id] in (2, 4)", {2, 4}},
        {"Suma = Cant", {}},
        {"Id = Cant", {3}},
        {" 1 = 0 ", {}},
        {"1 = 1", {1, 2, 3, 4, 5}},
        {"UPPER(Nume) like '%AN%'", {1, 2, 4, 5}},
        {"lower(Nume) = 'o''neil'", {3}},
        {"trim(' x ') = 'x' and Id < 3", {1, 2}},
        // Numbers beyond any amount or day still compare as numbers.
        {"Suma < 1000000000000000000000", {1, 2, 3, 4, 5}},
        {"Suma > -1000000000000000000000 and Suma < 0", {3}},
        {"Data < 100000000000000000000", {1, 2, 3, 4, 5}},
        {"Data > 100000000000000000000", {}},
        {"Data > -100000000000000000000", {1, 2, 3, 4, 5}},
        {"Data < 10000001", {1, 2, 3, 4, 5}},
    };
    DataSet ds;
    makePeople(ds);
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filter);
        ds.setFilterOptions(c.options);
        ds.setFilter(QString::fromLatin1(c.filter));
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.ids);
        // The same dataset serves all the cases, so the filter is switched off after each one. The
        // count after the loop confirms that filtering removed nothing.
        ds.setFiltered(false);
    }
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST(DataSetFilter, BadExpressionsNameTheTextAndPosition)
{
    // Positions count from 0, while the message gives them from 1. Text that ends too early is
    // reported at its end, so "(Id = 1" gives 7, its length. An unclosed quote is reported where
    // it opens, and an unknown function at its name.
    const struct { const char* text; int pos; } cases[] = {
        {"Id = ", 5},
        {"Nume = 'abc", 7},
        {"(Id = 1", 7},
        {"Id = 1 Id", 7},
        {"Id # 2", 3},
        {"Nume like 5", 10},
        {"foo(Nume) = 1", 0},
    };
    DataSet ds;
    makePeople(ds);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ds.setFilter(QString::fromLatin1(c.text));
            FAIL() << "accepted";
        } catch (const FilterError& e) {
            EXPECT_EQ(e.position(), c.pos);
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.text))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("position %1").arg(c.pos + 1))) << e.what();
        }
    }
    EXPECT_THROW(ds.setFilter(QStringLiteral("Nope = 1")), DataSetError);
    // None of the texts above was accepted, so the filter is still the empty one from the start.
    EXPECT_EQ(ds.filter(), QString()); // a refused filter does not replace the old one
}

TEST(DataSetFilter, DeepNestingIsRefusedAndLongListsAreNot)
{
    DataSet ds;
    makePeople(ds);
    // Wraps "Id = 1" in the given opening and closing text, repeated once per level.
    auto nested = [](int levels, const char* open, const char* close) -> QString {
        return QString::fromLatin1(open).repeated(levels) + QStringLiteral("Id = 1")
               + QString::fromLatin1(close).repeated(levels);
    };
    // 201 lies just past the limit, and 100000 shows that far deeper text is refused in the same
    // orderly way. Each "not" counts as a level, like a parenthesis.
    for (const QString& text : {nested(201, "(", ")"), nested(100000, "(", ")"), nested(100000, "not ", ""),
                                nested(100000, "not (", ")")}) {
        try {
            ds.setFilter(text);
            FAIL() << "accepted " << text.size() << " characters";
        } catch (const FilterError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("nested more than 200 levels deep"))) << e.what();
            // The refused texts run to hundreds of thousands of characters, so the message may
            // quote only a part of them.
            EXPECT_LT(e.message().size(), 400);
        }
    }
    ds.setFilter(nested(200, "(", ")"));
    // Each repeat holds two "not" and one parenthesis, three levels, so 66 repeats make 198. The
    // "not" come in pairs and cancel out, which leaves plain "Id = 1" and row 1.
    ds.setFilter(nested(66, "not not (", ")")); // 198 levels
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), QList<int>{1});

    // A generated list of many conditions is long, not deep.
    ds.setFilter(QStringLiteral("Id = 9 or ").repeated(200000) + QStringLiteral("Id = 2 or (Id <> 1 and ")
                 + QStringLiteral("Cant = 3 and ").repeated(200000) + QStringLiteral("Id > 0)"));
    // Row 2 matches its own condition. Row 3 comes through the "and" chain, being the other row
    // besides 1 with a quantity of 3, and no row has id 9.
    EXPECT_EQ(ids(ds), (QList<int>{2, 3}));
}

TEST(DataSetFilter, ValueConditionsMatchTheWholeValue)
{
    DataSet ds;
    makePeople(ds);
    ds.append();
    ds.fieldByName(QStringLiteral("Id"))->setValue(6);
    // This name really ends in a star, so it shows whether the star is taken as a character or as
    // a wildcard.
    ds.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("An*"));
    ds.post();
    // With the star taken literally 'An*' finds only row 6, where the plain filter text would also
    // find rows 1 and 4. For the same reason '*' alone finds nothing instead of everything.
    const struct { const char* op; const char* literal; QList<int> ids; } cases[] = {
        {"=", "'An*'", {6}},
        {"<>", "'An*'", {1, 2, 3, 4, 5}},
        {"=", "'Ana'", {1}},
        {"<>", "'Ana'", {2, 3, 4, 5, 6}},
        {"=", "'*'", {}},
    };
    for (const auto& c : cases) {
        const QString text = filterValueCondition(QStringLiteral("Nume"), QString::fromLatin1(c.op),
                                                  QString::fromLatin1(c.literal));
        SCOPED_TRACE(text.toStdString());
        ds.setFilter(text);
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.ids);
        // The options change while the filter is active and the rows are read again straight away.
        // Ignoring case must not bring the wildcard back, so the same ids are expected.
        ds.setFilterOptions(FilterOption::CaseInsensitive);
        EXPECT_EQ(ids(ds), c.ids);
        ds.setFilterOptions({});
        ds.setFiltered(false);
    }
    // A condition on a plain number needs no special treatment and comes out as ordinary filter
    // text.
    EXPECT_EQ(filterValueCondition(QStringLiteral("Id"), QStringLiteral("="), QStringLiteral("7")), "Id = 7");
}

TEST(DataSetFilter, OnFilterRecordAndEditsThatLeaveTheFilter)
{
    DataSet ds;
    makePeople(ds);
    // A row must pass both the text filter and the handler: below 5 are ids 1 to 4, and the odd
    // ones among them are 1 and 3.
    ds.onFilterRecord = [](DataSet& d, bool& accept) { accept = d.fieldByName(QStringLiteral("Id"))->asInteger() % 2 == 1; };
    ds.setFilter(QStringLiteral("Id < 5"));
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), QList<int>({1, 3}));
    ds.last();
    ds.edit();
    // Id 8 fails both conditions, so the post takes the row out of the view. The cursor cannot
    // stay on a hidden row and moves to the one that is left, id 1.
    ds.fieldByName(QStringLiteral("Id"))->setValue(8);
    ds.post();
    EXPECT_EQ(ids(ds), QList<int>({1}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 1);
}

// One search: field names separated by semicolons, one value or a list of values in the same
// order, the options, and the id expected.
struct LocateCase {
    const char* fields;
    QVariant values;
    LocateOptions options;
    int expectId; // 0: not found
};

TEST(DataSetLocate, FindsByOneOrSeveralFields)
{
    // Values are converted to the field's type, so the text "4" finds id 4 and the integer 200
    // matches an amount. A null matches a null, which is how 200 with a null quantity picks row 2
    // and not row 5. A partial key takes the first match in row order, Ana before Anca.
    const LocateCase cases[] = {
        {"Id", 4, {}, 4},
        {"Id", QStringLiteral("4"), {}, 4},
        {"Nume", QStringLiteral("anca"), {}, 0},
        {"Nume", QStringLiteral("anca"), LocateOption::CaseInsensitive, 4},
        {"Nume", QStringLiteral("An"), LocateOption::PartialKey, 1},
        {"Nume", QStringLiteral("an"), LocateOption::PartialKey | LocateOption::CaseInsensitive, 1},
        {"Suma;Cant", QVariantList{QVariant::fromValue(money("200")), 1}, {}, 5},
        {"Suma;Cant", QVariantList{200, QVariant()}, {}, 2},
        {"Data", QDate(2020, 1, 15), {}, 3},
        {"Cant", QVariant(), {}, 2},
        {"Id", 99, {}, 0},
    };
    DataSet ds;
    makePeople(ds);
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // Every case starts from the first row, so after a miss the id must still be 1.
        ds.first();
        const bool found = ds.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.expectId != 0);
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), found ? c.expectId : 1); // a miss does not move
    }
    // With one result field lookup returns its value, with several a list in the order asked for,
    // and without a match a null.
    EXPECT_EQ(ds.lookup(QStringLiteral("Id"), 3, QStringLiteral("Nume")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(ds.lookup(QStringLiteral("Id"), 3, QStringLiteral("Nume;Cant")).toList(),
              QVariantList({QStringLiteral("O'Neil"), 3}));
    EXPECT_TRUE(ds.lookup(QStringLiteral("Id"), 42, QStringLiteral("Nume")).isNull());
    EXPECT_EQ(ds.recNo(), 1); // lookup does not move
}

TEST(DataSetSort, SeveralKeysDescendingAndStable)
{
    DataSet ds;
    makePeople(ds);
    // The flag after the name means descending. Rows 2 and 5 share the amount 200, so the name
    // decides; case counts here, and the capital D of "Dan" comes before the small b of "bogdan".
    ds.setSortKeys({{QStringLiteral("Suma"), true}, {QStringLiteral("Nume"), false}});
    EXPECT_EQ(ids(ds), QList<int>({5, 2, 1, 4, 3}));
    ds.setIndexFieldNames(QStringLiteral("Cant"));
    // nulls first; equal keys keep the order the rows came in
    EXPECT_EQ(ids(ds), QList<int>({2, 5, 1, 3, 4}));
    // The third flag ignores case, so bogdan now comes before Dan.
    ds.setSortKeys({{QStringLiteral("Nume"), false, true}});
    EXPECT_EQ(ids(ds), QList<int>({1, 4, 2, 5, 3}));

    // a posted row moves to its place and stays current
    ds.setIndexFieldNames(QStringLiteral("Cant;Id"));
    // The new row has quantity 3 and id 0, so it goes in front of ids 1 and 3, which share that
    // quantity. Without a sort it goes back to the end, where it was appended.
    ds.appendRecord({0, QStringLiteral("Z"), QVariant(), QVariant(), 3});
    EXPECT_EQ(ids(ds), QList<int>({2, 5, 0, 1, 3, 4}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 0);
    ds.setIndexFieldNames(QString());
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3, 4, 5, 0}));
    // a row inserted in the middle of the unsorted rows keeps its place
    ds.setRecNo(2);
    // Inserting puts the row before the current one. 42 goes in front of id 2 and becomes the
    // second row itself, so 43 then goes in front of 42. Sorting by name and back must not lose
    // these places.
    ds.insertRecord({42});
    ds.setRecNo(2);
    ds.insertRecord({43});
    ds.setIndexFieldNames(QStringLiteral("Nume"));
    ds.setIndexFieldNames(QString());
    EXPECT_EQ(ids(ds), QList<int>({1, 43, 42, 2, 3, 4, 5, 0}));
    EXPECT_THROW(ds.setIndexFieldNames(QStringLiteral("Nope")), DataSetError);
}

TEST(DataSetClone, SharesRowsAndChangeLog)
{
    DataSet ds;
    makePeople(ds);
    ds.setFilter(QStringLiteral("Cant = 3"));
    ds.setFiltered(true);
    ds.last();

    DataSet kept, fresh;
    // With false the clone takes over the source's filter and position; with true it starts
    // without the filter and shows all five rows.
    kept.cloneCursor(ds, false);
    fresh.cloneCursor(ds, true);
    EXPECT_EQ(ids(kept), QList<int>({1, 3}));
    EXPECT_EQ(kept.fieldByName(QStringLiteral("Id"))->asInteger(), 3); // source's position
    EXPECT_EQ(ids(fresh), QList<int>({1, 2, 3, 4, 5}));

    QSignalSpy spy(&ds, &DataSet::dataChanged);
    // The fourth row of the unfiltered clone is id 4. Its new quantity of 3 brings it into the
    // source's filter, while deleting id 1 takes that row out, so the source then shows 3 and 4.
    fresh.setRecNo(4);
    fresh.edit();
    fresh.fieldByName(QStringLiteral("Cant"))->setValue(3);
    fresh.post();
    fresh.first();
    fresh.deleteRecord();
    EXPECT_GE(spy.count(), 1);
    EXPECT_EQ(ids(ds), QList<int>({3, 4}));
    EXPECT_EQ(ds.changeCount(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 3); // still on its row
    // The changes were made through the clone but are undone through the source: there is one log
    // for all the cursors, and each cursor shows the restored rows through its own filter.
    ds.cancelUpdates();
    EXPECT_EQ(ids(fresh), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(kept), QList<int>({1, 3}));

    // a record one cursor edits and another deletes: the edit is dropped,
    // never written into a row that is gone
    kept.first();
    kept.edit();
    kept.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("lost"));
    fresh.first();
    fresh.deleteRecord();
    EXPECT_EQ(kept.state(), DataSetState::Browse);
    // The cursor fell back to browse state when its row vanished, so there is nothing to post. A
    // pending insert ends the same way when another cursor empties the dataset.
    EXPECT_THROW(kept.post(), DataSetError);
    kept.append();
    kept.fieldByName(QStringLiteral("Id"))->setValue(9);
    fresh.emptyDataSet();
    EXPECT_EQ(kept.state(), DataSetState::Browse);
    EXPECT_EQ(kept.recordCount(), 0);
}

// Rows saved before a series of changes and put back after it: the rows,
// the change log (with the values from before it) and the current record
// are those saved, for the dataset and for its clones, and the dataset
// goes on working from there.
TEST(DataSetClone, RestoredRowsAreTheSavedOnesForEveryCursor)
{
    DataSet ds;
    makePeople(ds);
    Field* nume = ds.fieldByName(QStringLiteral("Nume"));
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 2));
    ds.edit();
    nume->setValue(QStringLiteral("Bogdan"));
    ds.post();
    DataSet clone;
    clone.cloneCursor(ds, true, false);
    clone.setFilter(QStringLiteral("Cant = 3"));
    clone.setFiltered(true);
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 4));
    // The snapshot is taken with one change in the log, the new name of row 2, and with the cursor
    // on id 4. Both are part of what has to come back.
    const DataSet::RowsSnapshot saved = ds.saveRows();

    ds.first();
    ds.deleteRecord();
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 3));
    ds.edit();
    ds.fieldByName(QStringLiteral("Cant"))->setValue(8);
    ds.post();
    ds.appendRecord({10, QStringLiteral("Nou"), QVariant(), QVariant(), 3});
    // This insert is left open on purpose of the next call: restoring has to end the edit as well
    // as put the rows back.
    ds.append();
    ds.fieldByName(QStringLiteral("Id"))->setValue(11);

    ds.restoreRows(saved);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ids(ds), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 4);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ids(clone), QList<int>({1, 3}));
    // The restored log still knows the name from before the first edit, so cancelling now gives
    // "bogdan" and not the "Bogdan" that stood in the saved row.
    ds.cancelUpdates();
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), 2));
    EXPECT_EQ(nume->asString(), QStringLiteral("bogdan"));
    ds.appendRecord({12, QStringLiteral("Dupa"), QVariant(), QVariant(), 3});
    EXPECT_EQ(ids(clone), QList<int>({1, 3, 12}));
}

TEST(DataSetFields, CalculatedLookupAndAggregates)
{
    DataSet cities;
    cities.addFieldDef(QStringLiteral("Cod"), FieldType::Integer);
    cities.addFieldDef(QStringLiteral("Oras"), FieldType::String, 20);
    cities.createDataSet();
    cities.appendRecord({3, QStringLiteral("Iasi")});
    cities.appendRecord({7, QStringLiteral("Cluj")});

    DataSet ds;
    ds.addField(QStringLiteral("Id"), FieldType::Integer);
    ds.addField(QStringLiteral("Suma"), FieldType::Money);
    ds.addField(QStringLiteral("Cant"), FieldType::Integer);
    Field* total = ds.addCalculatedField(QStringLiteral("Total"), FieldType::Money);
    // The lookup takes Cant from this dataset, finds the row of `cities` with the same Cod and
    // shows its Oras. With quantity 3 that is Iasi.
    Field* oras = ds.addLookupField(QStringLiteral("Oras"), FieldType::String, 20, &cities,
                                    QStringLiteral("Cant"), QStringLiteral("Cod"), QStringLiteral("Oras"));
    // The calculated field can be written only while this handler runs, in the CalcFields state;
    // the same assignment from outside is refused below. Row 1 gives 2.5 * 3 = 7.5 and row 2 gives
    // 0.3333 * 7 = 2.3331.
    ds.onCalcFields = [](DataSet& d) {
        EXPECT_EQ(d.state(), DataSetState::CalcFields);
        d.fieldByName(QStringLiteral("Total"))->setAsMoney(d.fieldByName(QStringLiteral("Suma"))->asMoney()
                                                           * d.fieldByName(QStringLiteral("Cant"))->asLargeInt());
    };
    ds.createDataSet();
    ds.appendRecord({1, QVariant::fromValue(money("2.5")), 3});
    ds.appendRecord({2, QVariant::fromValue(money("0.3333")), 7});
    ds.appendRecord({3, QVariant(), QVariant()});
    ds.first();
    EXPECT_EQ(total->asMoney(), money("7.5"));
    EXPECT_EQ(oras->asString(), QStringLiteral("Iasi"));
    EXPECT_EQ(ds.value(1, oras).toString(), QStringLiteral("Cluj"));
    EXPECT_TRUE(ds.value(2, oras).isNull());
    EXPECT_THROW(total->setValue(QVariant::fromValue(money("1"))), DataSetError);
    // a change in the lookup dataset shows at once
    ASSERT_TRUE(cities.locate(QStringLiteral("Cod"), 7));
    cities.edit();
    cities.fieldByName(QStringLiteral("Oras"))->setValue(QStringLiteral("Cluj-Napoca"));
    cities.post();
    EXPECT_EQ(ds.value(1, oras).toString(), QStringLiteral("Cluj-Napoca"));

    Aggregate* sum = ds.addAggregate(QStringLiteral("S"), AggregateKind::Sum, QStringLiteral("Total"));
    // An aggregate can be given as a kind and a field or as a text, where case and inner blanks do
    // not matter. COUNT(*) counts all 3 rows, count(Suma) only the 2 with an amount. Only count
    // takes the star, and an expression that is not a single function is refused.
    ds.addAggregate(QStringLiteral("N"), QStringLiteral("count(Suma)"));
    ds.addAggregate(QStringLiteral("Rows"), QStringLiteral("COUNT(*)"));
    ds.addAggregate(QStringLiteral("Mx"), QStringLiteral("MAX( Suma )"));
    ds.addAggregate(QStringLiteral("Mn"), AggregateKind::Min, QStringLiteral("Cant"));
    ds.addAggregate(QStringLiteral("Avg"), QStringLiteral("AVG(Suma)"));
    EXPECT_THROW(ds.addAggregate(QStringLiteral("Bad"), QStringLiteral("SUM(*)")), DataSetError);
    EXPECT_THROW(ds.addAggregate(QStringLiteral("Bad"), QStringLiteral("Suma + 1")), DataSetError);
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("Rows")).toLongLong(), 3);
    // The null amount is left out of the divisor as well: (2.5 + 0.3333) / 2 = 1.41665, kept to
    // four decimals.
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("Avg")).value<Money>(), money("1.4167")); // 2.8333 / 2, rounded
    EXPECT_EQ(ds.aggregateValue(*sum).value<Money>(), money("9.8331")); // exact to the fourth decimal
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("N")).toLongLong(), 2);
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("Mx")).value<Money>(), money("2.5"));
    EXPECT_EQ(ds.aggregateValue(QStringLiteral("Mn")).toInt(), 3);
    // maintained: an edit changes the calculated field and the sum
    ds.edit();
    ds.fieldByName(QStringLiteral("Cant"))->setValue(4);
    // The calculated field follows the edit at once, 2.5 * 4 = 10. The sum is read after the post
    // and becomes 10 + 2.3331.
    EXPECT_EQ(total->asMoney(), money("10"));
    ds.post();
    EXPECT_EQ(ds.aggregateValue(*sum).value<Money>(), money("12.3331"));
    ds.setFilter(QStringLiteral("Id = 2"));
    ds.setFiltered(true);
    // Aggregates cover only the rows the filter lets through. When no row is left, the sum is a
    // zero amount but the maximum is null, as there is no value to pick.
    EXPECT_EQ(ds.aggregateValue(*sum).value<Money>(), money("2.3331"));
    ds.setFilter(QStringLiteral("Id = 9"));
    EXPECT_EQ(ds.aggregateValue(*sum).value<Money>(), Money());
    EXPECT_TRUE(ds.aggregateValue(QStringLiteral("Mx")).isNull());
}

TEST(DataSetFields, TextFormatsAndEvents)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("Suma"), FieldType::Money);
    ds.addFieldDef(QStringLiteral("F"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("D"), FieldType::Date);
    ds.addFieldDef(QStringLiteral("T"), FieldType::DateTime);
    ds.addFieldDef(QStringLiteral("B"), FieldType::Boolean);
    ds.addFieldDef(QStringLiteral("I"), FieldType::Integer);
    ds.createDataSet();
    ds.append();
    Field* suma = ds.fieldByName(QStringLiteral("Suma"));
    Field* f = ds.fieldByName(QStringLiteral("F"));
    Field* d = ds.fieldByName(QStringLiteral("D"));
    Field* t = ds.fieldByName(QStringLiteral("T"));
    Field* b = ds.fieldByName(QStringLiteral("B"));
    Field* i = ds.fieldByName(QStringLiteral("I"));
    // Typed amounts may use a comma as the decimal sign. Afterwards displayText follows the format
    // and rounds, while text, the form for editing, keeps all the decimals.
    suma->setText(QStringLiteral("1234567,891"));
    EXPECT_EQ(suma->asMoney(), money("1234567.891"));
    suma->setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(suma->displayText(), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(suma->text(), QStringLiteral("1234567.891"));
    suma->setAsMoney(money("-0.5"));
    EXPECT_EQ(suma->displayText(), QStringLiteral("-0.50"));
    f->setDisplayFormat(QStringLiteral("0.0##"));
    f->setValue(2.5);
    EXPECT_EQ(f->displayText(), QStringLiteral("2.5"));
    d->setText(QStringLiteral("01/07/2019"));
    EXPECT_EQ(d->asDate(), QDate(2019, 7, 1));
    EXPECT_EQ(d->displayText(), QStringLiteral("01/07/2019"));
    d->setDisplayFormat(QStringLiteral("yyyy.mm.dd"));
    EXPECT_EQ(d->displayText(), QStringLiteral("2019.07.01"));
    t->setValue(QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6)));
    // In these formats "mm" is the month and "nn" the minutes, so the time 04:05:06 shows as
    // 04:05.
    t->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(t->displayText(), QStringLiteral("03/02/2020 04:05"));
    // The first text stands for true, the second for false. Typing is matched without regard to
    // case but shown as given, so "da" comes back as "DA".
    b->setDisplayValues(QStringLiteral("DA;nu"));
    b->setText(QStringLiteral("da"));
    EXPECT_TRUE(b->asBoolean());
    EXPECT_EQ(b->displayText(), QStringLiteral("DA"));
    EXPECT_EQ(i->displayText(), QString());
    EXPECT_THROW(i->setText(QStringLiteral("1x")), DataSetError);
    // The handler receives the ordinary text and changes it only for display, so the text for
    // editing stays "4" while the display shows "#4".
    i->onGetText = [](Field& fld, QString& text, bool display) {
        if (display) text = fld.isNull() ? QStringLiteral("-") : QStringLiteral("#") + text;
    };
    // With this handler set the usual conversion is skipped: "abcd" would be refused as a number,
    // but here its length, 4, is stored.
    i->onSetText = [](Field& fld, const QString& text) { fld.setValue(text.size()); };
    i->setText(QStringLiteral("abcd"));
    EXPECT_EQ(i->displayText(), QStringLiteral("#4"));
    EXPECT_EQ(i->text(), QStringLiteral("4"));
    EXPECT_EQ(suma->alignment(), FieldAlignment::Right);
    EXPECT_EQ(d->alignment(), FieldAlignment::Left);
}

// A number typed or handed over that the field cannot hold is refused with
// the error of any bad value; it is never wrapped, cut to its low bits or
// read from digits of another script.
TEST(DataSetFields, ValuesBeyondRangeOrInOtherDigitsAreRefused)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("Suma"), FieldType::Money);
    ds.addFieldDef(QStringLiteral("I"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("L"), FieldType::LargeInt);
    ds.addFieldDef(QStringLiteral("F"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("D"), FieldType::Date);
    ds.createDataSet();
    ds.append();
    // The digit five from two other scripts. Unicode counts both as digits, so a parser that asks
    // only whether a character is a digit would accept them.
    const QString arabic5(QChar(0x0665)), fullwidth5(QChar(0xFF15));
    const QVariant refused;
    // Amounts are held as a 64-bit integer with four decimals, so the largest raw value reads
    // 922337203685477.5807.
    const Money maxMoney = Money::fromRaw(std::numeric_limits<qint64>::max());
    const struct {
        const char* field;
        QVariant in;   // a QString is typed (setText); anything else is set as a value
        QVariant kept; // null: refused
    } cases[] = {
        {"Suma", QStringLiteral("99999999999999999999999.99999"), refused},
        {"Suma", QStringLiteral("922337203685477.58075"), refused}, // rounds up past the range
        {"Suma", QStringLiteral("922337203685477.5807"), QVariant::fromValue(maxMoney)},
        {"Suma", arabic5, refused},
        {"Suma", fullwidth5, refused},
        {"Suma", QString(QStringLiteral("1") + arabic5 + QStringLiteral(".5")), refused},
        {"Suma", QStringLiteral("-12,5"), QVariant::fromValue(money("-12.5"))},
        {"Suma", 1e300, refused},
        {"Suma", 9.3e14, refused},
        {"Suma", std::nan(""), refused},
        {"Suma", qint64(922337203685478), refused},
        {"Suma", quint64(18446744073709551615ULL), refused},
        {"Suma", qint64(922337203685477), QVariant::fromValue(Money::fromInt(922337203685477))},
        {"I", QStringLiteral("2147483647"), 2147483647},
        {"I", QStringLiteral("2147483648"), refused},
        {"I", QStringLiteral("-2147483649"), refused},
        {"I", qint64(5000000000), refused},
        {"I", 3e9, refused},
        {"I", 1e300, refused},
        {"I", QVariant::fromValue(Money::fromInt(3000000000)), refused},
        {"I", QVariant::fromValue(money("2.5")), 3},
        {"L", QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {"L", QStringLiteral("9223372036854775808"), refused},
        {"L", 9.3e18, refused},
        {"L", -9.3e18, refused},
        {"L", std::nan(""), refused},
        {"L", quint64(9223372036854775808ULL), refused},
        {"D", QString(QStringLiteral("0") + arabic5 + QStringLiteral("/01/2020")), refused},
        {"D", QStringLiteral("05/01/2020"), QDate(2020, 1, 5)},
    };
    for (const auto& c : cases) {
        // The type name belongs in the trace because the same digits appear both as text and as a
        // number, and they take different routes.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString() + " ("
                     + c.in.typeName() + ")");
        Field* f = ds.fieldByName(QString::fromLatin1(c.field));
        // Clearing first means that a null after a refusal shows nothing of the bad value was
        // kept, and not just a value left over from the case before.
        f->clear();
        auto put = [&] {
            if (c.in.typeId() == QMetaType::QString)
                f->setText(c.in.toString());
            else
                f->setValue(c.in);
        };
        if (c.kept.isNull()) {
            EXPECT_THROW(put(), DataSetError);
            EXPECT_TRUE(f->isNull()) << f->value().toString().toStdString();
        } else {
            EXPECT_NO_THROW(put());
            EXPECT_EQ(f->value(), c.kept);
        }
    }

    // Rows appended whole (the way a provider loads them) are checked too.
    DataSet rows;
    rows.addFieldDef(QStringLiteral("I"), FieldType::Integer);
    rows.addFieldDef(QStringLiteral("T"), FieldType::DateTime);
    rows.createDataSet();
    EXPECT_THROW(rows.appendRecord({qint64(5000000000), QVariant()}), DataSetError);
    // A day number of 2 to the power 50 is far outside what the date-time column can hold, so the
    // row is refused as a whole.
    EXPECT_THROW(rows.appendRecord({1, QDateTime(QDate::fromJulianDay(qint64(1) << 50), QTime(0, 0))}),
                 DataSetError);
    // A 64-bit value that fits is accepted and stored in the field's own type, so it reads back as
    // a plain integer.
    rows.appendRecord({qint64(-7), QDateTime(QDate(2024, 2, 29), QTime(23, 59))});
    rows.last();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("I"))->value(), QVariant(-7));
    EXPECT_EQ(rows.fieldByName(QStringLiteral("T"))->value().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59)));

    // A text handed over as a value, the way the database gives amounts.
    Field* suma = ds.fieldByName(QStringLiteral("Suma"));
    suma->clear();
    EXPECT_THROW(suma->setValue(QString(QStringLiteral("12") + arabic5)), DataSetError);
    EXPECT_TRUE(suma->isNull());

    // Reading a field as a narrower type checks the range the same way.
    Field* l = ds.fieldByName(QStringLiteral("L"));
    l->setValue(qint64(5000000000));
    EXPECT_EQ(l->asLargeInt(), 5000000000);
    // The stored value is fine; only reading it as a 32-bit integer fails, because 5000000000 is
    // above 2147483647. The read throws instead of returning a cut number.
    EXPECT_THROW(l->asInteger(), DataSetError);
    Field* fl = ds.fieldByName(QStringLiteral("F"));
    fl->setValue(1e300);
    EXPECT_THROW(fl->asLargeInt(), DataSetError);
    EXPECT_THROW(fl->asMoney(), DataSetError);
    // Halves round away from zero, so -2.5 reads as -3, just as 2.5 became 3 above.
    fl->setValue(-2.5);
    EXPECT_EQ(fl->asLargeInt(), -3);
    EXPECT_EQ(fl->asMoney(), money("-2.5"));
}

TEST(DataSetControls, DisabledControlsHearOneChangeAtTheEnd)
{
    DataSet ds;
    makePeople(ds);
    QSignalSpy data(&ds, &DataSet::dataChanged);
    QSignalSpy scroll(&ds, &DataSet::scrolled);
    QSignalSpy removed(&ds, &DataSet::rowRemoved);
    // The calls are counted: after two disables the first enable changes nothing, and only the
    // second one lets the signals out.
    ds.disableControls();
    ds.disableControls();
    // Walks over every row only to cause moves that would be signalled if controls were enabled.
    for (ds.first(); !ds.eof(); ds.next()) {}
    ds.first();
    ds.deleteRecord();
    ds.enableControls();
    EXPECT_EQ(data.count(), 0);
    ds.enableControls();
    // One dataChanged stands for everything that happened in between. The single moves and the
    // deletion are not reported afterwards, so a listener has to read the whole view again.
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(scroll.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    // With the controls enabled again, a move is reported at once by its own signal.
    ds.next();
    EXPECT_EQ(scroll.count(), 1);
}

TEST(DataSetPersistentFields, DeclaredTypesWinAndMissingColumnsFail)
{
    DataSet source;
    makePeople(source);

    DataSet ds;
    // The field is declared wider than the source's integer column and under another spelling of
    // the name. It still binds to "Id", and its values come out as 64-bit integers.
    Field* id = ds.addField(QStringLiteral("ID"), FieldType::LargeInt);
    ds.addField(QStringLiteral("Suma"), FieldType::Money)->setDisplayLabel(QStringLiteral("Suma totala"));
    ds.cloneCursor(source, true);
    // Only the declared fields exist, although the source has five columns.
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(id->value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("suma"))->displayLabel(), QStringLiteral("Suma totala"));

    DataSet bad;
    bad.addField(QStringLiteral("Lipsa"), FieldType::Integer);
    // A declared field without a column in the source makes the clone fail as a whole, and the
    // dataset stays closed instead of opening with a field that has no data.
    EXPECT_THROW(bad.cloneCursor(source, true), DataSetError);
    EXPECT_FALSE(bad.isActive());
}

} // namespace
