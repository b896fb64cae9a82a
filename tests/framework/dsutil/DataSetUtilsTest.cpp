// The dataset routines over in-memory datasets (no database).

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "tests/framework/data/QtPrinters.h"

using namespace pv;
using pv::db::FieldType;
using pv::ds::DataSet;
using pv::ds::DataSetState;
using pv::ds::Field;

namespace {

// The text must parse, because the result is dereferenced directly. A text literal states the
// decimals exactly, as in 1234567890.1234, where a double would have to round.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Stores the value under the Money metatype, not as text or double, so a field or a comparison
// receives a real Money.
QVariant mv(const char* text)
{
    return QVariant::fromValue(money(text));
}

// Lines: Id, Nume, Cant (float), Pret (money), Activ (Boolean), Data.
void makeLines(DataSet& d)
{
    // The dataset must be new. Records are given by position, so the order of these definitions is
    // part of every test: {1, {}, 2.5, mv("10.01")} means Id 1, no Nume, Cant 2.5, Pret 10.01.
    // Values left off the end stay null. createDataSet comes last since it opens the dataset with
    // the fields defined so far.
    d.setObjectName(QStringLiteral("Lines"));
    d.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
    d.addFieldDef(QStringLiteral("Nume"), FieldType::String, 40);
    d.addFieldDef(QStringLiteral("Cant"), FieldType::Float);
    d.addFieldDef(QStringLiteral("Pret"), FieldType::Money);
    d.addFieldDef(QStringLiteral("Activ"), FieldType::Boolean);
    d.addFieldDef(QStringLiteral("Data"), FieldType::DateTime);
    d.createDataSet();
}

// Reads by row number and does not step the cursor. recordCount covers only the rows that pass an
// active filter, so the list shows what a user would see.
QStringList visibleNames(DataSet& d)
{
    QStringList names;
    for (int row = 0; row < d.recordCount(); ++row)
        names << d.value(row, d.fieldByName(QStringLiteral("Nume"))).toString();
    return names;
}

// Answers DA/nu in English, as a translation table would.
class EnglishFlags : public TranslationSource {
public:
    // The source and language in force are saved in the initializer list, before the body replaces
    // them. Saving them later would record this object's own settings.
    EnglishFlags() : m_previous(translationSource()), m_language(InterfaceLanguage())
    {
        setTranslationSource(this);
        SetInterfaceLanguage(QStringLiteral("EN"));
    }
    // Both settings are global to the process. Restoring them here covers a test that leaves early
    // through an ASSERT, so later tests do not run in English.
    ~EnglishFlags() override
    {
        setTranslationSource(m_previous);
        SetInterfaceLanguage(m_language);
    }
    // The keys are the exact untranslated words, capitals included. Any other text gives nullopt,
    // meaning no translation is known here.
    std::optional<QString> cachedTranslation(const QString& text) override
    {
        if (text == QLatin1String("DA"))
            return QStringLiteral("Yes");
        if (text == QLatin1String("nu"))
            return QStringLiteral("No");
        return std::nullopt;
    }
    // Returns the text as it came, so the two flag words are the only texts this source can
    // change.
    QString serverTranslation(const QString& text) override { return text; }
    int logEvent(const QString&) override { return 0; }

private:
    // Borrowed pointer: it is put back by the destructor and not deleted.
    TranslationSource* m_previous;
    QString m_language;
};

} // namespace

// ------------------------------------------------------------------ state

TEST(DataSetUtilsState, EditIfBrowseAndPostIfEditingTouchOnlyTheirStates)
{
    DataSet d;
    makeLines(d);
    d.close();
    EditIfBrowse(d);                               // inactive: left alone
    EXPECT_EQ(d.state(), DataSetState::Inactive);
    EXPECT_THROW(PostIfEditing(d), ds::DataSetError); // inactive: "not in edit or insert mode"

    // The field definitions survive close(), so the dataset can be created again without another
    // makeLines.
    d.createDataSet();
    d.appendRecord({1, "a"});
    EditIfBrowse(d);
    EXPECT_EQ(d.state(), DataSetState::Edit);
    d.fieldByName(QStringLiteral("Nume"))->setValue(QStringLiteral("b"));
    PostIfEditing(d);
    EXPECT_EQ(d.state(), DataSetState::Browse);
    EXPECT_EQ(d.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("b"));
    PostIfEditing(d);                              // browse: nothing
    EXPECT_EQ(d.state(), DataSetState::Browse);

    // Unlike appendRecord, append leaves the new record open and unposted, which gives the Insert
    // state needed here.
    d.append();
    EditIfBrowse(d);                               // insert stays insert
    EXPECT_EQ(d.state(), DataSetState::Insert);
}

