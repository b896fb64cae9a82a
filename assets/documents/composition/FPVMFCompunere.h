#pragma once
// "PV compunere mijloace fixe": the compositions' list and a composition's
// page: its lines with their type (modernised or absorbed) and, once
// confirmed, each card's value change; "Vezi Fisa MF" shows the current
// line's card.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBOPVMFCompunere;

class TFFPVMFCompunere : public TFFDoc {
    Q_OBJECT

public:
    explicit TFFPVMFCompunere(QObject* owner = nullptr);

    TFBOPVMFCompunere* BOCompunere() const;
    QAction* acVeziFisa() const { return m_acVeziFisa; }

    void FormCreate() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acVeziFisaExecute();

private:
    QAction* m_acVeziFisa = nullptr;
};

} // namespace pv
