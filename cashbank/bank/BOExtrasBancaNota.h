#pragma once
// A bank statement: one own bank account over a period (DataInitial to
// Data), an opening balance taken from the database's chain of statements
// of that account and a closing balance = opening + its lines. Its lines
// are the ledger's notes of the period that move the account's ledger
// account (_GetNoteExtras); they are never typed. Each line added or
// removed saves the statement at once. Finalising ("Finalizat") makes the
// database check and close the chain; the statement also keeps the rows
// read from the bank's MT940 file (FisierBanca), imported all or nothing.
//
// Turning the file rows into payment documents is the documents' own work:
// ProcessStatementFile runs _C_PrelucreazaFisier for the statement, whose
// makers the document kinds register (cashbank/database/StatementImport.h).

#include <functional>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv {

class TQivClientDataSet;

class TFBOExtrasBancaNota : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* DocAsociat() const;
    TQivClientDataSet* FisierBanca() const;
    ds::DataSet* ContBancaProprie() const;

    // The notes the statement may take, re-read with the header's values.
    void RefreshAvailableNotes();
    // "Adauga document": the current note (not one of value 0).
    void AddCurrentNote();
    // "Adauga toate": every available note, zero values included.
    void AddAllNotes();
    // After anything that may have made notes of the account.
    void AddPendingNotes();

    // The confirmations run from the statement (BOExtrasBancaNotaConfirm.cpp):
    // each reads its list for the statement's account (missing account:
    // "Elegeti contul bancar", start date: "Alegeti data initiala"), then
    // runs one procedure per ticked entry in one transaction at the
    // statement's end date, and the notes they made join the statement.
    TQivClientDataSet* PlatiNeconfirmate() const;
    TQivClientDataSet* FacturiConfirmare() const;
    // "Confirmare plati banca": the account's payments saved unconfirmed.
    void ConfirmBankPayments();
    void SelectAllPayments(bool State);
    // Asks "Doriti confirmarea platilor selectate?" and confirms them.
    void ConfirmSelectedPayments();
    // "Confirmare incasare card": the card collections with something left
    // to confirm. In amount mode (setting "AlocareCardSuma" 1) each ticked
    // card gives ValoareAlocata, at most its available value.
    TQivClientDataSet* CarduriNeconfirmate() const;
    bool CardAllocationBySum() const;
    void ConfirmCardCollections();
    // Ticks all (or none); in amount mode CardAmount ("Suma alocare") is
    // shared out over the cards in order, each taking at most what it has.
    void SelectAllCards(bool State);
    // Asks "Doriti confirmarea incasarilor selectate?" and confirms them.
    void ConfirmSelectedCards();
    // The sum of the ticked cards (their allocated amounts in amount mode),
    // over the posted rows.
    Money UpdateCardTotal();
    Money CardAmount;
    // The pickers' date range ("Filtrare": " De la", " pana la"): a bound
    // counts while its box is ticked; the lists read it at every opening.
    struct PickerDates {
        bool fromOn = false, toOn = false;
        QDate from, to;
    };
    PickerDates PickerRange;
    Q_INVOKABLE void CarduriNeconfirmateSelectedChange(pv::ds::Field* Sender);
    // "Confirmare incasare borderou chitante": the receipt borders agents
    // deposited into the bank, up to the statement's end date (needs the
    // account and "Alegeti data finala"); false when there is none ("Nu
    // aveti borderouri de confirmat!" said).
    TQivClientDataSet* qGetBorderouri() const;
    bool ConfirmReceiptBorder();
    // Asks "Doriti sa confirmati borderoul?" and confirms the current border.
    void ConfirmCurrentBorder();
    // "Plati taxe salarii": the salary notes (NCS), the latest first, and
    // the accounts of the chosen one (NCSDetail).
    TQivClientDataSet* NCS() const;
    TQivClientDataSet* NCSDetail() const;
    void CreateSalaryTaxPayments();
    void LoadNoteAccounts(const QVariant& IdSpatiu, const QVariant& IdAccountingNote);
    // Ticks the accounts with something left to pay (or none).
    void SelectAllNoteAccounts(bool State);
    // Asks "Doriti sa creati plati pentru notele contabile selectate ?" and
    // makes one bank payment per ticked account, all with one number.
    void CreatePaymentsForNotes();
    Q_INVOKABLE void NCSDetailValoarePlataValidate(pv::ds::Field* Sender);
    // An account paid already cannot be ticked.
    Q_INVOKABLE void NCSDetailSelectatValidate(pv::ds::Field* Sender);
    // The card collections a file row of card settlements confirms
    // ("Carduri confirmate"): "Alege carduri" offers the cards (in amount
    // mode the row's amount is what "Selecteaza tot" shares out), and
    // StoreRowCards keeps the ticked ones for the row; "Sterge carduri"
    // drops them. Processing the row confirms them (_C_ConfirmareCard).
    TQivClientDataSet* FisierBancaCard() const;
    void ReopenRowCards();
    void RefreshRowCards();
    void StoreRowCards();
    void DeleteRowCards();
    // "Plata confirmata" of a payment row: the account's payments saved
    // unconfirmed of the row's value; TakeRowPayment makes the current one
    // the row's, which processing then confirms instead of making a new
    // payment.
    TQivClientDataSet* PlatiNeconfirmateFisier() const;
    void ChooseRowPayment();
    void TakeRowPayment();
    void SelectAllRowPayments(bool State);
    // "Confirmare incasari facturi": the client invoices in the account's
    // currency that nothing collected yet.
    void ConfirmInvoiceCollections();
    // Keeps the invoices whose client's name holds the text (a literal:
    // what is typed never changes the filter's form).
    void FilterInvoicesByClient(const QString& Text);
    // Asks "Doriti sa generati OP -urile de incasare?" and makes a bank
    // collection for every ticked invoice, of its edited amount.
    void GenerateCollectionOrders();
    // SoldFinal := SoldInitial + the lines (a finalised statement keeps
    // its stored closing balance).
    void RecalculateFinalBalance();
    void ReadOpeningBalance();
    // Reads the bank's file into the statement's rows: `fileName` chosen by
    // the screen. A first reading refuses a statement that already has
    // rows; a re-reading replaces them. All rows or none are written; the
    // end date follows the latest transaction (saved with the statement).
    // Answers the number of rows read; -1 when the user declined the
    // account (another own account of the same IBAN and currency matches).
    int ImportStatementFile(const QString& fileName, bool reimport);
    // What the last file read says of the statement's account: its account
    // as written, its currency, its opening balance ("Creditor 1000,00")
    // and the balance's explanation ("Balanta Deschidere din data
    // 14/03/2024"). Empty before a file is read.
    // `difference` tells when the file opens otherwise than the statement
    // (the closing balance of the account's statement before it).
    struct FileHeader {
        QString account, currency, opening, explanation, difference;
    };
    // As stored with the statement when its file was read: the same after
    // the rows are shown again.
    FileHeader LastFileHeader() const;
    void ReopenFileRows();
    // The ticked rows become documents (_C_PrelucreazaFisier with the
    // statement's id), in one transaction; then the notes they made join.
    void ProcessStatementFile();
    void DeleteCancelledStatement();
    void PrintAccountSheet();

    // The rows read from the bank's file, completed one by one before they
    // are processed (BOExtrasBancaNotaRows.cpp). Each change is written at
    // once; the row list is read again on its row.
    TQivClientDataSet* FisierBancaDetaliu() const;
    TQivClientDataSet* FacturiDeIncasare() const;
    TQivClientDataSet* FacturiDePlata() const;
    // The side of the current row: a credit collects client invoices, any
    // other row pays supplier invoices.
    bool RowIsCollection() const;
    TQivClientDataSet* RowInvoices() const;
    void SetRowSelected(bool selected);
    void SetRowKind(const QVariant& kind);
    void SetRowPartner(const QVariant& partner);
    // What a row of a cash deposit or withdrawal, a transfer or an advance
    // for a settlement takes: its cash desk and day ("Casa", "Data casa":
    // IdCasa, DataCasa), the other own account, its day and rate ("Banca
    // transfer", "Data banca", "Curs": IdContBancaTransfer, DataCasa, Curs),
    // the settlement ("Decont": IdDecont). Another column is refused.
    void SetRowCompletion(const QString& column, const QVariant& value);
    // The choices of those panels: the active cash desks, the own accounts
    // other than the statement's, and the settlements (kind -120018) not
    // finalised of the person of the row's partner. (id, text) each.
    QList<QPair<QVariant, QString>> CashDesks();
    QList<QPair<QVariant, QString>> TransferAccounts();
    QList<QPair<QVariant, QString>> RowSettlements();
    void ReopenRowAllocations();
    // ValoareDisponibila := the row's amount less its allocations.
    void RecalculateRowAvailable();
    // Checks before the allocation dialog opens and reads the side's list.
    void PrepareRowAllocation();
    void RefreshRowInvoices();
    // "Adauga val.": the typed amount on the current invoice, within the
    // invoice's rest and the row's available value.
    void AllocateAmountToInvoice(double amount);
    // "Adauga tot": the current invoice, as far as the row goes.
    void AllocateInvoice();
    // "Adauga pe rand": the invoices in list order.
    void AllocateInvoicesFIFO();
    // "Sterge": the current allocation of the row.
    void DeleteRowAllocation();
    // "Prelucreaza": the ticked rows checked, their messages written; false
    // when an error or a declined warning keeps the dialog open.
    bool ValidateFileRows();

    // The current line's document and note (BOExtrasBancaNotaLines.cpp).
    void OpenPrimaryDocument();
    void ShowLineNote();
    // Deletes the current line's financial document and the line, in one
    // transaction; the statement is saved with its new balance.
    void DeleteLineDocument();

    void CalculValori() override;
    QString GetMasterSQL() override;
    bool CanInsertDetail() override;
    bool CanModifyDetail() override;
    bool CanDeleteDetail() override;
    void LockDocument() override;
    void UnlockDocument() override;

    Q_INVOKABLE void BOManager__OnInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void BOManager__BeforeUpdatesStatement();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void MasterIdContBancaValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdContBancaChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataInitialValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataInitialChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);

protected:
    void DataModuleCreate() override;

private:
    void addNoteToLines();
    void writeRow(const QString& assignments, const QVariant& value);
    void allocateToCurrentInvoice(const Money& amount);
    bool linesEditable();
    QVariant statementId() const;
    bool m_selectingAllCards = false;
    // A change of the current file row's allocations (`sql` with :Id), in
    // one transaction; refused once the row became a document.
    void changeRowAllocations(const QString& sql, const QVariant& id);
    // The statement's end date, the day its confirmations take.
    QVariant dayOfStatementEnd() const;
    // The account and start date the confirmations need.
    void requireAccountAndStart();
    // The procedure, once per ticked row of `list` in order, in one
    // transaction; then the notes they made join the statement.
    void confirmTicked(ds::DataSet* list, const std::function<void(db::Connection&)>& each,
                       const char* tick = "Selected");

    bool m_finaliseOlder = false;
    bool m_fillingFromAccount = false;
    // The difference of the closing balance from the bank's (DiferentaSold),
    // on a master already in edit.
    void writeBalanceDifference();
};

} // namespace pv
