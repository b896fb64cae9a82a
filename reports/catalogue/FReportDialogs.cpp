/*
 * Two dialogs let the user pick values for a report parameter: one collects several rows of a flat
 * list, the other picks a single node of a tree. Each is filled through its SetList() and then
 * read back as keys, so the list must be set before a key can be preselected. In the list dialog,
 * grid row r and row r of the kept result are the same record, which is why searching hides rows
 * and never removes or sorts them. Double-clicks, buttons and preselected keys all go through
 * AddRow(), which keeps the chosen keys unique and unticks the "all" box.
 */
#include "reports/catalogue/FReportDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "reports/ReportWidgets.h"

namespace pv {


TFFReportParamsCx::TFFReportParamsCx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFReportParamsCx"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edCautare"));
    m_search->setPlaceholderText(QStringLiteral("Cautare"));
    m_all = new QCheckBox(QStringLiteral("Toate "), this);
    m_all->setObjectName(QStringLiteral("cbToate"));
    // The dialog starts out meaning "all values", so AllValues() is true until something is chosen
    // or the box is unticked.
    m_all->setChecked(true);
    m_list = new QTableWidget(this);
    m_list->setObjectName(QStringLiteral("grdLista"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chosen = new QTableWidget(0, 1, this);
    m_chosen->setObjectName(QStringLiteral("grdAlese"));
    m_chosen->setHorizontalHeaderLabels({QStringLiteral("Filtru")});
    m_chosen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_chosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_chosen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Each typed character restarts the single-shot timer, so the search runs once, 750 ms after
    // the last one: keys at 0, 300 and 600 ms give one search at 1350 ms.
    m_timer->setInterval(750);
    connect(m_timer, &QTimer::timeout, this, &TFFReportParamsCx::ApplySearch);
    // textEdited fires for the user's typing only, not for setText(). The overload without
    // arguments is named because start() also has one taking an interval.
    connect(m_search, &QLineEdit::textEdited, m_timer, qOverload<>(&QTimer::start));
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { AddRow(r); });
    connect(m_chosen, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { m_chosen->removeRow(r); });
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        // Losing the selection fires this signal too; the test keeps that from unticking the box.
        if (!m_list->selectedItems().isEmpty())
            m_all->setChecked(false);
    });

    auto* add = pv::reports::NamedButton(this, "btnAdauga", QStringLiteral(">>>"));
    auto* remove = pv::reports::NamedButton(this, "btnScoate", QStringLiteral("<<<"));
    auto* all = pv::reports::NamedButton(this, "btnSelecteazaToate", QStringLiteral("Selecteaza toate"));
    auto* none = pv::reports::NamedButton(this, "btnDeselecteazaToate", QStringLiteral("Deselecteaza toate"));
    auto* close = pv::reports::NamedButton(this, "btnInchide", QStringLiteral("Inchide"));
    connect(add, &QPushButton::clicked, this, &TFFReportParamsCx::AddSelected);
    connect(remove, &QPushButton::clicked, this, &TFFReportParamsCx::RemoveSelected);
    connect(all, &QPushButton::clicked, this, &TFFReportParamsCx::SelectAll);
    connect(none, &QPushButton::clicked, this, &TFFReportParamsCx::DeselectAll);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* middle = new QVBoxLayout;
    for (auto* b : {add, remove, all, none})
        middle->addWidget(b);
    middle->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_list, 2);
    lists->addLayout(middle);
    lists->addWidget(m_chosen, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_all);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_search);
    v->addLayout(lists);
    v->addLayout(bottom);
    resize(700, 450);
}

// Column 0 must hold the shown text and column 1 the key, as AddRow() and AddKey() read them by
// position. The rows already chosen are not touched here.
void TFFReportParamsCx::SetList(const pv::db::ResultSet& rows)
{
    m_rows = rows;
    m_list->clear();
    m_list->setRowCount(rows.rowCount());
    m_list->setColumnCount(rows.columnCount());
    QStringList titles;
    for (const auto& c : rows.columns)
        titles << c.name;
    // clear() has also removed the header items, so the titles have to be set again on each fill.
    m_list->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(rows.rows[r][c].toString()));
    // Only the shown value: the key and the session stay hidden.
    for (int c = 1; c < rows.columnCount(); ++c)
        m_list->setColumnHidden(c, true);
}

