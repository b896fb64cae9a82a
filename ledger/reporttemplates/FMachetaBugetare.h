#pragma once
// "Bugetare": the budgets of the report templates per year. The lines are
// the template's rows: they are neither added nor deleted here, and only
// the months of the rows of level 0 are typed (the cells of the other rows
// show the info colour).

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOMachetaBugetare;

class TFFMachetaBugetare : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFMachetaBugetare(QObject* owner = nullptr);

    TFBOMachetaBugetare* MachetaBugetare() const;
    void FormCreate() override;
    void HeadBuilt() override;
    void ActionList1Update() override;
    void EnableKeyEditors();
};

} // namespace pv
