#pragma once
// The later-allocation screens: saved payments or collections listed,
// their allocation lines added and removed through "Facturi" on a
// confirmed document. They never start a document ("Adauga" is not
// offered); opened for a partner they list that partner's documents with
// something left to allocate.

#include "payments/documents/FDocFinanciar.h"

namespace pv {

class TFBODocFinanciarAlocari;

class TFFDocFinanciarAlocari : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinanciarAlocari(QObject* owner = nullptr);

    TFBODocFinanciarAlocari* BOAlocari() const;
    bool CanAddMaster() override;
    // Opened from another screen: the partner's list, never a new document.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    // One document of the screen's list shown in its document view (the
    // dictionary's ShowPaymentAllocation opens a stock document's payment
    // this way); refused ("Documentul nu poate fi deschis in acest ecran!")
    // when the screen does not offer it: a document of the other side, or
    // reversed.
    Q_INVOKABLE void ShowDocument(int IdSpatiu, int IdDocumentFinanciar);
};

} // namespace pv
