#pragma once
// "Fisa amortizare lunara": the monthly depreciation sheets (cancelled ones
// listed for the administrator only) and a sheet's page: its date and
// number, the group the amounts are gathered for, "Preluare amortizari"
// (the month's amounts, once), the read-only lines with their sum, and
// "Anulare fisa" for a confirmed sheet with nothing pending.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBOFisaAmortizareLunara;

class TFFFisaAmortizareLunara : public TFFDoc {
    Q_OBJECT

public:
    explicit TFFFisaAmortizareLunara(QObject* owner = nullptr);

    TFBOFisaAmortizareLunara* BOFisa() const;
    QAction* acAnulareFisa() const { return m_acAnulareFisa; }

    void FormCreate() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAddDetailExecute() override;
    Q_INVOKABLE void acAnulareFisaExecute();

private:
    QAction* m_acAnulareFisa = nullptr;
};

} // namespace pv
