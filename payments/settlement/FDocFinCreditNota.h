#pragma once
// The screen of the financial discounts and credit notes: the family's
// screen with the VAT rate, the taxable base and the VAT in the head, the
// reference month of a client's document, and the invoices the document
// refers to ("Facturi la care se refera") with "Alege" and "Sterge".

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinCreditNota;
namespace wdg {
class DBGrid;
class DataSource;
} // namespace wdg

class TFFDocFinCreditNota : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinCreditNota(QObject* owner = nullptr);

    TFBODocFinCreditNota* BOCreditNota() const;
    QAction* acAlegereFacturi() const { return m_acAlegereFacturi; }
    QAction* acSterge() const { return m_acSterge; }
    wdg::DBGrid* gridFacturiAsociate() const { return m_grid; }

    void FormCreate() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAlegereFacturiExecute();
    Q_INVOKABLE void acStergeExecute();
    // "Adauga" on a client's document checks the client's credit at this
    // moment first (the dictionary's check), then opens the allocation.
    Q_INVOKABLE void acAddDetailExecute() override;

private:
    QAction* m_acAlegereFacturi = nullptr;
    QAction* m_acSterge = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    wdg::DataSource* m_source = nullptr;
};

} // namespace pv
