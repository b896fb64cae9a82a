// The program's start-up sequence on a demo company: its order, the end on
// a cancelled choice of database and on failed logins. The login window is
// answered through the modal runner.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QPixmap>

#include "app/Program.h"
#include "d112/BOD112XMLtoCSV.h"
#include "database/DatabaseSide.h"
#include "database/Demo.h"
#include "framework/data/CommandHistory.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/MessageThread.h"
#include "shell/FFChangeLocatie.h"
#include "shell/FFSplash.h"
#include <QPushButton>
#include "platform/widgets/DBEditors.h"
#include "shell/FLoginForm.h"
#include "framework/forms/AboutBox.h"
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include "shell/MainForm.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {
const QString DemoAdminPassword = QStringLiteral("Admin#Parola-1");

class StartupTest : public pv::test::DbTest {
protected:
    QString demoCompanyPassword() const override { return DemoAdminPassword; }
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        writeFile(QStringLiteral("Conn.udl"), database().connectionString().toUtf8());
        SetOperatingSystemAccountSource([] { return QString(); });
        m_previous = SetModalRunner([this](QDialog* d) { return answer(d); });
    }
    void TearDown() override
    {
        SetModalRunner(std::move(m_previous));
        SetOperatingSystemAccountSource({});
        if (!m_oldCwd.isEmpty())
            QDir::setCurrent(m_oldCwd);
        DbTest::TearDown();
    }
    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    int answer(QDialog* d)
    {
        shown << QString::fromLatin1(d->metaObject()->className());
        if (auto* login = qobject_cast<TFLoginForm*>(d)) {
            splashDuringLogin = FFSplash() && FFSplash()->isVisible();
            if (passwords.isEmpty())
                return QDialog::Rejected;
            loginVersion = login->lbVersion->text();
            // Ctrl+Alt+P gives the administrator's name; the password typed.
            login->User->clear();
            QTest::keyClick(login, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
            login->Password->clear();
            QTest::keyClicks(login->Password, passwords.takeFirst());
        }
        if (auto* chooser = qobject_cast<TFFChangeLocatie*>(d)) {
            // The user picks the first location in the list.
            chooser->cbLocatie->setCurrentIndex(0);
            Q_EMIT chooser->cbLocatie->activated(0);
            chooser->btnOK->click();
            return chooser->result();
        }
        return QDialog::Accepted;
    }
    ProgramStartup startup()
    {
        ProgramStartup s;
        s.trace = [this](const QString& step) { steps << step; };
        s.programDir = m_dir.path();
        s.runMessageLoop = false;
        return s;
    }

    QTemporaryDir m_dir;
    QString m_oldCwd;
    ModalRunner m_previous;
    QStringList shown, steps, passwords;
    QString loginVersion;
    bool splashDuringLogin = false;
};
} // namespace

TEST_P(StartupTest, CancellingTheDatabaseChoiceEndsBeforeTheLogin)
{
    // Two companies: the chooser is asked, and cancelled.
    writeFile(QStringLiteral("Databases.xml"),
              "<databases><db name=\"Una\" con=\"a.udl\"/><db name=\"Alta\" con=\"b.udl\"/></databases>");
    ProgramStartup s = startup();
    QStringList offered;
    s.chooser = [&](const QStringList& names) {
        offered = names;
        return -1;
    };
    EXPECT_EQ(RunProgram(s), 0);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Una"), QStringLiteral("Alta")}));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("TFFSplash"), QStringLiteral("TMainForm"),
                                  QStringLiteral("TFLoginForm"), QStringLiteral("cancelled")}));
    EXPECT_FALSE(shown.contains(QStringLiteral("pv::TFLoginForm")));
    EXPECT_EQ(MainForm(), nullptr);
}

