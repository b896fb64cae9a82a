#pragma once
// "Centre de buget": the budget-centre types and the tree of their centres
// in versions.

#include "ledger/costcentres/FArboreCentre.h"

namespace pv {

class TFFCentreBuget : public TFFArboreCentre {
    Q_OBJECT

public:
    explicit TFFCentreBuget(QObject* owner = nullptr);
};

} // namespace pv
