#pragma once
// The base of every financial document: payments and collections by bank,
// cash, credit note, compensation, promissory note and cession, own bank
// operations, the cash and bank documents. One document is one row of
// _DocumentFinanciar keyed by (IdSpatiu, IdDocumentFinanciar), posted with
// the letter "DF"; the life (lock, change test, number on confirmation,
// primary-document row, unconfirm, delete) is TFBODocLife's.
//
// What every financial kind shares, besides the life:
//   - a new document: its key from the counter "DocumentFinanciar", its
//     type from BODocument, the location, the flags cleared and posting on
//     (SeContabilizeaza 1), the moment and the operator of entry, the date
//     and the accounting date of today;
//   - the accounting date following the document date (never after today);
//   - the totals template (ResetTotals, AddRowToTotals, WriteTotals over the
//     lines, empty here) and the header checks of a confirmed document
//     (ValidateHeader), with the question about an unallocated rest for the
//     kinds that set AskUnallocatedRest; an allocated document must have
//     lines;
//   - the partner's credit (spDoCredit, when the resource names a procedure
//     and the document has a work point) written in the save transaction;
//   - the posting: _C_ContareDocInTran with @Tip "DF" and @Flag 100, plus
//     10 for an advance (IsAvans 1) and 1 for an allocated document
//     (IsAlocat 1); the ledger's posting reads the flag as the column Flag
//     of the posting source. An allocated, not cancelled document then
//     runs spTran and spStoc, confirmed or not.
//
// The base is abstract: a kind is a resource (and, when it has code of its
// own, a class) that names its transaction type and counter in BODocument,
// writes its head statements (uMaster) and its lines. See docs/recipes.md.

#include <QDate>

#include "framework/documents/BODocLife.h"
#include "platform/db/Money.h"

namespace pv {

class TFBODocFinanciar : public TFBODocLife {
    Q_OBJECT
    // Set by a kind's resource: the document value need only differ from
    // zero (else it must be positive).
    Q_PROPERTY(bool AllowNegativeValue MEMBER AllowNegativeValue)
    // Set by a kind's resource: confirming asks about a rest left
    // unallocated.
    Q_PROPERTY(bool AskUnallocatedRest MEMBER AskUnallocatedRest)

public:
    Q_INVOKABLE explicit TFBODocFinanciar(QObject* owner = nullptr);
    ~TFBODocFinanciar() override;

    // The IdDocumentFinanciar of the financial document saved last in this
    // process (0 before any): the screens that make a document through a
    // financial document's form add the one just saved to their own lines.
    static int LastSavedFinancialDocument;

    bool AllowNegativeValue = false;
    bool AskUnallocatedRest = false;
    // The totals are not recomputed while set (a kind filling many lines).
    bool RecalculationOff = false;
    // Set while an allocation line is being removed: the allocated document
    // may then be left without lines.
    bool RemovingLine = false;

    // The @Flag of the posting: 100, +10 for an advance, +1 when allocated.
    int PostingFlag() const;
    // A line with Ordine 2 closes the document: it is never deleted by hand.
    bool IsClosingLine() const override;

    // --- virtual operations of the financial base
    void CalculValori() override;
    virtual void ResetTotals();
    virtual void AddRowToTotals();
    virtual void WriteTotals();
    // The header checks of a confirmed document, in order; each refusal
    // names what is missing.
    virtual void ValidateHeader();
    // ValidateHeader, then the unallocated-rest question (No stops the
    // save silently).
    virtual void CheckConfirmation();
    // CheckConfirmation for a confirmed document, then an allocated one
    // must have lines.
    virtual void CheckAllocation();
    virtual void UpdatePartnerCredit();

    // --- handlers bound by the resource
    // The life's, then the document is the last saved.
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    // Every field of the object's datasets with a ConstraintErrorMessage
    // must have a value. Virtual: the resource binds the head check by name
    // to the family's invokable, so a kind that declared its own head check
    // under this name without overriding would be skipped silently.
    Q_INVOKABLE virtual void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void MasterDataChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataContabilaValidate(pv::ds::Field* Sender);

protected:
    // The server's day ValidateHeader checks against, read once per
    // validation: a kind's own date checks in the same validation take it
    // rather than asking the server's clock again.
    QDate ValidationDay;

    void DataModuleCreate() override;
    void PrepareSave() override;
    void WriteOwnRowsInTran() override;
    void RunPosting() override;
    void RunPostingChain() override;
};

} // namespace pv
