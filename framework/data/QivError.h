#pragma once
// The program's own errors.
//
// EQivException: a message meant for the user, shown plainly (no "error"
// dialog, no log row). EAbort: the silent abort of an operation (a "No" to
// a question); it never reaches the user.
//
// The user texts and their translation live in Translation.h, the server's
// event log in EventLog.h.

#include <QString>
#include <stdexcept>

namespace pv {

class EQivException : public std::runtime_error {
public:
    explicit EQivException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Throws EQivException with the translated message.
[[noreturn]] void RaiseError(const QString& message);
[[noreturn]] void Abort();

} // namespace pv
