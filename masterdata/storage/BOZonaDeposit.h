#pragma once
// Storage zones of the warehouse, each in a section, with the cells
// assigned to them. A cell belongs to one zone at most: a second zone, or
// the same cell twice in one zone, is refused before anything is written.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOZonaDeposit : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // Cells are added and removed whenever the list is open, under the
    // right to change and at the installation the list belongs to.
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // Appends a cell row (the zone's cells are read first for a new zone).
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    // A new cell row belongs to the zone, in the zone's location.
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    // A cell is required, once per zone.
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();

    // In the save's transaction, before the rows are written: a cell that
    // another zone holds is refused with "O celula este alocata mai multor
    // zone!" and nothing of the save is kept.
    void BeforeUpdatesTran() override;

private:
    bool lineRule(bool needsLines);
};

} // namespace pv
