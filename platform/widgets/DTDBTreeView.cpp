/*
 * Shows the rows of a linked dataset as a tree, loading each level when its parent is expanded or
 * a record below it must be focused. Activate makes a separate node cursor and builds the top
 * level; loadChildren then reads further rows through that cursor, so the linked dataset stays
 * where it is. Selecting a node locates its record, while the dataset's signals come back through
 * onScrolled, onFieldChanged and scheduleChange, which puts off DataSetChanged until the running
 * operation is over. m_nodes finds an item by its key text and has to change together with the
 * items. m_updating counts the tree's own changes in progress, and the handlers for selection,
 * item edits, scrolling and field changes return early while it is above zero.
 */
#include "platform/widgets/DTDBTreeView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QTimer>

#include "platform/dataset/FilterExpression.h"
#include "platform/widgets/DataAwareControl.h"

namespace pv::wdg {

namespace {
// The roles are kept on column 0. The key and parent roles hold key texts as joinKey writes them,
// so they can be compared directly with recordKey's result.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int LoadedRole = Qt::UserRole + 2;
constexpr int ParentRole = Qt::UserRole + 3;
constexpr int HasChildrenRole = Qt::UserRole + 4;

// Splits a field list such as "A; B" into "A" and "B". An empty string gives an empty list, which
// fieldsValid refuses for the key.
QStringList parts(const QString& names)
{
    QStringList l;
    for (const QString& s : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        l << s.trimmed();
    return l;
}

// A key text holds the values of the key fields with ";" between them; a
// ";" or a backslash inside a value is written after a backslash, so that
// one value is never read as two.
QString joinKey(const QStringList& values)
{
    QStringList escaped;
    for (QString v : values) {
        // The backslash has to be doubled before the ";" is escaped; the other way round, the
        // backslash just added would be doubled too. The values "a;b" and "c" become a\;b;c.
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        v.replace(QLatin1Char(';'), QLatin1String("\\;"));
        escaped << v;
    }
    return escaped.join(QLatin1Char(';'));
}

QStringList splitKey(const QString& key)
{
    // Starting with one empty value makes an empty key one empty part rather than none, and "1;"
    // two parts, so the count agrees with the number of key fields.
    QStringList values{QString()};
    for (int i = 0; i < key.size(); ++i) {
        // An escaped character is taken literally and skipped over; a lone backslash at the very
        // end has nothing to escape and is kept.
        if (key[i] == QLatin1Char('\\') && i + 1 < key.size())
            values.last() += key[++i];
        else if (key[i] == QLatin1Char(';'))
            values << QString();
        else
            values.last() += key[i];
    }
    return values;
}

// A value written into a filter condition: numbers as they are, anything
// else quoted with its quotes doubled, so that a key's text can never change
// the condition around it.
QString filterLiteral(const ds::Field* f, const QString& value)
{
    switch (f->dataType()) {
    case ds::FieldType::SmallInt: case ds::FieldType::Integer: case ds::FieldType::LargeInt: {
        bool ok = false;
        // The whole text must convert, not just its start: "12" is returned bare, while "12 OR
        // 1=1" fails and falls through to the quoting below.
        value.toLongLong(&ok);
        if (ok)
            return value;
        break;
    }
    case ds::FieldType::Float: case ds::FieldType::Money: {
        bool ok = false;
        value.toDouble(&ok);
        if (ok)
            return value;
        break;
    }
    default:
        break;
    }
    QString q = value;
    // O'Brien becomes 'O''Brien', which the filter reads back as one string.
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Guards the update counter.
struct Updating {
    // A counter and not a flag, because guarded methods call each other: when the inner guard
    // ends, the outer one still holds. The destructor also lowers it when an exception leaves the
    // scope.
    explicit Updating(int& c) : m_c(c) { ++m_c; }
    ~Updating() { --m_c; }
    int& m_c;
};
} // namespace

TDTDBTreeView::TDTDBTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        try {
            // loadChildren can throw, for example on a duplicate key, and an exception must not
            // travel out through Qt's signal delivery.
            loadChildren(item);
        } catch (const std::exception& e) {
            DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
        }
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
        // The node that lost the focus shows its normal image again (not
        // while the tree removes nodes: the previous one may be going).
        if (prev && !m_updating)
            updateImages(prev);
        onCurrentItemChanged(cur);
    });
    // Qt emits itemChanged for changes made by code as well as for the user's edits, which is why
    // onItemChanged tests m_updating.
    connect(this, &QTreeWidget::itemChanged, this, &TDTDBTreeView::onItemChanged);
}

TDTDBTreeView::~TDTDBTreeView()
{
    // Disconnected before the cursors are freed, so that a signal from the source cannot start a
    // rebuild in the middle of the teardown.
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    FreeNodeCursor();
}

ds::DataSet* TDTDBTreeView::LinkedDataSet() const
{
    return m_source ? m_source->activeDataSet() : nullptr;
}

