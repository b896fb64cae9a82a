#pragma once
// The cancellation of a confirmed outgoing document (a client invoice, a
// delivery note, a consumption voucher ...): a document of the incoming
// category with its own number, date and type but no lines of its own. It
// shows the cancelled document's lines; its confirmation (it is born
// confirmed: the first save asks once, numbers, stores and posts it) lets
// the stock model put back what the cancelled document took and posts the
// reversal of its note. From then on it is read-only.
//
// What differs between the kinds is data on the kind's resource root
// (besides the shared ones, TFBODocSursaIesire):
// - CancelledTipTran: the type of the documents the kind cancels;
// - CopiedFields: the fields copied from the chosen document into the head
//   ("ValDocument;IdPartener");
// - SameDayOnly: only documents confirmed on the server's current day are
//   offered, unless the user has the right to cancel earlier days;
// - RefuseReturned: a document with a confirmed return cannot be cancelled;
// - RefuseTakenOver: nor one taken over by a confirmed document (the child
//   of its link in _DocumentXDocument).
//
// Two sessions picking the same document: the database lets the first
// cancellation win (the cancelled head is locked and checked inside the
// save, and a document has one cancellation row) and refuses the second.

#include "stock/cancellations/BODocSursaIesire.h"

namespace pv {

class TFBODocAnulareIesire : public TFBODocSursaIesire {
    Q_OBJECT
    Q_PROPERTY(int CancelledTipTran MEMBER CancelledTipTran)
    Q_PROPERTY(QString CopiedFields MEMBER CopiedFields)
    Q_PROPERTY(bool SameDayOnly MEMBER SameDayOnly)
    Q_PROPERTY(bool RefuseReturned MEMBER RefuseReturned)
    Q_PROPERTY(bool RefuseTakenOver MEMBER RefuseTakenOver)

public:
    explicit TFBODocAnulareIesire(QObject* owner = nullptr);

    int CancelledTipTran = 0;
    QString CopiedFields;
    bool SameDayOnly = false;
    bool RefuseReturned = false;
    bool RefuseTakenOver = false;

    // --- virtual operations
    virtual int GetCancelledTipTran();
    // Copies the kind's fields from the chosen candidate.
    virtual void AfterInitialDocumentChosen();
    // Checks the head and sets the candidate list's parameters; a refusal
    // raises.
    virtual void BeforeInitialDocumentOpen();
    // Whether the user sees documents of earlier days too.
    virtual bool MayCancelEarlierDays();

    // "Cautare": the candidates in the pick list; the chosen one becomes
    // the cancelled document and its lines are shown.
    void ChooseInitialDocument();

    // A cancellation computes no totals and writes no line values.
    void ResetTotals() override;
    void WriteTotals() override;
    void AddRowToTotals() override;
    void CalculValori() override;
    void CheckDuplicate() override;
    // The lines shown are the cancelled document's, checked when it was
    // confirmed (a service document's have no batch): none is checked again.
    void RecalculateDetailRow() override;
    // Editable only while it is new: once stored it is final.
    bool IsEditable() override;
    bool IsNewHead() const;

    // --- handlers bound by the resource
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // The head is posted only with a date: the save fills an empty one from
    // the server first, any other post refuses it.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnGoToDetail();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran();
    Q_INVOKABLE void NoLineChange();
    Q_INVOKABLE bool NoLineAllowed();
    Q_INVOKABLE void MasterWorkPointValidate(pv::ds::Field* Sender);
    // "Numar <number> din <date>" of the cancelled document.
    Q_INVOKABLE void MasterCalcFields(pv::ds::DataSet* DataSet);

protected:
    void DataModuleCreate() override;
    QString ListCondition() const override;
    void WriteOwnRowsInTran() override;
};

} // namespace pv
