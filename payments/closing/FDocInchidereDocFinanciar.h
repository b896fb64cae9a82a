#pragma once
// The screen of the closing documents of collections and payments: the
// document form with "..." beside the explanation, which opens the editor
// of the financial documents' explanations and then offers the
// explanations again (one just added can be chosen at once).

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocInchidereDocFinanciar : public TFFDoc {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocInchidereDocFinanciar(QObject* owner = nullptr);

    QAction* acExplicatii() const { return m_acExplicatii; }
    Q_INVOKABLE void acExplicatiiExecute();

private:
    QAction* m_acExplicatii = nullptr;
};

} // namespace pv
