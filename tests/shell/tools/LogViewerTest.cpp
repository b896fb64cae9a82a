// The log viewer: live and gone connections, the entries around an error of
// one connection, audited rows from the fixed list only, and ending a live
// PostgreSQL session under the right (refused without it).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "platform/db/Connection.h"
#include "shell/ActionCatalogue.h"
#include "shell/tools/FFVizualizareLogare.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/UserInput.h"

namespace pv {
namespace {

class LogViewerTest : public test::ProgramDbTest {
protected:
    void SetUp() override
    {
        test::ProgramDbTest::SetUp();
        SetActionRightLookup([this](int tag) { return tag == LogViewerTag ? level : -1; });
        registerLogin(programConnection(), 1);
        other = database().connect();
        registerLogin(*other, 1);
    }
    void TearDown() override
    {
        SetActionRightLookup({});
        other.reset();
        test::ProgramDbTest::TearDown();
    }
    static void registerLogin(db::Connection& con, int user)
    {
        db::Params p = db::params({{QStringLiteral("@IdConnection"), 0}, {QStringLiteral("@IP"), QString()},
                                   {QStringLiteral("@HostName"), QStringLiteral("test")},
                                   {QStringLiteral("@IdUser"), user}, {QStringLiteral("@Versiune"), QString()},
                                   {QStringLiteral("@NewIdConnection"), 0}});
        con.callProcedure(QStringLiteral("_RegisterConnection"), p);
    }
    void logEntry(int id, const QString& table, const QString& session)
    {
        programConnection().execute(
            QStringLiteral("insert into LOG_LOG (Id, TableName, SPID, SessionId, data, Flag) "
                           "values (:Id, :T, 0, :S, getdate(), 0)"),
            db::params({{QStringLiteral("Id"), id}, {QStringLiteral("T"), table}, {QStringLiteral("S"), session}}));
    }
    int rowOfSession(TFFVizualizareLogare& f, const QString& session)
    {
        for (int r = 0; r < f.ConnectedUsers.rowCount(); ++r)
            if (f.ConnectedUsers.value(r, QStringLiteral("SessionId")).toString() == session)
                return r;
        return -1;
    }
    FormPtr<TFFVizualizareLogare> open()
    {
        FormPtr<TFFVizualizareLogare> f(CreateForm<TFFVizualizareLogare>());
        f->FilterPeriod();
        return f;
    }
    int level = 2;
    std::unique_ptr<db::Connection> other;
};

TEST_P(LogViewerTest, ListsLiveAndGoneConnections)
{
    programConnection().execute(QStringLiteral(
        "insert into _ConnectedUsers (SessionId, SPID, Login_time, IdUser) values ('gone-session', 9, getdate(), 1)"));
    auto f = open();
    ASSERT_EQ(f->ConnectedUsers.rowCount(), 3);
    const auto status = [&](const QString& session) {
        return f->ConnectedUsers.value(rowOfSession(*f, session), QStringLiteral("Status")).toString();
    };
    EXPECT_EQ(status(programConnection().sessionId()), QStringLiteral("LIVE"));
    EXPECT_EQ(status(other->sessionId()), QStringLiteral("LIVE"));
    EXPECT_EQ(status(QStringLiteral("gone-session")), QStringLiteral(" disconected "));
    EXPECT_EQ(f->ConnectedUsers.value(0, QStringLiteral("LoginTime")).toString().size(), 19);

    // Killing a gone connection does nothing, without a question.
    int asked = 0;
    ScopedMessageHook hook([&](const MessageRequest&) {
        ++asked;
        return MessageButton::Yes;
    });
    f->SelectUser(rowOfSession(*f, QStringLiteral("gone-session")));
    EXPECT_FALSE(f->KillSelected());
    EXPECT_EQ(asked, 0);
}

TEST_P(LogViewerTest, ErrorSearchShowsTheEntriesAroundItOfItsConnection)
{
    const QString mine = other->sessionId();
    for (int id = 1; id <= 30; ++id)
        logEntry(id, id == 15 ? QStringLiteral("Error: boom") : QStringLiteral("_Persoana"), mine);
    for (int id = 31; id <= 35; ++id)
        logEntry(id, QStringLiteral("_Persoana"), programConnection().sessionId());
    auto f = open();
    ASSERT_EQ(f->Errors.rowCount(), 1);
    f->SearchError(15);
    ASSERT_EQ(f->ModifiedTables.rowCount(), 21);
    EXPECT_EQ(f->ModifiedTables.value(0, QStringLiteral("Id")).toInt(), 5);
    EXPECT_EQ(f->ModifiedTables.value(20, QStringLiteral("Id")).toInt(), 25);
    ASSERT_EQ(f->ConnectedUsers.rowCount(), 1);
    EXPECT_EQ(f->ConnectedUsers.value(0, QStringLiteral("SessionId")).toString(), mine);

    QStringList shown;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Ok;
    });
    programConnection().execute(QStringLiteral("update LOG_LOG set Flag = 1 where Id = 15"));
    // "Alege eroare" offers the reported errors; the one chosen goes to the edit.
    {
        QString caption;
        ScopedModalHook pick([&](QDialog& d) {
            caption = d.windowTitle();
            return int(QDialog::Accepted);
        });
        f->ChooseErrorClick();
        EXPECT_EQ(caption, QStringLiteral("Alege eroarea"));
        EXPECT_EQ(f->edtIdEroare->text(), QStringLiteral("15"));
    }
    pv::test::TypeInto(f->edtIdEroare, QStringLiteral("15x"));
    f->MarkSolvedClick();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Introduceti un Id numeric!")});
    pv::test::TypeInto(f->edtIdEroare, QStringLiteral("15"));
    f->MarkSolvedClick();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Flag from LOG_LOG where Id = 15")).toInt(), 0);
}

