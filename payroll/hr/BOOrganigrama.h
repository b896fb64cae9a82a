#pragma once
// The organisation chart in dated versions: a tree of internal functions
// (elements of dictionary -513) per version. A date picks the versions
// valid then; the chosen version's nodes are edited and saved with the
// form; versions are added (copied) and removed at once on the server.

#include <QDateTime>

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOOrganigrama : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The "no date" value of RefreshVersiuni.
    static constexpr double NoDate = -700000;

    ds::DataSet* Versiuni() const;
    ds::DataSet* Fake() const;
    QVariant ChosenVersion() const;

    void RefreshVersiuni(const QDateTime& Date);
    void InsertNod(int Parent, int ImageIndex);
    void AdaugaVersiune();
    void StergeVersiune();
    // The staff who held a node's internal function (at the date, or over
    // the chosen version's period without one).
    ds::DataSet* Salariati(const QVariant& IdElemDic, const QDateTime& Date);

    void DataModuleCreate() override;
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void VersiuniCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void FakeIdVersiuneChange(pv::ds::Field* Sender);

private:
    void reloadNodes();
    QDateTime m_date;
};

} // namespace pv
