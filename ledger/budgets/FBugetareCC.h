#pragma once
// "Bugetare pe centre de cost": the budgets per cost centre. The lines show
// a name column per cost-centre level (titled with its type, hidden for a
// level without one) whose ellipsis chooses the centre.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOBugetareCC;

class TFFBugetareCC : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFBugetareCC(QObject* owner = nullptr);

    TFBOBugetareCC* BugetareCC() const;
    void FormCreate() override;
    void ShowDetailView() override;
    // The level columns follow the cost-centre types.
    void ShowLevelColumns();
};

} // namespace pv
