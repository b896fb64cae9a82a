#pragma once
// Products: the product record and the settings that hang on it (posting
// accounts and models, packaging weights, attribute values, stock
// locations, cells, categories, authorisations), all saved with the
// product in one transaction. Head-office data.
//
// The four dictionary-driven grids (posting accounts, posting models,
// packaging weights, attributes) list a row per element whether the
// product has a value or not; rows are neither added nor deleted there, and
// the two posting grids change only through the choose and clear
// operations below.

#include <QPointer>
#include <memory>

#include "framework/data/BOMasterDetail.h"
#include "masterdata/products/AttributeLookup.h"

namespace pv {

class TFFAlegereCont;
class TFFAlegereCentruCost;
class TFFMergeProdus;

class TFBOProdus : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* ProdusContare() const;
    ds::DataSet* ProdusContareModel() const;
    ds::DataSet* ProdusAmbalaj() const;
    ds::DataSet* ProdusAtribut() const;
    ds::DataSet* ProdusGestiune() const;
    ds::DataSet* ProdXCelula() const;
    ds::DataSet* ProdXCateg() const;

    // Exactly the product IdDocument (invisible ones too); IdSpatiu is not
    // used.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void BeforeUpdates() override;
    // In the save's transaction: the rows the changes name were not merged
    // away meanwhile.
    void BeforeUpdatesTran() override;

    // "Creaza similar": saves, then appends a copy of the current product
    // under a new id, with the source's posting accounts.
    Q_INVOKABLE void CreateSimilar();
    // The kind rule run when one of the seven kind flags changes.
    Q_INVOKABLE void ApplyKindFlags(pv::ds::Field* Changed);

    // The account of the current posting kind (or, for the model grid, of
    // the named column "ContDebit" / "ContCredit"): what the account picker
    // writes on OK. ClearPosting* removes it.
    void SetPostingAccount(const QString& Symbol, const QString& Name, const QVariant& IdAccount);
    void SetPostingModelAccount(const QString& Column, const QString& Symbol);
    Q_INVOKABLE void ClearPostingAccount();
    Q_INVOKABLE void ClearPostingModel();
    // The pickers: a key code of a digit starts the symbol search with it.
    Q_INVOKABLE void ChoosePostingAccount(int Key);
    Q_INVOKABLE void ChoosePostingModelAccount(const QString& Column, int Key);
    Q_INVOKABLE void ChooseStockLocationAccount(int Key);

    // The merge of two products: the checks of the dialog's "Transfera",
    // then the question and the procedure in one transaction.
    void TransferProduct(const QVariant& Source, const QVariant& Destination);
    // "Muta produs": the dialog over both lists, modal; "Transfera" runs
    // TransferProduct on the two current rows, then both lists are read
    // again (the source is gone from them).
    Q_INVOKABLE void ShowMergeDialog();
    // The dialog ShowMergeDialog shows, wired to this object.
    std::unique_ptr<TFFMergeProdus> MakeMergeDialog();
    void MergeProducts(int Source, int Destination);

    // The shown text of an attribute value: the text of its key in the
    // parameter's list (ParamKey: the attribute's Alte), the value itself
    // for a parameter without a list.
    QString GetAttributeDisplayText(const QString& Value, const QString& ParamKey);
    // The list of the current attribute row's parameter (Key, Text);
    // nullptr for an attribute typed freely.
    ds::DataSet* CurrentAttributeList();
    // True when the current attribute's values form a tree (its list then
    // carries Node and Parent).
    bool CurrentAttributeIsTree();
    // The value picked for the current attribute row.
    void SetAttributeValue(const QString& Key);

    // Shelves (picking lists, outside the head office): the free picking
    // shelves of the product's zone, its own included; and the save-time
    // question when another product holds the chosen picking shelf.
    Q_INVOKABLE void RefreshZoneShelves();
    void CheckPickingShelf();
    void GoToDetail() override;

    // The two cost centres of the product (types 2 and 3) from the
    // cost-centre picker; SetCostCentre writes what the picker chose.
    Q_INVOKABLE void ChooseCostCentre2();
    Q_INVOKABLE void ChooseCostCentre3();
    void SetCostCentre(int Which, const QVariant& IdCentruCost, const QString& Name);

    // "Medex": the commercial code of a medicine of the current Medex list
    // becomes the product's CodComerc. ChooseMedex picks it (head office
    // only); ApplyMedexCode writes it.
    Q_INVOKABLE void ChooseMedex();
    void ApplyMedexCode(const QString& CodComerc);

    // --- handlers bound by the resource
    Q_INVOKABLE void ShelfRowNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ZonaRaftChange(pv::ds::Field* Sender);
    Q_INVOKABLE void AttributeValueGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void StatusGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void StatusSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void KindFlagChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FixedGridBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PostingGridBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ProdusGestiuneNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ProdusGestiuneAfterPost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ProdusGestiuneIdGestiuneChange(pv::ds::Field* Sender);
    Q_INVOKABLE void ProductRowNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ProdXCelulaBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ProdXCategBeforePost(pv::ds::DataSet* DataSet);

    // The status texts: 1 "Activ", -1 "Invizibil", anything else "Inactiv";
    // the texts are read without regard to case.
    static QString StatusText(const QVariant& Value);
    static int StatusValue(const QString& Text);

protected:
    void DataModuleCreate() override;

private:
    // Runs an edit of a posting grid with the permission on.
    template <class F>
    void withPostingEdit(F&& body);
    void syncSideDataSets(bool Force);
    void syncShelves(bool Force);
    TFFAlegereCont* accountPicker();

    bool m_postingEdit = false;
    bool m_applyingFlags = false;
    QPointer<TFFAlegereCont> m_picker;
    QPointer<TFFAlegereCentruCost> m_costPicker;
    void chooseCostCentre(int Which);
    TAttributeLookupCache m_attributeLookups;
};

} // namespace pv
