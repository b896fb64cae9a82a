// The log viewer: live and gone connections, the entries around an error of
// one connection, audited rows from the fixed list only, ending a live
// PostgreSQL session under the right (refused without it), and, on the demo
// company, a partner changed on its card shown with its author, values and
// the security audit of the same connection.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "platform/db/Connection.h"
#include "shell/ActionCatalogue.h"
#include "shell/tools/FFVizualizareLogare.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/ScreenTest.h"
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
    // An entry as the program writes one (the engine numbers it).
    int logEntry(const QString& table, const QString& session)
    {
        return programConnection()
            .scalar(QStringLiteral("insert into LOG_LOG (TableName, SPID, SessionId, data, Flag) "
                                   "values (:T, 0, :S, getdate(), 0) returning Id"),
                    db::params({{QStringLiteral("T"), table}, {QStringLiteral("S"), session}}))
            .toInt();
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
    int error = 0, first = 0;
    for (int n = 1; n <= 30; ++n) {
        const int id = logEntry(n == 15 ? QStringLiteral("Error: boom") : QStringLiteral("_Persoana"), mine);
        first = n == 1 ? id : first;
        error = n == 15 ? id : error;
    }
    ASSERT_EQ(error, first + 14);
    for (int n = 31; n <= 35; ++n)
        logEntry(QStringLiteral("_Persoana"), programConnection().sessionId());
    auto f = open();
    ASSERT_EQ(f->Errors.rowCount(), 1);
    f->SearchError(error);
    ASSERT_EQ(f->ModifiedTables.rowCount(), 21);
    EXPECT_EQ(f->ModifiedTables.value(0, QStringLiteral("Id")).toInt(), error - 10);
    EXPECT_EQ(f->ModifiedTables.value(20, QStringLiteral("Id")).toInt(), error + 10);
    ASSERT_EQ(f->ConnectedUsers.rowCount(), 1);
    EXPECT_EQ(f->ConnectedUsers.value(0, QStringLiteral("SessionId")).toString(), mine);

    QStringList shown;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown << r.text;
        return MessageButton::Ok;
    });
    programConnection().execute(QStringLiteral("update LOG_LOG set Flag = 1 where Id = %1").arg(error));
    // "Alege eroare" offers the reported errors; the one chosen goes to the edit.
    {
        QString caption;
        ScopedModalHook pick([&](QDialog& d) {
            caption = d.windowTitle();
            return int(QDialog::Accepted);
        });
        f->ChooseErrorClick();
        EXPECT_EQ(caption, QStringLiteral("Alege eroarea"));
        EXPECT_EQ(f->edtIdEroare->text(), QString::number(error));
    }
    pv::test::TypeInto(f->edtIdEroare, QString::number(error) + QStringLiteral("x"));
    f->MarkSolvedClick();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Introduceti un Id numeric!")});
    pv::test::TypeInto(f->edtIdEroare, QString::number(error));
    f->MarkSolvedClick();
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Flag from LOG_LOG where Id = %1").arg(error)).toInt(), 0);
}

TEST_P(LogViewerTest, AuditRowsComeOnlyFromListedTables)
{
    auto& con = programConnection();
    const QString session = con.sessionId();
    // A person added: the database logs it (its entry's name in another case).
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (77, 'Ion')"));
    con.execute(QStringLiteral("update LOG_LOG set TableName = '_PERSOANA' where TableName = '_Persoana'"));
    con.execute(QStringLiteral("create table LOGsecret (idLog integer, Parola varchar(100))"));
    con.execute(QStringLiteral("insert into LOGsecret (idLog, Parola) values (:id, 'x')"),
                db::params({{QStringLiteral("id"), logEntry(QStringLiteral("secret"), session)}}));
    logEntry(QStringLiteral("_Persoana where 1 = 1 or idLog"), session);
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

class LogViewerScreenTest : public test::ScreenTest {
protected:
    // The text of the cell under the column titled `title`.
    static QString cell(QTableWidget* grid, int row, const QString& title)
    {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text().compare(title, Qt::CaseInsensitive) == 0)
                return grid->item(row, c) ? grid->item(row, c)->text() : QString();
        ADD_FAILURE() << "no column " << title.toStdString();
        return {};
    }
    // Clicks with the mouse the row whose column `title` shows `text`; false
    // when no row shows it.
    static bool clickRow(QTableWidget* grid, const QString& title, const QString& text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (cell(grid, r, title) == text) {
                grid->scrollToItem(grid->item(r, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(r, 0)).center());
                QCoreApplication::processEvents();
                return grid->currentRow() == r;
            }
        return false;
    }
};

