#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"
#include "purchasing/invoices/FListaComenziFurnizor.h"

namespace pv::purchasing {

void RegisterPurchaseInvoiceClasses()
{
    RegisterClass<TFBOFacturaIntrareAlte>();
    RegisterClass<TFFFacturaIntrareAlte>();
    RegisterClass<TFFListaComenziFurnizor>();
    // The family: each row's object and screen are kinds of the two classes
    // (the supplier invoice's row is the classes themselves).
    for (const PurchaseInvoiceKind& k : PurchaseInvoiceKinds()) {
        const QString boClass = QString::fromLatin1(k.boClass ? k.boClass : "TFBOFacturaIntrareAlte");
        const QString formClass = QString::fromLatin1(k.formClass ? k.formClass : "TFFFacturaIntrareAlte");
        if (boClass != QLatin1String(k.kind))
            RegisterKind(QString::fromLatin1(k.kind), boClass);
        if (formClass != QLatin1String(k.form))
            RegisterKind(QString::fromLatin1(k.form), formClass);
    }
}

} // namespace pv::purchasing
