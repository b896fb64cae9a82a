#pragma once
// The evaluations screen: evaluations with their scored competences.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFFEvaluare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFEvaluare(QObject* owner = nullptr);
};

} // namespace pv
