#pragma once
// The common financial document: a payment or collection of the family
// whose kind is chosen on the document among the kinds of its side (the
// kind's code says its lines: "PF" / "IF" allocate invoices), and whose way
// of payment (dictionary -5001: "B" bank, "C" cash, "D" settlement, "BO"
// promissory note or cheque, "A" other) decides which side rows it keeps:
// the bank row only with an own bank account, the cash row only with a
// cash desk. The number is typed. No main-window action opens it: a
// document of its kinds opens on its screen through its transaction type.

#include <functional>

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFBODocFinanciarCommon : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarCommon(QObject* owner = nullptr);

    TQivClientDataSet* TipuriDocument() const;
    TQivClientDataSet* Modalitati() const;

    // The code of the document's kind; "Nu exista tipul de document!" for
    // a kind not among the side's.
    QString GetDocumentTypeCode();
    // The code of the document's way of payment (empty when none).
    QString ModalityCode();
    // The lists that follow the kind (ways of payment, transactions), then
    // the screen is told the way of payment's and the kind's codes.
    void ApplyDocumentType();
    // The way of payment and what it needs: a cash desk, an own bank
    // account, a due date not before the document's.
    void CheckPaymentModality();
    void ValidateHeader() override;

    QString GetMasterSQL() override;

    // Set by the screen: the way of payment's code, the kind's code.
    std::function<void(const QString&)> OnModalityChanged;
    std::function<void(const QString&)> OnDocumentTypeChanged;

    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailCommon();
    Q_INVOKABLE void MasterIdTipDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdModalitatePlataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    bool LocateType();
    bool m_applying = false;
};

} // namespace pv
