#pragma once
// The register of warehouse shelves (_Raft): coordinates, dimensions,
// filling limits and flags, the big shelf that holds each one, and the
// split of its cost over cost centres (_RaftXCentruCost, "CentreCost").
//
// With the picking-list type "C" the coordinates and flags are typed; with
// any other they come from the chosen big shelf (ChooseBigShelf).

#include <QSet>
#include <QPair>

#include "framework/data/BOMaster.h"

namespace pv {

class TFFLookupForm;

class TFBORafturi : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    ds::DataSet* CentreCost() const;
    ds::DataSet* ZonaRaft() const;
    ds::DataSet* CentruCost() const;
    ds::DataSet* RafturiMari() const;

    // "Alege raft mare": picks one of the zone's big shelves and copies its
    // coordinates and flags into the shelf.
    void ChooseBigShelf();

    void DataModuleCreate() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager__BeforeUpdates();
    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager__AfterUpdates();
    Q_INVOKABLE void BOManager__AfterCancelUpdates();
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforeScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforeDelete(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterIdZonaRaftChange(pv::ds::Field* Sender);
    Q_INVOKABLE void CentreCostNewRecord(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FlagGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void FlagSetText(pv::ds::Field* Sender, const QString& Text);
    Q_INVOKABLE void pMasterBeforeUpdateRecord(pv::ds::Provider* Sender, pv::ds::Delta* DeltaDS, int UpdateKind,
                                               bool& Applied);

private:
    void syncCostCentres(bool force);
    void noteBigShelf(const QVariant& idSpatiu, const QVariant& idRaftMare);
    // The big shelves the pending changes put shelves on: only these are
    // checked for being over-full when the save is written.
    QSet<QPair<int, int>> m_touchedBigShelves;
    TFFLookupForm* m_bigShelfPicker = nullptr;
};

} // namespace pv