void TDTDBTreeView::SetDataSource(pv::wdg::DataSource* value)
{
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = value;
    if (value) {
        m_links << connect(value, &DataSource::dataSetChanged, this, [this] {
            linkDataSet();
            safeActivate();
        });
        m_links << connect(value, &DataSource::stateChanged, this, [this] {
            ds::DataSet* d = LinkedDataSet();
            // A full rebuild is needed when the node cursor does not run over the dataset's
            // present store: its rows would then be those of another set of data.
            if (!d || !isLive() || d->store() != m_cursor->store()) {
                safeActivate();
                return;
            }
            if (d->state() == ds::DataSetState::Browse)
                scheduleChange(); // a post or a cancel
        });
        m_links << connect(value, &DataSource::scrolled, this, &TDTDBTreeView::onScrolled);
        m_links << connect(value, &DataSource::fieldChanged, this, &TDTDBTreeView::onFieldChanged);
        m_links << connect(value, &QObject::destroyed, this, [this] {
            // With m_source null, linkDataSet drops the row links and safeActivate finds no
            // dataset, so the tree is emptied and its cursors are freed.
            m_links.clear();
            m_source = nullptr;
            linkDataSet();
            safeActivate();
        });
    }
    linkDataSet();
    // Called directly, so an error in building reaches whoever sets the source. The signal
    // handlers above go through safeActivate, which reports it instead.
    Activate();
}

void TDTDBTreeView::linkDataSet()
{
    // This runs again whenever the source gets another dataset; without dropping the old links,
    // the previous dataset would still drive the tree.
    for (const auto& c : m_dsLinks)
        disconnect(c);
    m_dsLinks.clear();
    ds::DataSet* d = m_source ? m_source->dataSet() : nullptr;
    if (!d)
        return;
    // A removed row: the focused node is examined once the delete is over
    // (its next sibling takes the focus), not moved to whatever row the
    // dataset shows next.
    m_dsLinks << connect(d, &ds::DataSet::rowRemoved, this, [this] {
        if (!isLive())
            return;
        m_removalPending = true;
        scheduleChange();
    });
}

void TDTDBTreeView::SetDBTreeFields(const TDTDBTreeFields& f)
{
    // A change to these four decides which rows hang where or what they show, so it rebuilds the
    // tree. Other members, such as HasChildrenFieldName, are just stored and count for nodes
    // created later.
    const bool rebuild = f.KeyFieldName != m_fields.KeyFieldName || f.ParentFieldName != m_fields.ParentFieldName
        || f.ListFieldName != m_fields.ListFieldName || f.ParentOfRootValue != m_fields.ParentOfRootValue;
    m_fields = f;
    if (rebuild)
        Activate();
}

// Like the three setters below, this changes a copy and passes it on, so each call can rebuild.
// Setting a two-field key while the parent still names one field makes fieldsValid fail, and the
// tree stays empty until the parent list has two names as well.
void TDTDBTreeView::setKeyFieldName(const QString& s)
{
    auto f = m_fields;
    f.KeyFieldName = s;
    SetDBTreeFields(f);
}

void TDTDBTreeView::setParentFieldName(const QString& s)
{
    auto f = m_fields;
    f.ParentFieldName = s;
    SetDBTreeFields(f);
}

void TDTDBTreeView::setListFieldName(const QString& s)
{
    auto f = m_fields;
    f.ListFieldName = s;
    SetDBTreeFields(f);
}

void TDTDBTreeView::setParentOfRootValue(const QString& s)
{
    auto f = m_fields;
    f.ParentOfRootValue = s;
    SetDBTreeFields(f);
}

void TDTDBTreeView::AddColumn(const QString& fieldName, const QString& title, int width)
{
    // Column i shows m_columnFields[i]. Once there is one column, node texts come from these
    // fields and no longer from ListFieldName; an empty field name gives a blank column.
    m_columnFields << fieldName;
    setColumnCount(int(m_columnFields.size()));
    QTreeWidgetItem* h = headerItem();
    h->setText(int(m_columnFields.size()) - 1, title);
    setHeaderHidden(false);
    if (width > 0)
        setColumnWidth(int(m_columnFields.size()) - 1, width);
    // The nodes already present have no text for the new column, so they are built again.
    Activate();
}

// ------------------------------------------------------------------ activation

bool TDTDBTreeView::fieldsValid() const
{
    ds::DataSet* d = LinkedDataSet();
    if (!d)
        return false;
    const QStringList key = parts(m_fields.KeyFieldName), parent = parts(m_fields.ParentFieldName);
    // Key and parent fields are paired by position, the first parent field holding the first part
    // of the parent's key, so both lists need the same length.
    if (key.isEmpty() || key.size() != parent.size() || m_fields.ListFieldName.isEmpty())
        return false;
    for (const QString& n : key + parent + QStringList{m_fields.ListFieldName})
        if (!d->findField(n))
            return false;
    return true;
}

void TDTDBTreeView::Activate()
{
    if (LinkedDataSet() && fieldsValid()) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The old cursors go first because setNodeCursor makes a new probe only when there is
            // none.
            FreeNodeCursor();
            CreateNodeCursor();
            BuildTopLevel();
            QApplication::restoreOverrideCursor();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            // A failed build leaves neither a partial tree nor a cursor: both are cleared before
            // the error goes on to the caller.
            clearTree();
            FreeNodeCursor();
            throw;
        }
        FocusCurrentRecord();
        return;
    }
    clearTree();
    FreeNodeCursor();
}

void TDTDBTreeView::safeActivate()
{
    try {
        Activate();
    } catch (const std::exception& e) {
        DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
    }
}

