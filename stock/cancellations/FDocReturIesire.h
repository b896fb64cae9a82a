#pragma once
// The screen of the returns of outgoing documents: the incoming document
// form with the returned document, its value and "Cautare" in the head;
// lines are added through the stock picker over what is left to return,
// never typed, so the lines grid is read-only.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocReturIesire : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFDocReturIesire(QObject* owner = nullptr);

    QAction* acCautare() const { return m_acCautare; }

    void ShowDetailView() override;
    void ApplyRights() override;

private:
    QAction* m_acCautare = nullptr;
};

} // namespace pv
