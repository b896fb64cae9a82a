/*
 * Turns an escaped C++ exception into an ApplicationError and passes it to one process-wide
 * handler. TPvApplication::notify and GuardedCall catch everything and go through
 * HandleCurrentException to HandleException, which sorts the exception by type. The handler sits
 * in a single static slot that SetApplicationExceptionHandler swaps; while it is empty,
 * defaultHandler logs the message. TranslateDbError stands apart and is not called from here.
 */
#include "shell/ExceptionHook.h"

#include <QDebug>

#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/InputError.h"
#include "platform/db/DbTypes.h"

namespace pv {

namespace {
ApplicationExceptionHandler& handlerRef()
{
    static ApplicationExceptionHandler h;
    return h;
}

void defaultHandler(const ApplicationError& e)
{
    qWarning().noquote() << "Unhandled error:" << e.message;
}
} // namespace

ApplicationExceptionHandler SetApplicationExceptionHandler(ApplicationExceptionHandler handler)
{
    // A moved-from std::function has unspecified content, so the slot is assigned again at once.
    ApplicationExceptionHandler old = std::move(handlerRef());
    handlerRef() = std::move(handler);
    return old;
}

void HandleException(std::exception_ptr error)
{
    // Outside a catch block current_exception() gives null, and rethrowing a null pointer is
    // undefined behaviour.
    if (!error)
        return;
    ApplicationError e;
    try {
        // The first matching clause wins, so the specific types stand before std::exception;
        // ownError stays false for database and unknown errors.
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const EQivException& q) {
        e.message = q.message();
        e.ownError = true;
    } catch (const ds::InputError& slip) {
        e.message = slip.message();
        e.ownError = true; // a typing slip, said plainly
    } catch (const db::DbError& d) {
        e.message = d.message();
    } catch (const std::exception& s) {
        e.message = QString::fromUtf8(s.what());
    } catch (...) {
        e.message = QStringLiteral("Unknown error");
    }
    try {
        if (handlerRef())
            handlerRef()(e);
        else
            defaultHandler(e);
    } catch (const EAbort&) {
    } catch (const std::exception& inner) {
        // The hook must never let an error out of the event loop.
        qWarning().noquote() << "Error while reporting an error:" << inner.what() << "original:" << e.message;
    } catch (...) {
        qWarning().noquote() << "Error while reporting an error; original:" << e.message;
    }
}

void HandleCurrentException()
{
    HandleException(std::current_exception());
}

bool GuardedCall(const std::function<void()>& step)
{
    try {
        // An EAbort also gives false, although no handler sees it, so callers can stop their
        // sequence quietly.
        step();
        return true;
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

QString TranslateDbError(const QString& text)
{
    // A replaced text holds none of the later keys, so at most one rule applies. "Connection
    // failure" must be the whole text; the others may stand anywhere in it.
    QString t = text;
    if (t.contains(QLatin1String("IX_C_Account_UniqueSymbol")))
        t = QStringLiteral("Ati introdus acelasi simbol pentru doua conturi diferite pe aceiasi perioada!");
    if (t == QLatin1String("Connection failure"))
        t = QStringLiteral("Eroare de conectare la baza de date!") + QLatin1Char('\n')
            + QStringLiteral("Aplicatia va incerca sa se conecteze de 3 ori si se va inchide daca nu reuseste "
                             "fara salvarea documentelor incepute!")
            + QStringLiteral("\n")
            + QStringLiteral("Este indicat sa reporniti aplicatia in cazul in care se reconecteaza dar totusi "
                             "apar erori!");
    if (t.contains(QLatin1String("is not a valid date and time")))
        t = QStringLiteral("Introduceti un format de data corect!");
    if (t.contains(QLatin1String("PK__HR_TichetMaster_1")))
        t = QStringLiteral("Nu se pot introduce de 2 ori tichetele pentru aceeasi luna!");
    // The translation may need the server; with the connection gone (the
    // very error being reported) the text is shown as it stands.
    try {
        return Translate(t);
    } catch (const std::exception&) {
        return t;
    }
}

TPvApplication::TPvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TPvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        // The receiver's own answer is lost with the exception, so the event is reported as
        // handled.
        return true;
    }
}

} // namespace pv

#include "moc_ExceptionHook.cpp"
