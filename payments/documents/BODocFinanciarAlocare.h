#pragma once
// The payment and collection documents: a financial document (the
// framework's TFBODocFinanciar) of one partner whose lines allocate its
// value to the partner's open invoices. One class carries both sides, a
// payment "O" to a supplier and a collection "I" from a client; the side
// and everything else a kind changes is its row of the family table
// (payments/database/PaymentKinds.h), read when the object is made.
//
// Lines are made only by the allocation dialog's five operations
// (TFFIntroducere: a typed amount, the current invoice whole, in list
// order, the list refreshed, an invoice's lines shown); each allocation
// saves the whole document, so a rest taken is stored at once, and the
// database refuses a save whose allocations pass an invoice's rest
// (another document took it meanwhile): the line just made is taken back.

#include <QDate>
#include <QSet>
#include <vector>

#include "framework/documents/BODocFinanciar.h"
#include "framework/documents/forms/FCentreCost.h"

namespace pv {

class TFFIntroducere;
class TFFDocFinanciarCentruCost;
class TQivClientDataSet;
class TProviderUpdateSQL;

namespace payments {
struct PaymentKind;
struct PaymentSide;
} // namespace payments

class TFBODocFinanciarAlocare : public TFBODocFinanciar, public CostCentreSplitSource {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarAlocare(QObject* owner = nullptr);
    ~TFBODocFinanciarAlocare() override;

    const payments::PaymentKind& Kind() const;
    const payments::PaymentSide& Side() const;
    bool IsPayment() const;

    TQivClientDataSet* FacturiDePlata() const;
    TQivClientDataSet* PunctLucru() const;
    TFFIntroducere* InvoiceDialog() const { return m_dialog; }

    // The allocation date of new payment lines (the dialog's "Data
    // alocare"; the document's date when not set).
    QDate DataAlocare;

    // --- the allocation operations (the dialog's buttons)
    // "Valoarea disponibila trebuie sa fie mai mare de 0!" for a
    // collection with nothing left to allocate.
    void CheckCanAllocate();
    virtual void AllocateAmount(double Amount, double Equivalent);
    virtual void AllocateInvoice(double Equivalent);
    void AllocateFIFO();
    virtual void RefreshOpenInvoices();
    void ShowInvoiceLines();
    // The earlier allocations to the current line's invoice.
    void ShowDetails();

    // --- a promissory note's actions and the other allocations
    TQivClientDataSet* DocumentXActiune() const;
    // An expense spread over months: the document actions shown (those of
    // one article line when the rows are restricted to it) are replaced by
    // one row a month (-2), each the value / months rounded to the cent and
    // the last the rest, dated the month's last day, from `Start` on; the
    // rows carry `Line` (null: the whole document). The checks come first:
    // "Nu aveti valoare de alocat!", the months, the document's date.
    void SpreadOverMonths(const Money& Value, int Months, const QDate& Start, const QVariant& Line);
    // The months shown against the value: more by over half a cent refuses,
    // less asks whether to go on.
    void CheckSpreadTotal(const Money& Value);
    bool IsPromissoryNote() const;
    bool CanDepositPromissoryNote();
    bool CanCollectPromissoryNote();
    // The question, the date from the calendar (not before the document's;
    // a calendar closed without a choice ends it), the action row, the save
    // (the confirmed document posts again).
    void DepositPromissoryNote();
    void CollectPromissoryNote();
    // The current action deleted and the document saved; a deposit followed
    // by a collection stays.
    void DeleteAction();
    // The document's allocations to accounting notes.
    void ShowOtherAllocations();
    // The kind's report (its component name + ".rpt") for this document.
    void Print() override;

    // The unconfirm and delete roads of the form (question, procedure in a
    // transaction, the list read again).
    Q_INVOKABLE void Unconfirm() override;
    Q_INVOKABLE void DeleteDocument() override;

    // The list's text for one document (location, document).
    QString GetMasterSQL() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;

    // Whether the document must name its partner (a firm); the kinds that
    // pay or collect from a person too say no.
    virtual bool NeedsPartner() const { return true; }
    // The document moves its money through an own bank account (its bank
    // checks apply): a bank kind's, unless the kind lets a desk pay.
    virtual bool PaidByBank() const;
    // The kind reads ValDisp, what the accounting-note allocations leave of
    // it, and shows it as its available value where payments are shared
    // out through their notes.
    virtual bool RestFollowsNoteAllocations() const { return false; }
    // The explanations of the other financial documents read again, for
    // the kinds that offer them (a new explanation chosen at once).
    void RereadExplanations();

    // --- the split over cost centres and the attributes
    TQivClientDataSet* DetailXCentruCost() const;
    TQivClientDataSet* AtributeDocument() const;
    // Split rows are added only while set (by the kinds that split a
    // document; the user edits and deletes them).
    bool CostCentreInsertAllowed = false;
    // What the split leaves of the document's value and what it takes,
    // after each change of a split row.
    Money CostCentreRest() const override { return m_costCentreRest; }
    Money CostCentreSplit() const override { return m_costCentreSplit; }
    void RecalcCostCentreRest() override;
    ds::DataSet* CostCentreRows() const override;
    // The names of the cost-centre levels in use: level N is the active
    // cost-centre type whose Ordine is N (an empty name where none is).
    QStringList CostCentreLevels() override;
    // A split row added for the user: the document's keys, its own id, the
    // expense type of payments and what the split still leaves.
    void AddCostCentreRow() override;
    // "Centru cost": the split edited in its window, editable while the
    // document is neither confirmed nor cancelled; stored with the next save.
    void ShowCostCentres();
    // "Atribute document": the attributes of the kind, editable while the
    // document is neither confirmed nor cancelled; stored with the next save.
    void ShowAttributes();

