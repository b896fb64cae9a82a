#pragma once
// The screen of the returns to the supplier: the outgoing document form
// with the returned document and "Cautare" in the head, enabled while the
// return is editable and has no line; lines come from the stock picker
// over what the returned document brought in. The kinds' screens differ
// only in their resources.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocReturFurnizor : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFDocReturFurnizor(QObject* owner = nullptr);

    QAction* acCautare() const { return m_acCautare; }

    void ShowDetailView() override;
    void ActionList1Update() override;

private:
    QAction* m_acCautare = nullptr;
};

} // namespace pv
