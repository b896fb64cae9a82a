#pragma once
// "Centre de cost": the cost-centre types and, for the chosen type and
// version, the cost centres of that version as a tree (each with its own
// parent, name and codes in every version).
//
// A new cost centre goes into the chosen version and every later one; a
// change or a delete touches the chosen version only. Deleting tells the
// user which versions keep the cost centre. A parent is never the cost
// centre itself nor one of its descendants, so no cycle can be built.

#include <functional>

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOCentruCost : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The dictionary of the expense types and cost types.
    static constexpr int ExpenseDictionary = -700;

    ds::DataSet* Versiune() const;
    ds::DataSet* Istoric() const;
    // The attributes of the type's cost centres, filtered to the current
    // one; a value edited is written with the screen's save.
    ds::DataSet* CentruCostAtribut() const;
    // Reads the attributes of the current type again and filters them.
    void ReloadAttributes();
    void FilterAttributes();

    // The chosen version (null: none); choosing one reloads the list.
    QVariant ChosenVersion() const { return m_version; }
    void ChooseVersion(const QVariant& IdVersiune);
    // The version list's display name of a version.
    QString VersionName(const QVariant& IdVersiune) const;
    // The first current version that has a cost centre of the current type.
    QVariant DefaultVersion() const;
    void ReloadTree();

    QVariant DefaultParent;
    // The parent list's filter: the current cost centre and its
    // descendants left out; empty when there is no current cost centre.
    QString ExcludeDescendants();
    void CheckNoChildren();
    // The parents the current cost centre may take (IdCentruCost, IdP,
    // CentruCost, Cod), re-made from the list.
    ds::DataSet* Parinti();
    // Chooses the current cost centre's parent in the cost-centre picker
    // among Parinti(); true when one was chosen.
    bool PickParent();
    // "Creare versiune": asks, picks the start date and derives the new
    // version from the chosen one.
    void NewVersion();
    // The same from a given start date, without questions; the new id.
    QVariant CreateVersion(const QDate& Start);
    void ShowParentHistory();
    // Called when the tree's rows changed.
    std::function<void()> OnTreeChanged;

    void SyncMasterDetail() override;
    void DeleteDetail() override;
    void AfterUpdatesTran() override;
    void AfterUpdates() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanModifyDetail();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void DetailBeforeOpen(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailIdParinteChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailAfterOpen(pv::ds::DataSet* DataSet);
    // The attribute rows are those of the type: values change, rows do not.
    Q_INVOKABLE void AtributBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterScroll(pv::ds::DataSet* DataSet);
    // A cost centre added gets its attribute rows at once.
    Q_INVOKABLE void DetailBeforePost(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void DetailAfterPost(pv::ds::DataSet* DataSet);

private:
    QList<qint64> descendantsOf(const QVariant& id) const;
    // Appends the type's attribute rows (empty values) of a cost centre not
    // yet saved; removes them again when it goes before being saved.
    void AddAttributeRows(const QVariant& IdCentruCost, const QString& Name);
    void DropUnsavedAttributeRows(const QVariant& IdCentruCost);
    void changeAttributeRows(const std::function<void()>& change);
    bool m_postingNew = false;
    bool m_changingAttributeRows = false;
    TFFAlegereCentruCost* m_picker = nullptr;
    QVariant m_version;
    bool m_settingParent = false;
};

} // namespace pv
