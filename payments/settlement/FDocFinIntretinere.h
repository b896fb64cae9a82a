#pragma once
// The screen of the maintenance of confirmed payments and collections
// (state change, cancellation, reversal; see BODocFinIntretinere.h): the
// family's screen without adding, editing or saving, with the one action
// of its kind on the document page: "Dealocare" and "Deconfirmare",
// "Anuleaza document", or "Stornare" beside the reversal's accounting date
// (and, for payments, "Sterge document stornare").

#include "payments/documents/FDocFinanciar.h"

class QDateEdit;

namespace pv {

class TFBODocFinIntretinere;

class TFFDocFinIntretinere : public TFFDocFinanciar {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFFDocFinIntretinere(QObject* owner = nullptr);

    TFBODocFinIntretinere* BOIntretinere() const;
    QAction* acDealocare() const { return m_acDealocare; }
    QAction* acAnulareDocument() const { return m_acAnulareDocument; }
    QAction* acStornare() const { return m_acStornare; }
    QDateEdit* DBEdit6() const { return m_reversalDate; }

    bool CanAddMaster() override { return false; }
    // The list is read when the screen opens.
    void FormCreate() override;
    void ShowDetailView() override;
    void ActionList1Update() override;
    Q_INVOKABLE void acDealocareExecute();
    Q_INVOKABLE void acDeconfirmareExecute() override;
    Q_INVOKABLE void acAnulareDocumentExecute();
    Q_INVOKABLE void acStornareExecute();
    Q_INVOKABLE void acStergereExecute() override;

private:
    void finished();

    QAction* m_acDealocare = nullptr;
    QAction* m_acAnulareDocument = nullptr;
    QAction* m_acStornare = nullptr;
    QDateEdit* m_reversalDate = nullptr;
};

} // namespace pv