void TDTDBTreeView::setNodeCursor(ds::DataSet* cursor)
{
    m_cursor = cursor;
    // The probe is a second clone on which no parent filter is set, so keys can be looked up in it
    // whatever filter m_cursor has at that moment. It is kept if present, hence FreeNodeCursor
    // must run before another cursor is set.
    if (cursor && !m_probe) {
        m_probe = new ds::DataSet(this);
        m_probe->cloneCursor(*cursor, true);
    }
    m_parentKeysDirty = true;
}

void TDTDBTreeView::FreeNodeCursor()
{
    // Both pointers are nulled because other methods test them to learn whether there is anything
    // to read. The set of parent keys was taken from the old probe and is marked stale.
    delete m_probe;
    m_probe = nullptr;
    if (m_cursor) {
        m_cursor->close();
        delete m_cursor;
        m_cursor = nullptr;
    }
    m_parentKeysDirty = true;
}

void TDTDBTreeView::clearTree()
{
    // Clearing can change the current item; the guard keeps that from moving the dataset. m_nodes
    // holds plain pointers, so it is emptied together with the items.
    Updating u(m_updating);
    m_nodes.clear();
    clear();
}

// ------------------------------------------------------------------ keys

QString TDTDBTreeView::recordKey(ds::DataSet& d, const QString& fieldNames) const
{
    QStringList texts;
    for (const QString& n : parts(fieldNames))
        texts << d.fieldByName(n)->asString();
    return joinKey(texts);
}

// Reads a row by number instead of the current record. Its texts are compared with those of
// recordKey, so both must write the same value in the same way, or children would not find their
// parent.
QString TDTDBTreeView::rowKey(ds::DataSet& d, int row, const QString& fieldNames) const
{
    QStringList texts;
    for (const QString& n : parts(fieldNames)) {
        ds::Field* f = d.fieldByName(n);
        texts << f->formatValue(d.value(row, f), false);
    }
    return joinKey(texts);
}

QString TDTDBTreeView::recordParent(ds::DataSet& d, int row) const
{
    return rowKey(d, row, m_fields.ParentFieldName);
}

// An empty part on either side matches any value: "1;" matches "1;7", while "1;2" does not. Keys
// with different numbers of parts never match.
bool TDTDBTreeView::parentMatches(const QString& a, const QString& b) const
{
    const QStringList pa = splitKey(a), pb = splitKey(b);
    if (pa.size() != pb.size())
        return false;
    for (int i = 0; i < pa.size(); ++i)
        if (!pa[i].isEmpty() && !pb[i].isEmpty() && pa[i] != pb[i])
            return false;
    return true;
}

// A single key is handed to locate as a plain string, a composite one as a list in the order of
// the key fields: "1;7" becomes the list "1", "7".
QVariant TDTDBTreeView::keyValue(const QString& keyText) const
{
    const QStringList p = splitKey(keyText);
    if (p.size() == 1)
        return p.first();
    QVariantList l;
    for (const QString& s : p)
        l << s;
    return l;
}

namespace {
// The row of `d` whose key fields hold the parts of `key` (";" between the
// parts of a composite key); -1 when none or when a field is missing.
int rowOfKey(ds::DataSet* d, const QStringList& names, const QString& key)
{
    const QStringList texts = splitKey(key);
    // A key with too many or too few parts counts as not found, as does an error from the lookup,
    // so callers need only test for a negative row.
    if (names.size() != texts.size())
        return -1;
    try {
        QList<ds::Field*> fields;
        QVariantList values;
        for (int i = 0; i < names.size(); ++i) {
            fields << d->fieldByName(names[i]);
            values << texts[i];
        }
        return d->findRow(fields, values);
    } catch (const std::exception&) {
        return -1;
    }
}
} // namespace

int TDTDBTreeView::probeRow(const QString& key) const
{
    return m_probe ? rowOfKey(m_probe, parts(m_fields.KeyFieldName), key) : -1;
}

// Unlike probeRow this asks the linked dataset itself, so a row hidden by its filter counts as
// missing. DataSetChanged relies on that to drop such a node.
int TDTDBTreeView::linkedRow(const QString& key) const
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !d->isActive())
        return -1;
    return rowOfKey(d, parts(m_fields.KeyFieldName), key);
}

// Collects the parent key of every probe row once, so that the test for children costs one hash
// lookup for a node with a simple key instead of a pass over the rows. The set is rebuilt on the
// first call after m_parentKeysDirty was raised; callers get a reference, which a later rebuild
// changes.
const QSet<QString>& TDTDBTreeView::parentKeys()
{
    if (m_parentKeysDirty && m_probe) {
        m_parentKeys.clear();
        const int n = m_probe->recordCount();
        for (int r = 0; r < n; ++r)
            m_parentKeys.insert(recordParent(*m_probe, r));
        m_parentKeysDirty = false;
    }
    return m_parentKeys;
}

QString TDTDBTreeView::NodeKey(const QTreeWidgetItem* node) const
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem* TDTDBTreeView::NodeByKey(const QString& key) const
{
    return m_nodes.value(key);
}

// ------------------------------------------------------------------ building

