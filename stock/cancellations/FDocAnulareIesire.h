#pragma once
// The screen of the cancellations of outgoing documents: the incoming
// document form with the cancelled document's text and "Cautare", which
// picks the document to cancel while the cancellation is new. A
// cancellation is confirmed from birth, so "Anulat" and "Confirmat" are not
// shown; the lines (the cancelled document's) are read-only. The kinds'
// screens differ only in their resources (caption, columns, head boxes).

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFFDocAnulareIesire : public TFFDocIn {
    Q_OBJECT
public:
    explicit TFFDocAnulareIesire(QObject* owner = nullptr);

    QAction* acCautaDocument() const { return m_acCautaDocument; }

    void ShowDetailView() override;
    void ApplyRights() override;
    Q_INVOKABLE void acCautaDocumentExecute();

private:
    QAction* m_acCautaDocument = nullptr;
};

} // namespace pv
