#pragma once
// Correcting the descriptive texts of any stored document, whatever its
// kind and state, and the description, batch and transport data of its
// lines. No document rule, posting or stock step runs, and the statements
// write only the columns the screen lets the user change: a confirmation or
// posting made meanwhile by another session keeps its values.
//
// Documents are neither added nor removed here, and neither are lines: each
// such request ends silently.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOCorectieDocument : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();
    Q_INVOKABLE void MasterBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeInsert(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailBeforeDelete(pv::ds::DataSet* DataSet);
};

} // namespace pv