    // --- totals
    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void ValidateHeader() override;
    // Whether the totals are being written (their own changes of the
    // head's figures are not the user's).
    bool WritingTotals() const { return m_writingTotals; }
    // Whether the document allocates an invoice or another document.
    bool HasLines() const;
    // The base's, then every share of the cost-centre split names a centre
    // of each level whose type is mandatory ("Introduceti <level>!").
    void PrepareSave() override;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterIdAlocare();
    Q_INVOKABLE void BOManager_MD_OnAddDetailAlocare();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetailAlocare();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdAlocare();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetailAlocare();
    // The base's, then the document is the new-document context's saved one.
    Q_INVOKABLE void BOManager__AfterUpdatesAlocare();
    Q_INVOKABLE void MasterDataChangeAlocare(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPunctLucruValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdValutaAlocareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCursValutarAlocareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValoareValutaFacturiChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaProprieChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailXCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostAfterChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailXCentruCostProcentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void AtributeDocumentBeforeInsertFin(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void AtributeDocumentBeforeDeleteFin(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void uDetailExecuteCondition(pv::TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept);

protected:
    void DataModuleCreate() override;
    QList<ds::DataSet*> SideDataSets() const override;
    QList<ds::DataSet*> SideDataSetsOfConfirmed() const override;
    void WriteOwnRowsInTran() override;
    // Saves the document after new lines; the lines taken since `before`
    // go back when the save fails.
    void SaveAllocation(int linesBefore);
    bool AccountCurrencyDiffers() const;
    // The open invoice an allocation goes to, the totals worked out first;
    // refuses a run without the account currency's equivalent where one is
    // needed, or without a chosen invoice.
    ds::DataSet* InvoiceToAllocate(double Equivalent);
    // Appends one allocation line for the current open invoice.
    void AppendLine(const Money& amount, double equivalent, bool withEquivalent);
    // The invoice-date question; false when answered No.
    bool AcceptInvoiceDate();

private:
    TFFDocFinanciarCentruCost* m_costCentres = nullptr;
    // What is left of the document in its account's currency.
    Money AccountRest() const;
    QVariant OwnAccountCurrency() const;
    // The currency the own account is compared with: a payment's
    // allocation currency, a collection's document currency.
    QVariant ComparedCurrency() const;
    double RateOf(const QVariant& currency) const;
    void UpdateExchangeRates();
    void ConvertDocumentValue();
    // After a currency or rate changed: a payment's amount for the
    // invoices follows, then the totals.
    void FollowRates();
    struct LineSource {
        explicit LineSource(TFBODocFinanciarAlocare& bo);
        std::vector<ds::Field*> from; // the open invoice's fields a line copies
        std::vector<int> to;          // and the line's fields they go to
        int spatiu, document, value, equivalent, moment;
        ds::Field* masterSpatiu;
        ds::Field* masterDocument;
        // The line appended whole, posted at once (no check of the line is
        // wired): what the append's events would set is among its values.
        bool whole = false;
    };
    void AppendLine(const LineSource& source, const Money& amount, double equivalent, bool withEquivalent,
                    const QDateTime& moment);
    // The new invoice allocations of a save written by the bulk writer;
    // false (nothing written) for any other delta.
    bool WriteNewLines(ds::Delta& delta);
    // Whether the lines' insert statements are the two allocation writes.
    bool HasOwnLineStatements() const;
    // The open invoices' parameters (name, value) for the document as it is.
    QList<std::pair<QString, QVariant>> OpenInvoicesParams();
    // Whether the save about to run carries nothing but the invoice lines
    // appended since `linesBefore`.
    bool OnlyNewInvoiceLines(int linesBefore) const;
    // After such a save: the lines kept as they stand where they are what
    // the lines' read gives (false: read them back).
    bool KeepSavedLines();
    void CheckNotAllocated();
    void ReloadLines();
    void ReloadWorkPoints();
    void ReloadActions();
    bool HasAction(int action) const;
    void AddAction(int action, const QString& question);

    const payments::PaymentKind* m_kind = nullptr;
    TFFIntroducere* m_dialog = nullptr;
    Money m_sum;
    bool m_converting = false;
    bool m_writingTotals = false;
    // Invoices whose lines were removed since the last save: their rests
    // are written again inside the save.
    QSet<int> m_removedInvoices;
    // Set by an allocation that appends many lines in one save: PostgreSQL's
    // planner is told what the allocation tables now hold before they are
    // read back.
    bool m_manyLinesSaved = false;
    // The delta being applied was written whole by WriteNewLines.
    bool m_newLinesWritten = false;
    // Financial documents whose netting lines were removed since the last
    // save.
    QSet<int> m_removedNettings;
    // The save changes what the invoices' rests are made of: the lines, the
    // cancellation or a new document (taken before the rows are written).
    bool m_restsChange = true;
    Money m_costCentreRest;
    Money m_costCentreSplit;
    class TFFAttributeDocumentView* m_attributes = nullptr;
};

} // namespace pv
