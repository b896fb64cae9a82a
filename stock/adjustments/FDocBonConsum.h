#pragma once
// The screen of the consumption vouchers (and of the damaged-goods
// voucher): the receiver and the destination cost centres in the head (its
// resource), and the line menu's "Alocare pe perioada", which spreads the
// current line's expense over months.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocBonConsum : public TFFDocOut {
    Q_OBJECT
public:
    explicit TFFDocBonConsum(QObject* owner = nullptr);

    QAction* acAlocarePerioada() const { return m_acAlocare; }
    // "..." of the head cost centres of levels 1 to 3 (the tree picker) and
    // "Sterge" (the head's cost centres go).
    QAction* acAlegeCentruCost(int Level) const { return m_acAlegeCentru.value(Level - 1); }
    QAction* acStergeCentreCost() const { return m_acStergeCentre; }
    void FormCreate() override;
    Q_INVOKABLE void acAlocarePerioadaExecute();

private:
    QAction* m_acAlocare = nullptr;
    QList<QAction*> m_acAlegeCentru;
    QAction* m_acStergeCentre = nullptr;
};

} // namespace pv
