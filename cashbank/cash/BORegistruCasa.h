#pragma once
// The cash register of fiscal receipts: the receipts an agent issued on a
// day, each on a pre-printed number that the save marks used (and gives
// back when the receipt leaves it; the database keeps one receipt per
// number). Ticking "Finalizat" and saving numbers the register and
// confirms its receipts in the same transaction. The allocation of a
// receipt to the client's invoices is the payment documents' dialog's.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBORegistruCasa : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* qSerieChitanta() const;
    void RefreshReceiptSeries();
    void CalculValori() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    // A new receipt, typed in the grid.
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager__BeforeUpdatesRegister();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterIdAgentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdSerieChitantaChange(pv::ds::Field* Sender);

private:
    bool open() const;
};

} // namespace pv
