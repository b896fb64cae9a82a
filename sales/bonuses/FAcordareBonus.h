#pragma once
// "Acordare bonus": the bonus lists; on a list's page "Calculeaza bonus"
// fills its lines, "Deconfirmare" and "Sterge" undo or delete it.
// "Confirmat" is the confirming right's.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFAcordareBonus : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFAcordareBonus(QObject* owner = nullptr);

    QAction* acGetCalculBonus() const { return m_acCalcul; }
    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acStergere() const { return m_acStergere; }
    void ActionList1Update() override;
    void ShowDetailView() override;

private:
    QAction* m_acCalcul = nullptr;
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acStergere = nullptr;
};

} // namespace pv
