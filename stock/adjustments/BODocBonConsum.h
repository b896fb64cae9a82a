#pragma once
// The consumption voucher: materials out of stock into an expense, with its
// receiver, the cost centres of the whole document (copied onto every line
// when it is confirmed), a deductibility type per line, and, for the lines
// that are inventory objects, the line's value spread over months
// (TFFBonAlocarePerioada).
//
// The damaged-goods voucher (TFBODocPVMarfaDeteriorata) is the same
// document kept in stock: the picked goods go into the keeping of the
// receiver (each line's responsible person), its head location is fixed,
// its cost centres stay on the head and it may be confirmed without lines
// or cost centres.

#include "stock/adjustments/BODocPV.h"

namespace pv {

class TFFAlegereCentruCost;
class TFFBonAlocarePerioada;

class TFBODocBonConsum : public TFBODocPV {
    Q_OBJECT

public:
    explicit TFBODocBonConsum(QObject* owner = nullptr);

    TQivClientDataSet* MasterXCentruCost() const;

    // --- virtual operations
    QString GetMasterSQL() override;
    void ShowCostCentres() override;
    void FillLineFromStock(double Quantity) override;

    // --- routines of the screen
    // Chooses the head's cost centre of a level (1 to 4) from the cost
    // centres of that level's type valid on the document's date.
    virtual void ChooseHeadCostCentre(int Key, int Level);
    void DeleteHeadCostCentres();
    // Refuses unless the current, saved line is an inventory object.
    void CheckInventoryObjectLine();
    // The current line's value over `Months` months from `StartDate`: a
    // monthly amount rounded to the cent (half to even), the last month
    // taking what remains; each month's row dated its last day.
    void AllocateOverMonths(int Months, const QDate& StartDate);
    // Whether the allocation dialog may close: its rows add up to the
    // line's value (within half a cent), or the user accepts less.
    bool CheckAllocatedTotal();
    // The line menu's "Alocare pe perioada": the checks, then the dialog.
    void ShowAllocation();
    TFFBonAlocarePerioada* AllocationDialog();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void MasterXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElemDocXActiuneAfterInsertBon(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailPretDocChangeBon(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void NewHeadDefaults() override;
    void OpenKindLists() override;
    void PrepareSave() override;
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    // Copies the head's cost centres onto the current line when it has
    // none of its own.
    void CopyHeadCostCentresToLine();
    // A confirmed voucher: every line has cost centres, its own or the
    // head's ("Nu ati introdus centre de cost!").
    virtual void CopyHeadCostCentresToLines();
    // The value spread over months: the line's value as the screen shows it.
    virtual Money AllocatedLineValue() const;
    bool FilterCostCentresByLevel(int Level);

private:
    TFFBonAlocarePerioada* m_allocation = nullptr;
    // The full deductibility a new line takes, read once per document (a
    // voucher gets its lines one after another).
    QVariant m_fullDeductibility;
    QVariant m_fullDeductibilityOf;
    // The cost-centre tree, made on first use.
    TFFAlegereCentruCost* m_costCentrePicker = nullptr;
};

// The damaged-goods voucher.
class TFBODocPVMarfaDeteriorata : public TFBODocBonConsum {
    Q_OBJECT

public:
    explicit TFBODocPVMarfaDeteriorata(QObject* owner = nullptr);

    // The list always for the head location, the document and its date:
    // the typed text filters the picker's rows only.
    void FilterStock(const QString& Text) override;
    void FillLineFromStock(double Quantity) override;
    void ShowCostCentres() override;

    // The receiver becomes every line's responsible person.
    Q_INVOKABLE void MasterIdPersoanaChange(pv::ds::Field* Sender);
    void ApplyReceiverToLines();

protected:
    void CopyHeadCostCentresToLines() override;
    Money AllocatedLineValue() const override;
};

} // namespace pv
