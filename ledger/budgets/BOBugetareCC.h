#pragma once
// "Bugetare pe centre de cost": named period budgets in one currency
// (_C_Buget) whose lines give a value for a combination of up to four cost
// centres, one per cost-centre level (_C_BugetDetail). A save checks
// nothing of its own: the lines' values are compared with nothing.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOBugetareCC : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* CentreCost() const;

    // Chooses the current line's cost centre of level 1 to 4 in the
    // cost-centre picker, among the active centres of that level's type; a
    // level without a type offers nothing.
    void ChooseCostCentre(int Level);

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A new budget starts with one empty line.
    Q_INVOKABLE void BOManager_MD_OnAddMasterWithLine();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();

private:
    void reopenCentres(const QVariant& IdTipCentruCost);
};

} // namespace pv
