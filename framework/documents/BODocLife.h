#pragma once
// The life of a document, shared by every kind of document whatever its
// head table: stock and commercial documents (TFBODoc, head _Document),
// financial documents (head _DocumentFinanciar), fixed-asset documents and
// the masters of both.
//
// A document is named by its posting letter (the @Tip of
// _C_ContareDocInTran: "D", "DF", "DFM", "MF", "MFM"); the documents'
// database side knows, per letter, the head table, the key column, the
// column of _C_DocXDocument that links it to its notes and the type of its
// locks (framework/documents/database/DocumentKinds.h). On that the base
// holds:
//   - the server lock while a user has the document open, and the change
//     test on entering (the resource's CheckModif, with the head's key);
//   - the save road: a document confirmed on entry stores only its side rows
//     and posts again; otherwise the confirming right, the confirmation
//     date, the number from the kind's counter on confirmation (given back
//     when the save fails), the document's row among the primary documents,
//     and for a confirmed, not cancelled document the posting chain
//     (spAfterUpdatesTranFirst, spTran, spStoc, AranjareRaft,
//     spAfterUpdatesTran with the letter), all inside the save transaction;
//   - unconfirming (spDeconfirmaDocument) and the definitive delete
//     (spStergeDocument), each in a transaction of its own, the list read
//     again afterwards.
// The procedures are components of the resource; an empty name skips its
// step. Each procedure gets @IdSpatiu, @IdDocument and, when the key has
// another name, the key under its own name too (@IdDocumentFinanciar).

#include "framework/data/BOMasterDetail.h"

namespace pv::db {
class StoredProc;
}

namespace pv {

class TBODocument;
class TQivQuery;

class TFBODocLife : public TFBOMasterDetail {
    Q_OBJECT
    // Set by a kind's resource: a saved document takes its number even
    // unconfirmed.
    Q_PROPERTY(bool ForceNumbering MEMBER ForceNumbering)

public:
    ~TFBODocLife() override;

    // The posting letter and what the database side says of it.
    QString PostingLetter() const { return m_letter; }
    QString HeadTable() const;
    QString KeyField() const;
    // One document's head read with the list's own columns, as a format
    // with two %d; empty when the list's text cannot be cut so.
    QString ListOneDocumentSQL() const;

    TBODocument* BODocument() const;
    TQivQuery* CheckModif() const;
    // A procedure component by its resource name; nullptr when the
    // resource has none.
    db::StoredProc* Procedure(const QString& name) const;
    // Whether the procedure component names a procedure (an empty name
    // skips its step).
    bool HasProcedure(const QString& name) const;

    // --- state (not stored)
    bool ConfirmedOnEntry = false;
    bool Posted = false;
    bool ForceNumbering = false;

    // The key of the current document as the procedures take it (0 when
    // none).
    int CurrentIdSpatiu() const;
    int CurrentIdDocument() const;

    // Opens the list on the one document: the kind's master text when it
    // has one, else its head by key.
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    // A document prints by its own key: a financial document's form gets
    // @IdDocumentFinanciar, not the invoice its row may point at.
    QStringList PrintKeys() const override;
    // The base's, then the state as loaded follows the document now shown:
    // confirmed as stored (the change log's old value, so a "Confirmat"
    // ticked and not yet saved does not count). Kept only by the saves
    // before, a document confirmed and left for another one made the next
    // one's changes refused, and a confirmed document opened after a new
    // one took head changes.
    void SyncMasterDetail() override;
    void LockDocument() override;
    void UnlockDocument() override;
    // Takes the document's lock again inside a write (save, confirm,
    // unconfirm); refused, naming the user, while another session holds it.
    void RecheckLock();
    void ShowDocumentMap() override;

    virtual void CheckNotModified();
    // Gives a confirmed document its number from the kind's counter; the
    // number goes back (the field as it was) when the save then fails, so
    // the next save takes a fresh one.
    virtual void AssignNumberOnConfirm();
    // The counter a confirmed document draws its number from: the kind's
    // (a kind that declares a counter of its own but numbers from another
    // says so here).
    virtual QString NumberingCounter() const;
    // Empty here: the kinds that may be unconfirmed call UnconfirmDocument.
    virtual void Unconfirm();
    virtual void DeleteDocument();
    virtual void ArrangeShelves();

    // --- the line rules every kind shares
    // Lines are inserted and deleted only through the object's own
    // operations (AddDetail, DeleteDetail, a kind's dialogs), which set the
    // guard around them: an insert or delete typed in a grid is refused
    // silently.
    bool LineEditGuard = false;
    // A line that closes the document is never deleted by hand (none here;
    // the financial documents' closing lines have Ordine 2).
    virtual bool IsClosingLine() const;
    // Lines may be added to a new document, or to one neither confirmed nor
    // cancelled; changed and deleted when there is one (and, for a delete,
    // it does not close the document). The user's rights level is the
    // form's business, not asked here.
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    // Lines are deleted only through here (the guard of the lines).
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void DetailBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE virtual void DetailBeforeDelete(pv::ds::DataSet* DataSet);
    // The flags (cancelled, confirmed, ...) shown and typed as "DA" / "nu".
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, QString Text);

    // The unconfirm road for the kinds that may be unconfirmed: question,
    // spDeconfirmaDocument in a transaction, the list read again on the
    // same document, the message. False when the user said No.
    bool UnconfirmDocument();

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();

protected:
    TFBODocLife(QObject* owner, const QString& postingLetter);

    void BeforeUpdatesTran() override;
    void UpdatesRolledBack() noexcept override;

    // Runs a named procedure step with the document's key (and the extra
    // parameters); nothing when the step names no procedure.
    void RunDocumentProcedure(const QString& name, const QList<QPair<QString, QVariant>>& extra = {});
    // The posting step: spAfterUpdatesTran with the letter (and the extra
    // parameters a kind adds, such as a financial document's @Flag).
    virtual void RunPosting();
    // What the save runs after the kind's own rows: for a confirmed, not
    // cancelled document spAfterUpdatesTranFirst, spTran, spStoc,
    // ArrangeShelves and RunPosting (Posted set). A kind whose steps go by
    // other states overrides it.
    virtual void RunPostingChain();
    // The side datasets saved with the document, in component order; those
    // a confirmed document still saves (its cost centres, actions, ...).
    virtual QList<ds::DataSet*> SideDataSets() const;
    virtual QList<ds::DataSet*> SideDataSetsOfConfirmed() const;
    // The kind's own part of the save before the transaction, after the
    // head is posted: totals, line checks.
    virtual void PrepareSave();
    // The kind's own rows written inside the save transaction, after the
    // statements and before the posting chain, on every save.
    virtual void WriteOwnRowsInTran();
    // Refuses to confirm below the rights level 2.
    void CheckConfirmRight();
    // Writes the document's row among the primary documents when it has none.
    void RegisterPrimaryDocument();
    // The list read again, on the document when it is still there.
    void ReopenList(int spatiu, int document, bool stayOnDocument);

private:
    QString m_letter;
    int m_lockedSpatiu = 0;
    int m_lockedDocument = 0;
    int m_lockedType = 0;
    // The number this save gave the head, and the fields as they were.
    struct TakenNumber {
        bool taken = false;
        QVariant spatiu, document, numar, numarDocument;
    } m_takenNumber;
};

} // namespace pv