void TDTDBTreeView::FilterCursorByParent(const QString& keyText)
{
    const QStringList names = parts(m_fields.ParentFieldName);
    const QStringList values = splitKey(keyText);
    QStringList conditions;
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        // An empty part adds no condition, in agreement with parentMatches, where it matches
        // anything.
        if (values[i].isEmpty())
            continue;
        ds::Field* f = m_cursor->fieldByName(names[i]);
        conditions << QLatin1Char('(') + ds::filterValueCondition(names[i], QStringLiteral("="), filterLiteral(f, values[i]))
                          + QLatin1Char(')');
    }
    QString text = conditions.join(QLatin1String(" AND "));
    ds::DataSet* linked = LinkedDataSet();
    // The node cursor does not carry the linked dataset's filter, so it is joined in here. The
    // parentheses matter: with the filter "A=1 OR B=2" the parent condition would otherwise bind
    // to B=2 alone. "(1=1)" stands in when there is no parent condition to join.
    if (linked && linked->filtered() && !linked->filter().trimmed().isEmpty())
        text = QLatin1Char('(') + linked->filter() + QLatin1String(") AND ") + (text.isEmpty() ? QStringLiteral("(1=1)") : text);
    // The filter is off while its text is replaced, and stays off when the new text is empty.
    m_cursor->setFiltered(false);
    m_cursor->setFilter(text);
    m_cursor->setFiltered(!text.isEmpty());
}

// Builds a node from the row m_cursor stands on, so the caller positions the cursor first. The
// caller also holds an Updating guard, since the texts and data set here would otherwise reach
// onItemChanged as a rename.
QTreeWidgetItem* TDTDBTreeView::CreateNodeFromRecord(QTreeWidgetItem* parent)
{
    const QString key = recordKey(*m_cursor, m_fields.KeyFieldName);
    // Checked before the item is made: two rows with one key would leave m_nodes pointing at just
    // one of their nodes.
    if (m_nodes.contains(key))
        throw ds::DataSetError(QStringLiteral("Duplicate list Key %1").arg(key));
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    node->setData(0, KeyRole, key);
    // Remembers the parent the node was placed under; applyParentChange and followParentEdit
    // compare it with the record to notice a move.
    node->setData(0, ParentRole, recordKey(*m_cursor, m_fields.ParentFieldName));
    m_nodes.insert(key, node);
    if (m_columnFields.isEmpty()) {
        node->setText(0, m_cursor->fieldByName(m_fields.ListFieldName)->asString());
    } else {
        for (int i = 0; i < m_columnFields.size(); ++i) {
            QString t;
            // A column field that is missing leaves its cell blank and does not stop the build.
            try {
                if (!m_columnFields[i].isEmpty())
                    t = m_cursor->fieldByName(m_columnFields[i])->asString();
            } catch (const std::exception&) {
            }
            node->setText(i, t);
        }
    }
    bool hasChildren = false;
    // The named field decides first, then the hook, and the search through all parent keys comes
    // last.
    if (!m_fields.HasChildrenFieldName.isEmpty()) {
        hasChildren = m_cursor->fieldByName(m_fields.HasChildrenFieldName)->asBoolean();
    } else if (OnGetHasChildren) {
        QVariant v;
        OnGetHasChildren(*m_cursor, v);
        hasChildren = v.toBool();
    } else {
        hasChildren = LookupHasChildren(node);
    }
    node->setData(0, HasChildrenRole, hasChildren);
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    updateImages(node);
    // The hook runs after the texts, indicator and image are set, so what it changes on the node
    // stays.
    if (OnDBTreeCreateNode)
        OnDBTreeCreateNode(*this, node, *m_cursor);
    return node;
}

bool TDTDBTreeView::LookupHasChildren(QTreeWidgetItem* node)
{
    const QString key = NodeKey(node);
    // A simple key needs one hash lookup. A text with ";" is compared with each parent key,
    // because an empty part matches anything: a row with parent "1;" makes "1;7" a node with
    // children.
    if (!key.contains(QLatin1Char(';')))
        return parentKeys().contains(key);
    for (const QString& p : parentKeys())
        if (parentMatches(p, key))
            return true;
    return false;
}

