#pragma once
// "Investitii mijloace fixe": an investment is work on one fixed asset (a
// modernisation, an extension) whose costs come from the lines of the
// investment reception PVs charged to it (read-only here). It starts in the
// state coded D, receives costs in the state coded A and, finished (code T),
// needs an end date and, when it ends on or after the card's end of
// depreciation, a positive duration; every save of a finished investment
// puts its confirmed costs on the card (_sp_MF_DoInvestmentPeriod, once per
// amount). Not a document: no number, confirmation or posting of its own.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFLookupForm;
class TFFFisaMFModal;

class TFBOInvestitie : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOInvestitie(QObject* owner = nullptr);

    ds::DataSet* Stare() const;
    ds::DataSet* TipInvestitie() const;
    ds::DataSet* MijlocFix() const;

    // End date and duration are typed only in the finished state.
    void ApplyStateRules();
    bool IsFinished();
    // "Adauga MF": the asset picker; the chosen card on the head.
    TFFLookupForm* AssetPicker();
    void ChooseAsset();
    // "Vezi fisa MF": the investment's card in its own window.
    void ShowCard();

    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }
    bool CanModifyDetail() override { return false; }
    void RefreshData() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdInv();
    Q_INVOKABLE void BOManager_M_OnCheckMasterInv();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailInv();
    Q_INVOKABLE void MasterIdStareChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void BeforeUpdates() override;
    void AfterUpdatesTran() override;

private:
    // The state's code ("Nu s-a gasit dictionarul de stare!" when the state
    // is not in the list).
    QString stateCode();
    bool m_finished = false;
    QPointer<TFFLookupForm> m_picker;
    QPointer<TFFFisaMFModal> m_card;
};

} // namespace pv
