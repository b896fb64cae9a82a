#pragma once
// "Borderou chitante agenti": the agents' receipt borders. The document
// page shows either the cash desk that receives the money (a cash border)
// or the date the bank collected it; "Deconfirmare" on the list opens a
// confirmed border again, "Tiparire" prints it.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFBorderouChitante : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFBorderouChitante(QObject* owner = nullptr);

    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acTiparire() const { return m_acTiparire; }
    void ActionList1Update() override;
    void ShowDetailView() override;
    void ShowDepositPanel();

protected:
    void HeadBuilt() override;

private:
    void Unconfirm();
    void PrintBorder();
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acTiparire = nullptr;
};

} // namespace pv
