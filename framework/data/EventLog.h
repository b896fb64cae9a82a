#pragma once
// The server's event log, written through the installed TranslationSource
// (the global data module; see Translation.h).

#include <QString>

namespace pv {

// Writes the message to the server's event log and returns the row's id;
// errors propagate (EQivException when no log is installed).
int LogEvent(const QString& message);
// The same, never failing.
void TryLogEvent(const QString& message);

} // namespace pv
