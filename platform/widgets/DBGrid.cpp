/*
 * Shows a dataset as an editable table view and keeps the two in step. GridModel replaces the
 * dataset model's fields with the grid's own columns, GridDelegate makes the cell editors and
 * writes them back through the model, and the header, footer and ellipsis button are drawn from
 * the same column list. The current record and the current cell follow each other through
 * syncToCursor() and currentChanged(), with m_syncing stopping one from setting off the other. A
 * change of the columns goes through columnsChanged(), which resets the model first and only then
 * sizes the sections, empties the footer cache and restores the current cell. Columns are either
 * automatic, made from the visible fields, or declared by calls to add(), which ends the automatic
 * mode.
 */
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>

#include "platform/widgets/DateLineEdit.h"
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <cmath>

#include <algorithm>

#include "platform/dataset/DataSetModel.h"
#include "platform/format/FormatSettings.h"
#include "platform/widgets/DataAwareControl.h"
#include "platform/widgets/OneLineText.h"
#include "platform/widgets/DateLineEdit.h"

namespace pv::wdg {

namespace {

// The value's edit text, asked of the model next to Qt::EditRole, which gives the raw value (the
// key for a lookup). The delegate fills text editors from it and compares with it on commit, so
// that a text left alone writes nothing.
constexpr int EditTextRole = Qt::UserRole + 1;

// Where a column's lookup comes from: a lookup declared on the column, or a
// lookup field of the dataset. `target` is the field that holds the key.
struct LookupInfo {
    // The dataset that offers the choices. It is set even while that dataset is closed; listKey
    // and listResult then stay null.
    ds::DataSet* list = nullptr;
    ds::Field* listKey = nullptr;
    ds::Field* listResult = nullptr;
    ds::Field* target = nullptr;
    // All four are needed, so a closed list or a misspelt field name makes the lookup invalid.
    // createEditor() and setData() then treat the cell as an ordinary field.
    bool valid() const { return list && listKey && listResult && target; }
};

// A lookup declared on the column wins over one defined by the field. For the declared one the
// column's own field holds the key, so target is that field; for a lookup field the target is the
// dataset field named in keyFields(). A composite key such as "A;B" is left out, because one combo
// item carries one key value. The result is worked out anew at each call, so a list opened later
// is picked up without telling the column.
LookupInfo lookupOf(const GridColumn* c)
{
    LookupInfo info;
    ds::Field* f = c->field();
    if (!f)
        return info;
    try {
        if (c->lookupDataSet()) {
            info.list = c->lookupDataSet();
            info.target = f;
            if (info.list->isActive()) {
                info.listKey = info.list->findField(c->lookupKeyField());
                info.listResult = info.list->findField(c->lookupResultField());
            }
        } else if (f->kind() == ds::FieldKind::Lookup && f->lookupDataSet()
                   && !f->keyFields().contains(QLatin1Char(';'))) {
            info.list = f->lookupDataSet();
            info.target = f->dataSet()->findField(f->keyFields());
            if (info.list->isActive()) {
                info.listKey = info.list->findField(f->lookupKeyFields());
                info.listResult = info.list->findField(f->lookupResultField());
            }
        }
    } catch (const std::exception&) {
        // A half-filled result is thrown away, so callers see either a usable lookup or one whose
        // valid() is false.
        return LookupInfo();
    }
    return info;
}

// Equality for check box values and lookup keys, which may come in different types on the two
// sides. The order of the tests matters: money first, then Boolean, then text, and only then
// QVariant's own comparison. So the integer 1 equals the text "1", and the integer 5 equals true,
// because either side being Boolean makes both be read as one.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Null equals only null. Without this test a null would convert to 0, false or an empty text
    // and match a real value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.metaType() == QMetaType::fromType<pv::Money>() || b.metaType() == QMetaType::fromType<pv::Money>()) {
        auto ma = a.metaType() == QMetaType::fromType<pv::Money>() ? a.value<pv::Money>() : pv::Money::fromDouble(a.toDouble());
        auto mb = b.metaType() == QMetaType::fromType<pv::Money>() ? b.value<pv::Money>() : pv::Money::fromDouble(b.toDouble());
        return ma == mb;
    }
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// Formats a value with a picture other than the field's own.
QString formatWith(ds::Field* f, const QVariant& v, const QString& picture)
{
    if (picture.isEmpty())
        return f->formatValue(v, true);
    const QString own = f->displayFormat();
    // The picture is lent to the field itself, which other columns and editors may share. It has
    // to be put back on both ways out, the normal one and the exception, or the field would go on
    // showing its values in this column's format.
    f->setDisplayFormat(picture);
    QString s;
    try {
        s = f->formatValue(v, true);
    } catch (...) {
        f->setDisplayFormat(own);
        throw;
    }
    f->setDisplayFormat(own);
    return s;
}

QString leafTitle(const QString& title)
{
    // The part under the last bar: "Sales|Net" gives "Net", and a title without a bar comes back
    // whole.
    return title.section(QLatin1Char('|'), -1);
}

} // namespace

// ================================================================== GridColumn

GridColumn::GridColumn(const QString& fieldName, QObject* parent) : QObject(parent), m_fieldName(fieldName) {}

