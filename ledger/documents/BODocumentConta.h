#pragma once
// User-defined accounting documents (_C_Document of a user-defined kind,
// _C_DocumentDef): the list of documents and, as detail, the values of the
// header fields of the current document's definition. A confirmed document
// posts to notes by the models linked to its definition (_C_DoNotaFrom) in
// the save's transaction.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBODocumentConta : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Posts the current document to its notes (or removes them when it is
    // no longer confirmed, or is cancelled); runs on the save's connection.
    void GenerateNote();
    // Whether the current document is confirmed ("Note contabile generate").
    bool HasGeneratedNotes();
    // The ids of the notes made from the current document.
    QList<int> GeneratedNotes();

    // Values are edited only while the document is neither confirmed nor
    // cancelled; a value row is never added or removed by hand.
    bool CanModifyDetail() override;
    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran() {}
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void MasterIdDocumentContChange(pv::ds::Field* Sender);
};

} // namespace pv
