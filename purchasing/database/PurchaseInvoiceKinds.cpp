#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv::purchasing {

const QList<PurchaseInvoiceKind>& PurchaseInvoiceKinds()
{
    // The supplier invoice keeps its own templates; the other kinds list
    // those of the supplier service invoice. The delivery note takes no
    // payments, is not imported and not cloned: it is invoiced later.
    static const QList<PurchaseInvoiceKind> kinds{
        {"TFBOFacturaIntrareAlte", "TFFFacturaIntrareAlte", "Factura intrare", "acFacturaAchizitie", -9959,
         SupplierInvoiceType, 702, "NumarFactFurnInt", "Factura furnizor intern", "NrPVReceptie", SupplierInvoiceType,
         true, true, true, false, false, "628", true},
        {"TFBOSponsorizari", "TFFSponsorizari", "Sponsorizari", "acSponsorizari", -2027000, -11001000, 702,
         "NumarSponsorizari", "Sponsorizari", "NrPVReceptie", ServiceInvoiceType, true, true, true, false, true, "6582", true},
        {"TFBOAvizIntrareFurnizor", "TFFAvizIntrareFurnizor", "Aviz intrare furnizor", "acAvizFurnizorIntern", -10074,
         -12001, 702, "NumarAvizFurn", "Aviz furnizor intern", "NrPVReceptie", ServiceInvoiceType, false, false, false,
         false, false, "371"},
        {"TFBOFacturaIntrareExtern", "TFFFacturaIntrareExtern", "Factura intrare externa", "acFacturaFurnizorExtern",
         -9957, ForeignInvoiceType, 702, "NumarFactFurnExt", "Factura furnizor extern", "NrPVReceptieExtern",
         ServiceInvoiceType, true, false, true, true, false, "371"},
    };
    return kinds;
}

const PurchaseInvoiceKind* PurchaseInvoiceKindByName(const QString& kindOrForm)
{
    for (const PurchaseInvoiceKind& k : PurchaseInvoiceKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    return nullptr;
}

const PurchaseInvoiceKind* PurchaseInvoiceKindByType(int idTipTran)
{
    for (const PurchaseInvoiceKind& k : PurchaseInvoiceKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    return nullptr;
}

} // namespace pv::purchasing