void TDTDBTreeView::loadChildren(QTreeWidgetItem* node)
{
    if (!m_cursor || node->data(0, LoadedRole).toBool())
        return;
    Updating u(m_updating);
    // Marked before the rows are read, so a further call for this node, such as the one from
    // expanding it, returns at once and creates nothing twice.
    node->setData(0, LoadedRole, true);
    const QString key = NodeKey(node);
    try {
        if (m_useFilter) {
            FilterCursorByParent(key);
            for (m_cursor->first(); !m_cursor->eof(); m_cursor->next())
                CreateNodeFromRecord(node);
            m_cursor->setFiltered(false);
        } else {
            // Without the filter each load walks the whole cursor. Rows that already have a node
            // are skipped, since an empty key part can make one row match several parents.
            m_cursor->setFiltered(false);
            for (m_cursor->first(); !m_cursor->eof(); m_cursor->next())
                if (parentMatches(recordKey(*m_cursor, m_fields.ParentFieldName), key)
                    && !m_nodes.contains(recordKey(*m_cursor, m_fields.KeyFieldName)))
                    CreateNodeFromRecord(node);
        }
    } catch (...) {
        // An error must not leave the cursor showing the rows of a single parent.
        m_cursor->setFiltered(false);
        throw;
    }
    // The answer about children can come from a field, a hook or rows the linked filter hides, so
    // a node may turn out to have none; its indicator is then removed.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TDTDBTreeView::BuildTopLevel()
{
    // Cleared before the cursor is tested, so without a cursor the tree ends up empty. Just the
    // rows under ParentOfRootValue are read here; deeper ones wait for loadChildren.
    clearTree();
    if (!m_cursor)
        return;
    Updating u(m_updating);
    if (m_useFilter) {
        FilterCursorByParent(m_fields.ParentOfRootValue);
        try {
            for (m_cursor->first(); !m_cursor->eof(); m_cursor->next())
                CreateNodeFromRecord(nullptr);
        } catch (...) {
            m_cursor->setFiltered(false);
            throw;
        }
        m_cursor->setFiltered(false);
    } else {
        for (m_cursor->first(); !m_cursor->eof(); m_cursor->next())
            if (parentMatches(recordKey(*m_cursor, m_fields.ParentFieldName), m_fields.ParentOfRootValue))
                CreateNodeFromRecord(nullptr);
    }
}

void TDTDBTreeView::updateImages(QTreeWidgetItem* node)
{
    const bool has = node->data(0, HasChildrenRole).toBool();
    const bool selected = node == currentItem();
    int idx = has ? (selected ? m_images.HasChildrenSelectedIndex : m_images.HasChildrenImageIndex)
                  : (selected ? m_images.NoChildrenSelectedIndex : m_images.NoChildrenImageIndex);
    // An index outside Images leaves the node's icon as it was.
    if (idx >= 0 && idx < Images.size())
        node->setIcon(0, Images[idx]);
}

// ------------------------------------------------------------------ focus and cursor

bool TDTDBTreeView::LocateRecord(const QString& keyText)
{
    ds::DataSet* d = LinkedDataSet();
    if (!d)
        return false;
    try {
        return d->locate(m_fields.KeyFieldName, keyValue(keyText));
    } catch (const std::exception&) {
        return false;
    }
}

void TDTDBTreeView::SyncCursorToRecord()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !m_cursor || d->isEmpty())
        return;
    // The record may lie outside a filter still set for some parent, so the filter goes off before
    // the search. CreateNodeFromRecord then reads the row found here.
    m_cursor->setFiltered(false);
    try {
        m_cursor->locate(m_fields.KeyFieldName, keyValue(recordKey(*d, m_fields.KeyFieldName)));
    } catch (const std::exception&) {
    }
}

bool TDTDBTreeView::CurrentHasChildren()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || d->isEmpty())
        return false;
    if (!m_fields.HasChildrenFieldName.isEmpty())
        return d->fieldByName(m_fields.HasChildrenFieldName)->asBoolean();
    const QString key = recordKey(*d, m_fields.KeyFieldName);
    return parentKeys().contains(key);
}

// Returns the node for a key, loading the branches above it as needed. With 7 under 3 under 1 and
// just node 1 in the tree, the call for 7 calls itself for 3, which loads the children of 1; back
// in the first call the children of 3 are loaded and 7 is there.
QTreeWidgetItem* TDTDBTreeView::ensureNode(const QString& key, int depth)
{
    if (QTreeWidgetItem* n = m_nodes.value(key))
        return n;
    if (depth > 256)
        return nullptr; // a cycle in the data
    const int row = probeRow(key);
    if (row < 0)
        return nullptr;
    const QString parent = recordParent(*m_probe, row);
    if (parent == m_fields.ParentOfRootValue || parentMatches(parent, m_fields.ParentOfRootValue))
        return nullptr; // top-level nodes are all loaded: it is not there
    QTreeWidgetItem* parentNode = m_nodes.value(parent);
    if (!parentNode) {
        if (probeRow(parent) < 0) {
            const QString text = QStringLiteral("Can not find parent (%1=%2). Wrong database.")
                                     .arg(m_fields.KeyFieldName, parent);
            if (OnInformation)
                OnInformation(text);
            else if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                QMessageBox::information(window(), QStringLiteral("Information"), text);
            return nullptr;
        }
        parentNode = ensureNode(parent, depth + 1);
    }
    if (!parentNode)
        return nullptr;
    // Called directly and not left to the expansion below: a node already expanded emits no
    // signal, and an error here reaches the caller instead of the slot's error report.
    loadChildren(parentNode);
    {
        Updating u(m_updating);
        parentNode->setExpanded(true);
    }
    // Can still be null, for example when the linked dataset's filter kept the row out of the
    // children just loaded.
    return m_nodes.value(key);
}

void TDTDBTreeView::FocusCurrentRecord()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !m_cursor || d->isEmpty() || m_updating)
        return;
    try {
        SyncCursorToRecord();
        const QString key = recordKey(*d, m_fields.KeyFieldName);
        QTreeWidgetItem* node = ensureNode(key, 0);
        if (node && node != currentItem()) {
            // The guard keeps setCurrentItem from locating the record again. The
            // currentItemChanged handler also skips its image updates meanwhile, so both nodes get
            // theirs here.
            Updating u(m_updating);
            QTreeWidgetItem* old = currentItem();
            setCurrentItem(node);
            if (old)
                updateImages(old);
            updateImages(node);
        }
        m_focusedKey = key;
    } catch (const std::exception&) {
    }
}

