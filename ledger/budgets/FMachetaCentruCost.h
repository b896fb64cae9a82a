#pragma once
// "Macheta centre cost": the cost-centre allocation templates. A level's
// column is shown only when a cost-centre type has that level (titled with
// its name); a key typed in a level's column, or its button, opens the
// cost-centre picker of the level. The line action "Completeaza restul  "
// gives the current line what the other lines leave of 100.

#include "framework/forms/FMasterDetail.h"

namespace pv {

class TFBOMachetaCentruCost;

class TFFMachetaCentruCost : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFMachetaCentruCost(QObject* owner = nullptr);

    TFBOMachetaCentruCost* MachetaCentruCost() const;
    void FormCreate() override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
