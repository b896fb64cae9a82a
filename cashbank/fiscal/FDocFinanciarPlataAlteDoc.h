#pragma once
// "Bonuri fiscale diverse" and "Plati banca bonuri fiscale diverse": the
// payments of fiscal papers on the financial documents' screen, with their
// article lines typed in the grid and "Alocare pe perioada", which spreads
// the current line's expense over months in the period dialog (kept for the
// form; read-only for a confirmed document).

#include "cashbank/ops/FDocFinanciarPropriu.h"

namespace pv {

class TFBODocFinanciarPlataAlteDoc;
class TFFFacturaAlocarePerioada;

class TFFDocFinanciarPlataAlteDoc : public TFFDocFinanciarPropriu {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarPlataAlteDoc(QObject* owner = nullptr);

    TFBODocFinanciarPlataAlteDoc* Payment() const;
    QAction* acAlocarePerioada() const { return m_acAlocarePerioada; }
    TFFFacturaAlocarePerioada* PeriodDialog();

    void ActionList1Update() override;
    Q_INVOKABLE void acAlocarePerioadaExecute();

protected:
    bool ShowsLines() const override { return true; }

private:
    QAction* m_acAlocarePerioada = nullptr;
    TFFFacturaAlocarePerioada* m_period = nullptr;
};

} // namespace pv
