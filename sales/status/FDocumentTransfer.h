#pragma once
// "Document Transfer": the transferred documents, "Deconfirmare" and
// "Sterge" on the list; a document's partner, values and lines corrected
// on its page.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFDocumentTransfer : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFDocumentTransfer(QObject* owner = nullptr);

    QAction* acDeconfirmare() const { return m_acDeconfirmare; }
    QAction* acSterge() const { return m_acSterge; }
    QAction* acCloneazaDocument() const { return m_acCloneaza; }
    QAction* acDefinireProdus() const { return m_acProdus; }
    void ActionList1Update() override;
    // A document is shown while the list has one; the main window's
    // document map is the current document's.
    bool IsDocumentForm() override;
    void ShowDocumentMap() override;

private:
    QAction* m_acDeconfirmare = nullptr;
    QAction* m_acSterge = nullptr;
    QAction* m_acCloneaza = nullptr;
    QAction* m_acProdus = nullptr;
};

} // namespace pv
