#pragma once
// The supplier service invoice's screen ("Factura furnizor servicii") and,
// as its kinds, the not-yet-received invoices' screens: the family's
// invoice screen with the line's currency price and rate, the header's
// rate, the leasing rates the invoice bills, and for a not-received
// invoice the command that opens its final invoice.

#include "purchasing/invoices/FFacturaIntrareAlte.h"

namespace pv {

class TFBODocServFurn;

class TFFFacturaIntrareServ : public TFFFacturaIntrareAlte {
    Q_OBJECT
public:
    explicit TFFFacturaIntrareServ(QObject* owner = nullptr);

    void FormCreate() override;
    void ActionList1Update() override;
    // "Scadenta leasing": the invoice's leasing links with "Alege contract".
    QAction* acScadentaLeasing() const { return m_acLeasing; }
    QAction* acAlegeContract() const { return m_acPickRate; }
    // "Factura": a not-received invoice's final invoice.
    QAction* acFactura() const { return m_acFinal; }
    // "Factura nesosita": the not-received invoice a final invoice settles.
    QAction* acFacturaNesosita() const { return m_acNotReceivedDoc; }

private:
    TFBODocServFurn* invoice() const;
    QAction* m_acLeasing = nullptr;
    QAction* m_acPickRate = nullptr;
    QAction* m_acFinal = nullptr;
    QAction* m_acNotReceivedDoc = nullptr;
};

} // namespace pv
