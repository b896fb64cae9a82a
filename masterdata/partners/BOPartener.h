#pragma once
// The partners (_Firma): clients, suppliers, insurance houses and every
// other counterparty the documents name. One list with the address and the
// first bank account, and for the current partner its work points,
// supplier and client terms, bank accounts and VAT periods, all written by
// one save.

#include <memory>

#include "framework/data/BOMaster.h"

namespace pv {

class TFFMergePartener;
class TFFAlegereCont;
class TFFLookUpFormMasterDetail;

class TFBOPartener : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    ds::DataSet* Set(const char* name) const;
    ds::DataSet* PunctLucru() const { return Set("PunctLucru"); }
    ds::DataSet* Furnizor() const { return Set("Furnizor"); }
    ds::DataSet* Client() const { return Set("Client"); }
    ds::DataSet* Conturi() const { return Set("Conturi"); }
    ds::DataSet* TipDecontTVA() const { return Set("TipDecontTVA"); }
    ds::DataSet* SplitTVA() const { return Set("SplitTVA"); }
    ds::DataSet* ClientIstoric() const { return Set("ClientIstoric"); }
    ds::DataSet* FirmaContare() const { return Set("FirmaContare"); }
    ds::DataSet* PunctLucruContare() const { return Set("PunctLucruContare"); }
    ds::DataSet* AgentVanzariXPunctLucru() const { return Set("AgentVanzariXPunctLucru"); }
    ds::DataSet* RutaLivrare() const { return Set("RutaLivrare"); }
    ds::DataSet* Autorizatii() const { return Set("Autorizatii"); }
    ds::DataSet* ContBancaXCont() const { return Set("ContBancaXCont"); }
    ds::DataSet* Contract() const { return Set("Contract"); }
    // The card's own county and town lists (never the dictionary's).
    ds::DataSet* qJudetCard() const { return Set("qJudetCard"); }
    ds::DataSet* qOrasCard() const { return Set("qOrasCard"); }

    QString GetListSQL() override;
    void OpenDocument(int IdSpatiu, int IdFirma) override;
    void BeforeUpdates() override;
    // In the save's transaction: the rows the changes name were not merged
    // away meanwhile.
    void BeforeUpdatesTran() override;

    // The details of the current partner, each re-read only when it holds
    // another partner's rows (pending edits of the same partner stay).
    void RefreshVatDetails();
    void RefreshSupplier();
    void RefreshClient();
    void RefreshWorkPoints();
    void RefreshBankAccounts();
    void RefreshAuthorisations();
    void RefreshContracts();
    // The agents, routes and attribute values of the current work point:
    // the partner's rows, filtered to that work point (a new work point
    // gets one empty row per attribute).
    void RefreshWorkPointAgents();
    void RefreshDeliveryRoutes();
    void RefreshWorkPointAttributes();
    // Drops the current work point (a new one is cancelled) with its
    // agents, routes and attribute rows not saved yet.
    void DiscardWorkPoint();

    // The ledger account of the current bank account, or of the current
    // card mapping, chosen in the account picker (a typed digit starts the
    // search with it).
    void ChooseBankAccountSymbol(int Key = 0);
    void ChooseCardAccountSymbol(int Key = 0);
    // The supplier's cost-centre template, chosen among the templates of
    // supplier documents with their lines shown below them.
    void ChooseCostCentreTemplate();
    void TakeCostCentreTemplate();
    TFFAlegereCont* AccountPicker();
    TFFLookUpFormMasterDetail* CostCentreTemplatePicker();
    // Narrows the card's counties to the partner's country and its towns to
    // the partner's county; nothing is chosen: no row.
    void FilterCounties();
    void FilterTowns();
    // The same for the current work point's own lists.
    void FilterWorkPointCounties();
    void FilterWorkPointTowns();

    // Fills name, address, county, trade-register number, phone, fax and
    // the VAT form of the fiscal code from the tax authority's page
    // (TaxAuthorityLookup.cpp). On any failure the partner stays as it was
    // and the reason is shown.
    void FillFromTaxAuthority();
    // The look-up's time limit per page, and how many pages it asks for
    // (a moment apart) while the page lacks the partner's data.
    int TaxAuthorityTimeoutMs = 15000;
    int TaxAuthorityTries = 6;
    int TaxAuthorityPauseMs = 500;

    // Merge of two partners: the card's list marks the chosen source and
    // destination (until the list is read again); the dialog starts on
    // them; the transfer moves everything of the source onto the
    // destination and deletes the source (_DoPartnerMerge).
    void ChooseMergeSource(int IdFirma);
    void ChooseMergeDestination(int IdFirma);
    int MergeSourceId() const { return m_mergeSource; }
    int MergeDestinationId() const { return m_mergeDestination; }
    bool MergeChoiceMade() const { return m_mergeChoiceMade; }
    Q_INVOKABLE void ShowMergeDialog();
    // The dialog ShowMergeDialog shows, wired to this object.
    std::unique_ptr<TFFMergePartener> MakeMergeDialog();
    void TransferPartner(const QVariant& Source, const QVariant& Destination);
    // Asks first; runs the merge in one transaction.
    void MergePartners(int Source, int Destination);

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManagerInitializeDictionary();

    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    // "Activ" for 1, "Invizibil" for -1, "Inactiv" otherwise.
    Q_INVOKABLE void StareGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void StareSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void ProcentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void PozitivValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdTaraChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdJudetChange(pv::ds::Field* Sender);
    // A chosen client classification gives its terms to the client row.
    Q_INVOKABLE void MasterIdClasificareClientChange(pv::ds::Field* Sender);

    Q_INVOKABLE void PunctLucruAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PunctLucruBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PunctLucruIdTipPunctLucruChange(pv::ds::Field* Sender);
    // As the partner's: another country clears the county, another county
    // the town.
    Q_INVOKABLE void PunctLucruIdTaraChange(pv::ds::Field* Sender);
    Q_INVOKABLE void PunctLucruIdJudetChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FurnizorAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConturiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConturiBeforePost(pv::ds::DataSet* DataSet);
    // An account typed in its printed form is kept without its separators.
    Q_INVOKABLE void ConturiNrContSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void ConturiNrContValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void ConturiAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContBancaXContAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PunctLucruAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ClientAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ClientBeforePost(pv::ds::DataSet* DataSet);
    // Attribute rows are one per attribute: none is added by the user, and
    // deleting one only clears its value.
    Q_INVOKABLE void AttributeBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AttributeBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AttributeValueGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void AttributeValueSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void WorkPointRowAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AgentVanzariBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RutaLivrareAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void RutaLivrareBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AutorizatiiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AutorizatiiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ContractBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void TipDecontTVAAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void TipDecontTVABeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SplitTVAAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SplitTVABeforePost(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;

private:
    void syncDetail(ds::DataSet* detail);
    QString m_listSQL; // the list's text as the resource gives it
    void filterToWorkPoint(ds::DataSet* rows);
    void pickAccountSymbol(ds::DataSet* rows, int Key);
    TFFAlegereCont* m_accountPicker = nullptr;
    TFFLookUpFormMasterDetail* m_templatePicker = nullptr;
    bool m_fillingAttributes = false; // the object adds a new work point's attribute rows
    int m_mergeSource = 0;
    int m_mergeDestination = 0;
    bool m_mergeChoiceMade = false;
};

} // namespace pv
