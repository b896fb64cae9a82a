/*
 * Tests the routines that reach the operating system and the screen: starting programs, deleting
 * files by mask, saving grids, ordering the tab chain, sending keys and naming the user. Programs
 * are small shell scripts that write down their arguments, so the tests read a file or an exit
 * code afterwards. Files live in temporary folders that vanish with the test. PATH and the current
 * directory belong to the whole process, so the tests that change them restore them right after
 * the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/data/QivError.h"
#include "framework/data/UtilSystem.h"

using namespace pv;

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

// Returns void because ASSERT_TRUE needs that; a failure leaves this helper only, not the calling
// test. The file is closed on return, so a script written here is complete before it is started.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(RunAndWait, ReturnsTheExitCodeAndPassesArgumentsVerbatim)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    EXPECT_EQ(RunAndWait(QStringLiteral("/bin/sh"), QStringList{"-c", "exit 7"}), 7);
    EXPECT_EQ(RunAndWait(QStringLiteral("/bin/sh"), QStringList{"-c", "exit 0"}), 0);

    // Blanks, quotes and shell signs arrive as they are: no shell reads them.
    const QStringList args{"a b", "; touch " + dir.filePath("pwned"), "$(id)", "it's"};
    // With sh -c the first argument after the command becomes $0, here the output file, and the
    // rest become $@. printf repeats its format for each argument, so every one lands on its own
    // line.
    EXPECT_EQ(RunAndWait(QStringLiteral("/bin/sh"),
                         QStringList{"-c", "printf '%s\\n' \"$@\" > \"$0\"", out} + args),
              0);
    EXPECT_EQ(readAll(out), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));

    // One parameter text, split like a command line (double quotes group).
    const QString script = dir.filePath(QStringLiteral("args.sh"));
    writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This overload splits the text itself: the leading and doubled blanks vanish, and the quoted
    // path stays one argument without its quotes.
    EXPECT_EQ(RunAndWait(script, QStringLiteral(" -v  D112 \"/tmp/a b.xml\"")), 0);
    EXPECT_EQ(readAll(out), QStringLiteral("-v\nD112\n/tmp/a b.xml\n"));
}

TEST(RunAndWait, AProgramThatCannotStartIsAnError)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nu-exista"));
    try {
        RunAndWait(missing, QStringList{});
        ADD_FAILURE() << "no error";
    } catch (const EQivException& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(missing))) << e.message().toStdString();
    }
    writeFile(dir.filePath("not-executable"), "#!/bin/sh\nexit 0\n");
    EXPECT_THROW(RunAndWait(dir.filePath("not-executable"), QStringList{}), EQivException);
    // The shell kills itself, so there is no exit code to return and the call must raise.
    EXPECT_THROW(RunAndWait(QStringLiteral("/bin/sh"), QStringList{"-c", "kill -9 $$"}), EQivException);
}

TEST(RunAndWait, TheEventLoopRunsWhileWaiting)
{
    bool fired = false;
    // A zero timer fires only when events are processed, so fired stays false if the wait blocks
    // the thread.
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_EQ(RunAndWait(QStringLiteral("/bin/sh"), QStringList{"-c", "sleep 0.3; exit 3"}), 3);
    EXPECT_TRUE(fired);
}

TEST(RunAndWait, AJarRunsThroughJava)
{
    // A stand-in "java" first on the PATH records what it was given.
    QTemporaryDir bin;
    const QString out = bin.filePath(QStringLiteral("java-args.txt"));
    writeFile(bin.filePath("java"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + "\"\nexit 4\n");
    QFile::setPermissions(bin.filePath("java"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    const int code = RunAndWait(QStringLiteral("/opt/DUK/DUKIntegrator.jar"), QStringList{"-v", "D112", "/tmp/d.xml"});
    qputenv("PATH", oldPath);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(readAll(out), QStringLiteral("-jar\n/opt/DUK/DUKIntegrator.jar\n-v\nD112\n/tmp/d.xml\n"));
}

TEST(RunAndWait, ForOutputKeepsWhatTheProgramWrote)
{
    // Both streams, in the order written, and the exit code; more than a
    // pipe's buffer is not lost.
    const ProgramOutcome o = RunAndWaitForOutput(
        QStringLiteral("/bin/sh"),
        QStringList{"-c", "echo unu; echo doi >&2; head -c 200000 /dev/zero | tr '\\0' x; echo; echo trei >&2; exit 5"});
    // A child blocks once a pipe is full, so the 200000 characters arrive only if the output is
    // read while the program runs. None of the words written contains an x, which makes the later
    // count exact.
    EXPECT_EQ(o.ExitCode, 5);
    EXPECT_TRUE(o.Output.startsWith(QStringLiteral("unu\ndoi\nxxx"))) << o.Output.left(20).toStdString();
    EXPECT_TRUE(o.Output.endsWith(QStringLiteral("x\ntrei\n")));
    EXPECT_EQ(o.Output.count(QLatin1Char('x')), 200000);
    EXPECT_THROW(RunAndWaitForOutput(QStringLiteral("/nu/exista"), {}), EQivException);
}

TEST(Files, DeleteByMaskStaysInsideTheFolder)
{
    QTemporaryDir root;
    QDir r(root.path());
    // A folder whose name matches the mask, as does the link made below; both show what the mask
    // may remove beyond plain files.
    ASSERT_TRUE(r.mkpath("work/sub.txt"));
    ASSERT_TRUE(r.mkpath("outside"));
    writeFile(r.filePath("work/a.txt"), "a");
    writeFile(r.filePath("work/b.log"), "b");
    writeFile(r.filePath("work/noext"), "c");
    writeFile(r.filePath("work/sub.txt/inner.txt"), "d");
    writeFile(r.filePath("outside/keep.txt"), "e");
    ASSERT_TRUE(QFile::link(r.filePath("outside"), r.filePath("work/link.txt")));

    DeleteFilesInFolder(r.filePath("work"), "*.txt", false);
    EXPECT_FALSE(QFile::exists(r.filePath("work/a.txt")));
    EXPECT_TRUE(QFile::exists(r.filePath("work/b.log")));
    EXPECT_TRUE(QFile::exists(r.filePath("work/sub.txt/inner.txt"))); // folders only on request
    EXPECT_TRUE(QFile::exists(r.filePath("outside/keep.txt")));

    // A mask that carries a path matches nothing, even with folders included.
    DeleteFilesInFolder(r.filePath("work"), "../outside/*", true);
    EXPECT_TRUE(QFile::exists(r.filePath("outside/keep.txt")));

    DeleteFilesInFolder(r.filePath("work"), "*.txt", true);
    EXPECT_FALSE(QDir(r.filePath("work/sub.txt")).exists());
    EXPECT_FALSE(QFileInfo(r.filePath("work/link.txt")).isSymLink());
    EXPECT_TRUE(QFile::exists(r.filePath("outside/keep.txt"))); // the link went, not its target

    // Here *.* also takes names without a dot: noext must go together with b.log.
    DeleteFilesInFolder(r.filePath("work"), "*.*", false);
    EXPECT_EQ(QDir(r.filePath("work")).entryList(QDir::Files), QStringList());

    // An empty folder name is not the current directory.
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(r.filePath("outside"));
    DeleteFilesInFolder(QString(), "*", true);
    // Restored before the check, since the temporary folder is about to be removed and later tests
    // share the current directory.
    QDir::setCurrent(oldCwd);
    EXPECT_TRUE(QFile::exists(r.filePath("outside/keep.txt")));
}

TEST(Files, GridSavedColumnByColumnAndLoadedBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.txt");
    QTableWidget grid(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == 1 && c == 1))
                grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    SaveGridToFile(grid, file);
    // The file holds the column count, the row count and then one cell per line, column after
    // column. Cell (1,1) has no item and becomes a blank line, which keeps the later cells in
    // place; loading gives it an empty item.
    EXPECT_EQ(readAll(file), QStringLiteral("3\n2\nr0c0\nr1c0\nr0c1\n\nr0c2\nr1c2\n"));

    QTableWidget back;
    LoadGridFromFile(back, file);
    ASSERT_EQ(back.columnCount(), 3);
    ASSERT_EQ(back.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(back.item(r, c)->text(), grid.item(r, c) ? grid.item(r, c)->text() : QString());

    EXPECT_THROW(LoadGridFromFile(back, dir.filePath("missing.txt")), EQivException);
    EXPECT_THROW(SaveGridToFile(grid, dir.filePath("no/such/folder/g.txt")), EQivException);
    writeFile(dir.filePath("bad.txt"), "x\n");
    EXPECT_THROW(LoadGridFromFile(back, dir.filePath("bad.txt")), EQivException);
}

// The widgets of `form` that take the focus, in the order Tab visits them.
QList<QWidget*> tabOrder(QWidget* first, const QList<QWidget*>& among)
{
    QList<QWidget*> seen;
    QWidget* w = first;
    // The focus chain is a ring, so the walk ends on coming back to first. Widgets outside the
    // given list, such as the form, are passed over.
    do {
        if (among.contains(w))
            seen.append(w);
        w = w->nextInFocusChain();
    } while (w && w != first);
    return seen;
}

TEST(Screen, TabOrderFollowsRowsAndContainers)
{
    QWidget form;
    auto edit = [](QWidget* parent, int x, int y) {
        auto* e = new QLineEdit(parent);
        e->setGeometry(x, y, 60, 20);
        return static_cast<QWidget*>(e);
    };
    // Created in an order unlike the screen's.
    QWidget* row2right = edit(&form, 200, 46);
    QWidget* row1right = edit(&form, 200, 10);
    QWidget* row2left = edit(&form, 10, 40);   // 6 above row2right: a row of its own
    QWidget* row1left = edit(&form, 10, 13);   // 3 below row1right: the same row
    auto* box = new QGroupBox(&form);
    box->setGeometry(10, 100, 300, 100);
    QWidget* inBoxRight = edit(box, 150, 20);
    QWidget* inBoxLeft = edit(box, 10, 20);
    QWidget* last = edit(&form, 10, 300);

    // Rows are grouped with a small tolerance: 3 pixels apart is one row, ordered left to right,
    // and 6 apart is two. The box takes its place by its own top, 100, and its children follow
    // together; their 20 is relative to the box and must not be compared with the form's rows.
    SetTabOrderByPosition(&form);
    const QList<QWidget*> all{row1left, row1right, row2left, row2right, inBoxLeft, inBoxRight, last};
    EXPECT_EQ(tabOrder(row1left, all), all);
}

TEST(Screen, SendKeyStrokeReachesTheFocusedEditor)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QCoreApplication::processEvents();
    // Keys go to the widget with the focus, so the test stops here if the editor did not get it.
    ASSERT_EQ(QApplication::focusWidget(), edit);

    // The key code is the capital letter in both calls; the modifier decides between a and B.
    // Events are processed before reading the text, so that queued keys have arrived.
    SendKeyStroke('A', Qt::NoModifier);
    SendKeyStroke('B', Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("aB"));

    QApplication::clipboard()->setText(QStringLiteral("lipit"));
    SendKeyStroke(Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QStringLiteral("aBlipit"));
}

TEST(User, NameOfTheOperatingSystemsUser)
{
    EXPECT_FALSE(GetWindowsUserName().isEmpty());
    // The domain may be empty, but never the unexpanded variable.
    EXPECT_FALSE(GetUserDomainName().contains(QLatin1Char('%')));
}

} // namespace
