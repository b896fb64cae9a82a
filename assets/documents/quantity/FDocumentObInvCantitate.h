#pragma once
// "Scoatere din gestiune mijloc fix / obiecte de inventar": the quantity
// documents' list (location, number, date, flags, card) and a document's
// page: the card ("Adauga Ob Inv" chooses it and opens its stock) and the
// lines taken from the card's stock.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBODocumentMFCantitate;

class TFFDocumentObInvCantitate : public TFFDocOut {
    Q_OBJECT

public:
    explicit TFFDocumentObInvCantitate(QObject* owner = nullptr);

    TFBODocumentMFCantitate* BOCantitate() const;
    QAction* acAdaugaMF() const { return m_acAdaugaMF; }

    void FormCreate() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acAdaugaMFExecute();

private:
    QAction* m_acAdaugaMF = nullptr;
};

} // namespace pv