// Makes a readable caption from a field name by cutting it into words, lowering all but the known
// acronyms and raising the first letter. "TVAIncasat" gives "TVA incasat": the run of capitals
// first takes "TVAI", but a small letter follows, so it gives the "I" back to the next word.
// Underscores and spaces match no word and so only separate.
QString captionOfFieldName(const QString& fieldName)
{
    static const QStringList acronyms{
        QStringLiteral("CNP"), QStringLiteral("CUI"), QStringLiteral("CIF"), QStringLiteral("TVA"),
        QStringLiteral("IBAN"), QStringLiteral("CAEN"), QStringLiteral("COR"), QStringLiteral("UM"),
        QStringLiteral("NIR"), QStringLiteral("DVI"), QStringLiteral("CAS"), QStringLiteral("CASS"),
        QStringLiteral("SWIFT"), QStringLiteral("BIC"), QStringLiteral("PF"), QStringLiteral("PJ"),
        QStringLiteral("MF"), QStringLiteral("CM"), QStringLiteral("CO"), QStringLiteral("CC"),
        QStringLiteral("ID"), QStringLiteral("SQL"), QStringLiteral("XML"), QStringLiteral("PDF"),
        QStringLiteral("EAN"), QStringLiteral("RO"), QStringLiteral("D112"), QStringLiteral("D394"),
        QStringLiteral("UV")};
    // A flag's English "Is" is no word of the caption: "IsAnulat" reads
    // "Anulat".
    static const QRegularExpression flag(QStringLiteral("^Is(?=[A-Z][a-z])"));
    // Words: runs of capitals, capitalised words, lower-case runs, digits.
    static const QRegularExpression words(
        QStringLiteral("[A-Z]+(?![a-z])|[A-Z][a-z]*|[a-z]+|[0-9]+|[^A-Za-z0-9_ ]+"));
    QString name = fieldName.trimmed();
    name.remove(flag);
    QStringList parts;
    for (auto it = words.globalMatch(name); it.hasNext();)
        parts << it.next().captured();
    // A name made only of separators, or an empty one, has no words; it is returned as it is,
    // since there is no first word to capitalise.
    if (parts.isEmpty())
        return name;
    for (int i = 0; i < parts.size(); ++i) {
        QString& w = parts[i];
        // The test is case-sensitive: "CUI" stays in capitals, while "Cui" is an ordinary word and
        // is lowered.
        if (acronyms.contains(w))
            continue;
        w = w.toLower();
        if (i == 0)
            w[0] = w[0].toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

// Tells a key field by its name: "Id", "IdClient", "ID_Doc" and "id2" match. What follows the
// prefix must be a capital, a digit, an underscore or the end, so "Ideal" does not match, and
// neither does "ClientId", where the prefix is not at the start.
bool isKeyFieldName(const QString& fieldName)
{
    static const QRegularExpression key(QStringLiteral("^(?:Id|ID|id)(?:[A-Z0-9_]|$)"));
    return key.match(fieldName.trimmed()).hasMatch();
}

// The first of three that applies: the title set on the column, the field's display label, a
// caption made from the name. A label equal to the field name counts as not set. With the dataset
// closed there is no field to ask, so the caption comes from the column's own field name.
QString GridColumn::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    if (ds::Field* f = field()) {
        const QString label = f->displayLabel();
        return label == f->fieldName() ? captionOfFieldName(label) : label;
    }
    return captionOfFieldName(m_fieldName);
}

// The two values are what a click writes to the field. For showing, only checkedValue counts: a
// cell whose value does not equal it by sameValue() is unchecked, also when it is neither of the
// two.
void GridColumn::setCheckBox(bool on, const QVariant& checkedValue, const QVariant& uncheckedValue)
{
    m_checkBox = on;
    m_checkedValue = checkedValue;
    m_uncheckedValue = uncheckedValue;
    changed();
}

// Setting a handler also switches the button on. The handler is not the only way to react:
// clickEllipsis() emits ellipsisClicked() as well, after the handler returns.
void GridColumn::setOnEllipsis(EllipsisHandler handler)
{
    m_onEllipsis = std::move(handler);
    m_ellipsis = true;
    changed();
}

// The names are only stored here. lookupOf() resolves them at each use, so the list may still be
// closed when this is called.
void GridColumn::setLookup(ds::DataSet* list, const QString& lookupKeyField, const QString& lookupResultField)
{
    m_lookupDataSet = list;
    m_lookupKeyField = lookupKeyField;
    m_lookupResultField = lookupResultField;
    changed();
}

// Says how the column is declared, not whether the lookup can work now: it is true even while the
// list is closed, when LookupInfo::valid() is false.
bool GridColumn::isLookup() const
{
    if (m_lookupDataSet)
        return true;
    ds::Field* f = field();
    return f && f->kind() == ds::FieldKind::Lookup;
}

// The text means different things by kind: for Text it is the footer itself, for Sum, Avg, Min and
// Max the number picture. Count ignores it and shows a plain whole number.
void GridColumn::setFooter(FooterKind kind, const QString& textOrFormat)
{
    m_footer = kind;
    m_footerText = textOrFormat;
    changed();
}

// Looks the field up by name at each call and keeps no pointer, because closing or reopening a
// dataset may replace its fields. Null without a grid, an open dataset, a field name or a matching
// field, so callers have to test it.
ds::Field* GridColumn::field() const
{
    ds::DataSet* d = m_grid ? m_grid->dataSet() : nullptr;
    return d && d->isActive() && !m_fieldName.isEmpty() ? d->findField(m_fieldName) : nullptr;
}

DBGrid* GridColumn::grid() const { return m_grid; }

// A column that belongs to no grid yet has nothing to refresh. Each call resets the grid's model,
// so code that changes several properties at once sets the members directly and refreshes once, as
// add() and restoreLayout() do.
void GridColumn::changed()
{
    if (m_grid)
        m_grid->columnsChanged();
}

// ================================================================== GridColumns

void GridColumns::addFields()
{
    ds::DataSet* d = m_grid->dataSet();
    if (!d)
        return;
    // Key columns are hidden only when some other visible field is left to show; a dataset made of
    // keys alone would otherwise give an empty grid.
    bool anyOther = false;
    for (ds::Field* f : d->fields())
        anyOther = anyOther || (f->visible() && !isKeyFieldName(f->fieldName()));
    // Every field has its column (a hidden field's hidden), so a column's
    // index is its field's.
    for (ds::Field* f : d->fields()) {
        // The first add() throws out the automatic columns and ends the automatic mode, so the
        // columns made here no longer follow the dataset's fields.
        GridColumn* c = add(f->fieldName());
        if (!f->visible() || (anyOther && isKeyFieldName(f->fieldName())))
            c->setVisible(false);
    }
}

// Appends a declared column and returns it. The grid owns it: the pointer stays good while other
// columns are added, because each column is allocated on its own, and ends with remove() or
// clear(). A width of 0 or less means "work it out", which applyColumns() does from the field and
// the title.
GridColumn* GridColumns::add(const QString& fieldName, const QString& title, int width)
{
    if (m_automatic) {
        // Automatic columns and declared ones do not mix. Clearing the flag as well keeps
        // readColumns() from replacing the declared columns at the next reset.
        m_columns.clear();
        m_automatic = false;
    }
    auto c = std::make_unique<GridColumn>(fieldName);
    c->m_title = title;
    c->m_width = width;
    c->m_grid = m_grid;
    GridColumn* p = c.get();
    m_columns.push_back(std::move(c));
    m_grid->columnsChanged();
    return p;
}

GridColumn* GridColumns::find(const QString& fieldName) const
{
    const int i = indexOf(fieldName);
    return i >= 0 ? at(i) : nullptr;
}

// Compares without regard to case and gives the first match, so with two columns over one field
// the second is reached only by its index. The result is -1 when there is none.
int GridColumns::indexOf(const QString& fieldName) const
{
    for (int i = 0; i < count(); ++i)
        if (at(i)->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An index out of range is ignored. The column is destroyed and the ones after it move down by
// one, so indexes and the pointer kept by the caller have to be taken again.
void GridColumns::remove(int i)
{
    if (i < 0 || i >= count())
        return;
    m_columns.erase(m_columns.begin() + i);
    m_grid->columnsChanged();
}

// Goes back to automatic columns, not to an empty grid. The list is emptied first, so
// rebuildAutoColumns() finds a difference from the dataset's visible fields and fills it again.
void GridColumns::clear()
{
    m_columns.clear();
    m_automatic = true;
    m_grid->rebuildAutoColumns();
    m_grid->columnsChanged();
}

// Reads a field of the cell's row by name, whether or not the grid has a column for it. A style
// hook can so colour one cell by the value of another. The row is checked against the record
// count, and a missing field gives an empty value.
QVariant GridCell::value(const QString& fieldName) const
{
    ds::DataSet* d = grid ? grid->dataSet() : nullptr;
    if (!d || !d->isActive())
        return QVariant();
    ds::Field* f = d->findField(fieldName);
    return f && row >= 0 && row < d->recordCount() ? d->value(row, f) : QVariant();
}

GridColumn* GridCell::gridColumn() const
{
    return grid && column >= 0 && column < grid->columns().count() ? grid->columns().at(column) : nullptr;
}

// ================================================================== GridModel

// The dataset's table model with the grid's columns in place of the visible
// fields: the rows (their count, inserts, deletions, resets) follow the
// dataset as in every dataset model; the columns, their texts, check boxes,
// lookups, styles and editability are the grid's.
class GridModel : public ds::DataSetModel {
public:
    // Starts without a dataset; DBGrid::bindDataSet() gives it one when a data source is set or
    // changes.
    explicit GridModel(DBGrid* grid) : ds::DataSetModel(nullptr, grid), m_grid(grid) {}

    // The grid's columns changed (not the dataset): the same rows again.
    void columnsReset() { resetKeepingColumns(); }

    // Maps a column to its field through the grid's list instead of the dataset's visible fields.
    // Null for a column whose field the dataset does not have.
    ds::Field* fieldAt(int column) const override
    {
        return column >= 0 && column < columnCount() ? m_grid->m_columns.at(column)->field() : nullptr;
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->m_columns.count();
    }

    // Answers from the grid's columns and turns exceptions into empty cells. The view asks for
    // several roles per cell while painting, so an error reported here would come up again with
    // each repaint.
    QVariant data(const QModelIndex& index, int role) const override
    {
        ds::DataSet* d = dataSet();
        if (!d || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return QVariant();
        GridColumn* c = m_grid->m_columns.at(index.column());
        ds::Field* f = c->field();
        if (!f)
            return QVariant();
        try {
            switch (role) {
            case Qt::DisplayRole:
                // A check box column shows no text beside its box; the state goes out through
                // Qt::CheckStateRole.
                return c->checkBox() ? QVariant() : QVariant(m_grid->cellText(index.row(), index.column()));
            case Qt::EditRole: {
                LookupInfo lk = lookupOf(c);
                // A lookup cell hands out the key, not the text shown, because the delegate finds
                // the combo's item by comparing keys.
                return d->value(index.row(), lk.valid() ? lk.target : f);
            }
            case EditTextRole:
                return f->formatValue(d->value(index.row(), f), false);
            case Qt::CheckStateRole:
                if (!c->checkBox())
                    return QVariant();
                return sameValue(d->value(index.row(), f), c->checkedValue()) ? Qt::Checked : Qt::Unchecked;
            case Qt::TextAlignmentRole:
                if (c->alignment())
                    return int(c->alignment() | Qt::AlignVCenter);
                return alignmentOf(f);
            case Qt::BackgroundRole:
            case Qt::ForegroundRole:
            case Qt::FontRole: {
                CellStyle st;
                // The hook runs once for each of the three roles and again from the delegate for
                // the bottom line, so it is called several times for one cell in one paint. It
                // should give the same answer each time and do little work.
                if (m_grid->m_styleHook)
                    m_grid->m_styleHook(GridCell{m_grid, index.row(), index.column()}, st);
                if (role == Qt::BackgroundRole) {
                    if (st.background.isValid())
                        return st.background;
                    // The hook's colour comes before the striping. Rows are counted from 0, so the
                    // first row gets the darker of the two shades.
                    if (m_grid->m_alternate)
                        return QColor(index.row() % 2 == 0 ? 0xFAFAFA : 0xFFFFFF);
                    return QVariant();
                }
                if (role == Qt::ForegroundRole)
                    return st.foreground.isValid() ? QVariant(st.foreground) : QVariant();
                if (st.bold) {
                    QFont font = m_grid->font();
                    font.setBold(true);
                    return font;
                }
                return QVariant();
            }
            default:
                return QVariant();
            }
        } catch (const std::exception&) {
            return QVariant();
        }
    }

    // Puts one cell's value into the dataset: the flags are checked, then the row is made
    // editable, then the value is set. The dataset changes only in memory of the row being edited;
    // an exception on the way is shown to the user and gives false.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!dataSet() || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return false;
        GridColumn* c = m_grid->m_columns.at(index.column());
        ds::Field* f = c->field();
        if (!f)
            return false;
        try {
            // This has to come before setValue(), which writes to the dataset's current record:
            // without it the value could land in another row than the one of the index.
            if (!editRow(index.row()))
                return false;
            if (role == Qt::CheckStateRole && c->checkBox()) {
                f->setValue(value.toInt() == Qt::Checked ? c->checkedValue() : c->uncheckedValue());
                return true;
            }
            if (role != Qt::EditRole)
                return false;
            LookupInfo lk = lookupOf(c);
            if (lk.valid()) {
                // The value is the key chosen in the combo, so it goes to the key field. A lookup
                // field itself only shows the result that follows from the key.
                lk.target->setValue(value);
                return true;
            }
            writeValue(f, value);
            return true;
        } catch (const std::exception& e) {
            DataAwareControl::reportError(m_grid, QString::fromUtf8(e.what()));
            return false;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_grid->m_columns.at(section)->title();
        return QVariant();
    }

    // Decides what the user may change. A read-only grid, a read-only column or a missing field
    // leaves a cell that can be selected but not edited, and setData() refuses it by these same
    // flags.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || index.column() >= columnCount())
            return Qt::NoItemFlags;
        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        GridColumn* c = m_grid->m_columns.at(index.column());
        ds::Field* f = c->field();
        if (m_grid->m_readOnly || c->readOnly() || !f)
            return fl;
        bool editable = f->canModify();
        // A lookup field is judged by the field that holds its key, because that is the one
        // written. With the list closed there is nothing to choose from and the cell cannot be
        // edited.
        if (f->kind() == ds::FieldKind::Lookup) {
            LookupInfo lk = lookupOf(c);
            editable = lk.valid() && lk.target->canModify();
        }
        if (!editable)
            return fl;
        // One or the other: a check box cell is toggled in place and never opens an editor. The
        // double-click handler relies on this, since it treats a cell without ItemIsEditable as
        // one to activate.
        return fl | (c->checkBox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
    }

protected:
    // Declared columns stay; automatic ones follow the fields.
    void readColumns() override
    {
        if (m_grid->m_columns.automatic())
            m_grid->rebuildAutoColumns();
    }

    // A reset makes the view forget its current cell and may change the sections, so widths,
    // totals and the current cell are all set up again.
    void modelWasReset() override
    {
        m_grid->applyColumns();
        m_grid->updateFooter();
        m_grid->syncToCursor();
    }

    void rowsWereChanged() override { m_grid->updateFooter(); }

private:
    DBGrid* m_grid;
};

// ================================================================== header (multi-level titles)

namespace {

// A header that draws titles with "|" on several levels. Neighbouring columns whose titles begin
// with the same parts share one band above their own titles.
class GridHeader : public QHeaderView {
public:
    GridHeader(DBGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
    }

    // One ordinary header height for each title level, so a grid with a title "A|B|C" gets a
    // header three times as high.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(s.height() * qMax(1, m_grid->titleLevels()));
        return s;
    }

protected:
    // Draws one section: the shared bands above it and then its own title. Each section of a group
    // draws the whole band, not only its share, so the band comes out complete whichever section
    // is repainted. With "Sales|Net" beside "Sales|Gross" and a height of 40, both draw "Sales"
    // across the two widths in the upper 20 pixels and their own word below.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        const int levels = qMax(1, m_grid->titleLevels());
        if (levels == 1 || !rect.isValid()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const QStringList parts = m_grid->columns().at(logical)->title().split(QLatin1Char('|'));
        const int band = rect.height() / levels;
        // Group bands: drawn over the run of adjacent columns sharing them.
        for (int level = 0; level < parts.size() - 1; ++level) {
            const QStringList prefix = parts.mid(0, level + 1);
            int first = visualIndex(logical), last = first;
            // Tells whether a neighbour belongs to the same band: equal parts down to this level
            // and at least one more part below. A column titled just "Sales" therefore does not
            // join the group of "Sales|Net". A hidden section ends the run.
            auto samePrefix = [&](int visual) {
                const int l = logicalIndex(visual);
                if (l < 0 || isSectionHidden(l))
                    return false;
                return m_grid->columns().at(l)->title().split(QLatin1Char('|')).mid(0, level + 1) == prefix
                    && m_grid->columns().at(l)->title().count(QLatin1Char('|')) > level;
            };
            while (first > 0 && samePrefix(first - 1))
                --first;
            while (last < count() - 1 && samePrefix(last + 1))
                ++last;
            const int x0 = sectionViewportPosition(logicalIndex(first));
            const int x1 = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            drawCell(painter, QRect(x0, rect.top() + level * band, x1 - x0, band), parts[level], -1);
        }
        // The last part takes all the height left, so a title without bars fills the full header
        // even when others have three levels. It also takes the pixels lost in the division: a
        // height of 41 with two levels gives a band of 20 and a title of 21.
        const int top = rect.top() + (parts.size() - 1) * band;
        drawCell(painter, QRect(rect.left(), top, rect.width(), rect.bottom() - top + 1), parts.last(), logical);
    }

private:
    // Draws one box in the current style, clipped to its rectangle. A group band passes -1 as its
    // section, since it stands for several columns and must not show a sort arrow.
    void drawCell(QPainter* painter, const QRect& r, const QString& text, int logical) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.section = logical < 0 ? 0 : logical;
        if (logical >= 0 && isSortIndicatorShown() && sortIndicatorSection() == logical)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        painter->save();
        painter->setClipRect(r);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }

    DBGrid* m_grid;
};

// Editors of the cells: pick lists and lookups as combos, dates with a
// calendar, text edits with the field's edit text.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Adds the style hook's bottom line over the normally painted cell. The line sits
    // bottomLineRaise pixels above the bottom edge and is cut at the cell's top. In a cell of rows
    // 0 to 19, a raise of 2 and a width of 3 fill rows 15 to 17.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->cellStyleHook())
            return;
        const CellStyle st = m_grid->cellStyle(index.row(), index.column());
        if (!st.bottomLine.isValid() || st.bottomLineWidth <= 0)
            return;
        const QRect r = option.rect;
        const int lowest = r.bottom() - qMax(0, st.bottomLineRaise);
        const int top = qMax(r.top(), lowest - st.bottomLineWidth + 1);
        if (lowest >= top)
            painter->fillRect(QRect(r.left(), top, r.width(), lowest - top + 1), st.bottomLine);
    }

    // Chooses the editor by the first rule that fits: a lookup, a pick list, a date, then plain
    // text. setEditorData() and setModelData() do not repeat these tests but go by the editor's
    // type, so a new kind of editor needs a branch in all three, and in commitEditor() and
    // dropEditors() if it is neither a line edit, a combo nor a date edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridColumn* c = m_grid->columns().at(index.column());
        ds::Field* f = c->field();
        if (!f)
            return nullptr;
        LookupInfo lk = lookupOf(c);
        if (lk.valid()) {
            auto* cb = new QComboBox(parent);
            // The blank item with a null key lets the user clear the lookup. It has to stay at
            // index 0, where setEditorData() expects it.
            cb->addItem(QString(), QVariant());
            // Each item shows the list's result text and carries the key as its data. The column's
            // lookupOffer filter, when set, decides row by row what is offered; without one, all
            // rows of the list are.
            for (int r = 0; r < lk.list->recordCount(); ++r)
                if (!c->lookupOffer() || c->lookupOffer()(*lk.list, r))
                    cb->addItem(lk.list->displayText(r, lk.listResult), lk.list->value(r, lk.listKey));
            return cb;
        }
        if (!c->pickList().isEmpty()) {
            auto* cb = new QComboBox(parent);
            // Editable, so a pick list only suggests and other text may be typed. This is also the
            // mark by which the other two methods tell it from a lookup combo, which is never
            // editable.
            cb->setEditable(true);
            cb->addItems(c->pickList());
            return cb;
        }
        if (f->dataType() == ds::FieldType::Date)
            return new DateLineEdit(parent);
        auto* le = new QLineEdit(parent);
        if (!c->editMask().isEmpty()) {
            le->setInputMask(c->editMask());
        } else {
            auto* oneLine = new OneLineText(le);
            // Only text fields with a declared size get a limit; a number's or a memo's size says
            // nothing about how many characters may be typed.
            if (f->dataType() == ds::FieldType::String && f->size() > 0)
                oneLine->setLimit(f->size());
            le->setValidator(oneLine);
        }
        Q_UNUSED(option);
        return le;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            if (cb->isEditable()) {
                cb->setCurrentText(index.data(EditTextRole).toString());
            } else {
                // Looks for the item whose key equals the cell's value, starting behind the blank
                // item. A null key, or one that matches no item, leaves the blank one selected.
                const QVariant key = index.data(Qt::EditRole);
                int at = 0;
                for (int i = 1; i < cb->count(); ++i)
                    if (sameValue(cb->itemData(i), key))
                        at = i;
                cb->setCurrentIndex(at);
            }
            return;
        }
        if (auto* de = qobject_cast<DateLineEdit*>(editor)) {
            de->setDate(index.data(Qt::EditRole).toDate());
            return;
        }
        if (auto* le = qobject_cast<QLineEdit*>(editor))
            le->setText(index.data(EditTextRole).toString());
    }

    // Writes the editor's value through the model's setData(), which finds the right field and
    // reports errors. Text, pick list and date editors are first compared with the present value,
    // because a write puts the record into edit state even when nothing has changed.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            if (cb->isEditable()) {
                // A pick list left as it opened writes nothing: its text is the
                // value's edit text, which a field with a text handler (a
                // "DA" / "nu" flag) would not read back as the same value.
                if (cb->currentText() != index.data(EditTextRole).toString())
                    model->setData(index, cb->currentText(), Qt::EditRole);
            } else
                model->setData(index, cb->currentData(), Qt::EditRole);
            return;
        }
        if (auto* de = qobject_cast<DateLineEdit*>(editor)) {
            // A blank cell is no date; a text that is no date is said and
            // writes nothing.
            if (!de->isAcceptable()) {
                DataAwareControl::reportError(m_grid, de->rejection());
                return;
            }
            const QDate d = de->date();
            // The second test is for a blank box over a value that is not null but converts to no
            // date: both sides are then invalid dates and compare equal, yet the field still has
            // to be cleared.
            if (d != index.data(Qt::EditRole).toDate() || (!d.isValid() && !index.data(Qt::EditRole).isNull()))
                model->setData(index, d.isValid() ? QVariant(d) : QVariant(), Qt::EditRole);
            return;
        }
        if (auto* le = qobject_cast<QLineEdit*>(editor)) {
            const QString text = le->text();
            // A mask's empty form (its separators only) is no value.
            if (!le->inputMask().isEmpty() &&
                std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isLetterOrNumber(); })) {
                // An empty mask clears the field, but only when it holds something, so leaving an
                // empty cell does not start an edit.
                if (!index.data(Qt::EditRole).isNull())
                    model->setData(index, QVariant(), Qt::EditRole);
                return;
            }
            // Unchanged text writes nothing (no needless edit state).
            if (text != index.data(EditTextRole).toString())
                model->setData(index, text, Qt::EditRole);
        }
    }

