#pragma once
// "Facturi" of a payment per cost centre: the family's allocation dialog
// over the open cost-centre lines of the supplier's invoices (each with its
// value and rest and its cost centres) and the document's lines. No
// equivalent box and no allocation date: the lines count from the
// document's date.

#include "payments/documents/FIntroducere.h"

namespace pv {

class TFFIntroducereCentruCost : public TFFIntroducere {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFIntroducereCentruCost(QObject* owner = nullptr);
};

} // namespace pv
