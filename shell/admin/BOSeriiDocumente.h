#pragma once
// The numbering series of documents (_SerieDocument) and the document types
// each one serves (_SerieDocumentXTipDocument).

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOSeriiDocumente : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A series needs its letters, its start date and a first number that is
    // not negative (0 is a valid start); a last number or an end date, when
    // given, may not come before the start.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManagerRefreshSeries();
    // Opens the locations and the document types the lookups read.
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

} // namespace pv