private:
    DBGrid* m_grid;
};

} // namespace

// ================================================================== ellipsis

namespace {

// The "..." of a cell: drawn as a tool button, but not one, so that what
// looks for a form's buttons (help, rights) never takes a grid's own part.
class EllipsisButton : public QWidget {
public:
    // The button takes no focus, so a click on it leaves the keyboard with the grid. The click is
    // passed on as a plain function, which the grid sets to clickEllipsis().
    EllipsisButton(QWidget* parent, std::function<void()> click) : QWidget(parent), m_click(std::move(click))
    {
        setObjectName(QStringLiteral("ellipsisButton"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(QStringLiteral("..."));
    }

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption)
    {
        // placeEllipsis() sets the caption each time it runs, also while scrolling; an unchanged
        // one costs no repaint.
        if (caption == m_caption)
            return;
        m_caption = caption;
        setToolTip(text());
        update();
    }
    QString text() const { return m_caption.isEmpty() ? QStringLiteral("...") : m_caption; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        opt.initFrom(this);
        opt.text = text();
        opt.toolButtonStyle = Qt::ToolButtonTextOnly;
        opt.subControls = QStyle::SC_ToolButton;
        opt.activeSubControls = m_down ? QStyle::SC_ToolButton : QStyle::SC_None;
        // A captioned button is flat: only its text shows until it is pressed.
        if (!m_caption.isEmpty())
            opt.state |= QStyle::State_AutoRaise;
        opt.state |= m_down ? QStyle::State_Sunken : QStyle::State_Raised;
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_down = e->button() == Qt::LeftButton;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click counts only when the left button went down here and comes up inside the button,
        // so dragging off it before letting go cancels. The pressed state is cleared before the
        // click function runs, as that may open a dialog and would leave the button drawn as held
        // down.
        const bool clicked = m_down && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        m_down = false;
        update();
        if (clicked && m_click)
            m_click();
    }
    // A quick second click is another click, not the cell's double click.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

private:
    std::function<void()> m_click;
    QString m_caption;
    bool m_down = false;
};

} // namespace

// ================================================================== footer

class GridFooter : public QWidget {
public:
    explicit GridFooter(DBGrid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    // Draws the totals under their columns. Positions come from the header's sections, so
    // scrolling, moved columns and changed widths are followed as long as the footer is repainted
    // after them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().windowText().color());
        QHeaderView* h = m_grid->horizontalHeader();
        // The distance from the footer's left edge to the viewport's, since section positions are
        // counted from the viewport. With the viewport at 31 and the footer at 1, the totals start
        // 30 pixels in.
        const int x0 = m_grid->viewport()->x() - x();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || m_grid->columns().at(i)->footer() == FooterKind::None)
                continue;
            QRect r(x0 + h->sectionViewportPosition(i) + 3, 0, h->sectionSize(i) - 6, height());
            const QVariant a = m_grid->gridModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole);
            Q_UNUSED(a);
            // A total is aligned like the cells above it. The first row is asked for this; in an
            // empty grid there is none to ask and the total goes to the left.
            const QVariant al = m_grid->model()->rowCount() > 0
                ? m_grid->model()->index(0, i).data(Qt::TextAlignmentRole)
                : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
            p.drawText(r, al.isValid() ? al.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter), m_grid->footerText(i));
        }
    }

