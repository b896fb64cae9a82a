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
        // The supplier service invoice and its not-yet-received forms stand on
        // a class of their own (leasing rates, default cost centres, the link
        // between a not-received invoice and its final one). The second
        // not-received form has no command: its final invoice opens it.
        // Each declares its own counter, but all of them number from the
        // service invoices' "NIRFactFurnServicii" (TFBODocServFurn).
        {"TFBODocServFurn", "TFFFacturaIntrareServ", "Factura furnizor servicii", "acFacturaFurnServ", -9913,
         ServiceInvoiceType, -350, "NumarFactFurnServ", "Factura furnizor servici", "NrPVReceptie", ServiceInvoiceType,
         false, false, true, false, false, "628", true, true, "TFBODocServFurn", "TFFFacturaIntrareServ"},
        // The cession take-over: a service invoice of the assignor with the
        // debtor's document beside it.
        {"TFBODocPreluareCesiune", "TFFDocPreluareCesiune", "Preluare cesiune", "acPreluareCesiune", -10067,
         ServiceInvoiceType, -350, "NumarFactFurnServ", "Factura furnizor servici", "NrPVReceptie", ServiceInvoiceType,
         false, false, false, false, false, "628", false, true, "TFBODocPreluareCesiune", "TFFFacturaIntrareServ"},
        {"TFBODocServFurnNesosite", "TFFFacturaIntrareServNesosite", "Facturi nesosite", "acFactFurnServNesosit", -10016,
         NotReceivedInvoiceType, -350, "NumarFactFurnServNesosite", "Factura furnizor servici nesosite", "NrPVReceptie",
         ServiceInvoiceType, false, false, false, false, false, "628", false, true, "TFBODocServFurn", "TFFFacturaIntrareServ"},
        {"TFBODocServFurnNesosite2", "TFFFacturaIntrareServNesosite2", "Factura furnizor nesosita", "", -10016,
         NotReceivedInvoiceType, -350, "NumarFactFurnServNesosite", "Factura furnizor servici nesosite", "NrPVReceptie",
         ServiceInvoiceType, false, false, true, false, false, "628", false, true, "TFBODocServFurn", "TFFFacturaIntrareServ"},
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
