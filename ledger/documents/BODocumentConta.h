#pragma once
// User-defined accounting documents (_C_Document of a user-defined kind,
// _C_DocumentDef): the list of documents and, as detail, the values of the
// header fields of the current document's definition. A confirmed document
// posts to notes by the models linked to its definition (_C_DoNotaFrom) in
// the save's transaction.

#include <functional>

#include "framework/data/BOMasterDetail.h"
#include "ledger/database/ModelApplication.h"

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

    // "Linii document": the line fields (one value per line) of the
    // document's definition, edited through OnEditLines; a saved document
    // has them written at once, a new one with its save. Nothing happens
    // for a confirmed or cancelled document.
    void EditLines();
    std::function<bool(const QList<ledger::ModelField>& lineFields, QList<QHash<QString, QVariant>>& lines)>
        OnEditLines;

    // Values are edited only while the document is neither confirmed nor
    // cancelled; a value row is never added or removed by hand.
    bool CanModifyDetail() override;
    bool CanInsertDetail() override { return false; }
    bool CanDeleteDetail() override { return false; }

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdatesTran() {}
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    // A document saved for the first time shows its definition's value rows
    // (they are read from the stored document): read them now.
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void MasterIdDocumentContChange(pv::ds::Field* Sender);

private:
    // Lines edited for a document not saved yet.
    QVariant m_pendingLinesOf;
    QList<QHash<QString, QVariant>> m_pendingLines;
};

} // namespace pv
