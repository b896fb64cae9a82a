// The program's file dialogs in the folder of an open company file on
// SQLite: opened and answered as a user does (Esc; a name typed and
// Enter), with the process's locks on the company file read from
// /proc/locks before and after. Every file dialog of the program is one of
// these (the file dialog rule of tests/layers), the report preview's
// "Salveaza ca PDF" among them. SQLite-file tests by nature.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/FileLocks.h"
#include "platform/report/ReportOutput.h"
#include "platform/widgets/FileDialogs.h"

using namespace pv;

namespace {

// Steps done in order on the dialogs the program shows, each as soon as
// it is ready. A step that opens a window of its own (a question) waits
// inside it, so the next tick is planned before a step acts. A step not
// ready within ten seconds fails the test and closes what is open.
class UserHand {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit UserHand(QList<Step> steps) : m_steps(std::move(steps)) { plan(); }
    ~UserHand() { EXPECT_TRUE(m_steps.isEmpty()) << m_steps.size() << " steps not done"; }

private:
    void plan() { QTimer::singleShot(20, &m_context, [this] { tick(); }); }
    void tick()
    {
        if (m_steps.isEmpty())
            return;
        plan();
        if (m_steps.first().ready()) {
            const Step step = m_steps.takeFirst();
            m_ticks = 0;
            step.act();
        } else if (++m_ticks > 500) {
            ADD_FAILURE() << "a step was never ready";
            m_steps.clear();
            while (QWidget* w = QApplication::activeModalWidget())
                w->close();
        }
    }
    QList<Step> m_steps;
    QObject m_context;
    int m_ticks = 0;
};

QFileDialog* shownDialog()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Waits until the dialog lists at least `atLeast` entries of its folder
// (the company file and its companions among them).
UserHand::Step listed(int atLeast)
{
    return {[atLeast] {
                QFileDialog* dialog = shownDialog();
                auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
                return view && view->model()->rowCount(view->rootIndex()) >= atLeast;
            },
            [] {}};
}

// Lets the dialog work a moment (a list filtered to other names shows
// nothing to wait for).
UserHand::Step settle()
{
    return {[ticks = 0]() mutable { return shownDialog() && ++ticks > 15; }, [] {}};
}

UserHand::Step escape()
{
    return {[] { return shownDialog() != nullptr; }, [] { QTest::keyClick(shownDialog(), Qt::Key_Escape); }};
}

// Types a name in the name box and presses Enter (the completer's list,
// when it opened on the name, closed first).
UserHand::Step typeAndEnter(const QString& name)
{
    const auto edit = [] {
        QFileDialog* dialog = shownDialog();
        return dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    };
    return {[edit] { return edit() != nullptr; },
            [edit, name] {
                QLineEdit* box = edit();
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, name);
                if (QWidget* popup = QApplication::activePopupWidget())
                    QTest::keyClick(popup, Qt::Key_Escape);
                QTest::keyClick(box, Qt::Key_Return);
            }};
}

// Clicks the dialog's accepting button ("Alege" for a folder).
UserHand::Step clickAccept()
{
    const auto button = []() -> QPushButton* {
        QFileDialog* dialog = shownDialog();
        auto* box = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
        QPushButton* accept = box ? box->button(QDialogButtonBox::Open) : nullptr;
        return accept && accept->isEnabled() ? accept : nullptr;
    };
    return {[button] { return button() != nullptr; }, [button] { QTest::mouseClick(button(), Qt::LeftButton); }};
}

// The message box the dialog shows, read and closed with Enter.
UserHand::Step answerMessage(QString* text)
{
    const auto box = [] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return message && message->isVisible() ? message : nullptr;
    };
    return {[box] { return box() != nullptr; },
            [box, text] {
                *text = box()->text();
                QTest::keyClick(box(), Qt::Key_Return);
            }};
}

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("firma.db"));
        m_con.open(connectionString(), db::OpenMode::CreateIfMissing);
        m_con.execute(QStringLiteral("create table LossProbe (Id integer primary key)"));
        m_con.execute(QStringLiteral("insert into LossProbe (Id) values (1)"));
        QFile other(m_dir.filePath(QStringLiteral("date.csv")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("a;b\n");
        m_cwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        m_held = locks();
        ASSERT_GE(m_held, 2);
    }
    void TearDown() override { QDir::setCurrent(m_cwd); }

    QString connectionString() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_file; }
    // This process's locks on the company file and its index.
    int locks() const
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return db::processLockCount(m_file, pid) + db::processLockCount(m_file + QStringLiteral("-shm"), pid);
    }
    // The locks once the program is idle again: a statement that a closing
    // dialog set off may still hold a read lock for a moment on a busy
    // machine; a lost or leaked lock stays and fails the comparison.
    int settledLocks() const
    {
        int n = locks();
        for (int waited = 0; n != m_held && waited < 3000; waited += 50) {
            QTest::qWait(50);
            n = locks();
        }
        return n;
    }
    void otherUser(int id) const
    {
        QProcess worker;
        worker.start(QStringLiteral(PV_SQL_WORKER),
                     {connectionString(), QStringLiteral("insert into LossProbe (Id) values (%1)").arg(id)});
        ASSERT_TRUE(worker.waitForFinished(120000));
        ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    }
    // Reads the locks while the dialog shows, after it listed its folder
    // (once it closed, the connection would have taken lost ones again).
    UserHand::Step readLocks(int* out) const
    {
        return {[] { return shownDialog() != nullptr; }, [this, out] { *out = locks(); }};
    }
    // A descriptor of the process on a log that is no longer on the disk.
    static bool holdsARemovedLog()
    {
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            if (fd.symLinkTarget().endsWith(QStringLiteral("-wal (deleted)")))
                return true;
        return false;
    }

    QTemporaryDir m_dir;
    QString m_file, m_cwd;
    db::Connection m_con;
    int m_held = 0;
};

