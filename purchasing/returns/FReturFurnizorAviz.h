#pragma once
// The screen of the return invoice made from a return note: "Alege aviz
// initial" while the invoice is neither confirmed nor cancelled; its lines
// come only from the note, so the line actions are hidden.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFReturFurnizorAviz : public TFFDoc {
    Q_OBJECT
public:
    explicit TFFReturFurnizorAviz(QObject* owner = nullptr);

    QAction* acAlegeAviz() const { return m_acAlegeAviz; }

    void ShowDetailView() override;
    void ActionList1Update() override;
    void ApplyRights() override;

private:
    QAction* m_acAlegeAviz = nullptr;
};

} // namespace pv
