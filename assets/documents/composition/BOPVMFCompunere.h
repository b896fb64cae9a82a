#pragma once
// "PV compunere mijloace fixe": several fixed assets in use merged into
// one. Exactly one line is the asset modernised (-216681, the first card
// added), the others are absorbed into it (-216682); every save needs two
// lines and one modernised asset, a confirmed one its typed number.
// Confirming makes each card's new row current and moves the absorbed
// assets' values into the modernised one (_MF_DoCompunere, once); the lines
// then show each card's value change, the user is reminded to recompute the
// modernised asset's depreciation and its card opens with its schedule.

#include <QPointer>

#include "assets/documents/BODocumentMasterMF.h"

namespace pv {

class TFFFisaMFModal;

class TFBOPVMFCompunere : public TFBODocumentMasterMF {
    Q_OBJECT

public:
    explicit TFBOPVMFCompunere(QObject* owner = nullptr);

    // The card of the current line in its own window (with its schedule
    // when asked); nothing without a card.
    void ShowAssetCard(bool OpenSchedule);

    void AddAsset() override;
    void AfterAssetAdded() override;
    void RefreshData() override;

    Q_INVOKABLE void DetailBeforeInsertCompunere(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManager_MD_OnCheckDetailCompunere();
    Q_INVOKABLE void BOManager__AfterUpdatesCompunere();

protected:
    void DataModuleCreate() override;
    void PrepareSave() override;

private:
    bool m_adding = false;
    int m_linesBefore = 0;
    QPointer<TFFFisaMFModal> m_card;
};

} // namespace pv
