#pragma once
// The screen of the supplier invoice family: the invoice head (supplier,
// work point, number and series, discounts, payment term and due date,
// totals, reception number and accounting date), the lines with their
// prices, VAT code and stock location, and the commands the invoice offers
// ("Creeaza factura similara"; the comma-separated import for the kinds
// that take it). Each kind is a resource of this class.

#include "framework/documents/forms/FDoc.h"

class QAction;

namespace pv {

class TFFFacturaIntrareAlte : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFFacturaIntrareAlte(QObject* owner = nullptr);

    QAction* acCloneazaFactura() const { return m_acClone; }
    void FormCreate() override;
    void ActionList1Update() override;
    bool SupportsCSVImport() override;
    // Asks, then copies the current invoice to the chosen date.
    Q_INVOKABLE void acCloneazaFacturaExecute();

private:
    QAction* m_acClone = nullptr;
};

} // namespace pv
