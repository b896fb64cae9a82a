// The SQL runner on both engines: rows to the grid, a statement without rows
// to "Rulat", an error to the server's text; the object list and the text of
// a view or a registered procedure; search and replace; the right.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "framework/data/MessageHook.h"
#include "framework/forms/FBaseForm.h"
#include "shell/ActionCatalogue.h"
#include "shell/tools/FFSQLRun.h"
#include "tests/support/ProgramTest.h"

namespace pv {
namespace {

// Runs SQL texts through the runner form and checks which result page comes up, what it shows and
// what the tables hold afterwards. The fixture installs a right lookup that reads runLevel at the
// moment of each call, then creates a table and a view for the tests to work on; open() builds a
// form and loads its object lists. Tests therefore set runLevel before opening a form, or change
// it afterwards to see the right checked again. The plain tests at the end cover search, colouring
// and typing without a database, and give the right just while the form is being created.
class SqlRunTest : public test::ProgramDbTest {
protected:
    void SetUp() override
    {
        test::ProgramDbTest::SetUp();
        // The lookup captures the fixture and reads runLevel when asked, so a test can change the
        // right while a form is open. For other tags it answers -1.
        SetActionRightLookup([this](int tag) { return tag == SqlRunTag ? runLevel : -1; });
        // The table comes before the view that selects from it.
        programConnection().execute(QStringLiteral("create table t_run (Id integer primary key, Nume varchar(400))"));
        programConnection().execute(QStringLiteral("create view v_run as select Id, Nume from t_run"));
    }
    void TearDown() override
    {
        // The lookup holds a pointer to this fixture, so it is cleared before the fixture goes
        // away.
        SetActionRightLookup({});
        test::ProgramDbTest::TearDown();
    }
    FormPtr<TFFSQLRun> open()
    {
        FormPtr<TFFSQLRun> f(CreateForm<TFFSQLRun>());
        // The lists are loaded explicitly here, because tests read the completion names and the
        // object box right after opening.
        f->ReloadLists();
        return f;
    }
    QString messages(TFFSQLRun& f) { return f.mmMessages->toPlainText(); }
    // The levels used below: 2 and 1 run what they are given, 0 runs a single select, -1 refuses
    // to create the form, and -100 refuses a run in a form already open.
    int runLevel = 2;
};

TEST_P(SqlRunTest, SelectShowsRowsUpdateShowsRulatErrorShowsServerText)
{
    auto f = open();
    // Three hundred characters make the column want far more than the 200 pixels checked below,
    // while the cell must still hold the full text.
    f->SynEdit1->setPlainText(QStringLiteral("insert into t_run (Id, Nume) values (1, '%1')")
                                  .arg(QString(300, u'x')));
    f->RunScript();
    EXPECT_EQ(messages(*f), QStringLiteral("Rulat"));
    EXPECT_EQ(f->pcResults->currentWidget(), f->mmMessages);

    f->SynEdit1->setPlainText(QStringLiteral("select Id, Nume from t_run"));
    f->RunScript();
    EXPECT_EQ(f->pcResults->currentWidget(), f->grdResults);
    ASSERT_EQ(f->grdResults->rowCount(), 1);
    ASSERT_EQ(f->grdResults->columnCount(), 2);
    EXPECT_EQ(f->grdResults->item(0, 1)->text(), QString(300, u'x'));
    EXPECT_LE(f->grdResults->columnWidth(1), 200);
    // A select that shows rows also clears the "Rulat" left by the insert before it.
    EXPECT_TRUE(messages(*f).isEmpty());

    // Amounts of a numeric column show as the server holds them.
    programConnection().execute(QStringLiteral("create table t_amounts (Id integer primary key, Suma numeric(18,4))"));
    programConnection().execute(QStringLiteral("insert into t_amounts (Id, Suma) values (1, 1234.5), (2, -0.0125)"));
    f->SynEdit1->setPlainText(QStringLiteral("select Suma from t_amounts order by Id"));
    f->RunScript();
    ASSERT_EQ(f->pcResults->currentWidget(), f->grdResults) << messages(*f).toStdString();
    ASSERT_EQ(f->grdResults->rowCount(), 2);
    // The column has four decimals, yet the value is not padded to 1234.5000, and the small
    // negative amount below is not rounded.
    EXPECT_EQ(f->grdResults->item(0, 0)->text(), QStringLiteral("1234.5"));
    EXPECT_EQ(f->grdResults->item(1, 0)->text(), QStringLiteral("-0.0125"));

    f->SynEdit1->setPlainText(QStringLiteral("select NoSuchColumn from t_run"));
    f->RunScript();
    EXPECT_EQ(f->pcResults->currentWidget(), f->mmMessages);
    // Compared without case because an engine may fold an unquoted name, as PostgreSQL does to
    // lower case.
    EXPECT_TRUE(messages(*f).contains(QLatin1String("nosuchcolumn"), Qt::CaseInsensitive)) << messages(*f).toStdString();
    EXPECT_NE(messages(*f), QStringLiteral("Rulat"));
}

TEST_P(SqlRunTest, ListsAndObjectTextComeFromTheCatalogue)
{
    auto f = open();
    // Completion offers tables and views alike, while the object box checked below lists just what
    // has a text to show.
    EXPECT_TRUE(f->CompletionNames().contains(QStringLiteral("t_run"), Qt::CaseInsensitive));
    EXPECT_TRUE(f->CompletionNames().contains(QStringLiteral("v_run"), Qt::CaseInsensitive));
    QStringList objects;
    for (int i = 0; i < f->cbObjects->count(); ++i)
        objects << f->cbObjects->itemText(i);
    EXPECT_TRUE(objects.contains(QStringLiteral("v_run"), Qt::CaseInsensitive));
    EXPECT_FALSE(objects.contains(QStringLiteral("t_run"), Qt::CaseInsensitive)) << "tables have no text to show";
    // A procedure registered in the program is listed beside the database's own objects.
    EXPECT_TRUE(objects.contains(QStringLiteral("_GetNextId"), Qt::CaseInsensitive));

    f->ShowObjectText(QStringLiteral("v_run"));
    // The view's definition is loaded into the editor, where it has to mention the table it reads.
    EXPECT_TRUE(f->SynEdit1->toPlainText().contains(QLatin1String("t_run"), Qt::CaseInsensitive));

    // A C++ procedure: its parameters and where it lives.
    f->ShowObjectText(QStringLiteral("_GetNextId"));
    const QString text = f->SynEdit1->toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("@Nume"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("C++")));

