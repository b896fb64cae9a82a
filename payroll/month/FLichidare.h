#pragma once
// The settlement screen ("Lichidare salariu"): the month's settlement rows
// with the operations that give the month's results: the contributions
// owed, the payroll reports, the D112 of the month and its file.

#include "payroll/month/FStageMonth.h"

namespace pv {

class TFBOLichidare;

class TFFLichidare : public TFFStageMonth {
    Q_OBJECT

public:
    explicit TFFLichidare(QObject* owner = nullptr);
    TFBOLichidare* Lichidare() const;

    // Fills the month's D112 from the settlement and opens it in the D112
    // screen.
    void OpenDeclaration112();
};

} // namespace pv
