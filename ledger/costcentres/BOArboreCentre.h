#pragma once
// A classification kept as a tree in dated versions: types, and for the
// chosen type and version the centres of that version (each with its own
// parent, name and codes in every version). The cost centres and the budget
// centres are two such trees; each names its tables, keys, counters and
// messages (TreeNames) and has a resource of its own.
//
// A new centre goes into the chosen version and every later one; a change
// or a delete touches the chosen version only. A parent is never the
// centre itself nor one of its descendants, so no cycle can be built.

#include <functional>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFFAlegereCentruCost;

class TFBOArboreCentre : public TFBOMasterDetail {
    Q_OBJECT

public:
    struct TreeNames {
        QString key;           // the centre's key column ("IdCentruCost")
        QString typeKey;       // the type's key column
        QString typeCounter;   // the types' counter
        QString centreCounter; // the centres' counter
        QString centres;       // the table of the centres
        QString history;       // one row per centre and version
        QString versions;      // the versions
        QString newTree;       // the procedure that makes a version
        QString noTypeName;    // a type without a name
        QString noCentreName;  // a centre without a name
        QString hasChildren;   // deleting a centre that has children
        QString keptIn;        // a centre deleted from one version (%1: the others); empty: not said
    };

    using TFBOMasterDetail::TFBOMasterDetail;

    virtual const TreeNames& Names() const = 0;

    ds::DataSet* Versiune() const;
    ds::DataSet* Istoric() const;

    // The chosen version (null: none); choosing one reloads the list.
    QVariant ChosenVersion() const { return m_version; }
    void ChooseVersion(const QVariant& IdVersiune);
    // The version list's display name of a version.
    QString VersionName(const QVariant& IdVersiune) const;
    // The first current version that has a centre of the current type.
    QVariant DefaultVersion() const;
    void ReloadTree();

    QVariant DefaultParent;
    // The parent list's filter: the current centre and its descendants
    // left out; empty when there is no current centre.
    QString ExcludeDescendants();
    void CheckNoChildren();
    // The parents the current centre may take (IdCentruCost, IdP,
    // CentruCost, Cod: the picker's columns), re-made from the list.
    ds::DataSet* Parinti();
    // Chooses the current centre's parent in the cost-centre picker among
    // Parinti(); true when one was chosen.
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

protected:
    // The id of the current centre.
    QVariant CurrentKey() const;
    // After a centre left the list (its rows of other lists go with it).
    virtual void DetailDeleted(const QVariant&) {}
    // Reads the lists of the dictionary again.
    virtual void InitializeLists();

private:
    QList<qint64> descendantsOf(const QVariant& id) const;
    TFFAlegereCentruCost* m_picker = nullptr;
    QVariant m_version;
    bool m_settingParent = false;
};

} // namespace pv
