#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/BOComandaClientOld.h"
#include "sales/orders/FComandaClient.h"

namespace pv::sales {

void RegisterOrderClasses()
{
    RegisterClass<TFBOComandaClient>();
    // The own-units order is the client order's kind.
    RegisterKind(QStringLiteral("TFBOComandaClientAviz"), QStringLiteral("TFBOComandaClient"));
    RegisterClass<TFFComandaClient>();
    RegisterKind(QStringLiteral("TFFComandaClientAviz"), QStringLiteral("TFFComandaClient"));
    // Nothing opens the earlier order; it is made by its name.
    RegisterClass<TFBOComandaClientOld>();
}

} // namespace pv::sales