// Save, open and folder dialogs, each cancelled and answered, then the
// company file and its log typed as the name: refused with a message, the
// dialog stays open. The locks are all there after each, and another
// user's writes and closes lose none of this user's rows.
TEST_F(FileDialogsTest, EveryKindOfDialogListsTheCompanyFolderAndLeavesTheLocks)
{
    // firma.db, -wal, -shm, .sessions and date.csv
    const int shown = 5;
    QString refusal;
    int during = 0;
    struct Case {
        const char* what;
        std::function<QString()> open;
        QList<UserHand::Step> steps;
        QString chosen;
    };
    const auto save = [] { return wdg::saveFileName(nullptr, QStringLiteral("Salveaza"), QString(),
                                                    QStringLiteral("Toate fisierele (*)")); };
    const auto open = [] { return wdg::openFileName(nullptr, QStringLiteral("Lista"), QString(),
                                                    QStringLiteral("Toate fisierele (*)")); };
    const auto folder = [] { return wdg::existingFolder(nullptr, QStringLiteral("Dosar")); };
    const QString here = QDir(m_dir.path()).absolutePath();
    const Case cases[] = {
        {"save, Esc", save, {listed(shown), readLocks(&during), escape()}, QString()},
        {"save, a name", save, {listed(shown), readLocks(&during), typeAndEnter(QStringLiteral("Balanta.pdf"))},
         here + "/Balanta.pdf"},
        {"open, Esc", open, {listed(shown), readLocks(&during), escape()}, QString()},
        {"open, a file", open, {listed(shown), readLocks(&during), typeAndEnter(QStringLiteral("date.csv"))},
         here + "/date.csv"},
        {"folder, Esc", folder, {listed(1), readLocks(&during), escape()}, QString()},
        {"folder, chosen", folder, {listed(1), readLocks(&during), clickAccept()}, here},
        {"save over the company file", save,
         {listed(shown), typeAndEnter(QStringLiteral("firma.db")), answerMessage(&refusal), readLocks(&during),
          escape()},
         QString()},
        {"open its log", open,
         {listed(shown), typeAndEnter(QStringLiteral("firma.db-wal")), answerMessage(&refusal), readLocks(&during),
          escape()},
         QString()},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refusal.clear();
        during = 0;
        QString chosen;
        {
            UserHand hand(c.steps);
            chosen = c.open();
        }
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(during, m_held);
        EXPECT_EQ(settledLocks(), m_held);
        if (c.steps.size() > 4)
            EXPECT_TRUE(refusal.contains(QStringLiteral("bazei de date a firmei"))) << refusal.toStdString();
        ASSERT_NO_FATAL_FAILURE(otherUser(++id));
        m_con.execute(QStringLiteral("insert into LossProbe (Id) values (%1)").arg(++id));
        EXPECT_FALSE(holdsARemovedLog());
    }
    m_con.close();
    db::Connection reader;
    reader.open(connectionString());
    EXPECT_EQ(reader.scalar(QStringLiteral("select count(*) from LossProbe")).toInt(), 1 + 2 * int(std::size(cases)));
}

// A road not yet found, taken while a dialog is open: when the dialog
// closes the connection finds its locks gone, opens the file again and
// logs where.
TEST_F(FileDialogsTest, LocksLostWhileADialogWasOpenAreTakenAgainWhenItCloses)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const UserHand::Step strayRead{[] { return shownDialog() != nullptr; },
                                   [this] {
                                       QFile f(m_file);
                                       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                                       f.read(16);
                                   }};
    {
        UserHand hand({listed(5), strayRead, escape()});
        wdg::saveFileName(nullptr, QStringLiteral("Export"));
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(settledLocks(), m_held);
    EXPECT_TRUE(logged.join(u'\n').contains(QStringLiteral("after the file dialog \"Export\""))) << logged.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(otherUser(2));
    m_con.execute(QStringLiteral("insert into LossProbe (Id) values (3)"));
    EXPECT_FALSE(holdsARemovedLog());
    EXPECT_EQ(m_con.scalar(QStringLiteral("select count(*) from LossProbe")).toInt(), 3);
}

// The road of the report: the preview's "Salveaza PDF" in the company's
// folder, cancelled, then saved under a name.
TEST_F(FileDialogsTest, TheReportPreviewSavesAPdfBesideTheCompanyFileAndKeepsItsLocks)
{
    report::ReportLayout layout;
    layout.reportName = QStringLiteral("Balanta verificare");
    report::LayoutPage page;
    report::LayoutItem text;
    text.kind = report::LayoutItem::Text;
    text.rect = QRectF(20, 20, 150, 10);
    text.text = QStringLiteral("Total balanta");
    page.items.append(text);
    layout.pages.append(page);
    report::ReportPreviewDialog preview(layout);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto* bar = preview.findChild<QToolBar*>(QStringLiteral("previewToolBar"));
    auto* action = preview.findChild<QAction*>(QStringLiteral("actSavePdf"));
    ASSERT_TRUE(bar && action);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    int during = 0;
    {
        UserHand hand({settle(), readLocks(&during), escape()});
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(during, m_held);
    EXPECT_EQ(settledLocks(), m_held);
    during = 0;
    {
        UserHand hand({settle(), readLocks(&during), typeAndEnter(QStringLiteral("Balanta.pdf"))});
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(during, m_held);
    EXPECT_EQ(settledLocks(), m_held);
    EXPECT_GT(QFileInfo(m_dir.filePath(QStringLiteral("Balanta.pdf"))).size(), 0);
}

} // namespace
