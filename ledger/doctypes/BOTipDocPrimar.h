#pragma once
// The primary document types with their posting settings (TFBOTipDocPrimar):
// whether documents of a type are posted, the folder of their attachments,
// and the accounting document type and template they are mapped to.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOTipDocPrimar : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Opens "Documente contabile" on the row's accounting document type,
    // with its lines and its document page.
    void ShowAccountingDocumentType();

    void SyncMasterDetail() override;

    // The template's lines are neither added nor removed here.
    Q_INVOKABLE bool BOManager_MD_OnCanChangeLines() { return false; }
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE void MasterIdMachetaContareChange(pv::ds::Field* Sender);
};

} // namespace pv
