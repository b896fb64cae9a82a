#pragma once
// The vehicles (_Vehicul): a single-table list made once at start-up, after
// the global dictionary and before the explanations dictionary, and kept for
// the whole run. Nothing of the program binds or opens it; the declaration's
// XML-to-CSV conversion works without it. Its list is read only when opened.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOD112XMLtoCSV : public TFBOMaster {
    Q_OBJECT

public:
    explicit TFBOD112XMLtoCSV(QObject* owner = nullptr);
    ~TFBOD112XMLtoCSV() override;

    // A new vehicle takes its key from the counter "Vehicul".
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A registration number of blanks only is refused.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

// The module made at start-up (nullptr before it and after its end).
TFBOD112XMLtoCSV* FBOD112XMLtoCSV();

} // namespace pv
