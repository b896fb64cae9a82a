#pragma once
// "Bugete": budgets that plan amounts for one period and currency over the
// cost centres of one cost-centre type, optionally tied to ledger accounts.
// A budget has versions (the initial plan and its supplements); a version
// has value rows per cost centre; a value row may name accounts. The
// database computes for a date range what was booked on each planned cost
// centre and account (the allocated value); the screen compares plan and
// actual.
//
// Totals kept by the recalculations: a cost centre's line value is the sum
// of its value rows in the current version and its total the sum over all
// versions; a version's value is the sum of its centres' line values; the
// budget's value the sum over its versions.

#include <QDate>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;
class TFFAlegereCont;

class TFBOBugete : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The summary of the budget's cost centres per version (never saved).
    ds::DataSet* MasterXCentreCost() const;
    ds::DataSet* ValueRows() const;
    ds::DataSet* AccountRows() const;
    ds::DataSet* CentreCost() const;

    void AddCostCentre();
    void ReplaceCostCentre();
    void DeleteCostCentre();
    // The account of the current account row, chosen in the account picker
    // (a digit typed in the grid starts the search with it; 0 none).
    void ChooseAccount(int Key);
    // Saves pending changes (after asking), runs the database's computation
    // of the allocated values for the range and reads them back.
    void RefreshAllocatedValues(const QDate& Start, const QDate& End);
    void RecalcAfterValueChange(const QVariant& IdCentruCost);
    void RecalcCentreTotals();
    void RecalcVersionTotals();

    // Called after the allocated values were read again (the form shows
    // their columns).
    std::function<void()> OnAllocatedValuesShown;

    void SyncMasterDetail() override;
    bool HasChanges() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddMasterWithVersion();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnDeleteVersion();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE void BOManagerAfterCancelUpdates();

    Q_INVOKABLE void MasterIdTipCentruCostChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataStartChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailVersionAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void CentresAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesAfterDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ValuesAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AccountsBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AccountsAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AccountsBeforePost(pv::ds::DataSet* DataSet);

private:
    bool hasCurrent(ds::DataSet* d) const;
    // Picks a cost centre of the budget's type; true with CentreCost on it.
    bool pickCentre();
    void putCentre(bool replace);
    void reopenAccounts();
    void filterCentres();
    void filterValues();
    void filterAccounts();
    // Deletes every value row for which `which` holds (all versions), with
    // its account rows.
    void deleteValueRows(const std::function<bool(int row)>& which);
    void deleteAccountRowsOf(const QVariant& IdBugetareValoriXCentruCost);
    void sumBudget();

    bool m_quiet = false;       // no filters or recalculations while set
    bool m_holdBudget = false;  // the budget total waits for the versions
    QVariant m_deletedCentre;
    QVariant m_type; // the cost-centre type the rows were made for
    TFFAlegereCentruCost* m_centrePicker = nullptr;
    TFFAlegereCont* m_accountPicker = nullptr;
};

} // namespace pv