bool TFFReportParamsCx::AllValues() const { return m_all->isChecked(); }
void TFFReportParamsCx::SetAllValues(bool all) { m_all->setChecked(all); }

// Keys come in the order they were chosen, and ChosenTexts() walks the same rows, so entry i of
// one belongs to entry i of the other.
QStringList TFFReportParamsCx::ChosenKeys() const
{
    QStringList out;
    for (int r = 0; r < m_chosen->rowCount(); ++r)
        out << m_chosen->item(r, 0)->data(Qt::UserRole).toString();
    return out;
}

QStringList TFFReportParamsCx::ChosenTexts() const
{
    QStringList out;
    for (int r = 0; r < m_chosen->rowCount(); ++r)
        out << m_chosen->item(r, 0)->text();
    return out;
}

// Ignores a row number outside the list and a key already chosen. The "all" box is unticked before
// the duplicate test, so picking a chosen row again still switches to the explicit choice.
void TFFReportParamsCx::AddRow(int listRow)
{
    if (listRow < 0 || listRow >= m_rows.rowCount())
        return;
    m_all->setChecked(false);
    const QString key = m_rows.rows[listRow].value(1).toString();
    if (ChosenKeys().contains(key))
        return;
    auto* item = new QTableWidgetItem(m_rows.rows[listRow].value(0).toString());
    // The key travels with the item under UserRole, so a chosen row can be read without going back
    // to m_rows.
    item->setData(Qt::UserRole, key);
    const int r = m_chosen->rowCount();
    m_chosen->insertRow(r);
    m_chosen->setItem(r, 0, item);
}

// Chooses the first row with this key, compared as text. True means the key exists in the list,
// even if it was already chosen; false leaves everything unchanged.
bool TFFReportParamsCx::AddKey(const QString& key)
{
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.rows[r].value(1).toString() == key) {
            AddRow(r);
            return true;
        }
    return false;
}

void TFFReportParamsCx::AddSelected()
{
    QList<int> rows;
    for (const auto& idx : m_list->selectionModel()->selectedRows())
        rows << idx.row();
    // The selection model promises no order, so sorting makes the rows arrive from top to bottom.
    std::sort(rows.begin(), rows.end());
    // A row can stay selected after a search has hidden it; what the user cannot see is not added.
    for (int r : rows)
        if (!m_list->isRowHidden(r))
            AddRow(r);
}

void TFFReportParamsCx::RemoveSelected()
{
    QList<int> rows;
    for (const auto& idx : m_chosen->selectionModel()->selectedRows())
        rows << idx.row();
    // Removal goes from the bottom up, because each removal shifts the rows below it: with 1 and 3
    // selected, removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_chosen->removeRow(r);
}

void TFFReportParamsCx::SelectAll()
{
    m_all->setChecked(false);
    // Works on the rows the search has left visible, so searching first and then using this button
    // adds just the matches to those already chosen.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (!m_list->isRowHidden(r))
            AddRow(r);
}

void TFFReportParamsCx::DeselectAll()
{
    // Leaves neither a choice nor "all", the state done() warns about if nothing else is picked.
    m_all->setChecked(false);
    m_chosen->setRowCount(0);
}

void TFFReportParamsCx::ApplySearch()
{
    // The text matches the beginning of the shown value; a "%" typed by
    // the user matches anything.
    const QString text = m_search->text();
    QRegularExpression re;
    if (!text.isEmpty()) {
        QString pattern = QStringLiteral("^");
        // Each piece between "%" signs is escaped and followed by ".*": "ab%c" gives "^ab.*c.*",
        // which finds "Abxyc1". A typed dot or bracket stays literal.
        for (const QString& part : text.split(QLatin1Char('%')))
            pattern += QRegularExpression::escape(part) + QStringLiteral(".*");
        re = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    }
    // An empty search shows every row again without consulting the expression.
    for (int r = 0; r < m_rows.rowCount(); ++r)
        m_list->setRowHidden(r, !text.isEmpty() && !re.match(m_rows.rows[r].value(0).toString()).hasMatch());
}