// A user changes a partner's name on its card. The administrator's viewer
// lists, under that user's connection, the entry of the partner table, and
// behind it the change: the operation, the name before and after, the user.
// A change of a group on the same connection shows in the security audit.
TEST_P(LogViewerScreenTest, APartnerChangedOnItsCardShowsWithItsAuthor)
{
    addUser(50, QStringLiteral("Maria Ionescu"));
    setRight(QStringLiteral("acPartener"), test::Right::Full, 50);
    setRight(QStringLiteral("acVizualizariLogare"), test::Right::Full, 50);
    startProgram(50);
    FBODictionary()->RegisterConnection(); // as the login does
    const QString before = scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1001")).toString();
    ASSERT_FALSE(before.isEmpty());

    ScopedMessageHook answers([](const MessageRequest& r) {
        return r.buttons == MessageButtons::Ok ? MessageButton::Ok : MessageButton::Yes;
    });
    auto* card = openShown<TFFBaseForm>("acPartener");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::GoToRow(card->findChild<wdg::DBGrid*>(QStringLiteral("DBGrid1")), "IdFirma", 1001));
    press(card, "acMasterDetail");
    ASSERT_TRUE(test::Type(card, "edtNume", QStringLiteral("Alfa Nou SRL")));
    press(card, "acSalveaza");
    ASSERT_EQ(scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1001")).toString(),
              QStringLiteral("Alfa Nou SRL"));
    programConnection().execute(QStringLiteral("update _Grup set Nume = 'Vanzari' where IdGrup = 1050"));

    auto* viewer = openShown<TFFVizualizareLogare>("acVizualizariLogare");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(test::Click(viewer, "btnFilteaza"));
    ASSERT_TRUE(clickRow(viewer->grdUsers, QStringLiteral("Nume"), QStringLiteral("Maria Ionescu")));
    EXPECT_EQ(cell(viewer->grdUsers, viewer->grdUsers->currentRow(), QStringLiteral("Status")), QStringLiteral("LIVE"));
    ASSERT_TRUE(test::Click(viewer, "btnFiltreazaTabele"));
    ASSERT_TRUE(clickRow(viewer->grdTables, QStringLiteral("TableName"), QStringLiteral("_Firma")));
    ASSERT_TRUE(test::Click(viewer, "btnFiltreazaModificari"));
    QTableWidget* changes = viewer->grdModifications;
    ASSERT_EQ(changes->rowCount(), 1);
    EXPECT_EQ(cell(changes, 0, QStringLiteral("Operatie")), QStringLiteral("U"));
    EXPECT_EQ(cell(changes, 0, QStringLiteral("Utilizator")), QStringLiteral("Maria Ionescu"));
    // Only the name changed (PostgreSQL names its columns in lower case).
    const auto named = [](const QString& shown, const QString& column, const QString& value) {
        return shown.section(QLatin1Char('='), 0, 0).compare(column, Qt::CaseInsensitive) == 0
            && shown.section(QLatin1Char('='), 1) == value;
    };
    EXPECT_TRUE(named(cell(changes, 0, QStringLiteral("Cheie")), QStringLiteral("IdFirma"), QStringLiteral("1001")));
    EXPECT_TRUE(named(cell(changes, 0, QStringLiteral("ValoriVechi")), QStringLiteral("Nume"), before))
        << cell(changes, 0, QStringLiteral("ValoriVechi")).toStdString();
    EXPECT_TRUE(named(cell(changes, 0, QStringLiteral("ValoriNoi")), QStringLiteral("Nume"), QStringLiteral("Alfa Nou SRL")))
        << cell(changes, 0, QStringLiteral("ValoriNoi")).toStdString();

    // The group renamed on that connection, in its security audit (below
    // the rows the test's set-up wrote on it before the login).
    QTableWidget* security = viewer->grdSecurity;
    QStringList audited;
    for (int r = 0; r < security->rowCount(); ++r)
        audited << QStringList{cell(security, r, QStringLiteral("Tabel")), cell(security, r, QStringLiteral("Operatie")),
                               cell(security, r, QStringLiteral("Utilizator")), cell(security, r, QStringLiteral("Valori"))}
                       .join(QLatin1Char('|'));
    ASSERT_FALSE(audited.isEmpty());
    EXPECT_EQ(audited.last(), QStringLiteral("_Grup|U|Maria Ionescu|IdGrup=1050; Nume=Vanzari"));
}

PV_INSTANTIATE_DB_TEST(LogViewerScreenTest);

} // namespace
} // namespace pv
