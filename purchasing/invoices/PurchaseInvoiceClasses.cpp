#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"

namespace pv::purchasing {

void RegisterPurchaseInvoiceClasses()
{
    RegisterClass<TFBOFacturaIntrareAlte>();
    RegisterClass<TFFFacturaIntrareAlte>();
    // The family: each row's object and screen are kinds of the two classes
    // (the supplier invoice's row is the classes themselves).
    for (const PurchaseInvoiceKind& k : PurchaseInvoiceKinds()) {
        if (qstrcmp(k.kind, "TFBOFacturaIntrareAlte") != 0)
            RegisterKind(QString::fromLatin1(k.kind), QStringLiteral("TFBOFacturaIntrareAlte"));
        if (qstrcmp(k.form, "TFFFacturaIntrareAlte") != 0)
            RegisterKind(QString::fromLatin1(k.form), QStringLiteral("TFFFacturaIntrareAlte"));
    }
}

} // namespace pv::purchasing
