#pragma once
// Supplier contracts ("Contract furnizor"): per partner and work point a
// validity period, a currency and rate, discounts and service lines with
// quantities, prices and VAT; from the contracts ticked in the list the
// database generates invoices, each contract on its own: a contract whose
// invoice cannot be made is named with its reason and the others are made.
// Opened from an invoice, the screen lists only that invoice's supplier's
// contracts (the allocation preset).

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFLookupForm;

class TFBOContractFurnizor : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOContractFurnizor(QObject* owner = nullptr);

    // A line's values from its quantity, price, discount and VAT and the
    // contract's discount and "in price" switches.
    struct LineValues {
        Money PretCuDisc, PretFaraDisc, Valoare, ValTVA, ValDisc;
    };
    static LineValues PriceLine(Money cant, Money pret, Money procDisc, Money procTVA, Money procDiscFact, bool discInPrice,
                                bool invoiceDiscInPrice);

    ds::DataSet* Servici() const;
    // The contracts ticked in the list, in the order they were ticked.
    QList<int> SelectedContracts() const { return m_selected; }
    // Generates the invoices of the ticked contracts at `date`, each in its
    // own transaction. Returns the contracts that failed with their reason
    // ("<number>: <reason>"); the others' invoices are made.
    QStringList GenerateInvoices(const QDate& date);
    int PresetPartner() const { return m_presetPartner; }

    // The files attached to the current contract.
    ds::DataSet* AtasamenteLocal() const;
    // The delegate picked among the active persons ("Alegeti delegatul").
    bool ChooseDelegate();
    // Attaches a file to the saved contract; replaces the current
    // attachment's content ("Reincarca"); writes the current attachment
    // into Temp beside the program and opens it ("Vezi"), returning its path.
    void AddAttachment(const QString& FileName);
    void ReloadAttachment(const QString& FileName);
    QString OpenAttachment();

    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    void CalculValori() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryContract();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdContract();
    Q_INVOKABLE void BOManager_M_OnCheckMasterContract();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdContract();
    Q_INVOKABLE void BOManager_MD_OnAddDetailContract();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterSelectatChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDiscountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPricingChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterPostContract(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailContract();
    Q_INVOKABLE void BOManager__AfterUpdatesContract();

protected:
    void DataModuleCreate() override;

private:
    void PriceCurrentLine();
    // The attachments re-read for the current contract.
    void FollowContract();
    QList<int> m_selected;
    int m_presetPartner = 0;
    bool m_pricing = false;
    bool m_totals = false;
    TFFLookupForm* m_picker = nullptr;
    TFFLookupForm* m_delegatePicker = nullptr;
};

} // namespace pv
