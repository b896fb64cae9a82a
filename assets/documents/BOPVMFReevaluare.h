#pragma once
// The revaluation PV of a fixed asset: the card's initial value, the
// difference and the revalued value, each of the last two following the
// other in four-decimal fixed point (a change of one never loops back). A
// zero difference is refused. Confirming raises (or lowers) the card's
// initial and current values by the difference through a new history row;
// it is posted ContMF = 105.

#include "assets/documents/BODocumentMF.h"

namespace pv {

class TFBOPVMFReevaluare : public TFBODocumentMF {
    Q_OBJECT

public:
    explicit TFBOPVMFReevaluare(QObject* owner = nullptr);

    void AfterAssetChosen() override;

    Q_INVOKABLE void BOManager_M_OnCheckMasterValoare();
    Q_INVOKABLE void MasterValoareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValoareNewChange(pv::ds::Field* Sender);

private:
    bool m_following = false;
};

} // namespace pv
