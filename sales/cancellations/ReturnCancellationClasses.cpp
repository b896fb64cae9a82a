#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/cancellations/FDocAnulareReturClient.h"

namespace pv::sales {

// The cancellations of client returns (goods and services) are kinds of
// the stock documents' cancellation family; their resources say what
// differs. Their screens add the sales screens' client picker.
void RegisterReturnCancellationClasses()
{
    RegisterClass<TFFDocAnulareReturClient>();
    for (const char* kind : {"AnulareReturIesire", "AnulareReturIesireServici"}) {
        RegisterKind(QStringLiteral("TFBODoc") + QLatin1String(kind), QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDoc") + QLatin1String(kind), QStringLiteral("TFFDocAnulareReturClient"));
    }
}

} // namespace pv::sales
