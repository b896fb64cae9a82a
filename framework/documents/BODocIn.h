#pragma once
// The base of incoming stock documents (supplier invoices, incoming delivery
// notes, receptions, returns received, fixed-asset receptions): the
// partner's number is tested for duplicates inside the save, confirmed
// lines need batch and best-before date, the reception sheet is queued for
// printing and the reception report (NIR) printed.

#include "framework/documents/BODoc.h"

namespace pv {

class TFBODocIn : public TFBODoc {
    Q_OBJECT

public:
    explicit TFBODocIn(QObject* owner = nullptr);

    // --- virtual operations
    void RecalculateDetailRow() override;
    virtual void CheckDuplicate();
    virtual void BeforeSaveInTran();
    virtual int DefaultIdGestiune();
    virtual void RequestReceiptPrint();
    virtual void PrintNIR();

    // The VAT code and quantity a priced incoming line must carry.
    void CheckLineVatAndQuantity();
    bool CanPrintNIR();
    bool CanRequestReceiptPrint();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void DetailCantDocChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdProdusChangeIn(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterPartnerValidate(pv::ds::Field* Sender);

private:
    bool m_copyingQuantity = false;
};

} // namespace pv
