#pragma once
// Definitions of user-defined accounting documents (_C_DocumentDef): a
// name, the active flag and the typed fields (rows of _C_DocumentDefField
// under the definition's own fields version), with the posting models the
// documents post by (_C_DocumentDefXModelContare) and, for every element of
// those models, the definition's value formula (_C_DocumentDefXElemModel).

#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBODocumentDefinire : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    ds::DataSet* ModelContare() const;     // the linked models
    ds::DataSet* ElemModelContare() const; // the element formulas

    // Links the current link row (a new one when there is none) to the
    // model `idModel`: the formula rows of its previous model are removed
    // and one empty formula row is added per element of the new model.
    void ChooseModel(const QVariant& idModel);
    // "Alegere model contare": every posting model with its accounting
    // document type, to pick from (OnPickModel when set, else the
    // dictionary's row picker); the chosen one goes to ChooseModel. Cancel
    // changes nothing.
    void PickModel();
    // The database's system type names a field's "Tip" is chosen from (the
    // dictionary's list SysTypes).
    QStringList SysTypeNames();
    // Given the models offered (rows of IdModelContare, Denumire,
    // TipDocument), returns the chosen id (null: cancelled).
    std::function<QVariant(ds::DataSet& models)> OnPickModel;
    // Reads the linked models and the element formulas of the current
    // definition again.
    void ReloadModels();

    void SyncMasterDetail() override;

    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ModelContareAfterInsert(pv::ds::DataSet* DataSet);
};

} // namespace pv