void TDTDBTreeView::onCurrentItemChanged(QTreeWidgetItem* current)
{
    if (m_updating || !current)
        return;
    m_focusedKey = NodeKey(current);
    // Locating makes the dataset report a scroll; under the guard onScrolled does not answer it by
    // moving the focus again.
    Updating u(m_updating);
    LocateRecord(m_focusedKey);
    updateImages(current);
}

void TDTDBTreeView::onScrolled()
{
    // After a row is removed the dataset stands on some other row. The focus waits for
    // DataSetChanged, which picks the neighbour in the tree.
    if (!m_updating && !m_removalPending)
        FocusCurrentRecord();
}

void TDTDBTreeView::SelectFirstRoot()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !m_cursor)
        return;
    // The first root is looked up through the cursor, not the items, with the linked dataset's
    // filter applied as well.
    FilterCursorByParent(m_fields.ParentOfRootValue);
    m_cursor->first();
    QString key;
    if (!m_cursor->eof())
        key = recordKey(*m_cursor, m_fields.KeyFieldName);
    m_cursor->setFiltered(false);
    if (key.isEmpty())
        return;
    if (d->isEmpty() || recordKey(*d, m_fields.KeyFieldName) != key)
        LocateRecord(key);
    // Needed when the dataset already stood on that record, as no scroll then brings the focus
    // there.
    FocusCurrentRecord();
}

// ------------------------------------------------------------------ following the dataset

void TDTDBTreeView::scheduleChange()
{
    // Raised even when a run is already waiting, so parent keys read before that run are fresh.
    // Several signals from one operation lead to a single DataSetChanged.
    m_parentKeysDirty = true;
    if (m_changeScheduled)
        return;
    m_changeScheduled = true;
    // After the dataset's operation has finished: the tree then locates and
    // moves the dataset freely.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the work starts, so a change that happens during it can schedule another
        // run.
        m_changeScheduled = false;
        m_removalPending = false;
        ds::DataSet* d = LinkedDataSet();
        if (!d || !isLive())
            return;
        // Tested here as well, because the dataset may have received another store between the
        // signal and this run.
        if (d->store() != m_cursor->store()) {
            safeActivate();
            return;
        }
        try {
            DataSetChanged();
        } catch (const std::exception&) {
        }
    });
}

void TDTDBTreeView::removeNode(QTreeWidgetItem* node)
{
    // Deleting an item deletes its whole branch, so the keys of all descendants leave m_nodes
    // first; otherwise the map would keep pointers to deleted items.
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* n) {
        m_nodes.remove(NodeKey(n));
        for (int i = 0; i < n->childCount(); ++i)
            forget(n->child(i));
    };
    forget(node);
    Updating u(m_updating);
    delete node;
}

void TDTDBTreeView::DataSetChanged()
{
    ds::DataSet* d = LinkedDataSet();
    // While a record is being edited or inserted its key and parent may still change, so the tree
    // waits for Browse.
    if (!d || !m_cursor || d->state() != ds::DataSetState::Browse)
        return;
    m_parentKeysDirty = true;
    // The focused node whose record is gone: focus a sibling or the parent.
    if (QTreeWidgetItem* focused = currentItem()) {
        const QString key = NodeKey(focused);
        // Gone from the linked dataset: deleted, or no longer passing its
        // filter (the tree shows the rows the dataset shows).
        if (linkedRow(key) < 0) {
            QTreeWidgetItem* parent = focused->parent();
            const int at = parent ? parent->indexOfChild(focused) : indexOfTopLevelItem(focused);
            const int siblings = parent ? parent->childCount() : topLevelItemCount();
            auto sibling = [&](int i) { return parent ? parent->child(i) : topLevelItem(i); };
            // The next sibling is preferred, then the previous one, then the parent. The last of
            // three (at = 2) gives way to sibling 1, an only child to its parent, and a sole root
            // to nothing. This is worked out before removeNode, which shifts the positions.
            QTreeWidgetItem* next = at + 1 < siblings ? sibling(at + 1) : at > 0 ? sibling(at - 1) : parent;
            removeNode(focused);
            if (next) {
                {
                    Updating u(m_updating);
                    setCurrentItem(next);
                }
                m_focusedKey = NodeKey(next);
                Updating u(m_updating);
                // The dataset is moved to the chosen neighbour; otherwise FocusCurrentRecord below
                // would take the focus to whatever row the dataset stands on.
                LocateRecord(m_focusedKey);
            }
        }
    }
    // The order matters: a record with a new parent is hung there first, so the focus finds it in
    // its new place, and a record that still has no node is added last.
    applyParentChange();
    FocusCurrentRecord();
    RecordInserted();
}

