/*
 * Fills a table with a copy of a data grid's records and works out counts and a sum from the cells
 * the user selects. LoadFromGrid builds the columns and then the rows; m_types, filled along with
 * the columns, steers both how a value is stored and whether it is summed. After loading, each
 * selection change recounts from the table alone, rewrites the labels and restyles the headers.
 * The figures treat the selection as every selected row crossed with every selected column, not as
 * loose cells.
 */
#include "framework/forms/FCalcul.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/format/FormatSettings.h"

namespace pv {

namespace {

// The kind returned here decides how LoadRecords stores a cell and whether SelectedSum adds it.
TFFCalcul::ValueType valueTypeOf(ds::FieldType t)
{
    using F = ds::FieldType;
    switch (t) {
    // Whole numbers of any width: ids and counts come as 64-bit integers
    // from some servers.
    case F::SmallInt: case F::Integer: case F::LargeInt: return TFFCalcul::ValueType::Integer;
    case F::Float: case F::Money: return TFFCalcul::ValueType::Float;
    case F::String: return TFFCalcul::ValueType::String;
    // Any other type is kept as the text its field shows and stays out of the sum.
    default: return TFFCalcul::ValueType::Default;
    }
}


// Bold red for a selected row or column, the normal look for the others.
void styleHeaderItem(QTableWidgetItem* item, bool selected)
{
    // Starting from the item's own font changes the weight alone; the empty brush below hands the
    // colour back to the default look.
    QFont f = item->font();
    f.setBold(selected);
    item->setFont(f);
    item->setForeground(selected ? QBrush(Qt::red) : QBrush());
}

} // namespace

TFFCalcul::TFFCalcul(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFCalcul"));
    setWindowTitle(QStringLiteral("Calculator"));
    resize(722, 515);
    auto* layout = new QVBoxLayout(this);

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->verticalHeader()->setFixedWidth(40);
    Grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(Grid, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(panel);
    // Puts a caption at `col` and its value label at `col + 1`, which is why the calls below step
    // by two: columns 0, 2, 4 and 6 fill places 0 to 7.
    auto pair = [&](int col, const QString& caption, const char* name) {
        grid->addWidget(new QLabel(caption, panel), 0, col);
        auto* value = new QLabel(QStringLiteral("0"), panel);
        value->setObjectName(QLatin1String(name));
        grid->addWidget(value, 0, col + 1);
        return value;
    };
    lblSelectedRows = pair(0, QStringLiteral("Inregistrari selectate:"), "lblSelectedRows");
    lblSelectedColumns = pair(2, QStringLiteral("Coloane selectate:"), "lblSelectedColumns");
    lblSelectedCells = pair(4, QStringLiteral("Celule selectate:"), "lblSelectedCells");
    lblSelectedSummary = pair(6, QStringLiteral("Total(SUM) selectat:"), "lblSelectedSummary");
    layout->addWidget(panel);
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    layout->addWidget(sbMain);

    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFFCalcul::SelectionChanged);
    // Runs once all the captions above exist, since it works on the form as built so far.
    TranslateForm(this);
    // Centres the dialog by its own middle point: at 722 by 515 that is (360, 257), so on a free
    // area of 1920 by 1040 starting at (0, 0) it moves to (599, 262).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFFCalcul::LoadFromGrid()
{
    // Painting is off while the table fills. The handler turns it on again before passing the
    // exception up, so a failed read does not leave the table frozen. Columns come first because
    // LoadRecords looks up their kinds in m_types.
    Grid->setUpdatesEnabled(false);
    try {
        CreateColumns();
        LoadRecords();
    } catch (...) {
        Grid->setUpdatesEnabled(true);
        throw;
    }
    Grid->setUpdatesEnabled(true);
}

void TFFCalcul::CreateColumns()
{
    // The table columns and m_types are emptied and grown together, so m_types[i] describes table
    // column i. Without a source grid both stay empty.
    Grid->setColumnCount(0);
    m_types.clear();
    if (!SourceGrid)
        return;
    const wdg::GridColumns& columns = SourceGrid->columns();
    for (int c = 0; c < columns.count(); ++c) {
        ds::Field* f = columns.at(c)->field();
        if (!f)
            continue;
        const int col = Grid->columnCount();
        Grid->insertColumn(col);
        auto* header = new QTableWidgetItem(columns.at(c)->title());
        header->setTextAlignment(Qt::AlignCenter);
        Grid->setHorizontalHeaderItem(col, header);
        m_types.push_back(valueTypeOf(f->dataType()));
    }
}

void TFFCalcul::LoadRecords()
{
    ds::DataSet* data = SourceGrid ? SourceGrid->dataSet() : nullptr;
    if (!data || !data->isActive()) {
        Grid->setRowCount(0);
        return;
    }
    // The rows have to exist before setItem can place anything in them.
    Grid->setRowCount(data->recordCount());
    int row = 0;
    data->first();
    while (!data->eof()) {
        // Counts table columns, while `c` counts grid columns. With Name, a column without a
        // field, and Price, Price has c = 2 but viewCol = 1, matching the places CreateColumns
        // gave out. Both loops must skip the same columns.
        int viewCol = 0;
        const wdg::GridColumns& columns = SourceGrid->columns();
        for (int c = 0; c < columns.count(); ++c) {
            ds::Field* f = columns.at(c)->field();
            if (!f)
                continue; // the columns after it move one place to the left
            QVariant v = f->value();
            // Float and money fields are both stored as plain doubles, which SelectedSum can
            // convert back.
            if (!v.isNull() && m_types[std::size_t(viewCol)] == ValueType::Float)
                v = f->asFloat();
            // A null value still gets an item, but one without data, so the cell shows blank and
            // the sum passes over it.
            auto* item = new QTableWidgetItem;
            if (!v.isNull())
                item->setData(Qt::DisplayRole, m_types[std::size_t(viewCol)] == ValueType::Default
                                                   ? QVariant(f->displayText())
                                                   : v);
            Grid->setItem(row, viewCol, item);
            ++viewCol;
        }
        ++row;
        data->next();
    }
    // Numbers the rows from 1. The explicit items also give UpdateHeaderStyles something to style,
    // as a header without an item is skipped there.
    for (int r = 0; r < Grid->rowCount(); ++r)
        Grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
}

int TFFCalcul::SelectedRowCount() const
{
    // The set folds cells of the same row together: three cells picked in one row count as one.
    QSet<int> rows;
    for (const QModelIndex& i : Grid->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return int(rows.size());
}

int TFFCalcul::SelectedColumnCount() const
{
    QSet<int> cols;
    for (const QModelIndex& i : Grid->selectionModel()->selectedIndexes())
        cols.insert(i.column());
    return int(cols.size());
}

// Adds the crossing of the selected rows and columns, including cells that were not picked
// themselves. With columns holding 10, 20 and 1, 2, picking just the 10 and the 2 selects both
// rows and both columns and gives 33.
double TFFCalcul::SelectedSum() const
{
    QSet<int> rows, cols;
    for (const QModelIndex& i : Grid->selectionModel()->selectedIndexes()) {
        rows.insert(i.row());
        cols.insert(i.column());
    }
    double sum = 0;
    for (int r : rows)
        for (int c : cols) {
            // Only number columns add up: the other columns hold the text
            // their field shows (a date, a formatted value, a memo), which
            // is no number even when it looks like one.
            const ValueType type = m_types[std::size_t(c)];
            if (type != ValueType::Integer && type != ValueType::Float)
                continue;
            const QTableWidgetItem* item = Grid->item(r, c);
            const QVariant v = item ? item->data(Qt::DisplayRole) : QVariant();
            if (v.isNull() || !v.isValid())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                sum += d;
        }
    return sum;
}

void TFFCalcul::SelectionChanged()
{
    const int rows = SelectedRowCount();
    const int cols = SelectedColumnCount();
    lblSelectedRows->setText(formatNumber(rows, 0, true));
    lblSelectedColumns->setText(formatNumber(cols, 0, true));
    // Rows times columns, the same crossing SelectedSum uses. Widening to double first keeps a
    // large product from overflowing int.
    lblSelectedCells->setText(formatNumber(double(rows) * cols, 0, true));
    lblSelectedSummary->setText(formatNumber(SelectedSum(), 2, true));
    UpdateHeaderStyles();
}

// Goes over all headers, not just the newly selected ones, so that those which left the selection
// lose their bold red.
void TFFCalcul::UpdateHeaderStyles()
{
    QSet<int> rows, cols;
    for (const QModelIndex& i : Grid->selectionModel()->selectedIndexes()) {
        rows.insert(i.row());
        cols.insert(i.column());
    }
    for (int r = 0; r < Grid->rowCount(); ++r)
        if (QTableWidgetItem* h = Grid->verticalHeaderItem(r))
            styleHeaderItem(h, rows.contains(r));
    for (int c = 0; c < Grid->columnCount(); ++c)
        if (QTableWidgetItem* h = Grid->horizontalHeaderItem(c))
            styleHeaderItem(h, cols.contains(c));
}

void TFFCalcul::keyPressEvent(QKeyEvent* event)
{
    // Modifiers are not looked at, so Shift+Escape closes the dialog as well.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace pv

#include "moc_FCalcul.cpp"
