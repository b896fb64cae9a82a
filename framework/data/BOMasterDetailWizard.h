#pragma once
// A master-detail object computed in numbered steps (from 1). The base only
// declares the hooks of a step; a driving form decides their order and asks
// CanGoNext and CanGoBack before the user moves.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOMasterDetailWizard : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOMasterDetailWizard(QObject* owner = nullptr) : TFBOMasterDetail(owner) {}

    virtual void PrepareStep(int Step);
    virtual void FinishStep(int Step);
    virtual void ShowStep(int Step);
    virtual void ComputeStep(int Step);
    virtual void InitStep(int Step);
    virtual void EnterStep(int Step);
    virtual bool CanGoNext(int Step);
    virtual bool CanGoBack(int Step);
};

} // namespace pv
