/*
 * Lets the user pair the import fields in StringGrid2 with the file columns listed in StringGrid1.
 * The caller fills the two tables with SetFields and SetFileColumns, the arrow buttons write or
 * clear a pairing, and MappedFileColumn reads it back by field name. The table cells themselves
 * hold the mapping; there is no second copy. Column numbers are 1-based in the tables and 0-based
 * in what MappedFileColumn returns. Closing hides the window, so the mapping can still be read
 * afterwards.
 */
#include "framework/forms/FMapareImport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pv {

namespace {
// A table cell that was never written has no item, and it reads as empty text.
QString cellText(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}

// Rewrites the existing item when there is one, which keeps its other settings; a new item becomes
// the table's property.
void setCell(QTableWidget* g, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = g->item(row, column))
        item->setText(text);
    else
        g->setItem(row, column, new QTableWidgetItem(text));
}
} // namespace

TFFMapareImport::TFFMapareImport(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFMapareImport"));
    setWindowTitle(QStringLiteral("Mapare"));
    resize(820, 480);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    StringGrid2 = new QTableWidget(0, 5, this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setHorizontalHeaderLabels({QStringLiteral("Camp"), QStringLiteral("Tip data"), QStringLiteral("Tip"),
                                            QStringLiteral("Camp fisier"), QStringLiteral("Nr camp fisier")});
    StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid2->installEventFilter(this);
    body->addWidget(StringGrid2, 3);

    auto* arrows = new QVBoxLayout;
    SpeedButton1 = new QPushButton(QStringLiteral("<<<"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral(">>>"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    arrows->addStretch();
    arrows->addWidget(SpeedButton1);
    arrows->addWidget(SpeedButton2);
    arrows->addStretch();
    body->addLayout(arrows);

    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Camp fisier")});
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(StringGrid1, 2);

    auto* buttons = new QHBoxLayout;
    btnIncarca = new QPushButton(QStringLiteral("Incarca mapare"), this);
    btnIncarca->setObjectName(QStringLiteral("btnIncarca"));
    btnSalveaza = new QPushButton(QStringLiteral("Salveaza mapare"), this);
    btnSalveaza->setObjectName(QStringLiteral("btnSalveaza"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(btnIncarca);
    buttons->addWidget(btnSalveaza);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // OK has nothing to store, since the mapping already stands in the table.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
    // Loading and saving belong to the caller; without a callback the button does nothing.
    connect(btnIncarca, &QPushButton::clicked, this, [this] {
        if (OnLoadMapping)
            OnLoadMapping();
    });
    connect(btnSalveaza, &QPushButton::clicked, this, [this] {
        if (OnSaveMapping)
            OnSaveMapping();
    });
}

void TFFMapareImport::SetFields(const TImportFields& fields)
{
    // The table only grows, so rows the user added with Insert are kept. With 8 rows present and 6
    // fields given, the last two rows stay as they are.
    if (StringGrid2->rowCount() < fields.size())
        StringGrid2->setRowCount(int(fields.size()));
    // Only the field's name, SQL type and level are written; a pairing already made in a row stays
    // with that row, whatever field it now holds.
    for (int r = 0; r < fields.size(); ++r) {
        setCell(StringGrid2, r, colCamp, fields[r].Name);
        setCell(StringGrid2, r, colTipData, fields[r].SQLType);
        setCell(StringGrid2, r, colTip, fields[r].Level);
    }
    // Selects a first row when none is current, so the "<<<" button has a target from the start.
    if (StringGrid2->currentRow() < 0 && StringGrid2->rowCount() > 0)
        StringGrid2->setCurrentCell(0, colCampFisier);
}

void TFFMapareImport::SetFileColumns(const QStringList& titles)
{
    // Here the row count follows the file exactly, so columns of an earlier, wider file disappear.
    // Pairings made in StringGrid2 are not touched.
    StringGrid1->setRowCount(int(titles.size()));
    for (int i = 0; i < titles.size(); ++i) {
        setCell(StringGrid1, i, 0, QString::number(i + 1));
        setCell(StringGrid1, i, 1, titles[i]);
    }
    if (!titles.isEmpty())
        StringGrid1->setCurrentCell(0, 1);
}

// Returns the 0-based file column for a field, ignoring case in the name. A cell holding "3" gives
// 2; an empty cell, "abc" or "0" is passed over, and -1 comes back if no row has a usable number.
// When several rows carry the same name, the last one with a usable number wins.
int TFFMapareImport::MappedFileColumn(const QString& name) const
{
    int column = -1;
    for (int r = 0; r < StringGrid2->rowCount(); ++r) {
        if (cellText(StringGrid2, r, colCamp).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int n = cellText(StringGrid2, r, colNrCampFisier).trimmed().toInt(&ok);
        // A number that names no column of a line is refused with that line.
        if (ok && n >= 1)
            column = n - 1;
    }
    return column;
}

// Copies the selected file column's title and number into the current field row. Only the number
// counts for MappedFileColumn; the title is there for the user.
void TFFMapareImport::SpeedButton1Click()
{
    const int field = StringGrid2->currentRow();
    const int file = StringGrid1->currentRow();
    if (field < 0 || file < 0)
        return;
    setCell(StringGrid2, field, colCampFisier, cellText(StringGrid1, file, 1));
    setCell(StringGrid2, field, colNrCampFisier, cellText(StringGrid1, file, 0));
    // Moves on to the next field, so repeated clicks can pair one field after another; on the last
    // row the selection stays put.
    if (field + 1 < StringGrid2->rowCount())
        StringGrid2->setCurrentCell(field + 1, StringGrid2->currentColumn() < 0 ? 0 : StringGrid2->currentColumn());
}

void TFFMapareImport::SpeedButton2Click()
{
    const int field = StringGrid2->currentRow();
    if (field < 0)
        return;
    // With the number cleared the row no longer yields a column, and the current row does not
    // move.
    setCell(StringGrid2, field, colCampFisier, QString());
    setCell(StringGrid2, field, colNrCampFisier, QString());
}

void TFFMapareImport::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    Action = TCloseAction::caHide;
}

// Insert in the field table appends an empty row at the end, wherever the current row is. Its
// cells have no items yet, which cellText and setCell allow for.
bool TFFMapareImport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        StringGrid2->insertRow(StringGrid2->rowCount());
        return true;
    }
    return TFFBaseForm::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FMapareImport.cpp"
