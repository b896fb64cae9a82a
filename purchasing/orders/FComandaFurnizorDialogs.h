#pragma once
// The supplier order's dialogs: the product picker "Adaugare" (a filter on
// the product name, a producer filter and the quantity; "Adauga (F12)"
// adds the product and stays open) and the offer list "Lista oferte
// furnizor" (the supplier's lowest price per product and quantity band,
// and a cheaper offer of another supplier beside it). The offer kind's
// picker has no quantity and no producer filter.

#include "framework/forms/FLookupForm.h"

class QComboBox;

namespace pv {

class TFBOComandaFurnizor;

class TFFComandaFurnizorProdus : public TFFLookupForm {
    Q_OBJECT
public:
    explicit TFFComandaFurnizorProdus(QObject* owner = nullptr);

    void Setup(TFBOComandaFurnizor* Order, bool WithQuantity);
    // The quantity back to 0 and the producer filter as chosen.
    void Prepare();

    QLineEdit* edCantitate = nullptr;
    QComboBox* cbProducator = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ProducerChanged();
    void Add();
    TFBOComandaFurnizor* m_order = nullptr;
};

class TFFListaOferteFurnizor : public TFFLookupForm {
    Q_OBJECT
public:
    explicit TFFListaOferteFurnizor(QObject* owner = nullptr);
    void Setup(TFBOComandaFurnizor* Order);

private:
    TFBOComandaFurnizor* m_order = nullptr;
};

} // namespace pv
