#pragma once
// Several financial documents of one kind typed in one grid, one document
// per row (bank fees, bank interest, cash withdrawals; the fiscal receipts
// of a settlement stand on the same base). "Salveaza" stores every row in
// one transaction as a confirmed, allocated document and posts each one
// through the ledger in grid order (_C_ContareDocInTran, "DF", flag 100):
// a posting error of any row rolls the whole save back and the grid keeps
// its rows. The ids saved, in grid order, are SavedFinancialDocuments (and
// go to the new-document context of the screen that opened the grid).
//
// A kind is a resource of the class: IdTipTran (the document kind), the
// direction of a new row, whether a row without a cost-centre split is
// questioned at the save, whether a row needs a number.

#include <QList>
#include <functional>

#include "framework/data/BOMaster.h"
#include "framework/documents/CostCentreSplit.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Money.h"

namespace pv {

// The question "Pe acest document nu ati introdus centre de cost! Doriti sa
// continuati?" for every document of the grid, in order, that has no split
// (`hasSplit` of its IdDocumentFinanciar); anything but Yes stops the save
// silently.
void AskForMissingCostCentres(ds::DataSet* documents, const std::function<bool(int)>& hasSplit);

class TQivClientDataSet;
class TFFCentreCost;

class TFBODocMultiplu : public TFBOMaster, public CostCentreSplitSource {
    Q_OBJECT
    Q_PROPERTY(int IdTipTran MEMBER IdTipTran)
    Q_PROPERTY(QString Descriere MEMBER Descriere)
    Q_PROPERTY(QString NewSens MEMBER NewSens)
    Q_PROPERTY(bool AskCostCentres MEMBER AskCostCentres)
    Q_PROPERTY(bool NeedsNumber MEMBER NeedsNumber)

public:
    Q_INVOKABLE explicit TFBODocMultiplu(QObject* owner = nullptr);

    // The base's own kind: other payments by fiscal receipt.
    int IdTipTran = -110109;
    QString Descriere = QStringLiteral("Alte plati bon fiscal");
    QString NewSens = QStringLiteral("O");
    bool AskCostCentres = true;
    bool NeedsNumber = false;

    QList<int> SavedFinancialDocuments;

    ds::DataSet* DetailXCentruCost() const;
    TQivClientDataSet* qContPropriu() const;
    TQivClientDataSet* qExplicatie() const;

    // The field that holds a document's value: the line's Valoare in the
    // base, ValDocument in the bank kinds.
    virtual QString ValueField() const { return QStringLiteral("Valoare"); }

    // For every row in grid order without a split row, the question
    // "Pe acest document nu ati introdus centre de cost! Doriti sa
    // continuati?"; anything but Yes stops the save silently.
    virtual void CheckCostCentres();
    // "Centru cost similar": the current row's first split row (levels 1
    // to 4) copied onto every other row that has no split, at that row's
    // value. A current row without split rows does nothing.
    void CopyCostCentresToAll();
    // "Centru cost": the current row's split typed in the documents' split
    // window ("Centre de cost"), a new share taking what the split leaves
    // of the row's value. The row is posted (and checked) first.
    void ShowCostCentres();
    // The split window's source: the current row's shares.
    ds::DataSet* CostCentreRows() const override { return DetailXCentruCost(); }
    QStringList CostCentreLevels() override;
    void RecalcCostCentreRest() override;
    Money CostCentreSplit() const override { return m_costCentreSplit; }
    Money CostCentreRest() const override { return m_costCentreRest; }
    void AddCostCentreRow() override;
    // The split totals of the current row: what is split (DeBagat) and what
    // is left of its value (Ramas).
    Money SplitTotal(int IdDocumentFinanciar) const;
    Money SplitRest() const;

    // Grid rows open every time the screen opens: the documents start empty.
    void OpenEmpty();
    // The split of the current document (a second cursor over the split,
    // filtered to it), its centres named by the list of the document's
    // date ("CentruCost1".."CentruCost10"); follows the current document
    // through ShowCurrentSplit.
    ds::DataSet* CurrentSplit();
    void ShowCurrentSplit();

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager__BeforeUpdatesMultiplu();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void MasterBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCodTVAChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    // A kind's defaults of a new row, after the base's.
    virtual void InitNewRow() {}
    // A kind's checks of a row before it is posted in the grid.
    virtual void CheckRow() {}
    void SetRate();
    // The rows of the split that belong to a document, by record number.
    QList<int> SplitRowsOf(int IdDocumentFinanciar) const;

    // On while a new row takes its defaults: no rate is looked up then.
    bool m_settingRate = false;
    ds::DataSet m_currentSplit;
    TFFCentreCost* m_costCentreWindow = nullptr;
    Money m_costCentreSplit;
    Money m_costCentreRest;
};

// The bank kinds: fees, interest and cash withdrawals on the own account of
// the statement that opened the grid.
class TFBODocMultipluBanca : public TFBODocMultiplu {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocMultipluBanca(QObject* owner = nullptr);

    QString ValueField() const override { return QStringLiteral("ValDocument"); }

protected:
    void InitNewRow() override;
    void CheckRow() override;
};

} // namespace pv