void TDTDBTreeView::applyParentChange()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || d->isEmpty())
        return;
    const QString key = recordKey(*d, m_fields.KeyFieldName);
    QTreeWidgetItem* node = m_nodes.value(key);
    if (!node)
        return;
    const QString parent = recordKey(*d, m_fields.ParentFieldName);
    if (m_columnFields.isEmpty())
        setNodeText(node, d->fieldByName(m_fields.ListFieldName)->asString());
    if (parent == node->data(0, ParentRole).toString())
        return;
    // Moved under another parent: the node goes there (when it is loaded).
    const bool hasChildren = node->data(0, HasChildrenRole).toBool();
    // The whole branch goes, and the node made later starts unloaded, so its children return when
    // it is expanded. Its mark for children was read above because the node is deleted here. A new
    // parent inside this branch is no longer found below, so the node cannot end up under itself.
    removeNode(node);
    QTreeWidgetItem* newParent = nullptr;
    const bool toRoot = parentMatches(parent, m_fields.ParentOfRootValue);
    if (!toRoot) {
        newParent = m_nodes.value(parent);
        if (!newParent)
            return;
    }
    if (newParent && !newParent->data(0, LoadedRole).toBool()) {
        newParent->setData(0, HasChildrenRole, true);
        newParent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        // A parent not loaded yet reads all its children, the moved record among them; a loaded
        // one would not read again, so the other branch adds the single node.
        loadChildren(newParent);
    } else {
        SyncCursorToRecord();
        Updating u(m_updating);
        QTreeWidgetItem* n = CreateNodeFromRecord(newParent);
        n->setData(0, HasChildrenRole, hasChildren);
        n->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (newParent) {
        Updating u(m_updating);
        newParent->setExpanded(true);
    }
    if (QTreeWidgetItem* n = m_nodes.value(key)) {
        Updating u(m_updating);
        setCurrentItem(n);
    }
}

void TDTDBTreeView::RecordInserted()
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !m_cursor || d->isEmpty())
        return;
    const QString key = recordKey(*d, m_fields.KeyFieldName);
    if (m_nodes.contains(key))
        return;
    const QString parent = recordKey(*d, m_fields.ParentFieldName);
    QTreeWidgetItem* parentNode = nullptr;
    if (parent != m_fields.ParentOfRootValue) {
        parentNode = m_nodes.value(parent);
        // The new record's parent is not in the tree; the record gets its node when that parent's
        // children are loaded.
        if (!parentNode)
            return;
        if (!parentNode->data(0, LoadedRole).toBool()) {
            // Loading the parent's children brings the new node too.
            parentNode->setData(0, HasChildrenRole, true);
            loadChildren(parentNode);
        }
        Updating u(m_updating);
        parentNode->setExpanded(true);
    }
    // Still missing when the parent had been loaded before the insert, or when the record is a
    // root; the one node is then made from the cursor's row.
    if (!m_nodes.contains(key)) {
        SyncCursorToRecord();
        Updating u(m_updating);
        CreateNodeFromRecord(parentNode);
        if (parentNode) {
            parentNode->setData(0, HasChildrenRole, true);
            updateImages(parentNode);
        }
    }
    FocusCurrentRecord();
}

void TDTDBTreeView::onFieldChanged(ds::Field* f)
{
    ds::DataSet* d = LinkedDataSet();
    // Field changes made under a guard, such as the write in RenameNode, are not answered here.
    if (!d || !isLive() || m_updating || d->isEmpty())
        return;
    // The list text of the record's node follows the record while it is edited.
    if (f && m_columnFields.isEmpty() && f->fieldName().compare(m_fields.ListFieldName, Qt::CaseInsensitive) == 0) {
        try {
            if (QTreeWidgetItem* node = m_nodes.value(recordKey(*d, m_fields.KeyFieldName)))
                setNodeText(node, f->asString());
        } catch (const std::exception&) {
        }
    }
    // A new parent typed into the record (or set by a drop) moves its node
    // at once; a cancel moves it back, a post keeps it there.
    if (f && d->state() == ds::DataSetState::Edit
        && parts(m_fields.ParentFieldName).contains(f->fieldName(), Qt::CaseInsensitive)) {
        try {
            followParentEdit();
        } catch (const std::exception&) {
        }
    }
    // During an edit nothing is scheduled here; the return to Browse reaches scheduleChange
    // through stateChanged.
    if (d->state() == ds::DataSetState::Browse)
        scheduleChange();
}

// Moves the existing item with its branch while the edit is still pending, whereas
// applyParentChange deletes the node and makes it anew from the stored row.
void TDTDBTreeView::followParentEdit()
{
    ds::DataSet* d = LinkedDataSet();
    const QString key = recordKey(*d, m_fields.KeyFieldName);
    QTreeWidgetItem* node = m_nodes.value(key);
    if (!node)
        return;
    const QString parent = recordKey(*d, m_fields.ParentFieldName);
    if (parent == node->data(0, ParentRole).toString())
        return;
    const bool toRoot = parentMatches(parent, m_fields.ParentOfRootValue);
    QTreeWidgetItem* newParent = toRoot ? nullptr : m_nodes.value(parent);
    for (QTreeWidgetItem* p = newParent; p; p = p->parent())
        if (p == node)
            return; // under its own branch: it would hang from itself
    // Taking the item out and adding it elsewhere changes the current item; without the guard that
    // would move the dataset off the record under edit.
    Updating u(m_updating);
    if (!toRoot && !newParent) {
        // The new parent is not loaded: the node shows when it is.
        removeNode(node);
        return;
    }
    if (newParent && !newParent->data(0, LoadedRole).toBool()) {
        // Its other children first: they come from the stored rows, where
        // the record under edit still hangs from its old parent.
        loadChildren(newParent);
    }
    QTreeWidgetItem* oldParent = node->parent();
    if (oldParent) {
        // removeChild, like takeTopLevelItem below, detaches the item without deleting it, so the
        // entries in m_nodes for the branch stay valid.
        oldParent->removeChild(node);
        if (oldParent->childCount() == 0) {
            oldParent->setData(0, HasChildrenRole, false);
            oldParent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
            updateImages(oldParent);
        }
    } else {
        takeTopLevelItem(indexOfTopLevelItem(node));
    }
    if (newParent) {
        newParent->addChild(node);
        newParent->setData(0, HasChildrenRole, true);
        newParent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        updateImages(newParent);
        newParent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    // Set to the edited parent so that DataSetChanged can tell the outcomes apart: after a post
    // the record agrees and the node stays; after a cancel it differs and applyParentChange moves
    // the node back.
    node->setData(0, ParentRole, parent);
    setCurrentItem(node);
    m_focusedKey = key;
}

void TDTDBTreeView::setNodeText(QTreeWidgetItem* node, const QString& text)
{
    // Without the guard onItemChanged would take the new text for a rename by the user and write
    // it to the dataset.
    Updating u(m_updating);
    node->setText(0, text);
}

// ------------------------------------------------------------------ rename, drag and drop

void TDTDBTreeView::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_updating || column != 0)
        return;
    RenameNode(item, item->text(0));
}

