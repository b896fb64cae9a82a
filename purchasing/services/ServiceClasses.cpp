#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/services/BOMachetaArticole.h"
#include "purchasing/services/BODocPreluareCesiune.h"
#include "purchasing/services/BODocServFurn.h"
#include "purchasing/services/FFacturaIntrareServ.h"

namespace pv::purchasing {

void RegisterServiceInvoiceClasses()
{
    // Its kinds (the not-yet-received invoices) are rows of the supplier
    // invoice family, registered with the family.
    RegisterClass<TFBODocServFurn>();
    RegisterClass<TFFFacturaIntrareServ>();
    RegisterClass<TFBODocPreluareCesiune>();
    RegisterClass<TFBOMachetaArticole>();
    RegisterKind(QStringLiteral("TFFMachetaArticole"), QStringLiteral("TFFMasterDetail"));
}

} // namespace pv::purchasing
