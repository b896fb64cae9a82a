#pragma once
// The accounting journals (_C_Jurnal): a list edited in place whose rules
// are those of the nomenclatures (key from the counter "Jurnal", a new
// journal active, name and code required), plus the system journals, which
// the list shows but which can be neither changed nor deleted.

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOJurnal : public TFBONomenclator {
    Q_OBJECT

public:
    using TFBONomenclator::TFBONomenclator;

    // Bound to the list's before-edit and before-delete: a system journal
    // stops the change silently.
    Q_INVOKABLE void CheckNotSystem(pv::ds::DataSet* DataSet);
};

} // namespace pv