TEST_P(LogViewerTest, AuditRowsComeOnlyFromListedTables)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("create table LOG_Persoana (idLog integer, Nume varchar(100))"));
    con.execute(QStringLiteral("create table LOGsecret (idLog integer, Parola varchar(100))"));
    con.execute(QStringLiteral("insert into LOG_Persoana (idLog, Nume) values (1, 'Ion')"));
    con.execute(QStringLiteral("insert into LOGsecret (idLog, Parola) values (2, 'x')"));
    const QString session = con.sessionId();
    logEntry(1, QStringLiteral("_PERSOANA"), session);
    logEntry(2, QStringLiteral("secret"), session);
    logEntry(3, QStringLiteral("_Persoana where 1 = 1 or idLog"), session);
    auto f = open();
    f->SelectUser(rowOfSession(*f, session));
    f->FilterTables();
    ASSERT_EQ(f->ModifiedTables.rowCount(), 3);
    const int expected[] = {1, 0, 0};
    for (int row = 0; row < 3; ++row) {
        f->SelectTable(row);
        f->FilterModifications();
        EXPECT_EQ(f->TableModifications.rowCount(), expected[row]) << row;
    }

    // With both "Automat" boxes ticked, moving to a connection fills the
    // entries and the first entry's audited rows in turn.
    pv::test::Tick(f->chkAutoTables);
    pv::test::Tick(f->chkAutoModifications);
    f->SelectUser(rowOfSession(*f, other->sessionId()));
    EXPECT_EQ(f->ModifiedTables.rowCount(), 0);
    EXPECT_EQ(f->TableModifications.rowCount(), 0);
    f->SelectUser(rowOfSession(*f, session));
    EXPECT_EQ(f->ModifiedTables.rowCount(), 3);
    EXPECT_EQ(f->TableModifications.rowCount(), 1);
}

TEST_P(LogViewerTest, KillEndsALiveSessionOnlyWithTheRight)
{
    auto f = open();
    const int row = rowOfSession(*f, other->sessionId());
    ASSERT_GE(row, 0);
    ScopedMessageHook hook([](const MessageRequest&) { return MessageButton::Yes; });
    // No right, and the view level: the session stays.
    for (int refused : {-100, 0}) {
        level = refused;
        f->SelectUser(row);
        EXPECT_ANY_THROW(f->KillSelected()) << refused;
        EXPECT_NO_THROW(other->scalar(QStringLiteral("select 1"))) << refused;
    }

    level = 2;
    f->SelectUser(rowOfSession(*f, programConnection().sessionId()));
    EXPECT_ANY_THROW(f->KillSelected()) << "the program's own connection stays";
    f->SelectUser(rowOfSession(*f, other->sessionId()));
    if (engine() == db::Engine::SQLite) {
        EXPECT_ANY_THROW(f->KillSelected()) << "an SQLite session is another program's";
        return;
    }
    EXPECT_TRUE(f->KillSelected());
    EXPECT_ANY_THROW(other->scalar(QStringLiteral("select 1")));
    EXPECT_EQ(f->ConnectedUsers.value(rowOfSession(*f, other->sessionId()), QStringLiteral("Status")).toString(),
              QStringLiteral(" disconected "));
}

PV_INSTANTIATE_DB_TEST(LogViewerTest);

} // namespace
} // namespace pv
