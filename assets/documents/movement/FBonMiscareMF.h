#pragma once
// "Bon de miscare mijloace fixe" (and its kind for inventory objects,
// TFFBonMiscareObInv): the vouchers' list and a voucher's page: the source
// cost centre ("..." beside "Sursa"), the receiver, the destination split
// (its cost-centre columns chosen with "..." or by typing, "Adauga" and
// "Sterge"), and the cards as lines with their old and new values. The
// inventory-object kind shows "Anulare doc" for a confirmed voucher.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBOBonMiscareMF;

class TFFBonMiscareMF : public TFFDoc {
    Q_OBJECT
    // "Anulare doc" on the page.
    Q_PROPERTY(bool MayCancelDocument MEMBER MayCancelDocument)

public:
    explicit TFFBonMiscareMF(QObject* owner = nullptr);

    bool MayCancelDocument = false;

    TFBOBonMiscareMF* BOBon() const;
    QAction* acSursa() const { return m_acSursa; }
    QAction* acAdaugaSplit() const { return m_acAdaugaSplit; }
    QAction* acStergeSplit() const { return m_acStergeSplit; }
    QAction* acAnuleazaDocument() const { return m_acAnuleazaDocument; }

    void FormCreate() override;
    void HeadBuilt() override;
    void ActionList1Update() override;

    Q_INVOKABLE void acSursaExecute();
    Q_INVOKABLE void acAdaugaSplitExecute();
    Q_INVOKABLE void acStergeSplitExecute();
    Q_INVOKABLE void acAnuleazaDocumentExecute();

private:
    QAction* m_acSursa = nullptr;
    QAction* m_acAdaugaSplit = nullptr;
    QAction* m_acStergeSplit = nullptr;
    QAction* m_acAnuleazaDocument = nullptr;
};

} // namespace pv
