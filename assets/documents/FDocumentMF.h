#pragma once
// The screens of the documents over one card: the document forms' list
// and document pages (TFFDoc) with the card chosen by "Adauga MF" from the
// cards the kind offers. "Stergere" (definitive delete) and "Deconfirmare"
// show on the list page only, to the users the rights of "Deconfirmare"
// allow (the document form's rule); "Deconfirmare" only on the kinds that
// may be unconfirmed, for a confirmed document that is not cancelled. The
// kinds that write the card's next history row show its old and new values
// and the new row's split as lines (cost centres chosen with "..." in a
// level's column, the class with "..." beside it).
//
// TFFDocumentObInv is the inventory-object documents' form: no delete, no
// unconfirm, no print.

#include "framework/documents/forms/FDoc.h"

namespace pv {

class TFBODocumentMF;
class TFBODocumentMFIstoric;

class TFFDocumentMF : public TFFDoc {
    Q_OBJECT
    // "Stergere" on the list page.
    Q_PROPERTY(bool MayDelete MEMBER MayDelete)

public:
    explicit TFFDocumentMF(QObject* owner = nullptr);

    bool MayDelete = true;

    TFBODocumentMF* BODocumentMF() const;
    TFBODocumentMFIstoric* BOIstoric() const;

    QAction* acAdaugaMF() const { return m_acAdaugaMF; }
    QAction* acAlegeClasa() const { return m_acAlegeClasa; }
    QAction* acVeziMF() const { return m_acVeziMF; }

    void FormCreate() override;
    void HeadBuilt() override;
    void ShowDetailView() override;
    void ActionList1Update() override;

    Q_INVOKABLE void acAdaugaMFExecute();
    Q_INVOKABLE void acAlegeClasaExecute();
    Q_INVOKABLE void acVeziMFExecute();

private:
    QAction* m_acAdaugaMF = nullptr;
    QAction* m_acAlegeClasa = nullptr;
    QAction* m_acVeziMF = nullptr;
};

// The documents that write the card's next history row: its old and new
// values in the head.
class TFFDocumentMFIstoric : public TFFDocumentMF {
    Q_OBJECT
public:
    explicit TFFDocumentMFIstoric(QObject* owner = nullptr);
};

class TFFDocumentObInv : public TFFDocumentMF {
    Q_OBJECT
public:
    explicit TFFDocumentObInv(QObject* owner = nullptr);

    // "Tipareste" of a kind whose head places a button for it (the
    // scrapping of one object): the document's print, which the toolbar
    // of these forms does not offer.
    QAction* acTipareste() const { return m_acTipareste; }
    Q_INVOKABLE void acTiparesteExecute();

private:
    QAction* m_acTipareste = nullptr;
};

} // namespace pv
