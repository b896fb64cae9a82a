#pragma once
// The screen of a promissory-note closing: the payment and collection
// screen with "BO inchidere" (the note closed, read-only, and its picker
// button) and the lines grid read-only (they come from the note and the
// allocation dialog).

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinInchidereBO;

class TFFDocFinInchidereBO : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinInchidereBO(QObject* owner = nullptr);

    TFBODocFinInchidereBO* BOInchidere() const;
    QAction* acBOInchidere() const { return m_acBOInchidere; }

    void ActionList1Update() override;
    Q_INVOKABLE void acBOInchidereExecute();

private:
    QAction* m_acBOInchidere = nullptr;
};

} // namespace pv
