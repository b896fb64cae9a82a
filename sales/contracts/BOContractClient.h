#pragma once
// The client contracts: head (number, period, client and work point,
// currency and rate, payment term, invoice discount, invoicing frequency
// in months, invoicing day, next invoicing date, delegate), service lines
// valued with the line and contract discounts, the contract's own four
// cost centres, files attached in the database and the invoices issued on
// the contract (looked up in the contract's own location). Invoices are
// made from ticked contracts by _C_GenereazaFacturaDinContract, each
// contract all or nothing; a contract document is made from the title's
// .docx template and the parameter file DocumentParam.ini.

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFFLookupForm;
class TFFAlegereCentruCost;
class TQivClientDataSet;

class TFBOContractClient : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOContractClient(QObject* owner = nullptr);

    ds::DataSet* AtasamenteLocal() const;
    ds::DataSet* qFacturi() const;
    ds::DataSet* qRapoarte() const;
    ds::DataSet* Servici() const;
    ds::DataSet* PunctLucru() const;

    // --- the list
    // The list reread with every row's tick at Value (0 or 1).
    void SetAllSelected(int Value);
    // The contracts ticked in the list: (IdSpatiu, IdContract, Numar).
    struct Ticked {
        int IdSpatiu = 0;
        int IdContract = 0;
        QString Numar;
    };
    QList<Ticked> TickedContracts() const;
    // One invoice per contract at Date, each contract in its own
    // transaction (all or nothing for it); the failures come back as
    // "Numar: reason", the others keep their invoices.
    QStringList GenerateInvoices(const QList<Ticked>& Contracts, const QDate& Date,
                                 const std::function<void(int Done)>& Progress = {});

    // --- one contract
    bool ChooseDelegate();
    // "..." at "Partener" (or a character typed there, the picker's first
    // filter text): the client among the active clients, by name or fiscal
    // code; nothing while the contract may not change.
    bool ChooseClient(const QString& Typed = QString());
    // The cost centre of a level (1-4) in the tree of that level's centres;
    // Key, a character typed into the level's box, starts the name search.
    bool ChooseContractCostCentre(int Level, QChar Key = QChar());
    // Attachments are stored at once for a saved contract.
    void AddAttachment(const QString& FileName);
    void ReloadAttachment(const QString& FileName);
    // The current attachment written to the program's Temp folder (made
    // when missing) and handed to the desktop; returns the path.
    QString OpenAttachment();
    void OpenInvoice();
    void ShowInvoiceMap();
    void CopyLine();
    // The contract document of a title: the parameter file in <cur>/Temp
    // (the folder made when missing; the old file replaced only once the
    // values were read) and the document filled from the title's template,
    // handed to the desktop. A title without a template is refused before
    // anything is read or written. Returns the document's path.
    QString GenerateWordDocument(const QString& Title);

    // --- the bases' slots
    QString GetMasterSQL() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void CalculValori() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionaryContract();
    Q_INVOKABLE void BOManager_M_OnPutMasterIdContract();
    Q_INVOKABLE void BOManager_M_OnCheckMasterContract();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdContract();
    Q_INVOKABLE void BOManager_MD_OnAddDetailContract();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailContract();
    Q_INVOKABLE void BOManager__AfterUpdatesContract();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValueChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterDeleteContract(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScrollContract(pv::ds::DataSet* DataSet);
    // The lines' cost-centre rows: corrected or deleted, never added here.
    Q_INVOKABLE void DetailXCentruCostBeforeInsertContract(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostChangedContract(pv::ds::DataSet* DataSet);
    ds::DataSet* DetailXCentruCost() const;
    ds::DataSet* FakeCentru() const;
    // The current line's rows shown, and what they allocate and leave of
    // the line's value (quantity x discounted price) in FakeCentru.
    void FollowLineCostCentres();

    // The line valuation (run on a change of quantity, price, discount or
    // VAT rate): nothing while the price or the discount is empty.
    void ValueLine();

protected:
    void DataModuleCreate() override;

private:
    QString MasterSelect() const;
    void FollowContract();
    bool m_valuing = false;
    TFFLookupForm* m_servicePicker = nullptr;
    TFFLookupForm* m_clientPicker = nullptr;
    TFFLookupForm* m_delegatePicker = nullptr;
    TFFAlegereCentruCost* m_costCentrePicker = nullptr;
};

} // namespace pv
