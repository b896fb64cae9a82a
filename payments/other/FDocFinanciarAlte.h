#pragma once
// The screen of the other payments and collections: the financial
// document's head without allocation lines, with the beneficiary (a firm or
// a person), the explanation and its "..." (the explanations of the other
// financial documents opened, then the explanation list read again), the
// cash desk or the bank accounts. The bank payment's "Actiuni" offers
// "Alocare pe perioada": its value spread over months.

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinanciarAlte;
class TFFFacturaAlocarePerioada;

class TFFDocFinanciarAlte : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarAlte(QObject* owner = nullptr);

    TFBODocFinanciarAlte* BOAlte() const;
    QAction* acAlocarePerioada() const { return m_acPeriod; }
    TFFFacturaAlocarePerioada* PeriodDialog();

    void HeadBuilt() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAlocarePerioadaExecute();

private:
    QAction* m_acPeriod = nullptr;
    TFFFacturaAlocarePerioada* m_period = nullptr;
};

} // namespace pv
