#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/FFacturaIesireAlte.h"

namespace pv::sales {

void RegisterSalesInvoiceClasses()
{
    RegisterClass<TFBOFacturaIesireAlte>();
    RegisterClass<TFFFacturaIesireAlte>();
    // The family: each row's business object and screen are kinds of the
    // invoice's classes (the invoice's own row is the classes themselves).
    for (const SalesInvoiceKind& k : SalesInvoiceKinds()) {
        if (qstrcmp(k.kind, "TFBOFacturaIesireAlte") != 0)
            RegisterKind(QString::fromLatin1(k.kind), QStringLiteral("TFBOFacturaIesireAlte"));
        if (qstrcmp(k.form, "TFFFacturaIesireAlte") != 0)
            RegisterKind(QString::fromLatin1(k.form), QStringLiteral("TFFFacturaIesireAlte"));
    }
    // The sales invoice viewer: a read-only master-detail list.
    RegisterKind(QStringLiteral("TFBOVizualizareFacturi"), QStringLiteral("TFBOMasterDetail"));
    RegisterKind(QStringLiteral("TFFVizualizareFacturi"), QStringLiteral("TFFMasterDetail"));
}

} // namespace pv::sales
