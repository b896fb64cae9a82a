#pragma once
// The goods purchase invoice's screen: the invoices made elsewhere, shown,
// corrected in a few fields, confirmed and printed; "Tip Diferente" prints
// the reception differences and "Doc financiar " (on an invoice of a
// negative value) shows the allocations of its financial document.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFFacturaIntrare : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFFacturaIntrare(QObject* owner = nullptr);

    QAction* acTiparireDiferente() const { return m_acDiferente; }
    QAction* acDocFinanciar() const { return m_acDocFinanciar; }
    void FormCreate() override;
    void ActionList1Update() override;

private:
    QAction* m_acDiferente = nullptr;
    QAction* m_acDocFinanciar = nullptr;
};

} // namespace pv
