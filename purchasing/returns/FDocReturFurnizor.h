#pragma once
// The screen of the returns to the supplier: the outgoing document form
// with the returned document and "Cautare" in the head, enabled while the
// return is editable and has no line; lines come from the stock picker
// over what the returned document brought in. The kinds' screens differ
// only in their resources.

#include <QStringList>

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
    // Quantity and price, where the kind's grid opens them, are typed on the
    // current line only when it is a non-stock one; a stock line's are the
    // picker's.
    void FollowLineKind();

    QAction* m_acCautare = nullptr;
    bool m_followsLines = false;
    QStringList m_typedOnNonStock; // the columns the kind's grid opened
};

} // namespace pv
