#pragma once
// The program block: the start-up in its fixed order (splash, main window,
// login window, global data module, dictionary with the login), then the
// message loop. It is the one place that knows every subsystem: it
// registers their classes by name, so that the shell opens their forms
// through the class registry without linking them.

#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class TMainForm;

// The start-up of the program, step by step; each step may be replaced by
// tests. Answers the process exit code.
struct ProgramStartup {
    // Records the steps as they run ("TMainForm", "TFLoginForm", ...).
    std::function<void(const QString& step)> trace;
    // Arguments for the global data module (without the program).
    QStringList arguments;
    // Replaces the database chooser of the global data module.
    std::function<int(const QStringList& names)> chooser;
    // False: do not run the message loop (tests).
    bool runMessageLoop = true;
    // Where Databases.xml, Config.xml and the marker files are looked for
    // (the program's folder when empty).
    QString programDir;
    // Called with the main window just before the message loop.
    std::function<void(TMainForm& mainForm)> atMessageLoop;
};

// Registers the database side's procedures and every class found by name:
// the framework's and each subsystem's (through its <Subsystem>Classes.cpp).
// Calling it again does nothing more.
void RegisterStartupClasses();
// The program's name and version (the project's) for the windows that show
// them; the first step of a run.
void SetProgramIdentity();
int RunProgram(ProgramStartup options);

} // namespace pv
