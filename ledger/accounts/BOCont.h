#pragma once
// The chart of accounts (TFBOCont): the accounts of one account system
// with their cost-centre types and default split, attributes, validity
// periods and revaluation accounts; deleting an account, taking over a
// parent's balances, aligning the IFRS chart with the statutory one.

#include <QPointer>
#include <QVariant>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCont;
class TFFAlegereCentruCost;
class TFFLookupForm;

class TFBOCont : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOCont() override;

    ds::DataSet* Fake() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostC() const;
    ds::DataSet* Atribut() const;
    ds::DataSet* AtributValori() const;
    ds::DataSet* Perioada() const;
    ds::DataSet* AccountXAccount() const;
    ds::DataSet* ParentList() const;
    // The account system chosen in Fake (0 statutory).
    int IdSystem() const;
    // The global account list of the chosen system (statutory or IFRS).
    ds::DataSet* AccountList() const;

    // Deletes the current account (with what hangs on it) and saves.
    void DeleteAccount();
    // Moves the balances and turnovers of the current account's parent onto
    // it, after the user's yes; refused while the chart has unsaved edits.
    void TakeOverParentBalances();
    // Aligns the IFRS chart with the statutory one, after the user's yes.
    void SyncIFRS();
    // "ContDebit" / "ContCredit" (revaluation accounts) or "Parinte" (the
    // parent account) through the account picker.
    void ChooseAccount(const QString& FieldName, int Key = 0);
    // Picks a cost centre of the current cost-centre type for the current
    // split row.
    void ChooseCostCentre();
    // Picks the default value of the current attribute row.
    void ChooseAttributeValue();

    // The pickers, created at their first use (nullptr until then).
    TFFAlegereCont* AccountPicker() const;
    TFFAlegereCentruCost* CostCentrePicker() const;

    // --- overrides
    void SyncMasterDetail() override;
    void BeforeUpdates() override;
    void AfterUpdates() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void CancelChanges() override;

    // --- handlers
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void FakeIdSystemChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterTypeGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterTypeSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIdTipCentruCostChange(pv::ds::Field* Sender);
    Q_INVOKABLE void CentruCostNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributIdAttributeChange(pv::ds::Field* Sender);
    Q_INVOKABLE void PerioadaNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PerioadaBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AccountXAccountNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void uMasterExecuteCondition(pv::TProviderUpdateSQL* Sender, int UpdateKind, int Index,
                                             bool& Accept);

protected:
    void DataModuleCreate() override;

private:
    ds::DataSet* set(const char* name) const;
    void reopenMaster(const QVariant& locateId);
    void filterSplit();
    void reopenAttributeValues();
    // The account that was current when an insert began.
    struct Remembered {
        QVariant id, level, type, symbol, name, hasCostCenter, isCant, journal;
    } m_parent;
    QVariant m_relocateId;
    bool m_deleting = false;
    QPointer<TFFAlegereCont> m_accountPicker;
    QPointer<TFFAlegereCentruCost> m_costCentrePicker;
    QPointer<TFFLookupForm> m_valuePicker;
};

} // namespace pv
