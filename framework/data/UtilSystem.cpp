#include "framework/data/UtilSystem.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHostInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QUrl>

#include "platform/db/FileLocks.h"
#include "platform/system/ShellOpen.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "framework/data/QivError.h"
#include "framework/data/UtilText.h"

namespace pv {

namespace {

// Starts Program, waits for it to end while the event loop keeps running and
// returns its exit code. With `output` the program's standard output and
// error are gathered there (merged, in the order written); without it they
// are thrown away. FileName is the name errors show.
int runProgramAndWait(const QString& FileName, const QString& Program, const QStringList& Arguments,
                      QByteArray* output)
{
    QProcess process;
    process.setProgram(Program);
    process.setArguments(Arguments);
    // No window and no console: what the program has to say it writes to
    // its own files, or to the output the caller gathers.
    process.setStandardInputFile(QProcess::nullDevice());
    if (output) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [&process, output] { output->append(process.readAllStandardOutput()); });
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.start();
    if (!process.waitForStarted(-1))
        RaiseError(QStringLiteral("Programul %1 nu poate fi pornit: %2")
                       .arg(QDir::toNativeSeparators(FileName), process.errorString()));

    if (process.state() != QProcess::NotRunning) {
        if (QCoreApplication::instance()) {
            // Wait in an event loop: the screen keeps painting, no polling.
            // QCoreApplication::exit() ends this loop as well.
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            process.waitForFinished(-1);
        }
    }
    if (process.state() != QProcess::NotRunning) {
        // The application is closing: do not leave the program behind.
        process.kill();
        process.waitForFinished(-1);
        Abort();
    }
    if (output)
        output->append(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::CrashExit)
        RaiseError(QStringLiteral("Programul %1 s-a oprit anormal: %2")
                       .arg(QDir::toNativeSeparators(FileName), process.errorString()));
    return process.exitCode();
}

} // namespace

int RunAndWait(const QString& FileName, const QStringList& Arguments)
{
    QString program = FileName;
    QStringList arguments = Arguments;
    if (FileName.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive)) {
        program = QStringLiteral("java");
        arguments = QStringList{QStringLiteral("-jar"), FileName} + Arguments;
    }
    return runProgramAndWait(FileName, program, arguments, nullptr);
}

ProgramOutcome RunAndWaitForOutput(const QString& Program, const QStringList& Arguments)
{
    QByteArray output;
    ProgramOutcome outcome;
    outcome.ExitCode = runProgramAndWait(Program, Program, Arguments, &output);
    outcome.Output = QString::fromLocal8Bit(output);
    return outcome;
}

int RunAndWait(const QString& FileName, const QString& Params)
{
    return RunAndWait(FileName, QProcess::splitCommand(Params));
}

void OpenFolderInExplorer(const QString& Folder)
{
    sys::openFolder(Folder);
}

void DeleteFilesInFolder(const QString& Folder, const QString& Mask, bool IncludeFolders)
{
    // An empty folder name would mean the current directory: delete nothing.
    if (Folder.trimmed().isEmpty() || !QFileInfo(Folder).isDir())
        return;
    // "*.*" names every file, also one without an extension.
    const QString mask = Mask == QLatin1String("*.*") ? QStringLiteral("*") : Mask;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    if (IncludeFolders)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QDir dir(Folder);
    for (const QFileInfo& fi : dir.entryInfoList(QStringList{mask}, filters)) {
        // The company's database and its companions stay, in a folder
        // that is the company's own.
        if (db::isOpenDatabaseFile(fi.absoluteFilePath()))
            continue;
        // A link is removed itself, never what it points to.
        if (fi.isDir() && !fi.isSymLink())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

void SaveGridToFile(const QTableWidget& Grid, const QString& FileName)
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                       .arg(QDir::toNativeSeparators(FileName), f.errorString()));
    QTextStream out(&f);
    out << Grid.columnCount() << '\n' << Grid.rowCount() << '\n';
    for (int c = 0; c < Grid.columnCount(); ++c)
        for (int r = 0; r < Grid.rowCount(); ++r) {
            const QTableWidgetItem* item = Grid.item(r, c);
            out << (item ? item->text() : QString()) << '\n';
        }
    out.flush();
    if (!f.commit())
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                       .arg(QDir::toNativeSeparators(FileName), f.errorString()));
}

void LoadGridFromFile(QTableWidget& Grid, const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        RaiseError(QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                       .arg(QDir::toNativeSeparators(FileName), f.errorString()));
    QTextStream in(&f);
    auto count = [&] {
        bool ok = false;
        const int n = in.readLine().trimmed().toInt(&ok);
        if (!ok || n < 0)
            RaiseError(QStringLiteral("Fisierul %1 nu contine un tabel salvat")
                           .arg(QDir::toNativeSeparators(FileName)));
        return n;
    };
    const int columns = count();
    const int rows = count();
    Grid.setColumnCount(columns);
    Grid.setRowCount(rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            Grid.setItem(r, c, new QTableWidgetItem(in.atEnd() ? QString() : in.readLine()));
}

void SendKeyStroke(int Key, Qt::KeyboardModifiers Shift, bool ExtendedKey)
{
    Q_UNUSED(ExtendedKey);
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    struct Modifier {
        Qt::Key key;
        Qt::KeyboardModifier flag;
    };
    static const Modifier order[] = {{Qt::Key_Control, Qt::ControlModifier},
                                     {Qt::Key_Shift, Qt::ShiftModifier},
                                     {Qt::Key_Alt, Qt::AltModifier}};
    Qt::KeyboardModifiers held;
    for (const Modifier& m : order)
        if (Shift & m.flag) {
            held |= m.flag;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, m.key, held));
        }
    // A printable key typed without Ctrl or Alt carries its character.
    QString text;
    if (Key >= 0x20 && Key <= 0x7E && !(held & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c{char16_t(Key)};
        text = (held & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
    }
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Key, held, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Key, held, text));
    for (int i = int(std::size(order)) - 1; i >= 0; --i)
        if (Shift & order[i].flag) {
            held &= ~Qt::KeyboardModifiers(order[i].flag);
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, order[i].key, held));
        }
}

bool IsShiftDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool IsCtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

namespace {

// The children whose own children are ordered too: group boxes, plain
// frames and panels, tab widgets (whose pages are not walked).
bool isTabContainer(const QWidget* w)
{
    const QMetaObject* mo = w->metaObject();
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w)
           || mo == &QFrame::staticMetaObject || mo == &QWidget::staticMetaObject;
}

// Container's children in screen order, each container followed by its own
// ordered contents.
QList<QWidget*> tabChain(QWidget* container)
{
    TListSorted sorted;
    QHash<QWidget*, QList<QWidget*>> inner;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (isTabContainer(w))
            inner.insert(w, tabChain(w));
        sorted.AddSorted(w);
    }
    QList<QWidget*> chain;
    for (QWidget* w : sorted.items()) {
        chain.append(w);
        chain.append(inner.value(w));
    }
    return chain;
}

} // namespace

void SetTabOrderByPosition(QWidget* Container)
{
    if (!Container)
        return;
    QList<QWidget*> chain;
    for (QWidget* w : tabChain(Container))
        if (w->focusPolicy() != Qt::NoFocus)
            chain.append(w);
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

QString GetWindowsUserName()
{
    const uid_t uid = geteuid();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : size_t(16384));
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnv = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    if (!fromEnv.isEmpty())
        return fromEnv;
    RaiseError(QStringLiteral("Numele utilizatorului sistemului de operare nu poate fi aflat"));
}

QString GetUserDomainName()
{
    return QHostInfo::localDomainName();
}

} // namespace pv
