#pragma once
// Accounting document types (_C_TipDocumentContabil) and the primary
// document types each posts, with the template of each
// (_C_TipDocumentContabilXTipDocument).

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOMachetaContare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* DocumentPrimar() const;
    ds::DataSet* MachetaContare() const;

    // Re-reads the primary-document and template lists for the current
    // type's kind code.
    void ReadKindLists();
    // Opens the posting-template screen, on the current line's template.
    void ShowTemplate();

    void SyncMasterDetail() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterTipDocChange(pv::ds::Field* Sender);
};

} // namespace pv