private:
    DBGrid* m_grid;
};

// ================================================================== DBGrid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_columns(this)
{
    m_model = new GridModel(this);
    // Setting a header deletes the one before it, so this has to come before the connections to
    // horizontalHeader() below, which would otherwise go with the old header.
    setHorizontalHeader(new GridHeader(this, this));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::onSectionClicked);
    m_footer = new GridFooter(this);
    m_footer->hide();
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    // A width the user drags stays the column's width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // m_applying is set while applyColumns() sizes the sections, so only a change from outside
        // it is kept as the user's width. A size of 0 comes from hiding a section and must not
        // replace the width the column gets back when shown.
        if (!m_applying && logical >= 0 && logical < m_columns.count() && size > 0) {
            m_columns.at(logical)->m_width = size;
            m_columns.at(logical)->m_userWidth = true;
        }
        updateFrozen();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    // Double-clicking an editable cell opens its editor, and nothing is reported. On other cells
    // it acts as a click on the ellipsis, if the cell has one, and the cell is reported as
    // activated.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.flags() & Qt::ItemIsEditable)
            return;
        if (runsEllipsis(i) && currentIndex() == i)
            clickEllipsis();
        emit cellActivated(i.row(), i.column());
    });

    // A child of the viewport, so it is clipped with the cells. One button serves the whole grid
    // and is moved to the current cell.
    m_ellipsisButton = new EllipsisButton(viewport(), [this] { clickEllipsis(); });
    m_ellipsisButton->hide();
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(horizontalHeader(), signal, this, &DBGrid::placeEllipsisLater);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::placeEllipsisLater);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DBGrid::placeEllipsisLater);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::placeEllipsisLater);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::placeEllipsisLater);
}

