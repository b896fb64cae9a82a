#pragma once
// "Alte documente": services an employee bought and paid for the firm (a
// trip's costs, say). One row carries two documents that share its state,
// value, currency and partner: the incoming document of the services
// (lines of services, numbered by the user, posted with kind "D") and the
// payment the employee made for it (a financial document of kind -120020
// with the employee and the operation -120021, wholly used by the document
// it pays), optionally settled in one of the employee's open settlements.

#include <QPointer>

#include "framework/documents/BODocIn.h"

namespace pv {

class TFFLookupForm;

class TFBODocAngajat : public TFBODocIn {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocAngajat(QObject* owner = nullptr);

    // None of the incoming documents' batch and best-before checks.
    void RecalculateDetailRow() override {}
    // Confirmed documents may be opened again (the screen's "Deconfirmare").
    void Unconfirm() override { UnconfirmDocument(); }
    // A service bought for the firm is never sold: it needs no sale
    // category.
    void CheckProductCategory(int) override {}
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryAngajat();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdAngajat();
    Q_INVOKABLE void BOManager_MD_OnAddDetailAngajat();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdAngajat();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailAngajat();
    Q_INVOKABLE void BOManager_MD_OnGoToDetailAngajat();
    Q_INVOKABLE void DetailPretDocChangeAngajat(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPersoanaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentChange(pv::ds::Field* Sender);

private:
    void ReadSettlements();
    Money m_net, m_vat;
    QPointer<TFFLookupForm> m_servicePicker;
};

} // namespace pv
