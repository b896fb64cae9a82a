/*
 * Checks the update, insert and delete statements that GenerateUpdateSQL builds from a table name
 * and two field lists, then the same work done by the dialog over a real table. The plain tests
 * need no database; the catalogue tests create two tables and read their columns and primary key
 * back. The form takes its table from a select statement or from a given name, fills its lists in
 * Setup, and writes statements in GenerateSQL or on a button click. A hook catches the message
 * boxes, so that the tests answer them and compare their texts.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QListWidget>

#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQLForm.h"
#include "framework/data/QivError.h"
#include "tests/framework/data/QtPrinters.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {

TEST(UpdateSQLGenerator, StatementShapes)
{
    UpdateSQLOptions o;
    o.table = QStringLiteral("_Atasamente");
    o.keyFields = QStringList{"IdSpatiu", "IdAtasament"};
    o.updateFields = QStringList{"IdAtasament", "Nume"};
    QStringList mod, ins, del;
    // IdSpatiu is a key but no update field, so it shows up in the where clauses and not among the
    // values set. IdAtasament is both: the update writes :IdAtasament but finds the row by
    // :OLD_IdAtasament, the value before the edit.
    GenerateUpdateSQL(o, mod, ins, del);
    EXPECT_EQ(mod, (QStringList{"update _Atasamente", "set", "  IdAtasament = :IdAtasament,", "  Nume = :Nume",
                                "where", "  IdSpatiu = :OLD_IdSpatiu and", "  IdAtasament = :OLD_IdAtasament"}));
    EXPECT_EQ(ins, (QStringList{"insert into _Atasamente", "  (IdAtasament, Nume)", "values",
                                "  (:IdAtasament, :Nume)"}));
    EXPECT_EQ(del, (QStringList{"delete from _Atasamente", "where", "  IdSpatiu = :OLD_IdSpatiu and",
                                "  IdAtasament = :OLD_IdAtasament"}));
}

TEST(UpdateSQLGenerator, SchemaNameQuotedWholeAndQuotedFields)
{
    UpdateSQLOptions o;
    o.table = QStringLiteral("dbo._C_AccountAll");
    o.keyFields = QStringList{"Id"};
    o.updateFields = QStringList{"Id", "Cont"};
    o.quoteFieldNames = true;
    QStringList mod, ins, del;
    // With quoting on, the dotted table name goes into one pair of quotes as a whole and is put in
    // front of the fields. A parameter keeps its colon outside the quotes, and OLD_ goes inside
    // them.
    GenerateUpdateSQL(o, mod, ins, del);
    EXPECT_EQ(del, (QStringList{"delete from \"dbo._C_AccountAll\"", "where",
                                "  \"dbo._C_AccountAll\".\"Id\" = :\"OLD_Id\""}));
    EXPECT_EQ(ins[1], QStringLiteral("  (\"dbo._C_AccountAll\".\"Id\", \"dbo._C_AccountAll\".\"Cont\")"));
    EXPECT_EQ(ins[3], QStringLiteral("  (:\"Id\", :\"Cont\")"));
    EXPECT_EQ(mod[0], QStringLiteral("update \"dbo._C_AccountAll\""));
    EXPECT_EQ(mod[3], QStringLiteral("  \"dbo._C_AccountAll\".\"Cont\" = :\"Cont\""));
}

TEST(UpdateSQLGenerator, LongFieldListsWrapAtSeventyCharacters)
{
    UpdateSQLOptions o;
    o.table = QStringLiteral("T");
    o.keyFields = QStringList{"Id"};
    // The names run from Camp00Lung to Camp11Lung, ten characters each. Twelve of them with a
    // comma and a space between take 12 * 10 + 11 * 2 = 142 characters, so one line of about 70
    // cannot hold the list.
    for (int i = 0; i < 12; ++i)
        o.updateFields << QStringLiteral("Camp%1Lung").arg(i, 2, 10, QLatin1Char('0'));
    QStringList mod, ins, del;
    GenerateUpdateSQL(o, mod, ins, del);
    const int values = int(ins.indexOf(QStringLiteral("values")));
    // A list on one line would put "values" at index 2, after the insert line and the single
    // column line. A greater index proves the wrap, and also that the word was found, since
    // indexOf gives -1 otherwise.
    ASSERT_GT(values, 2);
    QString columns;
    for (int i = 1; i < values; ++i) {
        // The bound leaves room for one more name past 70: ten characters and its two separators.
        // The parameter lines below get one more for the colon.
        EXPECT_LE(ins[i].size(), 70 + 12) << ins[i].toStdString();
        EXPECT_TRUE(i == 1 ? ins[i].startsWith("  (") : ins[i].startsWith("   ")) << ins[i].toStdString();
        columns += ins[i];
    }
    EXPECT_TRUE(ins[values - 1].endsWith(u')'));
    // Taking the white space out undoes the wrapping, so the fields must come back once each and
    // in their order wherever the lines were broken.
    EXPECT_EQ(columns.simplified().remove(' '), u'(' + o.updateFields.join(u',') + u')');
    // The values part wraps the same way.
    QString params;
    for (int i = values + 1; i < ins.size(); ++i) {
        EXPECT_LE(ins[i].size(), 70 + 13) << ins[i].toStdString();
        params += ins[i];
    }
    EXPECT_EQ(params.simplified().remove(' '), QStringLiteral("(:") + o.updateFields.join(QStringLiteral(",:")) + u')');
}

TEST(UpdateSQLGenerator, AppendModeAndMissingFields)
{
    UpdateSQLOptions o;
    o.table = QStringLiteral("T");
    o.keyFields = QStringList{"Id"};
    o.updateFields = QStringList{"Id"};
    o.append = true;
    o.separator = QStringLiteral("@@");
    QStringList mod{"old modify"}, ins{"old insert"}, del{"old delete"};
    GenerateUpdateSQL(o, mod, ins, del);
    // Appending is not the same for the three lists: update and insert go after the old text,
    // while the delete statement goes in front of it, with the separator between in both cases.
    EXPECT_EQ(mod.mid(0, 3), (QStringList{"old modify", "@@", "update T"}));
    EXPECT_EQ(ins.mid(0, 3), (QStringList{"old insert", "@@", "insert into T"}));
    EXPECT_EQ(del.first(), QStringLiteral("delete from T"));
    EXPECT_EQ(del.mid(del.size() - 2), (QStringList{"@@", "old delete"}));

    o.keyFields.clear();
    // The copy shows that the check for missing fields comes before the update list is touched: a
    // refused call leaves the text as it was.
    const QStringList before = mod;
    try {
        GenerateUpdateSQL(o, mod, ins, del);
        FAIL() << "generated without key fields";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Must select at least one key field and one update field"));
    }
    EXPECT_EQ(mod, before);
}

class UpdateSQLCatalogue : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that method alone, so it has to
        // be asked for here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The primary key names its columns in the reverse of their order in the table. That lets
        // the tests tell key order from column order.
        connection().executeDirect(QStringLiteral(
            "create table _AtasamenteT (IdSpatiu integer not null, IdAtasament integer not null, "
            "Nume varchar(100), Continut text, Data timestamp(3), primary key (IdAtasament, IdSpatiu))"));
        connection().executeDirect(QStringLiteral("create table FaraCheie (A integer, B integer)"));
    }
};

TEST_P(UpdateSQLCatalogue, ColumnsAndPrimaryKeyInOrder)
{
    const TableColumns t = ReadTableColumns(connection(), QStringLiteral("_AtasamenteT"));
    QStringList lower;
    for (const QString& c : t.columns)
        lower << c.toLower();
    EXPECT_EQ(lower, (QStringList{"idspatiu", "idatasament", "nume", "continut", "data"}));
    ASSERT_EQ(t.primaryKey.size(), 2);
    EXPECT_EQ(t.primaryKey[0].toLower(), QStringLiteral("idatasament"));
    EXPECT_EQ(t.primaryKey[1].toLower(), QStringLiteral("idspatiu"));
    EXPECT_TRUE(ReadTableColumns(connection(), QStringLiteral("FaraCheie")).primaryKey.isEmpty());
    EXPECT_TRUE(ReadTableColumns(connection(), QStringLiteral("NuExista")).columns.isEmpty());
    // A quoted name is not a way into other SQL.
    EXPECT_TRUE(ReadTableColumns(connection(), QStringLiteral("x'); drop table FaraCheie; --"), true).columns.isEmpty());
    EXPECT_TRUE(connection().tableExists(QStringLiteral("FaraCheie")));
}

TEST_P(UpdateSQLCatalogue, FormGeneratesFromTheQueryAndReadsItBack)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    TProviderUpdateSQLForm form;
    form.SetSQLLists({"old"}, {}, {});
    UpdateSQLSource source;
    source.connection = &connection();
    source.selectSQL = QStringLiteral("select * from _AtasamenteT where IdSpatiu = :IdSpatiu");
    // The dataset's own fields give the spelling (PostgreSQL's catalogue is
    // lower case) and the columns to write; Data is not among them.
    source.datasetFields = QStringList{"IdSpatiu", "IdAtasament", "Nume", "Continut"};
    form.Setup(source);
    EXPECT_TRUE(messages.isEmpty());
    // False replaces the old text. Had the "old" line been kept, the set lines would not start at
    // index 2 of the update list.
    form.GenerateSQL(false);
    // Key lines come in the table's column order.
    EXPECT_EQ(form.DeleteSQL(), (QStringList{"delete from _AtasamenteT", "where", "  IdSpatiu = :OLD_IdSpatiu and",
                                            "  IdAtasament = :OLD_IdAtasament"}));
    EXPECT_EQ(form.InsertSQL()[1], QStringLiteral("  (IdSpatiu, IdAtasament, Nume, Continut)"));
    EXPECT_EQ(form.ModifySQL().mid(2, 4), (QStringList{"  IdSpatiu = :IdSpatiu,", "  IdAtasament = :IdAtasament,",
                                                       "  Nume = :Nume,", "  Continut = :Continut"}));

    // Reading the modify list back selects what it names.
    form.UpdateFieldList()->clearSelection();
    form.KeyFieldList()->selectAll();
    form.SelectFromModifySQL();
    EXPECT_EQ(form.UpdateFieldList()->selectedItems().size(), 4);
    EXPECT_EQ(form.KeyFieldList()->selectedItems().size(), 2);

    // A table that cannot be read: the message, no fields, and no statements.
    form.TableNameBox()->setEditText(QStringLiteral("NuExista"));
    form.GetTableFieldNames();
    EXPECT_EQ(messages, QStringList{"Unable to determine field names for NuExista"});
    EXPECT_EQ(form.KeyFieldList()->count(), 0);
    EXPECT_THROW(form.GenerateSQL(false), EQivException);
}

TEST_P(UpdateSQLCatalogue, DialogGeneratesFromItsButtonsAndAsksBeforeLeavingStale)
{
    QStringList messages;
    // The hook reads this variable when a question comes, so changing it later changes the answer
    // to the next question.
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return answer;
    });
    TProviderUpdateSQLForm form;
    auto* pages = form.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Options"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("SQL"));

    UpdateSQLSource source;
    source.connection = &connection();
    source.tableName = QStringLiteral("_AtasamenteT");
    form.Setup(source);
    form.QuoteFieldNamesBox()->setChecked(true);
    form.findChild<QPushButton*>(QStringLiteral("ReplaceSQLButton"))->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    form.findChild<QRadioButton*>(QStringLiteral("DeleteButton"))->setChecked(true);
    const QString shown = form.findChild<QPlainTextEdit*>(QStringLiteral("SQLMemo"))->toPlainText();
    // A table name without a dot stays unquoted, yet it is still put in front of the quoted field
    // names.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("delete from _AtasamenteT\nwhere\n  _AtasamenteT.\"")))
        << shown.toStdString();

    // A change of settings after generating: OK asks first; "No" keeps the dialog open.
    form.QuoteFieldNamesBox()->setChecked(false);
    // The dialog must be shown first, or the check that it stays open after "No" could not hold
    // and the later one that it closes would prove nothing.
    form.show();
    form.accept();
    EXPECT_EQ(messages, QStringList{"Update SQL statements not generated, exit anyway?"});
    EXPECT_TRUE(form.isVisible());
    answer = MessageButton::Yes;
    form.accept();
    EXPECT_FALSE(form.isVisible());

    TProviderUpdateSQLForm unbound;
    messages.clear();
    // An empty source has no connection, and Setup answers that with a message instead of an
    // exception.
    unbound.Setup(UpdateSQLSource());
    EXPECT_EQ(messages, QStringList{"No dataset association"});
}

PV_INSTANTIATE_DB_TEST(UpdateSQLCatalogue);

} // namespace
