#pragma once
// "Introducere bonuri fiscale cash decont": the grid of a settlement's
// fiscal receipts (opened from the settlement only, modally), with "Aloca
// pe perioada" for the current receipt and "Aloca pe perioada similar" in
// the grid's menu for all the others.

#include "framework/forms/FMaster.h"

namespace pv {

class TFBODocMultipluBonFiscal;
class TFFFacturaAlocarePerioada;

class TFFDocMultipluBonFiscal : public TFFMaster {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocMultipluBonFiscal(QObject* owner = nullptr);

    TFBODocMultipluBonFiscal* Receipts() const;
    QAction* acAlocaPerioada() const { return m_acAlocaPerioada; }
    QAction* acAlocaPerioadaSimilar() const { return m_acAlocaPerioadaSimilar; }
    TFFFacturaAlocarePerioada* PeriodDialog();

    void FormCreate() override;
    // A character typed in the supplier's or the article's cell opens its
    // picker (the supplier's with the character in its first box).
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
    Q_INVOKABLE void acAlocaPerioadaExecute();
    Q_INVOKABLE void acAlocaPerioadaSimilarExecute();

private:
    QAction* m_acAlocaPerioada = nullptr;
    QAction* m_acAlocaPerioadaSimilar = nullptr;
    TFFFacturaAlocarePerioada* m_period = nullptr;
};

} // namespace pv
