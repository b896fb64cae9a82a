#pragma once
// The locations list of the ledger's set-up, edited in place where the
// installation is the head office and the opening action gives a right.
// Its caption, business object and columns are its resource (FLocatie.xml).

#include "framework/forms/FMaster.h"

namespace pv {

class TFFLocatie : public TFFMaster {
    Q_OBJECT

public:
    explicit TFFLocatie(QObject* owner = nullptr);
};

} // namespace pv