TEST(DataSetUtilsState, DeleteAllRecordsEmptiesTheVisibleRowsOnly)
{
    DataSet d;
    makeLines(d);
    for (int i = 1; i <= 5; ++i)
        d.appendRecord({i, QStringLiteral("n%1").arg(i)});
    // Rows 3, 4 and 5 pass the filter and are the ones to be deleted.
    d.setFilter(QStringLiteral("Id > 2"));
    d.setFiltered(true);
    DeleteAllRecords(d);
    EXPECT_TRUE(d.isEmpty());
    // While the filter is on, isEmpty says nothing about hidden rows. Only after it is switched
    // off can the test see that n1 and n2 survived.
    d.setFiltered(false);
    EXPECT_EQ(visibleNames(d), (QStringList{"n1", "n2"}));

    d.close();
    EXPECT_NO_THROW(DeleteAllRecords(d)); // inactive: nothing to do
}

TEST(DataSetUtilsState, ReopenDataSetsShowsTheWaitCursorAndRestoresItOnError)
{
    DataSet a, b;
    makeLines(a);
    makeLines(b);
    QList<Qt::CursorShape> seen;
    QStringList order;
    // Builds a handler that notes which dataset opened and which cursor was showing at that
    // moment. The name is captured by value because the parameter is gone once watch returns,
    // while the two lists are captured by reference so that both handlers fill the same ones.
    auto watch = [&](const QString& name) {
        return [&, name](DataSet&) {
            order << name;
            // overrideCursor is null when no override is set, so ArrowCursor in the list would
            // mean that the wait cursor was missing.
            seen << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        };
    };
    // The handlers are attached after makeLines, so the lists hold only the openings that
    // ReopenDataSets causes.
    a.afterOpen = watch(QStringLiteral("a"));
    b.afterOpen = watch(QStringLiteral("b"));

    // Both datasets are already open, so with true they are closed and then opened in list order.
    // The list takes references and pointers side by side.
    ReopenDataSets({a, &b}, true);
    EXPECT_EQ(order, (QStringList{"a", "b"}));
    EXPECT_EQ(seen, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    // A null override means that each cursor set during the call was also taken off again. One
    // left on the stack would keep the application in its waiting look.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Without CloseFirst an open dataset is not opened again.
    ReopenDataSets({a, b}, false);
    EXPECT_EQ(order.size(), 2);

    // b is second in the list, so a has already been reopened when the error comes. The exception
    // must reach the caller, the cursor must be restored on the way, and a stays open.
    b.beforeOpen = [](DataSet&) { throw ds::DataSetError(QStringLiteral("cannot open")); };
    EXPECT_THROW(ReopenDataSets({a, b}, true), ds::DataSetError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(a.isActive());
}

// ------------------------------------------------------------------ filter by master

TEST(DataSetUtilsFilter, MasterFilterTextForEachKindOfValue)
{
    DataSet m;
    m.addFieldDef(QStringLiteral("D"), FieldType::DateTime);
    m.addFieldDef(QStringLiteral("S"), FieldType::String, 20);
    m.addFieldDef(QStringLiteral("I"), FieldType::Integer);
    m.addFieldDef(QStringLiteral("M"), FieldType::Money);
    m.addFieldDef(QStringLiteral("Z"), FieldType::Date);
    m.createDataSet();
    // The text is built from the current record, so one row with a value of each kind is enough.
    m.appendRecord({QDateTime(QDate(2019, 7, 1), QTime(15, 30)), QStringLiteral("A1"), 7, mv("12.50"),
                    QDate(2019, 7, 2)});

    // Dates are written as day numbers counted from 30 December 1899: 1 July 2019 is 43647 and 2
    // July is 43648. The 15:30 of the first value is dropped. Money loses its trailing zero, so
    // 12.50 becomes 12.5, and only the text value is quoted.
    const struct {
        QStringList master, target;
        QString expected;
    } cases[] = {
        {{"D", "S"}, {"T1", "T2"}, "T1 = 43647 and T2 = 'A1'"},
        {{"I"}, {"IdX"}, "IdX = 7"},
        {{"M"}, {"Suma"}, "Suma = 12.5"},
        {{"Z"}, {"Zi"}, "Zi = 43648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MasterFilterText(m, c.master, c.target), c.expected) << c.master.join(',').toStdString();

    // The record stays in edit from here on, so the changed values are read before any post. The
    // quote inside O'Brien is doubled, or it would end the literal early.
    m.edit();
    m.fieldByName(QStringLiteral("S"))->setValue(QStringLiteral("O'Brien"));
    EXPECT_EQ(MasterFilterText(m, {"I", "S"}, {"A", "B"}), QStringLiteral("A = 7 and B = 'O''Brien'"));
    // A null value anywhere drops what was written: no row can match.
    m.fieldByName(QStringLiteral("M"))->clear();
    EXPECT_EQ(MasterFilterText(m, {"I", "M"}, {"A", "B"}), QStringLiteral(" 1 = 0 "));
    // Master and target names are paired by position, so two names against one are refused with an
    // exception instead of being cut to the shorter list.
    EXPECT_THROW(MasterFilterText(m, {"I", "S"}, {"A"}), EQivException);
}

TEST(DataSetUtilsFilter, FilterByMasterRestrictsAClientDataSet)
{
    DataSet master, target;
    master.addFieldDef(QStringLiteral("Nume"), FieldType::String, 40);
    master.addFieldDef(QStringLiteral("Data"), FieldType::DateTime);
    master.createDataSet();
    master.appendRecord({QStringLiteral("O'Brien"), QDateTime(QDate(2020, 1, 2), QTime(9, 0))});
    makeLines(target);
    // Row 1 matches in name and day, row 2 in name only, row 3 in day only. The three empty values
    // fill Cant, Pret and Activ, so that the date lands in Data.
    target.appendRecord({1, QStringLiteral("O'Brien"), {}, {}, {}, QDateTime(QDate(2020, 1, 2), QTime(0, 0))});
    target.appendRecord({2, QStringLiteral("O'Brien"), {}, {}, {}, QDateTime(QDate(2020, 1, 3), QTime(0, 0))});
    target.appendRecord({3, QStringLiteral("Obrien"), {}, {}, {}, QDateTime(QDate(2020, 1, 2), QTime(0, 0))});

    // The call sets the filter text and also switches filtering on. Rows 1 and 2 carry the name
    // with the apostrophe.
    FilterByMaster(master, target, {"Nume"}, {"Nume"});
    EXPECT_TRUE(target.filtered());
    EXPECT_EQ(target.recordCount(), 2);

    // The date-time compares by its day.
    FilterByMaster(&master, target, {"Nume", "Data"}, {"Nume", "Data"});
    // The master has 09:00 and row 1 has midnight, yet both are day 43832. The count is an ASSERT
    // because the next line reads the current record and needs one to be there.
    ASSERT_EQ(target.recordCount(), 1);
    EXPECT_EQ(target.fieldByName(QStringLiteral("Id"))->asInteger(), 1);

    // A null in the master must give an empty list, not an unfiltered one. The condition becomes 1
    // = 0, and it replaces the filter of the previous call.
    master.edit();
    master.fieldByName(QStringLiteral("Nume"))->clear();
    FilterByMaster(master, target, {"Nume"}, {"Nume"});
    EXPECT_TRUE(target.isEmpty());
}

TEST(DataSetUtilsFilter, AValueEndingInAStarMatchesItselfOnly)
{
    DataSet master, target;
    makeLines(master);
    master.appendRecord({1, QStringLiteral("AB*")});
    makeLines(target);
    // If the star worked as a wildcard, AB* would also bring in ABC and AB. The fourth row, ab*,
    // differs from the first only in case and must not match either.
    for (int i = 1; i <= 4; ++i)
        target.appendRecord({i, QStringList{"AB*", "ABC", "AB", "ab*"}[i - 1]});
    // Walks the dataset with first and next, so it returns the rows the current filter lets
    // through, and it leaves the cursor at the end.
    auto shown = [&] {
        QList<int> ids;
        for (target.first(); !target.eof(); target.next())
            ids << target.fieldByName(QStringLiteral("Id"))->asInteger();
        return ids;
    };
    FilterByMaster(master, target, {"Nume"}, {"Nume"});
    EXPECT_EQ(shown(), QList<int>{1});
    // Only the filter text is replaced; filtering is still on from FilterByMaster. The result is
    // the exact complement of the list above, so the star is taken literally with <> as well.
    target.setFilter(BuildExclusionFilter(master, {"Nume"}, {"Nume"}));
    EXPECT_EQ(shown(), (QList<int>{2, 3, 4}));
}

TEST(DataSetUtilsFilter, BuildExclusionFilterLeavesOutEveryRow)
{
    DataSet used, all;
    makeLines(used);
    // With no used records there is nothing to leave out, and an empty filter text lets every row
    // through.
    EXPECT_EQ(BuildExclusionFilter(used, {"Id"}, {"Id"}), QString());

    used.appendRecord({2, QStringLiteral("b'2")});
    used.appendRecord({4, QStringLiteral("d")});
    used.setFilter(QStringLiteral("Id = 2"));
    used.setFiltered(true); // the clone is reset: the filter does not narrow the list
    // Each used record gives one bracketed group, and the groups are joined with "and". The fields
    // inside a group are joined with "and" too, so a row passes only when it differs from each
    // used record in each listed field. Id 4 is present although the filter on used hides it.
    EXPECT_EQ(BuildExclusionFilter(used, {"Id", "Nume"}, {"Id", "Nume"}),
              QStringLiteral(" (  (Id <> 2 ) and (Nume <> 'b''2' ) )  and  (  (Id <> 4 ) and (Nume <> 'd' ) ) "));
    EXPECT_THROW(BuildExclusionFilter(used, {"Id", "Nume"}, {"Id"}), EQivException);

    makeLines(all);
    for (int i = 1; i <= 5; ++i)
        all.appendRecord({i, i == 2 ? QStringLiteral("b'2") : QStringLiteral("x")});
    // Only Id is listed this time, so the names play no part: 2 and 4 are removed, and 1, 3 and 5
    // remain.
    all.setFilter(BuildExclusionFilter(used, {"Id"}, {"Id"}));
    all.setFiltered(true);
    QList<int> ids;
    for (all.first(); !all.eof(); all.next())
        ids << all.fieldByName(QStringLiteral("Id"))->asInteger();
    EXPECT_EQ(ids, (QList<int>{1, 3, 5}));
}

// ------------------------------------------------------------------ sums

TEST(DataSetUtilsSums, SumFieldCases)
{
    DataSet d;
    makeLines(d);
    // Empty dataset: integer 0.
    EXPECT_EQ(SumField(d, QStringLiteral("Pret"), true), QVariant(0));
    d.appendRecord({1, "a"});
    d.appendRecord({2, "b"});
    EXPECT_EQ(SumField(d, QStringLiteral("Pret"), true), QVariant(0)); // only nulls
    // Integers are added as integers: 1 + 2 = 3.
    EXPECT_EQ(SumField(d, QStringLiteral("Id"), true).toLongLong(), 3);

    // Money stays exact: a thousand 0.0001 give 0.1, not 0.09999....
    d.emptyDataSet();
    // The thousand small amounts make 0.1, and the last record brings the total to 1234567890.1234
    // + 0.1 = 1234567890.2234. Cant is 0.5 in the thousand rows and null in the last one, which
    // gives 500.
    for (int i = 0; i < 1000; ++i)
        d.appendRecord({i, {}, 0.5, mv("0.0001")});
    d.appendRecord({1000, {}, {}, mv("1234567890.1234")});
    const QVariant sum = SumField(d, QStringLiteral("Pret"), true);
    // The type is checked first because QVariant::value returns a default Money when it cannot
    // convert, which would hide a result of the wrong type behind a plain wrong amount.
    ASSERT_EQ(sum.typeId(), qMetaTypeId<Money>());
    EXPECT_EQ(sum.value<Money>(), money("1234567890.2234"));
    EXPECT_EQ(SumField(d, QStringLiteral("Cant"), true).toDouble(), 500.0);
}

TEST(DataSetUtilsSums, SumFieldFollowsTheFilterAndKeepsThePosition)
{
    // q and d are the same object under two static types. The choice of SumField follows the
    // static type, so passing d or q can give different totals for the same arguments.
    TQivClientDataSet q;
    DataSet& d = q;
    makeLines(d);
    // Pret equals Id, so the sums are easy to check: the filter leaves 3 + 4 = 7, and all four
    // rows give 10.
    for (int i = 1; i <= 4; ++i)
        d.appendRecord({i, {}, {}, QVariant::fromValue(Money::fromInt(i))});
    d.setFilter(QStringLiteral("Id >= 3"));
    d.setFiltered(true);
    d.last();
    // The position is kept as the Id of the last visible row and compared after all three sums,
    // since each of them has to run through the records without moving the caller's cursor.
    const QVariant at = d.fieldByName(QStringLiteral("Id"))->value();

    EXPECT_EQ(SumField(d, QStringLiteral("Pret"), false).value<Money>(), Money::fromInt(7));
    EXPECT_EQ(SumField(d, QStringLiteral("Pret"), true).value<Money>(), Money::fromInt(10));
    // The in-house dataset keeps its filter even on a reset clone.
    EXPECT_EQ(SumField(q, QStringLiteral("Pret"), true).value<Money>(), Money::fromInt(7));
    EXPECT_EQ(d.fieldByName(QStringLiteral("Id"))->value(), at);
}

TEST(DataSetUtilsSums, SumOfProductsUsesTheDefaultsForNulls)
{
    DataSet d;
    makeLines(d);
    d.appendRecord({1, {}, 2.5, mv("10.01")});
    d.appendRecord({2, {}, {}, mv("3")});  // null quantity
    d.appendRecord({3, {}, 4.0, {}});      // null price

    // Row 1 always gives 2.5 * 10.01 = 25.025. A default quantity of 1 lets row 2 add 1 * 3,
    // making 28.025, and a default price of 0.5 lets row 3 add 4 * 0.5, making 30.025.
    const struct {
        QVariant defaultA, defaultB;
        Money expected;
    } cases[] = {
        {0, 0, money("25.025")},           // nulls add nothing
        {1, 0, money("28.025")},           // a null quantity counts 1: adds the price
        {1, mv("0.5"), money("30.025")},   // and a null price 0.5
        {QVariant(), QVariant(), money("25.025")}, // null defaults: the record is left out
    };
    for (const auto& c : cases) {
        const QVariant s = SumOfProducts(d, QStringLiteral("Cant"), QStringLiteral("Pret"), c.defaultA, c.defaultB, true);
        ASSERT_EQ(s.typeId(), qMetaTypeId<Money>());
        EXPECT_EQ(s.value<Money>(), c.expected) << s.value<Money>().toString().toStdString();
    }
    // The same field may serve as both factors, and integers give a whole-number sum: 1 + 4 + 9 =
    // 14.
    EXPECT_EQ(SumOfProducts(d, QStringLiteral("Id"), QStringLiteral("Id"), 0, 0, true).toLongLong(), 14);
}

TEST(DataSetUtilsValues, SameValueComparesLikeParameters)
{
    // Nulls are equal to each other whatever their type, but differ from 0 and from an empty text.
    // Numbers are compared by value across types, and a numeric text equals its number. Text is
    // case-sensitive. A date equals midnight of that day, so 01:00 on the same day is already
    // different.
    const struct {
        QVariant a, b;
        bool same;
    } cases[] = {
        {QVariant(), QVariant(), true},
        {QVariant(), QVariant(QMetaType::fromType<int>()), true},
        {QVariant(), 0, false},
        {QVariant(), QStringLiteral(""), false},
        {5, qint64(5), true},
        {5, 5.0, true},
        {5, mv("5"), true},
        {mv("5.0001"), 5, false},
        {5, QStringLiteral("5"), true},
        {QStringLiteral("a"), QStringLiteral("A"), false},
        {QDate(2020, 1, 2), QDateTime(QDate(2020, 1, 2), QTime(0, 0)), true},
        {QDate(2020, 1, 2), QDateTime(QDate(2020, 1, 2), QTime(1, 0)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameValue(c.a, c.b), c.same) << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

// ------------------------------------------------------------------ copying

TEST(DataSetUtilsCopy, CopySameNamedFieldsExceptPutsDestIntoEdit)
{
    // The source has its fields in another order, writes NUME in capitals and has Altul, which the
    // destination lacks. Fields are thus matched by name without regard to case, and one with no
    // partner is passed over.
    DataSet src, dest;
    src.addFieldDef(QStringLiteral("NUME"), FieldType::String, 40);
    src.addFieldDef(QStringLiteral("Pret"), FieldType::Money);
    src.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
    src.addFieldDef(QStringLiteral("Altul"), FieldType::Integer);
    src.createDataSet();
    src.appendRecord({QStringLiteral("nou"), {}, 99, 1});
    makeLines(dest);
    dest.appendRecord({1, QStringLiteral("vechi"), {}, mv("7")});

    CopySameNamedFieldsExcept(dest, src, {"id"});
    EXPECT_EQ(dest.state(), DataSetState::Edit);
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("nou"));
    EXPECT_TRUE(dest.fieldByName(QStringLiteral("Pret"))->isNull()); // a null clears
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Id"))->asInteger(), 1); // excepted
    // After the post dest is back in Browse, so the next call has to enter Edit by itself before
    // it can write.
    dest.post();

    CopySameNamedFields(dest, src);
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Id"))->asInteger(), 99);
}

TEST(DataSetUtilsCopy, CopyFieldsByNameNeedsListsOfOneLength)
{
    DataSet src, dest;
    makeLines(src);
    src.appendRecord({5, QStringLiteral("sursa"), 1.5});
    makeLines(dest);
    dest.appendRecord({1, QStringLiteral("dest"), 9.0});
    // The caller must open the record for editing, because CopyFieldsByName writes only into a
    // record that is already in edit or insert.
    dest.edit();

    // The exception is caught by hand, not with EXPECT_THROW, so that its message can be compared
    // too.
    try {
        CopyFieldsByName(dest, src, {"Nume", "Cant"}, {"Nume"});
        FAIL() << "no error";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Numarul de campuri trebuie sa fie egale!"));
    }
    // The list lengths are checked before the first value is written, so a refused call leaves the
    // record as it was.
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("dest"));

    // Destination names come first, source names second, paired by position. Cant therefore
    // receives the source's Id, and the integer 5 is stored as 5.0.
    CopyFieldsByName(dest, src, {"Nume", "Cant"}, {"Nume", "Id"});
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("sursa"));
    EXPECT_EQ(dest.fieldByName(QStringLiteral("Cant"))->asFloat(), 5.0);
    dest.post();
    // It does not change the state itself.
    EXPECT_THROW(CopyFieldsByName(dest, src, {"Nume"}, {"Nume"}), ds::DataSetError);
}

TEST(DataSetUtilsCopy, DuplicateRecordSkipsListedCalculatedAndReadOnlyFields)
{
    DataSet d;
    Field* id = d.addField(QStringLiteral("Id"), FieldType::Integer);
    d.addField(QStringLiteral("Nume"), FieldType::String, 40);
    d.addField(QStringLiteral("Cod"), FieldType::String, 10);
    d.addField(QStringLiteral("Pret"), FieldType::Money);
    d.addCalculatedField(QStringLiteral("Eticheta"), FieldType::String, 60);
    // The label is computed only for a record that has an Id. The duplicate keeps a null Id, so
    // its label stays null and is not "Produs!".
    d.onCalcFields = [](DataSet& ds) {
        if (!ds.fieldByName(QStringLiteral("Id"))->isNull())
            ds.fieldByName(QStringLiteral("Eticheta"))->setValue(QString(ds.fieldByName(QStringLiteral("Nume"))->asString() + QLatin1Char('!')));
    };
    d.createDataSet();
    d.appendRecord({1, QStringLiteral("Produs"), QStringLiteral("C1"), mv("2.5")});
    ASSERT_EQ(d.fieldByName(QStringLiteral("Eticheta"))->asString(), QStringLiteral("Produs!"));
    // Set only after the first record is in, because appendRecord itself has to write Id.
    id->setReadOnly(true);

    // The listed name matches Cod in spite of its case. The copy is left in Insert with the
    // skipped fields null, and the caller decides when to post it.
    DuplicateRecord(d, {"COD"});
    EXPECT_EQ(d.state(), DataSetState::Insert);
    EXPECT_TRUE(d.fieldByName(QStringLiteral("Id"))->isNull());
    EXPECT_EQ(d.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Produs"));
    EXPECT_TRUE(d.fieldByName(QStringLiteral("Cod"))->isNull());
    EXPECT_EQ(d.fieldByName(QStringLiteral("Pret"))->asMoney(), money("2.5"));
    EXPECT_TRUE(d.fieldByName(QStringLiteral("Eticheta"))->isNull());
    d.post();
    EXPECT_EQ(d.recordCount(), 2);
}

// ------------------------------------------------------------------ locate, flags, blobs

TEST(DataSetUtilsLocate, LocateByTextJoinsTheFieldTexts)
{
    // The joined texts are "1ab", "12c" and "12c". Two different records give the same text
    // because nothing separates the field values.
    DataSet d;
    makeLines(d);
    d.appendRecord({1, QStringLiteral("ab")});
    d.appendRecord({12, QStringLiteral("c")});
    d.appendRecord({1, QStringLiteral("2c")});
    // Starting on the last record, which matches as well, shows that the search begins at the top
    // and not at the current row.
    d.last();
    Field* id = d.fieldByName(QStringLiteral("Id"));
    Field* nume = d.fieldByName(QStringLiteral("Nume"));

    LocateByText(QStringLiteral("12c"), {id, nume}); // the first match in order
    EXPECT_EQ(d.recNo(), 2);
    LocateByText(QStringLiteral("1AB"), {id, nume}); // exact, case-sensitive: no match
    EXPECT_EQ(d.recNo(), 1);
    d.last();
    LocateByText(QStringLiteral("nothing"), {nume});
    // A search without a match ends on the first record, wherever it began. The controls must be
    // enabled again after it, just as after a hit.
    EXPECT_EQ(d.recNo(), 1);
    EXPECT_FALSE(d.controlsDisabled());
}

TEST(DataSetUtilsFlags, FlagTextsBothWays)
{
    DataSet d;
    d.addFieldDef(QStringLiteral("B"), FieldType::Boolean);
    d.addFieldDef(QStringLiteral("I"), FieldType::SmallInt);
    d.addFieldDef(QStringLiteral("M"), FieldType::Money);
    d.createDataSet();
    d.append();
    Field* b = d.fieldByName(QStringLiteral("B"));
    Field* i = d.fieldByName(QStringLiteral("I"));
    Field* m = d.fieldByName(QStringLiteral("M"));

    // Only true or exactly 1 counts as set. Null, 2 and 1.5 all read as "nu", so a nonzero number
    // is not enough.
    const struct {
        Field* field;
        QVariant value;
        const char* text;
    } toText[] = {
        {b, QVariant(), "nu"}, {b, true, "DA"}, {b, false, "nu"},
        {i, QVariant(), "nu"}, {i, 1, "DA"}, {i, 2, "nu"}, {i, 0, "nu"},
        {m, mv("1"), "DA"}, {m, mv("1.5"), "nu"},
    };
    for (const auto& c : toText) {
        c.field->setValue(c.value);
        EXPECT_EQ(FlagToText(*c.field), QString::fromLatin1(c.text))
            << c.field->fieldName().toStdString() << "=" << c.value.toString().toStdString();
    }

    // The whole text has to be the word, in any case. Anything else clears the flag, including an
    // empty text and "DA " with a space at its end.
    const struct {
        const char* text;
        QVariant b, i;
    } toFlag[] = {{"DA", true, 1}, {"da", true, 1}, {"Da", true, 1}, {"nu", false, 0}, {"", false, 0}, {"DA ", false, 0}};
    for (const auto& c : toFlag) {
        TextToFlag(*b, QString::fromLatin1(c.text));
        TextToFlag(*i, QString::fromLatin1(c.text));
        EXPECT_EQ(b->value(), c.b) << c.text;
        EXPECT_EQ(i->asInteger(), c.i.toInt()) << c.text;
    }

    // In another language both directions use the translated word; the
    // typed text matches it whatever its case.
    EnglishFlags english;
    i->setValue(1);
    EXPECT_EQ(FlagToText(*i), QStringLiteral("Yes"));
    b->setValue(true);
    EXPECT_EQ(FlagToText(*b), QStringLiteral("Yes"));
    TextToFlag(*i, QStringLiteral("yes"));
    EXPECT_EQ(i->asInteger(), 1);
    // With English active the untranslated word is no longer recognised, so it clears the flag
    // that "yes" has just set.
    TextToFlag(*i, QStringLiteral("DA"));
    EXPECT_EQ(i->asInteger(), 0);
}

TEST(DataSetUtilsBlob, RoundTripThroughFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes;
    // 31 and 256 have no common factor, so each run of 256 bytes holds every value once. Handling
    // the data as text would stop or change it at some byte.
    for (int k = 0; k < 70000; ++k)
        bytes.append(char(k * 31 % 256)); // zero bytes and every value
    const QString in = dir.filePath(QStringLiteral("in.bin"));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    {
        // The inner block closes the file, so its bytes are on disk before LoadBlobFromFile reads
        // them.
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    {
        // If the old content were not cut off, 30000 of these 100000 bytes would remain after the
        // 70000 written, and the comparison would fail.
        QFile f(out); // an existing, longer file is overwritten
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'x'));
    }

    DataSet d;
    d.addFieldDef(QStringLiteral("Id"), FieldType::Integer);
    d.addFieldDef(QStringLiteral("Continut"), FieldType::Blob);
    d.createDataSet();
    d.append();
    Field* blob = d.fieldByName(QStringLiteral("Continut"));
    // Loading writes to the field, so the record must be in insert or edit. Saving only reads, and
    // it works after the post.
    LoadBlobFromFile(*blob, in);
    d.post();
    SaveBlobToFile(*blob, out);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    d.edit();
    // A file that cannot be read must leave the old content in the field, so nothing may be
    // cleared before the read succeeds.
    EXPECT_THROW(LoadBlobFromFile(*blob, dir.filePath(QStringLiteral("missing.bin"))), EQivException);
    EXPECT_EQ(blob->asBytes(), bytes);
    // Folders on the path are not created; a missing one is an error for the caller.
    EXPECT_THROW(SaveBlobToFile(*blob, dir.filePath(QStringLiteral("no/such/dir/x.bin"))), EQivException);
}

TEST(DataSetUtilsShared, LookupEntryStartsWithNoKindAndOwnsItsParts)
{
    TLookupQuery entry(QStringLiteral("17"));
    EXPECT_EQ(entry.Key, QStringLiteral("17"));
    EXPECT_FALSE(entry.IsTree || entry.IsLookupField || entry.IsDateTime || entry.IsList || entry.InUse);
    // The entry owns the three parts through unique_ptr, while the links between them are plain
    // pointers from get(). Leaving the test destroys the entry with the links still set.
    entry.Query = std::make_unique<db::Query>();
    entry.Provider = std::make_unique<ds::Provider>();
    entry.Provider->setQuery(entry.Query.get());
    entry.DataSet = std::make_unique<DataSet>();
    entry.DataSet->setProvider(entry.Provider.get());
}
