#pragma once
// The locations list of the ledger's set-up, edited in place where the
// installation is the head office and the opening action gives a right.

#include "framework/forms/FMaster.h"

namespace pv {

class TFFLocatie : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFLocatie(QObject* owner = nullptr);
    void FormCreate() override;
};

} // namespace pv