// The button belongs to visible columns that ask for it. A read-only grid drops it unless the
// column marks it as for viewing only, where it shows something and changes nothing.
bool DBGrid::runsEllipsis(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() < 0 || index.column() >= m_columns.count())
        return false;
    const GridColumn* c = m_columns.at(index.column());
    return c->ellipsisButton() && c->visible() && (!m_readOnly || c->ellipsisViewOnly());
}

void DBGrid::clickEllipsis()
{
    const QModelIndex i = currentIndex();
    if (!runsEllipsis(i))
        return;
    // The handler may re-read the rows: keep what it needs to report.
    const int row = i.row(), column = i.column();
    // The handler is copied out of the column before the call. It may change the columns, which
    // would destroy the column and with it the function that is still running.
    if (const auto handler = m_columns.at(column)->onEllipsis())
        handler();
    emit ellipsisClicked(row, column);
}

// Asks for the button to be placed once the event loop runs again, when the header and the rows
// have settled. The flag folds many requests into one: a reset that resizes ten sections moves the
// button once.
void DBGrid::placeEllipsisLater()
{
    if (m_ellipsisQueued)
        return;
    m_ellipsisQueued = true;
    QMetaObject::invokeMethod(this, &DBGrid::placeEllipsis, Qt::QueuedConnection);
}

void DBGrid::placeEllipsis()
{
    // Cleared first, so a change that comes up during the placing can queue a new run. This method
    // is also called directly where the button must follow at once, as on scrolling.
    m_ellipsisQueued = false;
    if (!m_ellipsisButton)
        return;
    const QModelIndex i = currentIndex();
    // No rectangle for a cell without a button. A cell scrolled out of view is handled the same
    // way below: the button is hidden until a later call finds the cell visible.
    const QRect r = runsEllipsis(i) ? visualRect(i) : QRect();
    if (!r.isValid() || !viewport()->rect().intersects(r)) {
        m_ellipsisButton->hide();
        return;
    }
    auto* button = static_cast<EllipsisButton*>(m_ellipsisButton);
    button->setCaption(m_columns.at(i.column())->ellipsisCaption());
    // A caption takes the whole cell; "..." a square at its right.
    const int w = button->caption().isEmpty() ? qMin(r.width(), qMax(16, r.height())) : r.width();
    // Set against the cell's right edge. In a cell 100 wide and 20 high starting at 0, the right
    // edge is 99, the width 20 and the button starts at 80. The square is at least 16 wide but
    // never wider than the cell.
    m_ellipsisButton->setGeometry(r.right() - w + 1, r.top(), w, r.height());
    m_ellipsisButton->show();
    m_ellipsisButton->raise();
}

DBGrid::~DBGrid()
{
    // The data source may live longer than the grid, so its links are cut before the members go.
    // The columns are then emptied directly and not by GridColumns::clear(), which would build
    // automatic ones and reset the model.
    for (const auto& c : m_links)
        disconnect(c);
    m_columns.m_columns.clear();
}

// Moves the grid to another source, or to none. Only the links made here are cut, so connections
// that others made between the two objects stay.
void DBGrid::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &DataSource::dataSetChanged, this, &DBGrid::bindDataSet);
        m_links << connect(source, &DataSource::scrolled, this, &DBGrid::syncToCursor);
        // Sent before the record is stored: a text still in an open cell editor has to reach the
        // record now, or it would miss the save.
        m_links << connect(source, &DataSource::updatingRecord, this, &DBGrid::commitEditor);
        m_links << connect(source, &DataSource::stateChanged, this, [this] {
            // An enabled flag switched: show rows or none.
            if (m_model->dataSet() != dataSet())
                bindDataSet();
        });
        // By now the source is only a bare QObject and must not be asked for its dataset. The
        // pointer is cleared before bindDataSet(), which then finds none and empties the grid.
        m_links << connect(source, &QObject::destroyed, this, [this] {
            m_links.clear();
            m_source = nullptr;
            bindDataSet();
        });
    }
    bindDataSet();
}

// A disabled source counts as having no dataset, so the grid shows no rows then. The grid's
// methods go through here and not to the source directly, which keeps them agreed on this.
ds::DataSet* DBGrid::dataSet() const
{
    return m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
}

void DBGrid::bindDataSet()
{
    m_model->setDataSet(dataSet());
}

// Makes one column for each visible field. It refreshes nothing itself: GridColumns::clear() calls
// columnsChanged() right after, and readColumns() calls it while the model is already reading its
// columns.
void DBGrid::rebuildAutoColumns()
{
    ds::DataSet* d = dataSet();
    std::vector<ds::Field*> fields;
    if (d && d->isActive())
        for (ds::Field* f : d->fields())
            if (f->visible())
                fields.push_back(f);
    // Same fields as shown: keep the columns (and the user's widths).
    bool same = int(fields.size()) == m_columns.count();
    // Compared place by place, so the same fields in another order count as a change and the
    // columns are made anew, losing their widths. A closed dataset has no fields and so leaves no
    // automatic columns.
    for (int i = 0; same && i < m_columns.count(); ++i)
        same = m_columns.at(i)->fieldName() == fields[std::size_t(i)]->fieldName();
    if (same)
        return;
    m_columns.m_columns.clear();
    const bool anyOther = std::any_of(fields.begin(), fields.end(),
                                      [](ds::Field* f) { return !isKeyFieldName(f->fieldName()); });
    for (ds::Field* f : fields) {
        auto c = std::make_unique<GridColumn>(f->fieldName());
        c->m_grid = this;
        // Keys are for the program; the user reads the rest.
        c->m_visible = !(anyOther && isKeyFieldName(f->fieldName()));
        m_columns.m_columns.push_back(std::move(c));
    }
}

// The single refresh after a change of the column list or of a column's property. The order is
// fixed: the reset makes the view take the new column count, and only then does each column have a
// section to size. The model is missing while the constructor has not made it yet.
void DBGrid::columnsChanged()
{
    if (!m_model)
        return;
    m_model->columnsReset();
    applyColumns();
    updateFooter();
    syncToCursor();
    placeEllipsisLater();
}

// Brings each column's visibility and width to its header section. m_applying is set meanwhile, so
// that these resizes are not taken for the user's.
void DBGrid::applyColumns()
{
    m_applying = true;
    QHeaderView* h = horizontalHeader();
    const int charWidth = fontMetrics().averageCharWidth();
    for (int i = 0; i < m_columns.count(); ++i) {
        GridColumn* c = m_columns.at(i);
        setColumnHidden(i, !c->visible());
        int w = c->width();
        // A title is read whole: a column is never narrower than its
        // title's widest line, unless the user made it so.
        const int titleWidth = h->fontMetrics().horizontalAdvance(leafTitle(c->title())) + 16;
        if (w <= 0) {
            ds::Field* f = c->field();
            // A column without a width is sized for 4 to 40 characters by its field, or for 10
            // without a field. A field 60 characters wide at 7 pixels a character gives 40 * 7 + 8
            // = 288 pixels, or the title's width if that is more.
            const int chars = f ? qBound(4, f->displayWidth(), 40) : 10;
            w = qMax(chars * charWidth + 8, titleWidth);
        } else if (!c->m_userWidth) {
            // A declared width of 50 under a title that needs 80 becomes 80. Only the section
            // grows; the column's own width stays 50, so a shorter title later gets the declared
            // width back.
            w = qMax(w, titleWidth);
        }
        if (h->sectionSize(i) != w)
            h->resizeSection(i, w);
    }
    m_applying = false;
    // The titles may now have more or fewer levels, which changes the header's height and with it
    // the room for the rows.
    h->updateGeometry();
    updateGeometries();
    updateFrozen();
}

void DBGrid::setReadOnly(bool b)
{
    m_readOnly = b;
    viewport()->update();
    placeEllipsis();
}

// Sets the grid's own flag; the stripes come from GridModel::data() as a background colour, not
// from the view's palette.
void DBGrid::setAlternateRowColors(bool b)
{
    m_alternate = b;
    viewport()->update();
}

void DBGrid::setFooterVisible(bool b)
{
    m_footerVisible = b;
    m_footer->setVisible(b);
    updateGeometries();
    updateFooter();
}

void DBGrid::setCellStyleHook(CellStyleHook hook)
{
    m_styleHook = std::move(hook);
    viewport()->update();
}

// The style hook's answer for one cell, or a default style without a hook. The hook fills in only
// what it wants to change.
CellStyle DBGrid::cellStyle(int row, int column) const
{
    CellStyle st;
    if (m_styleHook)
        m_styleHook(GridCell{this, row, column}, st);
    return st;
}

