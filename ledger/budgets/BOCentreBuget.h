#pragma once
// "Centre de buget": budget-centre types and, for the chosen type and
// version, the budget centres of that version as a tree kept in dated
// versions (TFBOArboreCentre), a classification of their own beside the
// cost centres.

#include "ledger/costcentres/BOArboreCentre.h"

namespace pv {

class TFBOCentreBuget : public TFBOArboreCentre {
    Q_OBJECT

public:
    using TFBOArboreCentre::TFBOArboreCentre;

    const TreeNames& Names() const override;
    // A parent change typed in "Istoric parinte": of the current centre, at
    // the server's moment, by the user.
    Q_INVOKABLE void IstoricAfterInsert(pv::ds::DataSet* DataSet);
};

} // namespace pv
