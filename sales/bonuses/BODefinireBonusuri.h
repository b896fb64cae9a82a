#pragma once
// The bonus definitions: a percent on one product or on one category of
// products (never both: choosing one clears the other) over a period,
// granted on invoicing or on collection, to the persons listed. A
// definition is checked before it is posted (product or category, a
// percent in (0, 100], both dates, the end not before the start); a person
// is listed once per definition ("Adauga toate persoanele" adds only those
// not listed yet, and a save with a person twice is refused before
// anything is written).

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBODefinireBonusuri : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // "Adauga toate persoanele": every person not yet on the definition.
    void AddAllPersons();
    // "Stergere": the current definition goes at the next save.
    void DeleteCurrentDefinition();

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdatesBonus();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void MasterIdProdusChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdCategorieProdusChange(pv::ds::Field* Sender);

private:
    bool m_clearing = false;
};

} // namespace pv