// The highest number of "|" parts among the visible columns, and at least 1. Hidden columns do not
// count, so hiding the only grouped one gives the header back its single height.
int DBGrid::titleLevels() const
{
    int levels = 1;
    for (int i = 0; i < m_columns.count(); ++i)
        if (m_columns.at(i)->visible())
            levels = qMax(levels, int(m_columns.at(i)->title().count(QLatin1Char('|'))) + 1);
    return levels;
}

int DBGrid::visualToLogical(int visual) const
{
    return horizontalHeader()->logicalIndex(visual);
}

// The cell's value as shown but not formatted. For a lookup declared on the column, the field's
// value is the key and the list is searched for its result; a null key gives an empty value
// without a search. A lookup field of the dataset needs none of this, since the dataset gives its
// result like any other value.
QVariant DBGrid::cellValue(int row, int column) const
{
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || column < 0 || column >= m_columns.count() || row < 0 || row >= d->recordCount())
        return QVariant();
    GridColumn* c = m_columns.at(column);
    ds::Field* f = c->field();
    if (!f)
        return QVariant();
    if (c->lookupDataSet()) {
        LookupInfo lk = lookupOf(c);
        if (!lk.valid())
            return QVariant();
        const QVariant key = d->value(row, f);
        if (key.isNull())
            return QVariant();
        return lk.list->lookup(lk.listKey->fieldName(), key, lk.listResult->fieldName());
    }
    return d->value(row, f);
}

// The text painted in a cell. A column lookup shows its result as plain text, so the column's
// display format does not apply to it; otherwise that format is used when set, and the field's own
// when not. An error gives an empty text, as this runs during painting.
QString DBGrid::cellText(int row, int column) const
{
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || column < 0 || column >= m_columns.count() || row < 0 || row >= d->recordCount())
        return QString();
    GridColumn* c = m_columns.at(column);
    ds::Field* f = c->field();
    if (!f)
        return QString();
    try {
        if (c->lookupDataSet())
            return cellValue(row, column).toString();
        if (!c->displayFormat().isEmpty())
            return programNumberText(f, formatWith(f, d->value(row, f), c->displayFormat()));
        return programNumberText(f, d->displayText(row, f));
    } catch (const std::exception&) {
        return QString();
    }
}

// ------------------------------------------------------------------ cursor

void DBGrid::syncToCursor()
{
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || m_syncing)
        return;
    // Moves the current cell to the dataset's record; currentChanged() does the opposite. Rows of
    // the model and records of the dataset are both counted from 0 here, and a record the model
    // does not have yet is left alone.
    const int row = d->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Leaves before dropEditors(): a scroll signal that names the row already shown must not throw
    // away what is being typed in it.
    if (currentIndex().row() == row)
        return;
    // The record moved under an open cell editor (a row added, a search, a
    // save that moved on): the editor belongs to the row left. Letting the
    // view commit it on the move would write it into that row and pull the
    // cursor back there, so what is typed next lands on the wrong record.
    dropEditors();
    m_syncing = true;
    // The column is kept, so moving through records stays in the same column. Without a current
    // cell it is the leftmost section; the lower bound covers a header without sections, which
    // gives -1.
    const int col = currentIndex().isValid() ? currentIndex().column() : qMax(0, visualToLogical(0));
    setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
}

// Moves the dataset to the record of the row the user went to. Moves within the row, and moves
// made by syncToCursor() itself, end at the test below.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    placeEllipsis();
    ds::DataSet* d = dataSet();
    if (m_syncing || !d || !d->isActive() || !current.isValid() || current.row() == d->currentRow())
        return;
    m_syncing = true;
    try {
        // Record numbers start at 1 and rows at 0, so row 4 is record 5.
        d->setRecNo(current.row() + 1); // posts a pending edit of the row left
    } catch (const std::exception& e) {
        DataAwareControl::reportError(this, QString::fromUtf8(e.what()));
    }
    // Cleared before the check below, as syncToCursor() does nothing while it is set. When the
    // record left could not be posted, the dataset has stayed there, and the view is led back to
    // it.
    m_syncing = false;
    if (d->currentRow() != current.row())
        syncToCursor();
}

// ------------------------------------------------------------------ sort, search

void DBGrid::onSectionClicked(int logical)
{
    // A click on a title only tells the owner, with the keys held down. Sorting happens when the
    // owner calls sortByColumn().
    emit titleClicked(logical, QApplication::keyboardModifiers());
}

// Sorts the dataset, not the view, so the rows of the model stay equal to the records. A column
// without a field, or a closed dataset, leaves everything as it was.
void DBGrid::sortByColumn(int column, bool ascending)
{
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || column < 0 || column >= m_columns.count())
        return;
    GridColumn* c = m_columns.at(column);
    ds::Field* f = c->field();
    if (!f)
        return;
    try {
        QString name = f->fieldName();
        // A lookup field is sorted by its key field, so the rows come in the order of the keys and
        // not of the texts shown.
        if (f->kind() == ds::FieldKind::Lookup)
            name = f->keyFields();
        ds::SortKey key;
        key.field = name;
        key.descending = !ascending;
        d->setSortKeys({key});
        // The arrow is set only after the dataset has taken the keys. If it throws, the header
        // still shows the order that is really in force.
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    } catch (const std::exception&) {
        // Sorting reports nothing: a field that cannot be sorted stays as it is.
    }
}

// Finds a record whose field begins with the text, whatever its case: "pop" finds "Popescu". The
// column is remembered first, also when nothing is found or the text is empty. On a match the
// dataset moves, and the grid follows by the source's signal.
bool DBGrid::searchColumn(int column, const QString& text)
{
    m_searchColumn = column;
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || column < 0 || column >= m_columns.count() || text.isEmpty())
        return false;
    ds::Field* f = m_columns.at(column)->field();
    if (!f)
        return false;
    try {
        return d->locate(f->fieldName(), text, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    } catch (const std::exception&) {
        return false;
    }
}

// ------------------------------------------------------------------ footer

namespace {
QVariant aggregate(ds::DataSet* d, ds::Field* f, FooterKind kind)
{
    // Goes through all the rows and leaves out the nulls, so 10, null and 20 have a count of 2 and
    // an average of 15. Without any value a sum is 0, while average, minimum and maximum are null
    // and show as blank.
    const int n = d->recordCount();
    if (kind == FooterKind::Count) {
        qint64 count = 0;
        for (int r = 0; r < n; ++r)
            if (!d->value(r, f).isNull())
                ++count;
        return count;
    }
    const bool money = f->dataType() == ds::FieldType::Money;
    const bool integer = f->dataType() == ds::FieldType::Integer || f->dataType() == ds::FieldType::SmallInt
        || f->dataType() == ds::FieldType::LargeInt;
    // Three sums, of which the field's type picks one: money is added as money and whole numbers
    // as whole numbers, so that neither gathers the rounding errors of a double.
    pv::Money msum;
    qint64 isum = 0;
    double dsum = 0;
    qint64 count = 0;
    QVariant best;
    for (int r = 0; r < n; ++r) {
        const QVariant v = d->value(r, f);
        if (v.isNull())
            continue;
        ++count;
        if (kind == FooterKind::Sum || kind == FooterKind::Avg) {
            if (money) msum = msum + v.value<pv::Money>();
            else if (integer) isum += v.toLongLong();
            else dsum += v.toDouble();
            continue;
        }
        // The first value found starts the comparison. Starting from 0 would give a wrong minimum
        // for a column of only positive numbers.
        if (best.isNull()) {
            best = v;
            continue;
        }
        int cmp = 0;
        // Money is compared by its raw number, not through QVariant. Values of other types that
        // cannot be ordered count as equal, so the one found first stays.
        if (money) {
            const auto a = v.value<pv::Money>().raw(), b = best.value<pv::Money>().raw();
            cmp = a < b ? -1 : a > b ? 1 : 0;
        } else {
            const auto o = QVariant::compare(v, best);
            cmp = o == QPartialOrdering::Less ? -1 : o == QPartialOrdering::Greater ? 1 : 0;
        }
        if ((kind == FooterKind::Min && cmp < 0) || (kind == FooterKind::Max && cmp > 0))
            best = v;
    }
    switch (kind) {
    case FooterKind::Sum:
        if (money) return QVariant::fromValue(msum);
        if (integer) return isum;
        return dsum;
    case FooterKind::Avg:
        if (count == 0) return QVariant();
        if (money) return QVariant::fromValue(pv::Money::fromDouble(msum.toDouble() / double(count)));
        if (integer) return double(isum) / double(count);
        return dsum / double(count);
    default:
        return best;
    }
}
} // namespace

