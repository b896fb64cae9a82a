#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/returns/BODocReturFacturaServiciiClient.h"

namespace pv::sales {

// The cancellation of a client service invoice is a kind of the stock
// documents' cancellation family; its return is the client invoice
// return without stock, its screen a kind of that return's screen.
void RegisterSalesReturnClasses()
{
    RegisterKind(QStringLiteral("TFBODocAnulareFacturaServiciiClient"), QStringLiteral("TFBODocAnulareIesire"));
    RegisterKind(QStringLiteral("TFFDocAnulareFacturaServiciiClient"), QStringLiteral("TFFDocAnulareIesire"));
    RegisterClass<TFBODocReturFacturaServiciiClient>();
    RegisterKind(QStringLiteral("TFFDocReturFacturaServiciiClient"), QStringLiteral("TFFDocReturFacturaClient"));
}

} // namespace pv::sales