// accept() and reject() both end here, so the checks run however the dialog is closed.
void TFFReportParamsCx::done(int r)
{
    // Chosen rows win over the box if the user ticked it again after choosing.
    if (m_chosen->rowCount() > 0)
        m_all->setChecked(false);
    // This only warns; the dialog still closes and its caller finds no keys and AllValues() false.
    if (m_chosen->rowCount() == 0 && !m_all->isChecked())
        ShowMessage(QStringLiteral("Atentie! Nu ati selectat nici o inregistrare!"), MessageKind::Warning);
    QDialog::done(r);
}

// ------------------------------------------------------------------ tree

TFFTreeForm::TFFTreeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFTreeForm"));
    setWindowTitle(QStringLiteral("Alegere parametru"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Edit1"));
    m_filter->setPlaceholderText(QStringLiteral("Filtrare"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("DTClientTree1"));
    m_tree->setHeaderHidden(true);
    connect(m_filter, &QLineEdit::textEdited, this, &TFFTreeForm::Filter);
    auto* cancel = pv::reports::NamedButton(this, "btnRenunta", QStringLiteral("Renunta"));
    auto* ok = pv::reports::NamedButton(this, "btnAdauga", QStringLiteral("Adauga"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_filter);
    v->addWidget(m_tree);
    v->addLayout(buttons);
    resize(400, 500);
}

// Two passes are needed because a child may come before its parent in the rows: all items exist
// before any is attached. With key/parent pairs 1/0, 2/1 and 3/9, item 1 is a root, 2 goes under
// 1, and 3 becomes a root because no row has key 9.
void TFFTreeForm::SetList(const pv::db::ResultSet& rows, int keyColumn, int textColumn, int parentColumn)
{
    m_tree->clear();
    // clear() on the tree has just deleted these items, so the pointers must go with them.
    m_items.clear();
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const auto& row : rows.rows) {
        auto* item = new QTreeWidgetItem({row.value(textColumn).toString()});
        item->setData(0, Qt::UserRole, row.value(keyColumn));
        // Keys are matched as text, whatever their type; if one occurs twice, the later row
        // becomes the parent for its children.
        byKey.insert(row.value(keyColumn).toString(), item);
        m_items << item;
    }
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString parent = rows.rows[i].value(parentColumn).toString().trimmed();
        QTreeWidgetItem* p = (parent.isEmpty() || parent == QLatin1String("0")) ? nullptr : byKey.value(parent);
        // A row naming itself as parent is placed at the top level, since an item cannot be its
        // own child.
        if (p && p != m_items[i])
            p->addChild(m_items[i]);
        else
            m_tree->addTopLevelItem(m_items[i]);
    }
    m_tree->expandAll();
}

QVariant TFFTreeForm::CurrentKey() const
{
    // With no current item the result is an invalid QVariant; otherwise it is the key with the
    // type it had in the result.
    return m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole) : QVariant();
}

void TFFTreeForm::SetCurrentKey(const QVariant& key)
{
    // Comparing as text lets a number 5 find a key stored as "5". An unknown key leaves the
    // current item as it was.
    for (auto* item : m_items)
        if (item->data(0, Qt::UserRole).toString() == key.toString()) {
            m_tree->setCurrentItem(item);
            return;
        }
}

// Hides nothing: it moves the current item to the first one whose text begins with the typed
// letters, in the order of the rows given to SetList(). No match, or an emptied box, keeps the
// present position.
void TFFTreeForm::Filter(const QString& text)
{
    if (text.isEmpty())
        return;
    for (auto* item : m_items)
        if (item->text(0).startsWith(text, Qt::CaseInsensitive)) {
            m_tree->setCurrentItem(item);
            return;
        }
}

} // namespace pv

#include "moc_FReportDialogs.cpp"