// The value under a column, computed when first asked for. The total may be that of another field
// when footerField is set. With the dataset closed it is empty, also for a fixed text.
QVariant DBGrid::footerValue(int column) const
{
    ds::DataSet* d = dataSet();
    if (!d || !d->isActive() || column < 0 || column >= m_columns.count())
        return QVariant();
    GridColumn* c = m_columns.at(column);
    if (c->footer() == FooterKind::Text)
        return c->footerText();
    ds::Field* f = c->footerField().isEmpty() ? c->field() : d->findField(c->footerField());
    if (!f || c->footer() == FooterKind::None)
        return QVariant();
    // Computed once per change of the rows (updateFooter clears the cache).
    const auto cached = m_footerCache.constFind(column);
    if (cached != m_footerCache.constEnd())
        return cached.value();
    QVariant v;
    try {
        v = aggregate(d, f, c->footer());
    } catch (const std::exception&) {
        v = QVariant();
    }
    // A failed computation is kept too, as an empty value, so it is not tried again at each
    // repaint. The key is the column's index, so moving or removing columns in the list has to
    // empty the cache; columnsChanged() does.
    m_footerCache.insert(column, v);
    return v;
}

// Formats the footer's value. The picture is the footer's own, else the column's display format,
// else the field's. The formatting field is the column's, even when the total comes from
// footerField.
QString DBGrid::footerText(int column) const
{
    if (column < 0 || column >= m_columns.count())
        return QString();
    GridColumn* c = m_columns.at(column);
    const QVariant v = footerValue(column);
    if (c->footer() == FooterKind::Text || v.isNull())
        return v.toString();
    if (c->footer() == FooterKind::Count)
        return QString::number(v.toLongLong());
    ds::Field* f = c->field();
    QString picture = c->footerText();
    if (picture.isEmpty())
        picture = c->displayFormat();
    try {
        // A minimum, a maximum and a money amount already have a type the field can format. Other
        // sums and averages are a qint64 or a double and are first converted to the field's type,
        // a few lines down.
        if (f && (c->footer() == FooterKind::Min || c->footer() == FooterKind::Max
                  || v.metaType() == QMetaType::fromType<pv::Money>()))
            return programNumberText(f, formatWith(f, v, picture));
        if (f && !picture.isEmpty())
            return programNumberText(f, formatWith(f, f->convert(v), picture));
        if (f && f->dataType() == ds::FieldType::Float && !f->displayFormat().isEmpty())
            return programNumberText(f, f->formatValue(v, true));
    } catch (const std::exception&) {
    }
    // Reached without a picture, or when formatting failed. The average of the whole numbers 1 and
    // 2 is a double, 1.5, and is shown with two decimals; an integer sum falls through to its
    // plain text.
    if (v.typeId() == QMetaType::Double)
        return pv::formatNumber(v.toDouble(), 2);
    return v.toString();
}

// The cache is emptied even while the footer is hidden, since footerValue() and footerText() can
// be called at any time.
void DBGrid::updateFooter()
{
    m_footerCache.clear();
    if (m_footerVisible)
        m_footer->update();
}

// ------------------------------------------------------------------ geometry

void DBGrid::updateGeometries()
{
    // Setting the margins and the scroll range below lays the view out again and comes back here.
    // The inner call does only the base class's part, which stops the recursion.
    bool& inside = m_inGeometries;
    if (inside) {
        QTableView::updateGeometries();
        return;
    }
    inside = true;
    QTableView::updateGeometries();
    if (m_footer && m_footerVisible) {
        const int fh = fontMetrics().height() + 8;
        const QMargins m = viewportMargins();
        // The footer's room is taken from the viewport as a bottom margin, so the rows end above
        // it; the footer is then laid into that strip over the full inner width.
        setViewportMargins(m.left(), m.top(), m.right(), fh);
        const QRect vr = viewport()->geometry();
        m_footer->setGeometry(frameWidth(), vr.bottom() + 1, width() - 2 * frameWidth(), fh);
        m_footer->raise();
        // The rows the footer now covers can still be scrolled to. When every
        // row fits there is nothing to reach: a range made up then would show
        // the scroll bar, the next layout would take it away, and so on for ever.
        QScrollBar* sb = verticalScrollBar();
        const int rh = qMax(1, verticalHeader()->defaultSectionSize());
        // How far the range grows, in the scroll bar's own unit: pixels, or rows rounded up. A
        // footer of 24 over rows of 22 gives (24 + 21) / 22 = 2 rows. When counting in rows, the
        // end is held at the last row.
        const int extra = verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? fh : (fh + rh - 1) / rh;
        if (m_model->rowCount() > 0 && sb->maximum() > 0)
            sb->setMaximum(qMin(sb->maximum() + extra,
                                verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                                    ? sb->maximum() + extra : m_model->rowCount() - 1));
    }
    inside = false;
    updateFrozen();
    placeEllipsisLater();
}

void DBGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    updateFrozen();
    placeEllipsisLater();
}

bool DBGrid::viewportEvent(QEvent* e)
{
    return QTableView::viewportEvent(e);
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Placed at once and not queued, so the button does not lag behind its cell. The footer has
    // nothing that moves with the rows and is repainted only on a sideways scroll.
    placeEllipsis();
    if (dx && m_footerVisible)
        m_footer->update();
}

// Keeps the first n visible columns in place with a second table laid over the left of this one.
// It is made at the first need and then kept, only hidden when n is 0; a negative n counts as 0.
void DBGrid::setFrozenColumns(int n)
{
    m_frozen = qMax(0, n);
    if (m_frozen > 0 && !m_frozenView) {
        m_frozenView = new QTableView(this);
        m_frozenView->setObjectName(QStringLiteral("frozenView"));
        m_frozenView->setModel(m_model);
        // After setModel(), which gives a view a selection model of its own. Sharing this one
        // makes the current cell the same in both tables, so a click in the frozen part also runs
        // currentChanged() here and moves the dataset.
        m_frozenView->setSelectionModel(selectionModel());
        m_frozenView->setItemDelegate(itemDelegate());
        m_frozenView->setHorizontalHeader(new GridHeader(this, m_frozenView));
        m_frozenView->verticalHeader()->hide();
        m_frozenView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Both tables need the same row height and scroll mode, or the frozen cells would drift
        // from the rows they belong to.
        m_frozenView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        // The keyboard stays with the main grid, whose keyPressEvent() knows the grid's keys.
        m_frozenView->setFocusPolicy(Qt::NoFocus);
        m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozenView->setVerticalScrollMode(verticalScrollMode());
        m_frozenView->setEditTriggers(editTriggers());
        m_frozenView->setWordWrap(false);
        m_frozenView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        // The two scroll bars drive each other. This does not go round for ever, because setting a
        // bar to the value it already has sends no signal.
        connect(m_frozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozenView->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::onSectionClicked);
        connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::updateFrozen);
        viewport()->stackUnder(m_frozenView);
    }
    if (m_frozenView)
        m_frozenView->setVisible(m_frozen > 0);
    updateFrozen();
}

// Makes the overlay match the main header: which columns it shows, their widths and their order.
// It is called after each resize, reset and layout, since the overlay notices none of these by
// itself.
void DBGrid::updateFrozen()
{
    if (!m_frozenView || m_frozen <= 0)
        return;
    QHeaderView* h = horizontalHeader();
    int width = 0;
    int shown = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        // Counts visible sections from the left, so hidden ones do not use up the number. With n =
        // 2 and the order A, B (hidden), C, D, the frozen columns are A and C; the overlay hides
        // the rest.
        const bool frozen = shown < m_frozen && !h->isSectionHidden(l);
        if (frozen) {
            ++shown;
            width += h->sectionSize(l);
            m_frozenView->horizontalHeader()->resizeSection(l, h->sectionSize(l));
        }
        m_frozenView->setColumnHidden(l, !frozen);
        // Repeats the main header's order. Going from left to right, the places before v are
        // already right, and a move to v only shifts those after it.
        const int fv = m_frozenView->horizontalHeader()->visualIndex(l);
        if (fv != v)
            m_frozenView->horizontalHeader()->moveSection(fv, v);
    }
    m_frozenView->horizontalHeader()->setFixedHeight(h->height());
    m_frozenView->setGeometry(viewport()->x() - (h->offset() > 0 ? 0 : 0), frameWidth(), width,
                              viewport()->height() + h->height());
    m_frozenView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// ------------------------------------------------------------------ keys, Enter as Tab