    // Nothing comes back for an unknown name: the editor keeps its text.
    f->ShowObjectText(QStringLiteral("no_such_object' or '1'='1"));
    // The requested name contains quotes and an "or"; it has to be taken as one literal name,
    // which matches nothing. Comparing with the previous text shows that the editor was not even
    // cleared.
    EXPECT_EQ(f->SynEdit1->toPlainText(), text);
}

TEST_P(SqlRunTest, RunningNeedsTheRight)
{
    // Below the view level the form cannot be created at all.
    runLevel = -1;
    EXPECT_ANY_THROW(CreateForm<TFFSQLRun>());
    runLevel = 2;
    auto f = open();
    // The right is withdrawn after the form was opened, so RunScript must ask again and not rely
    // on the check made at creation.
    runLevel = -100;
    f->SynEdit1->setPlainText(QStringLiteral("delete from t_run"));
    // The row gives the delete something to remove; without it the count below would prove
    // nothing.
    programConnection().execute(QStringLiteral("insert into t_run (Id, Nume) values (7, 'a')"));
    EXPECT_ANY_THROW(f->RunScript());
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from t_run")).toInt(), 1);
}

TEST_P(SqlRunTest, ViewLevelRunsOneSelectAndWritesNothing)
{
    // The stored value has a semicolon of its own, so the grid check below also shows that data is
    // not cut at one.
    programConnection().execute(QStringLiteral("insert into t_run (Id, Nume) values (7, 'a;b')"));
    // Dollar quotes, E-strings and nested comments are read differently by the engines, so some
    // texts are tried on PostgreSQL only, or expected to behave otherwise elsewhere.
    const bool postgres = programConnection().engine() == db::Engine::PostgreSQL;
    if (postgres)
        programConnection().execute(QStringLiteral(
            "create function f_run_delete() returns integer language sql as 'delete from t_run; select 1'"));
    // Set before open(), so the form is created and used at the view level.
    runLevel = 0;
    auto f = open();
    // Dollar quotes and E-strings read whole: their ';' stays theirs.
    for (const QString& text : {QStringLiteral("select Nume from t_run where Nume <> $$x;y$$"),
                                QStringLiteral("select Nume from t_run where Nume <> $t$x';'y$t$"),
                                QStringLiteral("select Nume from t_run where Nume <> E'x\\';y'"),
                                QStringLiteral("select Nume from t_run /* /* */ ; delete from t_run; */")}) {
        // The texts above are valid on PostgreSQL only; elsewhere the loop ends on its first pass.
        if (!postgres)
            break;
        f->SynEdit1->setPlainText(text);
        f->RunScript();
        EXPECT_EQ(f->pcResults->currentWidget(), f->grdResults) << text.toStdString() << messages(*f).toStdString();
    }
    // A select, its ';' in a string and a comment, still shows its rows.
    f->SynEdit1->setPlainText(QStringLiteral("-- the names\nselect Nume from t_run where Nume <> 'x;y';"));
    f->RunScript();
    ASSERT_EQ(f->pcResults->currentWidget(), f->grdResults) << messages(*f).toStdString();
    // The one row comes back because 'a;b' differs from 'x;y'. Neither the leading comment nor the
    // closing semicolon makes this a second statement.
    ASSERT_EQ(f->grdResults->rowCount(), 1);
    EXPECT_EQ(f->grdResults->item(0, 0)->text(), QStringLiteral("a;b"));

    // Each text either starts with something other than a plain select or hides a second
    // statement. In E'\'' the backslash escapes the first inner quote, so the string ends at the
    // next one and the commit and delete after it are real statements. Read without the escape,
    // the doubled quote would carry the string on to the last quote and the whole would look like
    // one select. An embedded commit matters because a later rollback could not undo the delete.
    QStringList writes = {QStringLiteral("delete from t_run"),
                          QStringLiteral("select 1; delete from t_run"),
                          QStringLiteral("select 1 /* ; */ ; delete from t_run -- ;"),
                          QStringLiteral("with x as (select 1) delete from t_run"),
                          QStringLiteral("update t_run set Nume = 'z' -- select"),
                          QStringLiteral("/* select */ drop table t_run"),
                          // Quotes and comments as PostgreSQL reads them.
                          QStringLiteral("select E'\\'' ; commit; delete from t_run; select '"),
                          QStringLiteral("select e'a\\'' ; commit; delete from t_run --'"),
                          QStringLiteral("select $q$ x $q$ ; commit; delete from t_run; select $q$ $q$")};
    // Block comments nest on PostgreSQL only (where this text is one select
    // of 1, shown above).
    if (!postgres)
        writes << QStringLiteral("select 1 /* /* */ ; commit; delete from t_run; select */");
    // Both of these begin as selects and still write, one through the function created above and
    // one by creating a table. Looking at the first word is therefore not enough.
    if (postgres)
        writes << QStringLiteral("select f_run_delete()") << QStringLiteral("select * into t_run_copy from t_run");
    for (const QString& text : writes) {
        f->SynEdit1->setPlainText(text);
        f->RunScript();
        // A refusal is checked from several sides: the message page is up, it does not say
        // "Rulat", the row is still there, and no transaction is left open on the shared
        // connection.
        EXPECT_EQ(f->pcResults->currentWidget(), f->mmMessages) << text.toStdString();
        EXPECT_NE(messages(*f), QStringLiteral("Rulat")) << text.toStdString();
        EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from t_run")).toInt(), 1) << text.toStdString();
        EXPECT_FALSE(programConnection().inTransaction()) << text.toStdString();
    }
    // The select into must leave no table behind, on top of the row count checked in the loop.
    EXPECT_FALSE(programConnection().tableExists(QStringLiteral("t_run_copy")));
    // The connection writes again for the next user of it.
    programConnection().execute(QStringLiteral("insert into t_run (Id, Nume) values (8, 'b')"));
    // Row 7 survived the loop and row 8 was just added. A connection left read-only by the
    // view-level runs would have failed on that insert.
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from t_run")).toInt(), 2);
    // The change level runs what it is given.
    runLevel = 1;
    // The same form now runs a delete, since the level is read again for each run.
    f->SynEdit1->setPlainText(QStringLiteral("delete from t_run where Id = 8"));
    f->RunScript();
    EXPECT_EQ(messages(*f), QStringLiteral("Rulat"));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select count(*) from t_run")).toInt(), 1);
}

// At the view level a select may call only the functions of the formulas'
// list, and the role cannot be changed: each probe is refused with the
// user's message, nothing reaches another session, and a select of
// columns and listed functions still shows its rows.
TEST_P(SqlRunTest, ViewLevelCallsNoServerFunctionAndKeepsItsRole)
{
    programConnection().execute(QStringLiteral("insert into t_run (Id, Nume) values (7, 'a')"));
    // A second live session, which the terminate and cancel probes would reach if they ran.
    auto other = database().connect();
    runLevel = 0;
    auto f = open();
    f->show();
    // Real key and mouse events follow, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    auto* run = f->findChild<QPushButton*>(QStringLiteral("btnRunScript"));
    ASSERT_NE(run, nullptr);
    // As a user does: the old text selected and typed over, then "Run".
    const auto typeAndRun = [&](const QString& text) {
        f->SynEdit1->setFocus();
        QTest::keyClick(f->SynEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f->SynEdit1, Qt::Key_Delete);
        QTest::keyClicks(f->SynEdit1, text);
        // The editor must hold exactly what was typed, with nothing completed or added. A failed
        // ASSERT here leaves just the lambda: Run is not clicked, and the test goes on with its
        // own checks.
        ASSERT_EQ(f->SynEdit1->toPlainText(), text);
        QTest::mouseClick(run, Qt::LeftButton);
    };
    // `said` is a part of the expected message: the full sentence naming the function, or the
    // common piece about a single select.
    struct Probe {
        const char* text;
        const char* said;
    };
    // Calls inside a select are refused by function name, while set and reset are refused for not
    // being a select. The role is tried both ways, through set_config and through the plain
    // statement.
    const Probe probes[] = {
        {"select count(pg_terminate_backend(pid)) from pg_stat_activity where pid <> pg_backend_pid()",
         "Comanda nu poate apela functia pg_terminate_backend!"},
        {"select pg_cancel_backend(pid) from pg_stat_activity", "Comanda nu poate apela functia pg_cancel_backend!"},
        {"select pg_sleep(10)", "Comanda nu poate apela functia pg_sleep!"},
        {"select pg_read_file('/etc/hostname')", "Comanda nu poate apela functia pg_read_file!"},
        {"select pg_advisory_unlock_all()", "Comanda nu poate apela functia pg_advisory_unlock_all!"},
        {"select pg_advisory_lock(1)", "Comanda nu poate apela functia pg_advisory_lock!"},
        {"select set_config('role', 'postgres', false)", "Comanda nu poate apela functia set_config!"},
        {"set role postgres", "doar o singura comanda select"},
        {"reset role", "doar o singura comanda select"},
        {"set session authorization postgres", "doar o singura comanda select"},
    };
    // The same messages are expected on both engines, so the wording has to come from the program
    // and not from a server error.
    for (const Probe& p : probes) {
        typeAndRun(QString::fromLatin1(p.text));
        EXPECT_EQ(f->pcResults->currentWidget(), f->mmMessages) << p.text;
        EXPECT_TRUE(messages(*f).contains(QString::fromLatin1(p.said))) << p.text << ": " << messages(*f).toStdString();
        EXPECT_FALSE(programConnection().inTransaction()) << p.text;
    }
    // Each connection checks the other's session, so neither side may have been ended by a probe.
    EXPECT_TRUE(programConnection().isSessionAlive(other->sessionId()));
    EXPECT_TRUE(other->isSessionAlive(programConnection().sessionId()));
    typeAndRun(QStringLiteral("select upper(Nume), count(*) from t_run group by Nume"));
    ASSERT_EQ(f->pcResults->currentWidget(), f->grdResults) << messages(*f).toStdString();
    ASSERT_EQ(f->grdResults->rowCount(), 1);
    // upper and count are allowed; the single row 'a' forms one group and shows as "A".
    EXPECT_EQ(f->grdResults->item(0, 0)->text(), QStringLiteral("A"));
}

PV_INSTANTIATE_DB_TEST(SqlRunTest);

// Search and replace need no database.
TEST(SqlRunSearchTest, SearchAndReplaceFollowTheKeptSettings)
{
    SetActionRightLookup([](int) { return 2; });
    FormPtr<TFFSQLRun> f(CreateForm<TFFSQLRun>());
    // The right is needed to create the form; the searches below work without it, so the lookup is
    // cleared at once.
    SetActionRightLookup({});
    QStringList shown;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Yes;
    });
    // This is a reference to settings that outlive the form, so they are reset to defaults before
    // use and again at the end.
    TSqlSearchSettings& s = SqlSearchSettings();
    s = TSqlSearchSettings();
    s.SearchText = QStringLiteral("abc");
    f->SynEdit1->setPlainText(QStringLiteral("abc x ABC y abc"));
    // The caret is put at the end, where a search starting from the caret would find nothing.
    QTextCursor c = f->SynEdit1->textCursor();
    c.movePosition(QTextCursor::End);
    f->SynEdit1->setTextCursor(c);
    // The first search covers the whole text, whatever the caret.
    ASSERT_TRUE(f->DoSearch(false));
    EXPECT_EQ(f->SynEdit1->textCursor().selectionStart(), 0);
    ASSERT_TRUE(f->DoSearch(false));
    // The second search goes on from the first match and, ignoring case by default, stops at ABC
    // at position 6.
    EXPECT_EQ(f->SynEdit1->textCursor().selectionStart(), 6);
    s.CaseSensitive = true;
    ASSERT_TRUE(f->DoSearch(false));
    // Changing a setting does not restart the search, or it would land on 0 again; the next exact
    // match is at 12.
    EXPECT_EQ(f->SynEdit1->textCursor().selectionStart(), 12);
    // Nothing follows position 12: the search returns false instead of wrapping round, tells the
    // user, and drops the selection.
    EXPECT_FALSE(f->DoSearch(false));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Text not found!")});
    EXPECT_FALSE(f->SynEdit1->textCursor().hasSelection());

    // Replace: asked for each differing match; No skips, All does the rest.
    s = TSqlSearchSettings();
    s.SearchText = QStringLiteral("a");
    s.ReplaceText = QStringLiteral("b");
    f->SynEdit1->setPlainText(QStringLiteral("a b a a a"));
    // The matches are at 0, 4, 6 and 8. No leaves the first, Yes replaces the second, and All
    // replaces the third and the fourth without asking again: three replacements, three questions.
    QList<TFFSQLRun::ReplaceAnswer> answers{TFFSQLRun::ReplaceAnswer::No, TFFSQLRun::ReplaceAnswer::Yes,
                                            TFFSQLRun::ReplaceAnswer::All};
    int asked = 0;
    // Once the list is used up the answer is Cancel, so an unexpected extra question ends the
    // replacing instead of going on.
    f->SetReplaceQuestion([&](const QTextCursor&) { return answers.value(asked++, TFFSQLRun::ReplaceAnswer::Cancel); });
    EXPECT_EQ(f->DoReplace(), 3);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(f->SynEdit1->toPlainText(), QStringLiteral("a b b b b"));

    // A match equal to its replacement is skipped without a question.
    s.ReplaceText = QStringLiteral("A");
    s.CaseSensitive = false;
    asked = 0;
    // In "A a" the first match already equals the replacement and raises no question; the second
    // one does, and Cancel leaves it, so the result is 0 replacements after 1 question.
    answers = {TFFSQLRun::ReplaceAnswer::Cancel};
    f->SynEdit1->setPlainText(QStringLiteral("A a"));
    EXPECT_EQ(f->DoReplace(), 0);
    EXPECT_EQ(asked, 1) << "only the lower-case match differs";
    // The settings are shared, so later tests get the defaults back.
    s = TSqlSearchSettings();
}

