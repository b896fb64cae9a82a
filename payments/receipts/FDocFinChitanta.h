#pragma once
// The screen of the cash receipt: the payment and collection screen with
// the cash desk ("Casa") and the receipt type. It fixes the numbering at creation from the setting "Serii chitante":
// "1" the document-series combo in place of the series edit, "2" the
// agent's receipt-number combo, the number read-only and the agent chosen
// with "..." (or by typing a letter in "Agent"); otherwise the agent is
// hidden.

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinIncasareChitanta;

class TFFDocFinChitanta : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinChitanta(QObject* owner = nullptr);

    TFBODocFinIncasareChitanta* Receipt() const;
    QAction* acAgent() const { return m_acAgent; }

    void HeadBuilt() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAgentExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBand(const char* name, bool shown);
    QAction* m_acAgent = nullptr;
    QString m_mode;
};

} // namespace pv
