#pragma once
// Processes, files, the keyboard, the screen and the user of the operating
// system.

#include <QString>
#include <QStringList>
#include <Qt>

class QTableWidget;
class QWidget;

namespace pv {

// Starts a program with an argument list (never through a shell, so no
// argument is ever read as a command), waits for it to end while the event
// loop keeps running, and returns its exit code. A ".jar" file is run as
// "java -jar <file> <arguments>". A program that cannot be started, or that
// crashes, raises EQivException naming it; when the application quits while
// waiting, the program is stopped and the wait ends with the silent abort.
int RunAndWait(const QString& FileName, const QStringList& Arguments);
// The same with the arguments in one text, split the way a command line is
// (blanks separate, double quotes group), without any shell.
int RunAndWait(const QString& FileName, const QString& Params);

// What a program run with RunAndWaitForOutput left: its exit code and what
// it wrote to its standard output and error, merged.
struct ProgramOutcome {
    int ExitCode = 0;
    QString Output;
};
// Runs Program (a program, not a ".jar": the caller names its interpreter)
// with the argument list, no shell, waiting as RunAndWait does and with the
// same errors, and keeps what it writes for the caller to show.
ProgramOutcome RunAndWaitForOutput(const QString& Program, const QStringList& Arguments);

// Opens the folder in the desktop's file manager (through the platform's
// replaceable opener); never fails.
void OpenFolderInExplorer(const QString& Folder);
// Deletes the files of Folder whose names match Mask ("*.txt"), and also the
// matching subfolders with all they hold when IncludeFolders. The mask only
// ever matches names inside Folder; an empty or missing Folder deletes
// nothing. Failures are ignored.
void DeleteFilesInFolder(const QString& Folder, const QString& Mask, bool IncludeFolders);

// A grid as a text file, one value a line: the column count, the row count,
// then the cells column by column. A cell holding a line break does not read
// back as written. File errors raise EQivException.
void SaveGridToFile(const QTableWidget& Grid, const QString& FileName);
void LoadGridFromFile(QTableWidget& Grid, const QString& FileName);

// Posts the key (with the modifiers it is to be typed with) to the widget
// that has the focus: presses of the held modifiers (Ctrl, Shift, Alt),
// a press and a release of Key, releases of the modifiers (Alt, Shift, Ctrl).
// ExtendedKey has no meaning here and is ignored. Nothing happens when no
// widget has the focus.
void SendKeyStroke(int Key, Qt::KeyboardModifiers Shift, bool ExtendedKey = false);
bool IsShiftDown();
bool IsCtrlDown();
// Orders the tab stops of Container's children by position: rows top to
// bottom (tops within 5 pixels make a row), left to right in a row. Group
// boxes, plain frames and panels and tab widgets are ordered first and
// their contents follow them in the chain; the pages of a tab widget keep
// their own order.
void SetTabOrderByPosition(QWidget* Container);

// The operating system's name of the user running the program; raises
// EQivException when it cannot be found.
QString GetWindowsUserName();
// The host's domain name, or empty when it has none.
QString GetUserDomainName();

} // namespace pv
