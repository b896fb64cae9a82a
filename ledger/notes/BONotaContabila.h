#pragma once
// The accounting note business object: the list of the notes the user may
// see, one note's header and lines, the cost-centre split and attribute
// values of the lines' accounts, the VAT links; the rules of the lines, the
// note's save, validation, removal and copy.
//
// The dialogs the rules ask through (the split of a line, the attributes of
// an account, the date of a copy) are reached through hooks the screen sets,
// so the rules run and are tested without windows.
//
// The class is the facade of the note: it keeps the whole public interface
// (and the handlers its resource binds), while parts by concern live in
// their own files and keep their own state (NoteSection.h): the header's
// handlers in NoteHeaderRules, the save steps in NoteSave, removal, copy and
// batch validation in NoteRemoval, the lines' rules, the VAT entry and the
// clipboard in NoteLines, the lock and the version in NoteLock, the
// cost-centre split in NoteCostCentres, the posting models in
// NotePostingModels, the account attributes in NoteAttributes, the
// allocation and the primary document in NoteLinks.

#include <QDate>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/data/BOMasterDetail.h"
#include "ledger/database/ModelApplication.h"
#include "platform/db/Money.h"

namespace pv {

class NoteAttributes;
class NoteCostCentres;
class NoteHeaderRules;
class NoteLines;
class NoteLinks;
class NoteLock;
class NotePostingModels;
class NoteRemoval;
class NoteSave;
class NoteSection;

class TFBONotaContabila : public TFBOMasterDetail {
    Q_OBJECT
    // The parts reach the note's own helpers and state.
    friend class NoteSection;
    friend class NoteCostCentres;
    friend class NoteLines;
    friend class NoteLock;
    friend class NotePostingModels;
    friend class NoteHeaderRules;
    friend class NoteSave;
    friend class NoteRemoval;
    friend class NoteAttributes;
    friend class NoteLinks;

public:
    explicit TFBONotaContabila(QObject* owner = nullptr);
    ~TFBONotaContabila() override;

    // The kind of document the lock of a note names (_LockDocument's
    // IdTipDocument), so that a note and a document of the same ids never
    // share a lock.
    static constexpr int NoteLockKind = -20;

    ds::DataSet* NotaXCentruCost() const;
    ds::DataSet* NotaXAtribut() const;
    ds::DataSet* ElemNotaXTVA() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* CentruCostLocate() const;
    ds::DataSet* FakeCentru() const;
    // The VAT entry row (BazaImpozitare, ValTVA, ValTotal).
    ds::DataSet* Fake() const;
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
    // The VAT entry dialog over Fake and the current line.
    std::function<void()> OnShowVatEntry;
    // Asked after each note of "Valideaza selectate": true ends the run
    // there (the screen processes its events and answers whether Esc was
    // pressed).
    std::function<bool()> OnBatchStep;
    // Hides or shows "Alege model (ctrl + M)" and "Document macheta".
    std::function<void(bool)> OnModelsAvailable;
    std::function<void(bool)> OnFieldModelsAvailable;
    // "Alege model": the user's choice among the models offered (id and
    // name); 0 when none is chosen. Unset: the dictionary's row picker.
    std::function<int(const QList<QPair<int, QString>>&)> OnChooseModel;
    // The question asked when the note has lines already: 1 "Nu facem
    // nimic", 2 "Stergeti inregistrarile vechi", 3 "Adaugati inregistrarile
    // noi", 0 closed without an answer. Unset: the question dialog.
    std::function<int()> OnExistingLinesQuestion;

    // --- overrides
    QString GetMasterSQL() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void RecalculateDetailRow() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override;
    void ShowDocumentMap() override;
    void Print() override;
    // A note is locked on the server while its page is open for editing:
    // another session is refused with the holder's name, and a note saved
    // by another session since it was read is refused ("Nota contabila a
    // fost modificata! Recititi datele!").
    void LockDocument() override;
    void UnlockDocument() override;
    bool HoldsNoteLock() const;
    void AfterUpdates() override;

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
    // The VAT rate (a percentage) of the line's VAT option; 0 without one.
    Money LineVatRate();
    // Ctrl+T: the VAT entry for a line with a 442 account (or whose other
    // account is not chosen yet); a base entered is left on the clipboard.
    void ShowVatEntry();
    void CopyVatBase();
    // Ctrl+C / Ctrl+V: one line through the clipboard (the program's own
    // formats "DetailRow" and "TVABaza"); pasting a line keeps the copied
    // amounts (manual values during the paste).
    void CopyLine();
    void PasteToLine();
    void PasteLine();
    void SetHalfDeductible();
    void DeleteNullLines();

