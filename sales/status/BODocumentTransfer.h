#pragma once
// "Documente transferate": documents of the transaction types registered
// as transferred (dictionary -600), corrected in place: partner, values
// and lines. No document is created here.
//
// A confirmed document has a note: the save that changes it posts it again
// in the same transaction (and a document unconfirmed or cancelled by the
// save loses its note), so the ledger never keeps the values the document
// had before. A month closed to notes refuses the save.

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Connection.h"

namespace pv {

class TFBODocumentTransfer : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    QString GetMasterSQL() override;
    bool IsEditable() override;
    // The document map of the current document.
    void ShowDocumentMap() override;

    // "Deconfirmare" and "Sterge" of the list's current document.
    void UnconfirmTransferDocument();
    void DeleteTransferDocument();
    // "Cloneaza documentul": an unconfirmed copy of the current document
    // at a date picked in the calendar (the list is not read again).
    void CloneTransferDocument();
    // "Definire produs": the product card of the current line, modal.
    void ShowLineProduct();

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdatesTransfer();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnCalculValori();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void MasterIdPartenerChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCantDocChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPretDocChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailValuesChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailCodTVAChange(pv::ds::Field* Sender);

private:
    void LineValues(ds::DataSet* d);
    // A current document and a Yes to the question.
    bool AskOnCurrent(const QString& question);
    // The procedure on the current document (its key added to p), in a
    // transaction of its own.
    void RunOnDocument(const QString& procedure, db::Params p = db::Params());
    bool m_guard = false;
};

} // namespace pv
