#pragma once
// The accounting note business object: the list of the notes the user may
// see, one note's header and lines, the cost-centre split and attribute
// values of the lines' accounts, the VAT links; the rules of the lines, the
// note's save, validation, removal and copy.
//
// The dialogs the rules ask through (the split of a line, the attributes of
// an account, the date of a copy) are reached through hooks the screen sets,
// so the rules run and are tested without windows.

#include <QDate>
#include <QStringList>
#include <functional>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TFBONotaContabila : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBONotaContabila(QObject* owner = nullptr);

    ds::DataSet* NotaXCentruCost() const;
    ds::DataSet* NotaXAtribut() const;
    ds::DataSet* ElemNotaXTVA() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostLocate() const;
    ds::DataSet* FakeCentru() const;
    // The chart the note's lines use: the dictionary's statutory list for
    // IdAccountSystem 0, the IFRS list otherwise.
    ds::DataSet* Accounts() const;

    // --- state
    // Set by the screen when the note may not be changed: the note's own save
    // rules are then skipped.
    bool ReadOnlyNote = false;
    // While on, the currency rules do not recompute amounts (the credit side
    // still follows the debit side). Off after every save and cancel.
    bool ManualValues = false;
    // "Valideaza selectate" in progress, with its two answers.
    bool BatchValidation = false;
    bool BatchAllocationAnswer = false;
    bool BatchSkipAnswer = false;
    // The missing-allocation warning shows at most once per save.
    bool WarnMissingAllocation = false;
    // The account whose split or attributes were opened last.
    int RememberedAccount = 0;

    // Dialogs, set by the screen: the split of the shown rows (true: closed
    // with OK), the attribute rows of an account.
    std::function<bool()> OnShowCostCentres;
    std::function<void()> OnShowAttributes;
    // Hides or shows "Alege model (ctrl + M)".
    std::function<void(bool)> OnModelsAvailable;

    // --- overrides
    QString GetMasterSQL() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void RecalculateDetailRow() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;
    void ShowDocumentMap() override;
    void Print() override;

    // The one-note SELECT: a format text with two %d (location, note id). It
    // reads the notes of every state and applies the list's access rule.
    QString GetNoteSQL();

    // --- saving and removal
    void ValidateNoteLines();
    void CheckCostCentresAllocated(int IdAccount, int IdAccountingNoteDetail);
    void RecalculateNoteTotal();
    void SetNoteTotal(Money Value);
    void CleanUpNote();
    void CorrectStatementNotes();
    // The note's operator is not above the user's accounting access level.
    bool CanUserChangeNote();
    // "Sterge nota curenta": the refusal texts of the operator's level and of
    // the state (only cancelled notes go), the question, then the removal.
    void DeleteCurrentNote();
    // "Sterge selectate": the same rules for each of the notes given (list
    // bookmarks by note id, in order); notes refused are left and named in
    // one message at the end. Returns how many were removed.
    int DeleteNotes(const QList<int>& IdAccountingNotes);
    // "Creaza nota similara": copies the current note on `Date` in a
    // transaction of its own and shows the copy alone in the list. Returns
    // the new id (0 when the user said no).
    int CloneNote(const QDate& Date);
    // "Valideaza selectate" on the notes given; returns the ids validated.
    QList<int> ValidateNotes(const QList<int>& IdAccountingNotes, bool AllocationAnswer, bool SkipAnswer);

    // --- line tools
    // The account picker on the "ContD" or "ContC" column (any other does
    // nothing); Key is the digit typed (0 for the ellipsis) and is consumed.
    void PickAccount(const QString& ColumnName, int& Key);
    void DuplicateLine();
    void SetHalfDeductible();
    void DeleteNullLines();

    // --- cost-centre split
    void ShowLineCostCentres(const QString& ColumnName);
    void FilterSplitRows(int IdAccountingNoteDetail, int IdAccount);
    void RefreshSplitRemainder();
    // The check of the dialog's close; false when the user keeps it open.
    bool CheckCostCentreSplit();
    // "Adauga (ins)": a new row of the shown line and account; its centres
    // are chosen in the row's columns.
    void AddSplitRow();
    void AddRemainderSplitRow();
    void AddSimilarSplitRow();
    void DeleteSplitRow();
    // Appends the rows of a tab-separated text (a header of column names,
    // then one row per line). Every line is read before any row is added: a
    // value that is not a number refuses the whole paste.
    void PasteSplitRows(const QString& Text);
    void FillSimilarCostCentres();
    bool AccountHasCostCentres(const QString& ColumnName);

    // --- attributes
    void ShowLineAttributes(const QString& ColumnName);
    void ShowAccountAttributes(int IdAccount);
    bool AccountHasAttributes(const QString& ColumnName);

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterCancelUpdates();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnSyncMasterDetail();
    Q_INVOKABLE void MasterIdAccountSystemChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdAccountSystemValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDocumentDateChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterStateGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void MasterStateSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void DetailBeforeEdit(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailDebitValueChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailDebitExchangeRateChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailRefDebitValueChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdValutaDebitChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdDebitAccountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdCreditAccountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void NotaXCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void NotaXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void NotaXCentruCostProcentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void NotaXAtributAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElemNotaXTVAAfterInsert(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;

private:
    QString plan() const;
    QDateTime noteDate() const;
    void syncSideRows(bool force);
    void appendSplitRow();
    int lineAccount(const QString& ColumnName) const;
    void deleteCurrentHeader();

    void accountJournal(ds::Field* account, const char* journalField);

    class TFFAlegereCont* m_accountPicker = nullptr;
    bool m_currencyGuard = false;
    bool m_splitInsertAllowed = false;
};

} // namespace pv
