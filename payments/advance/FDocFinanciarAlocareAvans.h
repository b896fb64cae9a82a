#pragma once
// The screen of the advance closing documents: the family's screen with
// "Alegere document" on the document page (shown while the document may
// take its advance: open and without lines) and, on the head, the advance
// document (its date, number, type and value) and what is left of it.

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinanciarAlocariAvans;

class TFFDocFinanciarAlocareAvans : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarAlocareAvans(QObject* owner = nullptr);

    TFBODocFinanciarAlocariAvans* BOAvans() const;
    QAction* acAlegereDocfin() const { return m_acAlegereDocfin; }
    // "Nota contabila" on the document page: the closing's own note.
    QAction* acNotaContabila() const { return m_acNotaContabila; }

    void ActionList1Update() override;
    Q_INVOKABLE void acAlegereDocfinExecute();
    Q_INVOKABLE void acNotaContabilaExecute();

private:
    QAction* m_acAlegereDocfin = nullptr;
    QAction* m_acNotaContabila = nullptr;
};

} // namespace pv