    // --- cost-centre split
    void ShowLineCostCentres(const QString& ColumnName);
    void FilterSplitRows(int IdAccountingNoteDetail, int IdAccount);
    void RefreshSplitRemainder();
    // The check of the dialog's close; false when the user keeps it open.
    bool CheckCostCentreSplit();
    // Filters the cost centres to a level (1 to 4, by the types' Ordine);
    // false, and nothing filtered, when the level does not exist.
    bool FilterCostCentresByLevel(int Level);
    // "Adauga (ins)": the level-1 centre chosen in the cost-centre picker
    // starts a new row of the shown line and account.
    void AddSplitRow();
    // The centre of a level of the current row through the picker; Key is
    // the character typed in the column (0 for the ellipsis).
    void PickCostCentre(int Key, int Level);
    void AddRemainderSplitRow();
    // "Alege macheta": a cost-centre template of the note's document type,
    // chosen by the user, splits the shown line and account: one row per
    // element with its centres, expense kind and percentage of the line's
    // value; when the percentages make 100 the last row takes what the
    // rounding left, so the rows add up to the line.
    void ChooseCostCentreTemplate();
    // The same with the template given (no choice).
    void ApplyCostCentreTemplate(int IdMachetaCentruCost);
    void AddSimilarSplitRow();
    void DeleteSplitRow();
    // Appends the rows of a tab-separated text (a header of column names,
    // then one row per line). Every line is read before any row is added: a
    // value that is not a number refuses the whole paste.
    void PasteSplitRows(const QString& Text);
    void FillSimilarCostCentres();
    bool AccountHasCostCentres(const QString& ColumnName);

    // --- posting models
    // The active models without document fields of the note's type.
    QList<QPair<int, QString>> ModelsWithoutFields();
    // Tells the screen whether "Alege model" has anything to offer.
    void RefreshModelsAvailable();
    // "Alege model": the choice, then ApplyPostingModel.
    void ChooseAndApplyModel();
    // The active models with document fields of the note's type.
    QList<QPair<int, QString>> ModelsWithFields();
    // "Document macheta": the note's model document (its own, the values
    // filled in since its last save, or a new one of the chosen model's
    // active version) is edited in the field dialog (OnEditModelFields);
    // mandatory fields are checked, and on "Doriti recalcularea notei
    // contabile?" the note's lines are replaced by the lines the model gives
    // and the values kept to be saved with the note. Answered No, neither
    // the lines nor the stored values change.
    void EditModelFields();
    // The field dialog, set by the screen: the version's fields and the
    // values, edited in place; true when closed with "Aplica formule".
    std::function<bool(const QList<ledger::ModelField>&, ledger::ModelDocumentValues&)> OnEditModelFields;
    // Fills the note from a model without fields: the question about the
    // lines it has already, then one line per element of the model (its
    // accounts, partners, journals, VAT option, explanation, value or
    // formula, code and the element's cost centres on each side), the
    // model's currency on the header.
    void ApplyPostingModel(int IdModelContare);

    // A model element, as the element picker offers it.
    struct ModelElement {
        int IdElemModelContare = 0;
        int IdModelContare = 0;
        QString Model, Debit, Credit, Explicatie, CodTVA;
        QString PartenerDebit, PartenerCredit; // the partners' names
    };
    // The elements of the active models without fields of the note's type,
    // by model name.
    QList<ModelElement> ModelElements();
    // After "Adauga" of a line: the element picker (OnChooseModelElement,
    // the screen's "Modele contare", given every element and the note's own
    // model, to which it keeps the list when not null; it answers the
    // position of the element chosen, -1 for none), and the chosen element
    // fills the new line (ApplyModelElementToLine). Nothing when there is no
    // element or no picker.
    void ChooseModelElement();
    std::function<int(const QList<ModelElement>& Elements, const QVariant& IdModelContare)> OnChooseModelElement;
    // The element's accounts (looked up by symbol in the note's chart), VAT
    // option and explanation on the current line.
    void ApplyModelElementToLine(const ModelElement& Element);

    // "Doc primar": the primary document the note was posted from, in the
    // window of its transaction type (a choice first when there are
    // several); nothing when the note has none.
    void ShowPrimaryDocument();

    // --- allocation to documents
    // A note may be allocated unless cancelled, when a debit account begins
    // with 409 or its 401 debit lines add up (in whole lei, halves to even
    // after each line) to less than 0.
    bool CanOpenAllocation();
    // Opens the allocation of the note (TFFAlocareNoteContabile) when it may.
    void OpenAllocation();

    // --- attributes
    // The values an attribute allows (empty: any value).
    QStringList AttributeValues(const QVariant& IdAttribute);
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
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FakeBazaImpozitareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void FakeValTotalChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdDebitAccountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailIdCreditAccountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void NotaXCentruCostBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void NotaXCentruCostAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void NotaXCentruCostProcentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void NotaXAtributAfterInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void NotaXAtributBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ElemNotaXTVAAfterInsert(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;

private:
    QString plan() const;
    QDateTime noteDate() const;
    void syncSideRows(bool force);
    int lineAccount(const QString& ColumnName) const;

    std::unique_ptr<NoteCostCentres> m_costCentres;
    std::unique_ptr<NotePostingModels> m_postingModels;
    std::unique_ptr<NoteLines> m_lines;
    std::unique_ptr<NoteLock> m_lock;
    std::unique_ptr<NoteHeaderRules> m_header;
    std::unique_ptr<NoteSave> m_save;
    std::unique_ptr<NoteRemoval> m_removal;
    std::unique_ptr<NoteAttributes> m_attributes;
    std::unique_ptr<NoteLinks> m_links;

    // The note's partner as the lines last took it (the sides holding it
    // follow a change of the note's partner).
    QVariant m_headerPartner;
};

} // namespace pv
