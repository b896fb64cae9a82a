#pragma once
// "Macheta centre cost": named, reusable splits of an amount over cost
// centres (_C_MachetaCentruCost), one per primary-document type. Each line
// names up to four cost centres, one per cost-centre level, an optional
// expense type and the percentage that goes there. The percentages are not
// required to add up to 100.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOMachetaCentruCost : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* CentruCost() const;

    // Chooses the current line's centre of a level (1 to 4) in the
    // cost-centre picker, among the centres of that level's type; a key
    // typed in the column (48 to 122) starts the search with it, 0 starts
    // on the line's centre. A level without a type does nothing.
    void ChooseCostCentre(int Key, int Level);
    // "Completeaza restul  ": the current line takes what the other lines
    // leave of 100 (nothing when they already reach 100).
    void FillRemainder();

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnModifyDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    // Lines come only from the object's own operations.
    Q_INVOKABLE void DetailBeforeInsert(pv::ds::DataSet* DataSet);

private:
    void appendLine();
    bool m_insertOpen = false;
    TFFAlegereCentruCost* m_picker = nullptr;
};

} // namespace pv