// The colour the highlighter gave the character at `pos`.
QColor colourAt(QTextDocument* doc, int pos)
{
    // `pos` counts from the start of the document while format ranges count from the start of
    // their block, so the block's position is subtracted before comparing.
    const QTextBlock block = doc->findBlock(pos);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (pos - block.position() >= r.start && pos - block.position() < r.start + r.length)
            return r.format.foreground().color();
    // An invalid colour tells the caller that no format covers the character.
    return QColor();
}

TEST(SqlRunSearchTest, HighlightsKeywordsStringsAndComments)
{
    SetActionRightLookup([](int) { return 2; });
    FormPtr<TFFSQLRun> f(CreateForm<TFFSQLRun>());
    SetActionRightLookup({});
    // The text combines the hard cases: a doubled quote and a dash pair inside a string, a block
    // comment across a line break, and a line comment at the end.
    const QString text = QStringLiteral("select 'it''s -- no' /* one\ntwo */ from t -- end");
    f->SynEdit1->setPlainText(text);
    QTextDocument* doc = f->SynEdit1->document();
    // Gives the position of the first occurrence, so each piece searched for must first appear
    // where the test means it.
    const auto at = [&](const char* piece) { return int(doc->toPlainText().indexOf(QLatin1String(piece))); };
    EXPECT_EQ(colourAt(doc, at("select")), QColor(Qt::blue));
    EXPECT_EQ(colourAt(doc, at("no'")), QColor(Qt::red)) << "a dash pair inside a string is text";
    EXPECT_EQ(colourAt(doc, at("one")), QColor(Qt::darkGreen));
    EXPECT_EQ(colourAt(doc, at("two")), QColor(Qt::darkGreen)) << "a block comment runs over lines";
    EXPECT_EQ(colourAt(doc, at("from")), QColor(Qt::blue));
    EXPECT_EQ(colourAt(doc, at("end")), QColor(Qt::darkGreen));
    // The blanks around the name avoid matching the t in other words, and the 1 steps over the
    // leading blank. A plain name gets no colour.
    EXPECT_FALSE(colourAt(doc, at(" t ") + 1).isValid());
}

