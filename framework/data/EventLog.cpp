/*
 * Hands messages to the installed TranslationSource; LogEvent lets failures reach the caller,
 * while TryLogEvent drops them and so can be called from error handling.
 */
#include "framework/data/EventLog.h"

#include "framework/data/QivError.h"
#include "framework/data/Translation.h"

namespace pv {

int LogEvent(const QString& message)
{
    TranslationSource* s = translationSource();
    if (!s)
        throw EQivException(QStringLiteral("The event log is not available"));
    return s->logEvent(message);
}

void TryLogEvent(const QString& message)
{
    TranslationSource* s = translationSource();
    if (!s)
        return;
    try {
        s->logEvent(message);
    } catch (...) {
    }
}

} // namespace pv
