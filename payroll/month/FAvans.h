#pragma once
// The advance screen ("Avans salariu").

#include "payroll/month/FStageMonth.h"

namespace pv {

class TFFAvans : public TFFStageMonth {
    Q_OBJECT

public:
    explicit TFFAvans(QObject* owner = nullptr);
};

} // namespace pv
