#pragma once
// "Investitii mijloace fixe": the investments' list and an investment's
// page: dates, name, description, state and type, the asset ("Adauga MF",
// "Vezi fisa MF"), the duration, and the costs charged to it (read-only).
// A finished investment's head is read-only and "Adauga MF" is hidden.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOInvestitie;

class TFFInvestitie : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFInvestitie(QObject* owner = nullptr);

    TFBOInvestitie* BOInvestitie() const;
    QAction* acMijlocFix() const { return m_acMijlocFix; }
    QAction* acVeziFisa() const { return m_acVeziFisa; }

    void FormCreate() override;
    void GoToDetail() override;
    Q_INVOKABLE void acSalveazaExecute() override;
    Q_INVOKABLE void acMijlocFixExecute();
    Q_INVOKABLE void acVeziFisaExecute();

private:
    QAction* m_acMijlocFix = nullptr;
    QAction* m_acVeziFisa = nullptr;
};

} // namespace pv
