#pragma once
// The application's exception hook: every error that escapes an event
// handler, and every error raised while a window or a global data module is
// created, ends up in one handler that the main window installs.
//
// Qt does not let exceptions cross its event loop, so the program's
// application object (TPvApplication) catches them in notify() and hands
// them over; code outside the event loop (the start-up sequence) runs its
// steps through GuardedCall. The silent abort (EAbort) never reaches the
// handler.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace pv {

// One error as the hook sees it: its message and whether it is the
// program's own kind (EQivException), which is shown plainly.
struct ApplicationError {
    QString message;
    bool ownError = false;
};

using ApplicationExceptionHandler = std::function<void(const ApplicationError& error)>;

// Installs the handler (an empty one restores the default, which writes the
// message to the log); returns the previous one.
ApplicationExceptionHandler SetApplicationExceptionHandler(ApplicationExceptionHandler handler);

// Hands the exception being handled (call inside a catch block) to the
// handler. An EAbort is dropped silently. A handler that throws itself is
// caught: the error is then written to the log, never re-thrown.
void HandleCurrentException();
void HandleException(std::exception_ptr error);

// Runs `step`; an exception goes to the handler. False when one did.
bool GuardedCall(const std::function<void()>& step);

// Rewrites known database error texts into the user's messages, then
// translates the result (rules applied in order, each replacing the whole
// text; comparisons are case-sensitive).
QString TranslateDbError(const QString& text);

// The application object of the program: exceptions escaping an event
// handler go to the exception hook instead of ending the program.
class TPvApplication : public QApplication {
    Q_OBJECT
public:
    TPvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pv
