/*
 * Throws the program's two exceptions, translating the user's message beforehand.
 */
#include "framework/data/QivError.h"

#include "framework/data/Translation.h"

namespace pv {

void RaiseError(const QString& message)
{
    throw EQivException(Translate(message));
}

void Abort()
{
    throw EAbort();
}

} // namespace pv