bool DBGrid::moveToNextCell()
{
    // Goes one cell on in the order seen on screen, passing hidden columns, and from the end of a
    // row to the first visible cell of the next. False, without moving, when there is no current
    // cell or no row follows. Going to the next row also moves the dataset, through
    // currentChanged().
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return false;
    QHeaderView* h = horizontalHeader();
    int v = h->visualIndex(cur.column()) + 1;
    int row = cur.row();
    while (v < h->count() && h->isSectionHidden(h->logicalIndex(v)))
        ++v;
    if (v >= h->count()) {
        if (row + 1 >= m_model->rowCount())
            return false;
        ++row;
        v = 0;
        while (v < h->count() && h->isSectionHidden(h->logicalIndex(v)))
            ++v;
    }
    setCurrentIndex(m_model->index(row, h->logicalIndex(v)));
    return true;
}

void DBGrid::dropEditors()
{
    // Closes the open cell editor and loses its text: only commitData() would hand it to the
    // delegate. Use commitEditor() where the text has to be kept.
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The ellipsis button is a child of the viewport too, but none of these types, so it is
        // passed over.
        if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w)))
            QTableView::closeEditor(w, QAbstractItemDelegate::NoHint);
    }
}

void DBGrid::commitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The cell editors are the viewport's own line, date and list boxes.
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w)))
            continue;
        // Committed first, because closing the editor gives up its text. The value goes through
        // GridDelegate::setModelData() and the model into the dataset. Only one cell is edited at
        // a time, so the first editor found is the one.
        commitData(w);
        QTableView::closeEditor(w, QAbstractItemDelegate::NoHint);
        return;
    }
}

// The delegate sends this hint when Enter ends an edit, after it has committed the value. Other
// ways of ending, such as Tab or Escape, bring other hints and go to the base class.
void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_enterAsTab && hint == QAbstractItemDelegate::SubmitModelCache) {
        // Enter in a cell editor: on to the next cell, as Tab would.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // The next cell opens for typing only if it can be edited; on a check box or a read-only
        // cell the grid just stops there, ready for the next key.
        if (moveToNextCell() && (currentIndex().flags() & Qt::ItemIsEditable))
            edit(currentIndex());
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// Handles the grid's own keys and leaves the rest to QTableView. The tests on the editing state
// keep the keys typed in an open cell editor from acting on records.
void DBGrid::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter outside an editor is used up here in any case: it goes to the next cell in the
    // Enter-as-Tab mode and otherwise reports the current cell as activated.
    if (enter && state() != QAbstractItemView::EditingState) {
        if (m_enterAsTab)
            moveToNextCell();
        else if (currentIndex().isValid())
            emit cellActivated(currentIndex().row(), currentIndex().column());
        return;
    }
    if (state() != QAbstractItemView::EditingState && e->modifiers() == Qt::NoModifier) {
        // Rows are added and dropped from the keyboard as in every data grid:
        // Insert inserts, Down past the last row appends, Escape cancels the
        // row's changes.
        ds::DataSet* d = dataSet();
        const bool editable = d && d->isActive() && !m_readOnly && d->canModify();
        const auto st = d ? d->state() : ds::DataSetState::Inactive;
        // An empty dataset counts as standing on its last row, so Down in an empty grid starts the
        // first record.
        const bool lastRow = d && (d->isEmpty() || currentIndex().row() == m_model->rowCount() - 1);
        try {
            if (editable && e->key() == Qt::Key_Insert) {
                d->insert();
                return;
            }
            if (editable && e->key() == Qt::Key_Down && lastRow) {
                // An appended row nobody filled is not followed by another.
                if (!(st == ds::DataSetState::Insert && !d->modified()))
                    d->append();
                return;
            }
            // Does not ask for an editable grid: changes begun elsewhere can be cancelled from a
            // read-only grid too. When the record is not being changed, Escape goes on to the base
            // class.
            if (d && e->key() == Qt::Key_Escape
                && (st == ds::DataSetState::Edit || st == ds::DataSetState::Insert)) {
                d->cancel();
                return;
            }
        } catch (const std::exception& ex) {
            DataAwareControl::reportError(this, QString::fromUtf8(ex.what()));
            return;
        }
    }
    // Only with m_ctrlDelDeletes set, and the user is asked first. The key is used up even when
    // nothing can be deleted, so it does not reach the view.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier && m_ctrlDelDeletes
        && state() != QAbstractItemView::EditingState) {
        ds::DataSet* d = dataSet();
        if (d && d->isActive() && !m_readOnly && d->canModify() && !d->isEmpty()) {
            try {
                if (DataAwareControl::confirm(this, QStringLiteral("Delete record?")))
                    d->deleteRecord();
            } catch (const std::exception& ex) {
                DataAwareControl::reportError(this, QString::fromUtf8(ex.what()));
            }
        }
        return;
    }
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier && currentIndex().isValid()
        && state() != QAbstractItemView::EditingState) {
        // Delete on a lookup cell clears its key.
        GridColumn* c = m_columns.at(currentIndex().column());
        if (c->isLookup() && (currentIndex().flags() & Qt::ItemIsEditable)) {
            // A null key written through the model, so the row is put into edit state and errors
            // are reported just as after a choice in the combo.
            m_model->setData(currentIndex(), QVariant(), Qt::EditRole);
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ------------------------------------------------------------------ export, layout

GridExport DBGrid::exportRows() const
{
    // Collects what the user sees: the visible columns in their order on screen, with their values
    // raw and not as text. A title "Sales|Net" becomes "Sales Net". Lookups declared on a column
    // give their result instead of the key. With the dataset closed there are titles but no rows.
    GridExport out;
    ds::DataSet* d = dataSet();
    QList<int> cols;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (l < 0 || h->isSectionHidden(l) || !m_columns.at(l)->visible())
            continue;
        cols << l;
        out.columns << l;
        out.titles << m_columns.at(l)->title().split(QLatin1Char('|')).join(QLatin1Char(' '));
    }
    if (!d || !d->isActive())
        return out;
    const int n = d->recordCount();
    out.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(cols.size());
        for (int l : cols) {
            GridColumn* c = m_columns.at(l);
            ds::Field* f = c->field();
            if (!f)
                row << QVariant();
            else if (c->lookupDataSet())
                row << cellValue(r, l);
            else
                row << d->value(r, f);
        }
        out.rows << row;
    }
    return out;
}

// Writes the columns as JSON from left to right; a column's place in the array is its position on
// screen. A hidden section has the size 0, which restoreLayout() does not take as a width.
QString DBGrid::saveLayout() const
{
    QJsonArray cols;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (l < 0 || l >= m_columns.count())
            continue;
        GridColumn* c = m_columns.at(l);
        QJsonObject o;
        o[QStringLiteral("field")] = c->fieldName();
        o[QStringLiteral("width")] = h->sectionSize(l);
        o[QStringLiteral("visible")] = c->visible();
        cols.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("columns")] = cols;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Applies a text made by saveLayout(). False, with nothing changed, if it is no JSON object.
// Entries are matched by field name, so a layout from before a column was added or dropped still
// serves: unknown names are passed over, and columns it does not name end up behind the restored
// ones.
bool DBGrid::restoreLayout(const QString& layout)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(layout.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonArray cols = doc.object().value(QStringLiteral("columns")).toArray();
    QHeaderView* h = horizontalHeader();
    QList<int> used;
    int position = 0;
    for (const QJsonValue& v : cols) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("field")).toString();
        int l = -1;
        // Each column is taken once, so two columns over the same field are matched in turn and
        // not both to the first.
        for (int i = 0; i < m_columns.count(); ++i)
            if (!used.contains(i) && m_columns.at(i)->fieldName().compare(name, Qt::CaseInsensitive) == 0) {
                l = i;
                break;
            }
        if (l < 0)
            continue;
        used << l;
        GridColumn* c = m_columns.at(l);
        const int w = o.value(QStringLiteral("width")).toInt();
        // Only widths from 1 to 9999 are taken, others leave the column's own. Marking it as the
        // user's keeps applyColumns() from widening it to fit the title.
        if (w > 0 && w < 10000) {
            c->m_width = w;
            c->m_userWidth = true;
        }
        c->m_visible = o.value(QStringLiteral("visible")).toBool(true);
        // Entries fill the places from the left. With the columns A, B, C and a layout naming C
        // and A, C goes from 2 to 0, which puts A at 1, where it belongs, and B comes last. An
        // entry without a column uses up no place.
        const int from = h->visualIndex(l);
        if (from != position)
            h->moveSection(from, position);
        ++position;
    }
    // The members were set directly above, so the sections are brought up to date once here
    // instead of after each column.
    applyColumns();
    updateFooter();
    return true;
}

} // namespace pv::wdg

#include "moc_DBGrid.cpp"