TEST(SqlRunSearchTest, TabAndDotAreTypedIntoTheEditor)
{
    SetActionRightLookup([](int) { return 2; });
    FormPtr<TFFSQLRun> f(CreateForm<TFFSQLRun>());
    SetActionRightLookup({});
    f->show();
    f->SynEdit1->setFocus();
    f->SynEdit1->setPlainText(QStringLiteral("select"));
    // setPlainText leaves the caret at the start, so it is moved to the end before typing.
    f->SynEdit1->moveCursor(QTextCursor::End);
    QTest::keyClick(f->SynEdit1, Qt::Key_Tab);
    // Tab has to insert a character and not move the focus to the next control.
    EXPECT_EQ(f->SynEdit1->toPlainText(), QStringLiteral("select\t"));
    QTest::keyClick(f->SynEdit1, Qt::Key_Period);
    // The dot is typed as it stands, with nothing put in its place or added after it.
    EXPECT_EQ(f->SynEdit1->toPlainText(), QStringLiteral("select\t."));
}

TEST(SqlRunSearchTest, CompletionTokenEndsAtBracketsDotsAndBlanks)
{
    SetActionRightLookup([](int) { return 2; });
    FormPtr<TFFSQLRun> f(CreateForm<TFFSQLRun>());
    SetActionRightLookup({});
    // The token is what stands between the caret and the nearest separator before it: "dbo.t_r"
    // gives "t_r" without the schema, "count(t_" gives "t_", and a trailing blank gives an empty
    // token.
    const std::pair<const char*, const char*> cases[] = {
        {"select * from dbo.t_r", "t_r"}, {"select count(t_", "t_"}, {"select [ab", "ab"}, {"select ", ""}};
    for (const auto& [text, token] : cases) {
        f->SynEdit1->setPlainText(QString::fromLatin1(text));
        QTextCursor c = f->SynEdit1->textCursor();
        // The token is read at the caret, which has to be behind the text just set.
        c.movePosition(QTextCursor::End);
        f->SynEdit1->setTextCursor(c);
        EXPECT_EQ(f->CurrentToken(), QString::fromLatin1(token)) << text;
    }
}


} // namespace
} // namespace pv
