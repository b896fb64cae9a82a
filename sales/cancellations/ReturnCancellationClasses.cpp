#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"

namespace pv::sales {

// The cancellations of client returns (goods and services) are kinds of
// the stock documents' cancellation family; their resources say what
// differs.
void RegisterReturnCancellationClasses()
{
    for (const char* kind : {"AnulareReturIesire", "AnulareReturIesireServici"}) {
        RegisterKind(QStringLiteral("TFBODoc") + QLatin1String(kind), QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDoc") + QLatin1String(kind), QStringLiteral("TFFDocAnulareIesire"));
    }
}

} // namespace pv::sales
