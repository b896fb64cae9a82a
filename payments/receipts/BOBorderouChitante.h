#pragma once
// Receipt borders of sales agents: the receipts an agent collected (fiscal
// receipts of his cash registers, of one border type) gathered on a border
// that, when confirmed, takes the next number of the agent's own series
// and, for a cash type ("TAC"), deposits the money into a cash desk in the
// same save. "Deconfirmare" opens the border again in the database.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFLookupForm;

class TFBOBorderouChitante : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The candidates picker (created on the first "Adauga").
    TFFLookupForm* ReceiptsPicker() const { return m_picker; }
    // Called by the form on every change of the border's type.
    std::function<void()> TypeChanged;

    void AddReceipt();
    void AfterReceiptsAdded();
    bool IsCashDeposit();
    QString NextBorderNumber();
    void Unconfirm();

    void CalculValori() override;
    QString GetMasterSQL() override;
    bool CanDeleteDetail() override;
    bool CanInsertDetail() override;
    bool CanModifyDetail() override { return false; }

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailBorder();
    Q_INVOKABLE void BOManager__BeforeUpdatesBorder();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterIdPersoanaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdExplicatieChange(pv::ds::Field* Sender);

private:
    bool isOpen() const;
    TFFLookupForm* m_picker = nullptr;
};

} // namespace pv
