#pragma once
// The goods purchase invoice: lists, corrects, confirms, unconfirms and
// prints goods invoices made elsewhere (no new invoice, no new line). Each
// line is priced with its discount and the invoice's, each either included
// in the price or not; the typed total keeps within InvoicePermitedError of
// the computed one. A confirmed invoice whose lines are all in stock gets
// the next reception number; its partner's credit is recorded in the save.

#include "framework/documents/BODocIn.h"

namespace pv {

class TFBOFacturaIntrare : public TFBODocIn {
    Q_OBJECT

public:
    explicit TFBOFacturaIntrare(QObject* owner = nullptr);

    QString GetMasterSQL() override;
    void RecalculateDetailRow() override;
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void Unconfirm() override;
    void BeforeSaveInTran() override;
    int DefaultIdGestiune() override;
    LineAmounts LineValues() const override;
    void PrintDifferences();
    // The allocations of the invoice's financial document.
    void ShowFinancialDocument();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdFI();
    Q_INVOKABLE void BOManager_M_OnCheckMasterFI();
    Q_INVOKABLE void BOManager_MD_OnAddMasterFI();
    Q_INVOKABLE void BOManager_MD_OnNothing();
    Q_INVOKABLE bool BOManager_MD_OnRefuse();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdFI();
    Q_INVOKABLE void BOManager__BeforeUpdatesFI();
    Q_INVOKABLE void BOManager__AfterUpdatesTranFI();
    Q_INVOKABLE void PercentValidateFI(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterTermenPlataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailLineValueFI(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValueChangeFI(pv::ds::Field* Sender);

private:
    Money m_base, m_vat, m_discount;
    bool m_allInStock = true;
    bool m_computing = false;
};

} // namespace pv