TEST_P(StartupTest, StartUpOrderThenTheMainWindowWithTheAdministratorsActions)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    passwords = {DemoAdminPassword};
    ProgramStartup s = startup();
    bool checked = false;
    s.atMessageLoop = [&](TMainForm& main) {
        checked = true;
        ASSERT_NE(FBODictionary(), nullptr);
        EXPECT_EQ(FBODictionary()->UserId, 1);
        // The administrator's tools and a governed action are there.
        auto* bar = main.findChild<QToolBar*>(QStringLiteral("DSToolBar1"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->isHidden());
        QAction* partners = main.CatalogueAction(QStringLiteral("acPartener"));
        ASSERT_NE(partners, nullptr);
        EXPECT_TRUE(partners->isVisible());
        EXPECT_EQ(main.statusPanel(2), QStringLiteral("Administrator"));
        // The login and the About box show the build's version.
        static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+ build \\d+$"));
        EXPECT_TRUE(version.match(loginVersion).hasMatch()) << loginVersion.toStdString();
        ASSERT_NE(AboutBox, nullptr);
        EXPECT_EQ(AboutBox->lbVersion->text(), loginVersion);
        // The administrator's working location shows its name.
        EXPECT_EQ(main.statusPanel(0), QStringLiteral("Sediu central"));
        // The recent commands of the File menu open their screens.
        auto* recent = main.findChild<QAction*>(QStringLiteral("v_acLocatie"));
        ASSERT_NE(recent, nullptr);
        EXPECT_EQ(recent->text(), QStringLiteral("Locatii"));
        recent->trigger();
        ASSERT_EQ(main.ChildWindows().size(), 1);
        EXPECT_STREQ(main.ChildWindows().first()->metaObject()->className(), "pv::TFFLocatie");
        // The vehicles' module is made, its list not read.
        ASSERT_NE(FBOD112XMLtoCSV(), nullptr);
        EXPECT_FALSE(FBOD112XMLtoCSV()->Master()->isActive());
        // The splash is gone when the main window shows.
        EXPECT_EQ(FFSplash(), nullptr);
        // The run's notice thread and command history exist, both idle.
        ASSERT_NE(MessageThread(), nullptr);
        EXPECT_EQ(MessageThread()->PendingCount(), 0);
        EXPECT_FALSE(MessageThread()->isRunning());
        ASSERT_NE(CommandHistory(), nullptr);
        EXPECT_EQ(CommandHistory()->Counter(), 0);
        // A picture of the window for a look by eye, when asked for.
        const QString shots = qEnvironmentVariable("PV_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            main.resize(1100, 700);
            main.show();
            main.grab().save(QDir(shots).filePath(QStringLiteral("mainwindow-%1.png")
                                                      .arg(engine() == pv::db::Engine::SQLite ? "sqlite" : "pg")));
        }
    };
    EXPECT_EQ(RunProgram(s), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(MessageThread(), nullptr); // ended with the run
    EXPECT_EQ(CommandHistory(), nullptr);
    EXPECT_TRUE(splashDuringLogin);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("TFFSplash"), QStringLiteral("TMainForm"),
                                  QStringLiteral("TFLoginForm"), QStringLiteral("TFBCommon"),
                                  QStringLiteral("TFBODictionary"), QStringLiteral("TFBOD112XMLtoCSV"),
                                  QStringLiteral("TFBOExplicatie"), QStringLiteral("MessageLoop")}));
    EXPECT_EQ(shown.count(QStringLiteral("pv::TFLoginForm")), 1);
    EXPECT_FALSE(messages.contains(QStringLiteral("Utilizatorul sau parola incorecta!")));
}

TEST_P(StartupTest, ThreeFailedLoginsEndTheProgram)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    passwords = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), DemoAdminPassword};
    ProgramStartup s = startup();
    bool reached = false;
    s.atMessageLoop = [&](TMainForm&) { reached = true; };
    EXPECT_EQ(RunProgram(s), 0);
    EXPECT_FALSE(reached);
    EXPECT_EQ(shown.count(QStringLiteral("pv::TFLoginForm")), 3);
    EXPECT_EQ(messages.count(QStringLiteral("Utilizatorul sau parola incorecta!")), 3);
    EXPECT_FALSE(steps.contains(QStringLiteral("MessageLoop")));
    EXPECT_EQ(steps.last(), QStringLiteral("ended"));
}

// The main window keeps its toolbar layout in Menu.ini beside the program,
// after a start that succeeded and only then.
TEST_P(StartupTest, MenuIniIsWrittenOnlyAfterAStartThatSucceeded)
{
    const QString menuIni = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Menu.ini"));
    QFile::remove(menuIni);
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    // The connection fails: an error, no file.
    writeFile(QStringLiteral("Conn.udl"), "Provider=SQLite;Data Source=/no/such/dir/x.db");
    EXPECT_EQ(RunProgram(startup()), 1);
    EXPECT_FALSE(QFileInfo::exists(menuIni));
    // The login is given up: no file either.
    writeFile(QStringLiteral("Conn.udl"), database().connectionString().toUtf8());
    EXPECT_EQ(RunProgram(startup()), 0);
    EXPECT_FALSE(QFileInfo::exists(menuIni));
    // A start that reaches the message loop keeps the layout.
    passwords = {DemoAdminPassword};
    EXPECT_EQ(RunProgram(startup()), 0);
    EXPECT_TRUE(QFileInfo::exists(menuIni));
    QFile::remove(menuIni);
}

PV_INSTANTIATE_DB_TEST(StartupTest);
