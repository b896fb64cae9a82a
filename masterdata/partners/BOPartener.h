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
    // The card's own county and town lists (never the dictionary's).
    ds::DataSet* qJudetCard() const { return Set("qJudetCard"); }
    ds::DataSet* qOrasCard() const { return Set("qOrasCard"); }

    QString GetListSQL() override;
    void OpenDocument(int IdSpatiu, int IdFirma) override;
    void BeforeUpdates() override;

    // The details of the current partner, each re-read only when it holds
    // another partner's rows (pending edits of the same partner stay).
    void RefreshVatDetails();
    void RefreshSupplier();
    void RefreshClient();
    void RefreshWorkPoints();
    void RefreshBankAccounts();
    // Narrows the card's counties to the partner's country and its towns to
    // the partner's county; nothing is chosen: no row.
    void FilterCounties();
    void FilterTowns();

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

    Q_INVOKABLE void PunctLucruAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PunctLucruBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void PunctLucruIdTipPunctLucruChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FurnizorAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConturiAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConturiBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ConturiNrContValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void TipDecontTVAAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void TipDecontTVABeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SplitTVAAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void SplitTVABeforePost(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;

private:
    void syncDetail(ds::DataSet* detail);
    QString m_listSQL; // the list's text as the resource gives it
    int m_mergeSource = 0;
    int m_mergeDestination = 0;
    bool m_mergeChoiceMade = false;
};

} // namespace pv
