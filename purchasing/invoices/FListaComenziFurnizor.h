#pragma once
// "Comenzi furnizor": the supplier's order lines still to be billed, for a
// supplier invoice. One filter box, "Produs", on the product's name; the
// grid shows the product, what is left to bill, the order's price, number
// and date. "Adauga" adds the current order line to the invoice (once per
// product) and the list stays open for the next; "Inchide" closes it. The
// invoice's object makes it once and keeps it; a second one lists the
// supplier's delivery-note lines.

#include "framework/forms/FLookupForm.h"

namespace pv {

class TFBOFacturaIntrareAlte;

class TFFListaComenziFurnizor : public TFFLookupForm {
    Q_OBJECT

public:
    explicit TFFListaComenziFurnizor(QObject* owner = nullptr);

    // The list of `Invoice`'s open order lines; "Adauga" adds to it.
    void Setup(TFBOFacturaIntrareAlte* Invoice, ds::DataSet* Lines);
    // The same list over the supplier's delivery-note lines not billed yet
    // ("Lista avize", its box labelled so): "Adauga" takes the current one.
    void SetupDeliveryNotes(TFBOFacturaIntrareAlte* Invoice, ds::DataSet* Lines);

    void FormShow() override;

private:
    TFBOFacturaIntrareAlte* m_invoice = nullptr;
    bool m_deliveryNotes = false;
};

} // namespace pv
