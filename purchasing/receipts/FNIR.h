#pragma once
// The NIR's screen: the document screen of incoming documents with "Tip
// Diferente", the report of what was received otherwise than billed.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFNIR : public TFFDocIn {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFNIR(QObject* owner = nullptr);

    QAction* acTiparireDiferente() const { return m_acDiferente; }
    void FormCreate() override;
    void ActionList1Update() override;

private:
    QAction* m_acDiferente = nullptr;
};

} // namespace pv
