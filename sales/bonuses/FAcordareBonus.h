#pragma once
// "Acordare bonus": the bonus lists; on a list's page "Calculeaza bonus"
// fills its lines, "Deconfirmare" and "Sterge" undo or delete it.
// "Confirmat" is the confirming right's. Under the lines grid the same
// lines grouped by person with each one's "Total bonus: " ("Expandeaza
// tot" / "Restrange tot" in the grid's menu); a calculation shows them
// collapsed.

#include "framework/forms/FMasterDetail.h"

namespace pv {
namespace sales {
class BonusGroupTree;
}

class TFFAcordareBonus : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFAcordareBonus(QObject* owner = nullptr);

    QAction* acGetCalculBonus() const { return m_acCalcul; }
    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acStergere() const { return m_acStergere; }
    void FormCreate() override;
    void ActionList1Update() override;
    void ShowDetailView() override;
    // The lines grouped by person, with each person's total.
    sales::BonusGroupTree* PersonGroups() const { return m_groups; }

private:
    QAction* m_acCalcul = nullptr;
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acStergere = nullptr;
    sales::BonusGroupTree* m_groups = nullptr;
};

} // namespace pv
