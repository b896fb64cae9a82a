#pragma once
// "Centre de cost": the cost-centre types and, for the chosen type and
// version, the cost centres of that version as a tree (TFBOArboreCentre),
// each with its warehouse, expense and cost types and the attributes of its
// type's level.
//
// Deleting tells the user which versions keep the cost centre.

#include "ledger/costcentres/BOArboreCentre.h"

namespace pv {

class TFBOCentruCost : public TFBOArboreCentre {
    Q_OBJECT

public:
    using TFBOArboreCentre::TFBOArboreCentre;

    // The dictionary of the expense types and cost types.
    static constexpr int ExpenseDictionary = -700;

    const TreeNames& Names() const override;

    // The attributes of the type's cost centres, filtered to the current
    // one; a value edited is written with the screen's save.
    ds::DataSet* CentruCostAtribut() const;
    // Reads the attributes of the current type again and filters them.
    void ReloadAttributes();
    void FilterAttributes();

    void SyncMasterDetail() override;
    void AfterUpdatesTran() override;
    void AfterUpdates() override;

    // The attribute rows are those of the type: values change, rows do not.
    Q_INVOKABLE void AtributBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    // A cost centre added gets its attribute rows at once.
    Q_INVOKABLE void DetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPost(pv::ds::DataSet* DataSet);

protected:
    void DetailDeleted(const QVariant& IdCentruCost) override;
    void InitializeLists() override;

private:
    // Appends the type's attribute rows (empty values) of a cost centre not
    // yet saved; removes them again when it goes before being saved.
    void AddAttributeRows(const QVariant& IdCentruCost, const QString& Name);
    void DropUnsavedAttributeRows(const QVariant& IdCentruCost);
    void changeAttributeRows(const std::function<void()>& change);
    bool m_postingNew = false;
    bool m_changingAttributeRows = false;
};

} // namespace pv
