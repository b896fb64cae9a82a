#pragma once
// The supplier order's screen ("Comanda furnizor"): the supplier (picked
// with "..." or by typing in its box), its work point, the currency, the
// forecast inputs and the approved supply order, "Confirmata" (rights
// level 2) and "Anulata"; "Oferte" opens the supplier's offer list,
// "Forecast" fills the order with the database's proposal for the producer
// chosen beside it (none: the supplier's work point), "Calcul" recomputes
// the totals, "Tiparire" prints. A confirmed or cancelled order is
// read-only. The offer's screen (TFFOfertaFurnizor) is its kind: its
// validity period in place of the forecast, totals and offers.

#include "framework/forms/FMasterDetail.h"

class QComboBox;

namespace pv {

class TFBOComandaFurnizor;

class TFFComandaFurnizor : public TFFMasterDetail {
    Q_OBJECT
public:
    explicit TFFComandaFurnizor(QObject* owner = nullptr);

    TFBOComandaFurnizor* Order() const;
    QComboBox* cbProducatorForecast() const { return m_producer; }

    void HeadBuilt() override;
    QWidget* HeadPlaceholder(const QString& name, QWidget* parent) override;
    void ActionList1Update() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* action(const char* name, const char* caption, void (TFFComandaFurnizor::*run)());
    void ChooseSupplier();
    void ShowOffers();
    void RunForecast();
    void Recalculate();
    void PrintOrder();

    QComboBox* m_producer = nullptr;
    QAction* m_acOferte = nullptr;
    QAction* m_acForecast = nullptr;
    QAction* m_acCalcul = nullptr;
    QAction* m_acTiparire = nullptr;
    QAction* m_acFurnizor = nullptr;
};

} // namespace pv