void TDTDBTreeView::RenameNode(QTreeWidgetItem* node, const QString& text)
{
    if (!node)
        return;
    // A hook takes over the rename entirely; neither the dataset nor the node's text is touched
    // after it.
    if (OnNewText) {
        OnNewText(*this, node, text);
        return;
    }
    ds::DataSet* d = LinkedDataSet();
    if (!d)
        return;
    try {
        Updating u(m_updating);
        if (!LocateRecord(NodeKey(node)))
            return;
        d->edit();
        d->fieldByName(m_fields.ListFieldName)->setAsString(text);
        d->post();
    } catch (const std::exception& e) {
        // The failure may come before edit() took effect or after it, so cancel is called just
        // when an edit is open.
        if (d->state() == ds::DataSetState::Edit)
            d->cancel();
        DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
    }
    try {
        // The node shows what the field holds now: the old text after a refused change, or the
        // text as the dataset stored it.
        setNodeText(node, d->fieldByName(m_fields.ListFieldName)->asString());
    } catch (const std::exception&) {
    }
}

// Writes the target's key into the parent fields of the node's record and leaves the items to
// followParentEdit, which the field changes reach through onFieldChanged. With parent fields "A;B"
// and target key "1;7", A becomes 1 and B becomes 7.
bool TDTDBTreeView::MoveNode(QTreeWidgetItem* node, QTreeWidgetItem* target)
{
    ds::DataSet* d = LinkedDataSet();
    if (!d || !node || !target || node == target)
        return false;
    // A node cannot go under its own descendant: the branch would hang
    // from itself and vanish from the tree.
    for (QTreeWidgetItem* p = target; p; p = p->parent())
        if (p == node)
            return false;
    const QString question = QStringLiteral("Move node %1 into node %2?").arg(node->text(0), target->text(0));
    bool yes = false;
    if (OnConfirmMove)
        yes = OnConfirmMove(question);
    else
        yes = DataAwareControl::confirm(this, question); // the program's question box
    if (!yes)
        return false;
    try {
        {
            // The guard covers just the locate. It must be gone before the fields are set, because
            // onFieldChanged returns while m_updating is raised and the node would not move.
            Updating u(m_updating);
            if (!LocateRecord(NodeKey(node)))
                return false;
        }
        d->edit();
        const QStringList names = parts(m_fields.ParentFieldName);
        const QStringList values = splitKey(NodeKey(target));
        for (int i = 0; i < names.size() && i < values.size(); ++i)
            d->fieldByName(names[i])->setAsString(values[i]);
        // The edit stays pending: the form saves it.
        return true;
    } catch (const std::exception& e) {
        DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
        return false;
    }
}

void TDTDBTreeView::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(e);
}

void TDTDBTreeView::dropEvent(QDropEvent* e)
{
    if (e->source() != this) {
        e->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    QTreeWidgetItem* node = currentItem();
    // The tree never moves items itself: the dataset's change moves them.
    e->setDropAction(Qt::IgnoreAction);
    // With a move action the view would remove the dragged item itself when the drag ends. The
    // base class's dropEvent is not called for the same reason.
    e->accept();
    // A drop on empty space has no target and changes nothing.
    if (node && target && node != target)
        MoveNode(node, target);
}

void TDTDBTreeView::keyPressEvent(QKeyEvent* e)
{
    QTreeWidget::keyPressEvent(e);
}

// ------------------------------------------------------------------ TDTClientTree

TDTClientTree::TDTClientTree(QWidget* parent) : TDTDBTreeView(parent) {}

void TDTClientTree::CreateNodeCursor()
{
    ds::DataSet* linked = LinkedDataSet();
    if (!linked)
        throw ds::DataSetError(QStringLiteral("DataSource Dataset is not TCustomClientDataSet"));
    auto* cursor = new ds::DataSet(this);
    // A second cursor over the same rows, without the filter and the
    // read-only flag of the linked one.
    cursor->cloneCursor(*linked, true);
    // The tree owns the cursor as its parent, and FreeNodeCursor closes and deletes it;
    // setNodeCursor adds the probe beside it.
    setNodeCursor(cursor);
}

} // namespace pv::wdg

#include "moc_DTDBTreeView.cpp"
