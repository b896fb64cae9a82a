#pragma once
// A data-aware tree over a flat dataset whose records name their parent
// (an adjacency list). Levels are loaded when a node is expanded; the
// focused node and the dataset's current record follow each other; a node
// can be renamed in place and moved under another by drag and drop; inserts,
// deletions and parent changes made through the dataset show in the tree.
//
// TDTDBTreeView holds the behaviour; how its node cursor (a second cursor
// over the same rows, filtered freely) is made is left to derived classes:
// TDTClientTree clones the dataset behind the data source.

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "platform/widgets/DataSource.h"

namespace pv::wdg {

class TDTDBTreeView;

// The field names of the tree. Key and parent may list several fields
// ("A;B", the same count on both sides).
struct TDTDBTreeFields {
    QString KeyFieldName;
    QString ParentFieldName;
    QString ListFieldName;
    QString HasChildrenFieldName;
    QString ParentOfRootValue;
};

// Image indexes of the nodes (-1: none).
struct TDTDBTreeImages {
    int HasChildrenImageIndex = -1;
    int NoChildrenImageIndex = -1;
    int HasChildrenSelectedIndex = -1;
    int NoChildrenSelectedIndex = -1;
};

class TDTDBTreeView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString keyFieldName READ keyFieldName WRITE setKeyFieldName)
    Q_PROPERTY(QString parentFieldName READ parentFieldName WRITE setParentFieldName)
    Q_PROPERTY(QString listFieldName READ listFieldName WRITE setListFieldName)
    Q_PROPERTY(QString hasChildrenFieldName READ hasChildrenFieldName WRITE setHasChildrenFieldName)
    Q_PROPERTY(QString parentOfRootValue READ parentOfRootValue WRITE setParentOfRootValue)
    Q_PROPERTY(bool useFilter READ UseFilter WRITE setUseFilter)
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    explicit TDTDBTreeView(QWidget* parent = nullptr);
    ~TDTDBTreeView() override;

    pv::wdg::DataSource* DataSource() const { return m_source; }
    virtual void SetDataSource(pv::wdg::DataSource* value);

    const TDTDBTreeFields& DBTreeFields() const { return m_fields; }
    // Setting a different key, parent, list field or root value rebuilds.
    void SetDBTreeFields(const TDTDBTreeFields& f);
    QString keyFieldName() const { return m_fields.KeyFieldName; }
    void setKeyFieldName(const QString& s);
    QString parentFieldName() const { return m_fields.ParentFieldName; }
    void setParentFieldName(const QString& s);
    QString listFieldName() const { return m_fields.ListFieldName; }
    void setListFieldName(const QString& s);
    QString hasChildrenFieldName() const { return m_fields.HasChildrenFieldName; }
    void setHasChildrenFieldName(const QString& s) { m_fields.HasChildrenFieldName = s; }
    QString parentOfRootValue() const { return m_fields.ParentOfRootValue; }
    void setParentOfRootValue(const QString& s);

    TDTDBTreeImages& DBTreeImages() { return m_images; }
    // The icons the image indexes refer to.
    QList<QIcon> Images;
    bool UseFilter() const { return m_useFilter; }
    void setUseFilter(bool b) { m_useFilter = b; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // A column shows the named field's value (the tree has one column of
    // the list field until columns are added).
    void AddColumn(const QString& fieldName, const QString& title, int width = 0);
    QStringList columnFieldNames() const { return m_columnFields; }

    // Events.
    std::function<void(TDTDBTreeView& tree, QTreeWidgetItem* node, ds::DataSet& cursor)> OnDBTreeCreateNode;
    std::function<void(ds::DataSet& cursor, QVariant& value)> OnGetHasChildren;
    // Called when the user renamed a node; when set, the tree writes nothing.
    std::function<void(TDTDBTreeView& tree, QTreeWidgetItem* node, const QString& text)> OnNewText;
    // Asked before moving a node under another; default: the controls'
    // question (DataAwareControl::confirm).
    std::function<bool(const QString& question)> OnConfirmMove;
    // Shows an information (a record whose parent is missing); default: a box.
    std::function<void(const QString& text)> OnInformation;

    // Goes to the first top-level record and moves the dataset there.
    void SelectFirstRoot();

    // The key text of a node ("" for none) and the node of a key (nullptr
    // when not loaded).
    QString NodeKey(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* NodeByKey(const QString& key) const;
    // The node cursor (nullptr while the tree is not live).
    ds::DataSet* NodeCursor() const { return m_cursor; }
    bool isLive() const { return m_cursor != nullptr; }

    // Moves node A under node B as a drop does (asks first); true when moved.
    bool MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target);
    // Renames a node as the in-place editor does.
    void RenameNode(QTreeWidgetItem* node, const QString& text);

    // Rebuilds from the data (what activation does).
    void Activate();

protected:
    virtual void RecordInserted();
    virtual bool LookupHasChildren(QTreeWidgetItem* node);
    virtual QTreeWidgetItem* CreateNodeFromRecord(QTreeWidgetItem* parent);
    // Makes the node cursor; must set it with setNodeCursor.
    virtual void CreateNodeCursor() = 0;
    virtual void BuildTopLevel();
    virtual void DataSetChanged();
    virtual void FocusCurrentRecord();
    virtual void FreeNodeCursor();
    virtual bool LocateRecord(const QString& keyText);
    virtual void FilterCursorByParent(const QString& keyText);
    virtual void SyncCursorToRecord();
    virtual bool CurrentHasChildren();

    void setNodeCursor(ds::DataSet* cursor); // takes ownership
    ds::DataSet* LinkedDataSet() const;

    void dropEvent(QDropEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void clearTree();
    void linkDataSet();
    // Activate() from a notification: errors are reported, not thrown.
    void safeActivate();
    void loadChildren(QTreeWidgetItem* node);
    QString recordKey(ds::DataSet& d, const QString& fieldNames) const;
    bool parentMatches(const QString& a, const QString& b) const;
    QTreeWidgetItem* ensureNode(const QString& key, int depth);
    void onCurrentItemChanged(QTreeWidgetItem* current);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onScrolled();
    void onDataChanged();
    void onFieldChanged(ds::Field* f);
    // Moves the node of the record under edit under its new parent's node.
    void followParentEdit();
    void setNodeText(QTreeWidgetItem* node, const QString& text);
    void updateImages(QTreeWidgetItem* node);
    bool fieldsValid() const;
    void removeNode(QTreeWidgetItem* node);
    QVariant keyValue(const QString& keyText) const;
    QString recordParent(ds::DataSet& d, int row) const;
    QString rowKey(ds::DataSet& d, int row, const QString& fieldNames) const;
    int probeRow(const QString& key) const;
    // The visible row of the linked dataset holding the key, -1 when none.
    int linkedRow(const QString& key) const;
    const QSet<QString>& parentKeys();
    void scheduleChange();
    void applyParentChange();

    QPointer<pv::wdg::DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    TDTDBTreeFields m_fields;
    TDTDBTreeImages m_images;
    QStringList m_columnFields;
    bool m_useFilter = true;
    int m_tag = 0;
    ds::DataSet* m_cursor = nullptr;
    ds::DataSet* m_probe = nullptr;       // an unfiltered cursor read without moving
    QSet<QString> m_parentKeys;
    bool m_parentKeysDirty = true;
    bool m_changeScheduled = false;
    bool m_removalPending = false;
    QList<QMetaObject::Connection> m_dsLinks;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    int m_updating = 0;
    QString m_focusedKey;
};

class TDTClientTree : public TDTDBTreeView {
    Q_OBJECT
public:
    explicit TDTClientTree(QWidget* parent = nullptr);
protected:
    void CreateNodeCursor() override;
};

} // namespace pv::wdg
