#pragma once
// A cash desk register: one desk, one date, the confirmed cash documents of
// the desk's location and currency it collects, the opening balance the
// database computes for the desk and date, and the closing balance =
// opening + documents in - documents out. Finalising makes the database
// validate the chain of the desk's registers; a finalised register is
// opened again only by a user with the full right on the cash desks
// (acCasaMonetar).

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TQivClientDataSet;

class TFBOCasa : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* DocAsociat() const;
    TQivClientDataSet* qCasa() const;

    void RefreshCandidates();
    // The current candidate becomes a line, saved at once.
    void AddDocument();
    void CalculateBalance();
    void LoadOpeningBalance();

    void CalculValori() override { CalculateBalance(); }
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }
    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager__BeforeUpdatesRegister();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void MasterIdCasaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCasaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataChange(pv::ds::Field* Sender);

private:
    bool finalisedStored() const;
};

} // namespace pv
