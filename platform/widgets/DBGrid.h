#pragma once
// The data grid: a table view over the data source's dataset whose columns
// are bound to fields. It reads rows without moving the dataset (no widget
// per row), keeps its current row and the dataset's cursor in step, and
// offers what forms hook their grid behaviour onto: title clicks (with the
// keyboard modifiers), sorting and searching a column, alternate row
// colours, a row-colour hook, footers with aggregates, frozen columns,
// editing in place with Enter moving on like Tab, and the rows as typed
// values for exporters.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/widgets/DataSource.h"

namespace pv::wdg {

class DBGrid;
class GridModel;
class GridFooter;

enum class FooterKind { None, Sum, Count, Avg, Min, Max, Text };

// One column of a grid: the field it shows and how.
class GridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(bool ellipsisButton READ ellipsisButton WRITE setEllipsisButton)
public:
    explicit GridColumn(const QString& fieldName = {}, QObject* parent = nullptr);

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& s) { m_fieldName = s; changed(); }
    // "Group|Title" makes a title of two levels (more "|" for more); the
    // group is drawn once over the adjacent columns that share it. Empty:
    // the field's display label, or a caption made of its name when the
    // field has no label of its own.
    QString title() const;
    QString rawTitle() const { return m_title; }
    void setTitle(const QString& s) { m_title = s; changed(); }
    // Pixels; 0: from the field's display width.
    int width() const { return m_width; }
    void setWidth(int w) { m_width = w; m_userWidth = false; changed(); }
    // Empty (default): the field's alignment.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) { m_alignment = a; changed(); }
    // Overrides the field's display format for this column.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& s) { m_displayFormat = s; changed(); }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool b) { m_readOnly = b; changed(); }
    bool visible() const { return m_visible; }
    void setVisible(bool b) { m_visible = b; changed(); }

    // The choices the editor offers (a pick list; typing stays free).
    QStringList pickList() const { return m_pickList; }
    void setPickList(const QStringList& l) { m_pickList = l; changed(); }
    // The input mask of the column's text editor (Qt's form, e.g.
    // "99/99/0000;_"); empty (default): free typing. A masked cell left
    // without any character typed writes null.
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& m) { m_editMask = m; changed(); }

    // A check-box column: checked when the field equals checkedValue (a
    // Boolean field: true); toggling writes checkedValue/uncheckedValue.
    bool checkBox() const { return m_checkBox; }
    void setCheckBox(bool on, const QVariant& checkedValue = true, const QVariant& uncheckedValue = false);
    QVariant checkedValue() const { return m_checkedValue; }
    QVariant uncheckedValue() const { return m_uncheckedValue; }

    // A lookup column: shows lookupResultField of the row of `list` whose
    // lookupKeyField equals this column's field; the editor offers the
    // list's texts and writes the key. (A dataset lookup field needs none
    // of this: it is shown as it is, and edited through its key field.)
    void setLookup(ds::DataSet* list, const QString& lookupKeyField, const QString& lookupResultField);
    ds::DataSet* lookupDataSet() const { return m_lookupDataSet; }
    QString lookupKeyField() const { return m_lookupKeyField; }
    QString lookupResultField() const { return m_lookupResultField; }
    bool isLookup() const;
    // Which rows of the lookup list the editor offers (every row when none
    // is set); the cells still show any row's text. A list that narrows to
    // the current row's parent (a client's own work points) sets it.
    using LookupOffer = std::function<bool(ds::DataSet& list, int row)>;
    void setLookupOffer(LookupOffer offer) { m_lookupOffer = std::move(offer); }
    const LookupOffer& lookupOffer() const { return m_lookupOffer; }

    // An ellipsis ("...") button in the column's current cell, the way a
    // picker is opened from a grid: a click runs the column's handler, and so
    // does a double click on a cell of the column that cannot be edited in
    // place. A read-only grid shows no button and runs no handler, unless
    // the ellipsis is view-only (below). The handler reports its own errors
    // (it runs from the event loop).
    bool ellipsisButton() const { return m_ellipsis; }
    void setEllipsisButton(bool b) { m_ellipsis = b; changed(); }
    using EllipsisHandler = std::function<void()>;
    // Sets the handler and shows the button.
    void setOnEllipsis(EllipsisHandler handler);
    const EllipsisHandler& onEllipsis() const { return m_onEllipsis; }
    // An ellipsis that only shows something (a note, a document) and
    // changes nothing: it is offered on a read-only grid too.
    bool ellipsisViewOnly() const { return m_ellipsisViewOnly; }
    void setEllipsisViewOnly(bool b) { m_ellipsisViewOnly = b; changed(); }
    // A caption for the button in place of "...": a captioned button is a
    // flat button over the whole cell (a "Vezi" that opens the row's note),
    // the plain one a narrow "..." at the cell's right.
    QString ellipsisCaption() const { return m_ellipsisCaption; }
    void setEllipsisCaption(const QString& caption) { m_ellipsisCaption = caption; changed(); }

    // Footer: an aggregate of the column's field over the visible rows, or
    // a fixed text. footerFormat formats the number (default: the field's
    // display format).
    FooterKind footer() const { return m_footer; }
    void setFooter(FooterKind kind, const QString& textOrFormat = {});
    QString footerText() const { return m_footerText; }
    // The aggregate may be of another field of the dataset than the
    // column's own (a calculated field that counts each amount once, say);
    // empty: the column's field.
    QString footerField() const { return m_footerField; }
    void setFooterField(const QString& name) { m_footerField = name; changed(); }

    // The field in the grid's dataset (nullptr when none).
    ds::Field* field() const;
    DBGrid* grid() const;

private:
    void changed();
    friend class GridColumns;
    friend class DBGrid;
    QString m_fieldName, m_title, m_displayFormat, m_footerText, m_footerField, m_ellipsisCaption;
    int m_width = 0;
    // The width was the user's (dragged or restored), not declared: it is
    // kept even below the title's width.
    bool m_userWidth = false;
    Qt::Alignment m_alignment;
    bool m_readOnly = false, m_visible = true, m_checkBox = false, m_ellipsis = false,
         m_ellipsisViewOnly = false;
    EllipsisHandler m_onEllipsis;
    LookupOffer m_lookupOffer;
    QStringList m_pickList;
    QString m_editMask;
    QVariant m_checkedValue = true, m_uncheckedValue = false;
    QPointer<ds::DataSet> m_lookupDataSet;
    QString m_lookupKeyField, m_lookupResultField;
    FooterKind m_footer = FooterKind::None;
    DBGrid* m_grid = nullptr;
};

// A caption for a field that has none of its own: "StarePontaj" gives
// "Stare pontaj", "NUME" "Nume", "DataDoc_2" "Data doc 2"; the usual
// acronyms (CNP, CUI, TVA, IBAN, ...) stay in capitals.
QString captionOfFieldName(const QString& fieldName);
// A record key rather than something a user reads: "Id", "IdPartener",
// "IDFIRMA", "idFG".
bool isKeyFieldName(const QString& fieldName);

// The columns of a grid in their logical order. Without any column the grid
// shows one column per visible field (rebuilt when the fields change), with
// the key columns hidden unless there is nothing else to show.
class GridColumns {
public:
    explicit GridColumns(DBGrid* grid) : m_grid(grid) {}
    int count() const { return int(m_columns.size()); }
    GridColumn* at(int i) const { return m_columns.at(std::size_t(i)).get(); }
    GridColumn* operator[](int i) const { return at(i); }
    GridColumn* add(const QString& fieldName, const QString& title = {}, int width = 0);
    // One column per field of the grid's dataset, those of hidden fields
    // and the keys hidden (the keys unless there is nothing else to show):
    // what a list of any query shows.
    void addFields();
    // The first column of that field (case-insensitive), nullptr when none.
    GridColumn* find(const QString& fieldName) const;
    int indexOf(const QString& fieldName) const;
    void remove(int i);
    void clear();
    // True when the columns were made from the fields, not declared.
    bool automatic() const { return m_automatic; }

private:
    friend class DBGrid;
    DBGrid* m_grid;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    bool m_automatic = true;
};

// What a row-colour hook sees: one row (and column) of the grid, read
// without moving the dataset.
struct GridCell {
    const DBGrid* grid = nullptr;
    int row = -1;     // visible row, 0-based
    int column = -1;  // logical column
    QVariant value(const QString& fieldName) const;
    GridColumn* gridColumn() const;
};
struct CellStyle {
    QColor background; // invalid: the default (alternate rows included)
    QColor foreground;
    bool bold = false;
    // Valid: a line of this colour across the cell, bottomLineWidth pixels
    // thick, its lowest pixel row bottomLineRaise pixels above the cell's
    // bottom edge (0: on the edge).
    QColor bottomLine;
    int bottomLineWidth = 1;
    int bottomLineRaise = 0;
};

// The visible columns' titles and the rows' typed values (numbers as
// numbers, money as pv::Money, dates as QDate, lookups as their text).
struct GridExport {
    QList<int> columns; // the logical columns exported, in their shown order
    QStringList titles;
    QList<QVariantList> rows;
};

class DBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(pv::wdg::DataSource* dataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(bool alternateRowColors READ alternateRowColors WRITE setAlternateRowColors)
    Q_PROPERTY(int frozenColumns READ frozenColumns WRITE setFrozenColumns)
    Q_PROPERTY(bool footerVisible READ footerVisible WRITE setFooterVisible)
    Q_PROPERTY(bool enterAsTab READ enterAsTab WRITE setEnterAsTab)
    Q_PROPERTY(bool ctrlDelDeletes READ ctrlDelDeletes WRITE setCtrlDelDeletes)

public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    ds::DataSet* dataSet() const;

    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    // Applies column changes made after the grid showed them (called by the
    // columns themselves; forms need not).
    void columnsChanged();

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool b);
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    // Odd records (1, 3, ...) on #FAFAFA, even ones white.
    bool alternateRowColors() const { return m_alternate; }
    void setAlternateRowColors(bool b);
    // The first n visible columns stay in place when scrolling sideways.
    int frozenColumns() const { return m_frozen; }
    void setFrozenColumns(int n);
    bool footerVisible() const { return m_footerVisible; }
    void setFooterVisible(bool b);
    bool enterAsTab() const { return m_enterAsTab; }
    void setEnterAsTab(bool b) { m_enterAsTab = b; }
    // Ctrl+Del deletes the current record of an editable grid after the
    // question "Delete record?" (DataAwareControl::confirm). Off by default:
    // forms whose rows are deleted through their own rules keep it off.
    bool ctrlDelDeletes() const { return m_ctrlDelDeletes; }
    void setCtrlDelDeletes(bool b) { m_ctrlDelDeletes = b; }

    // Sorts the dataset by the column's field (a lookup column by its key).
    void sortByColumn(int column, bool ascending);
    // Moves the dataset to the first row whose column value begins with
    // `text`, case-insensitively; false (cursor unchanged) when none or the
    // column cannot be searched. Remembered in searchedColumn().
    bool searchColumn(int column, const QString& text);
    int searchedColumn() const { return m_searchColumn; }

    // The footer of a column: the aggregate's value and its text.
    QVariant footerValue(int column) const;
    QString footerText(int column) const;

    // Row colouring by event: called for every painted cell.
    using CellStyleHook = std::function<void(const GridCell& cell, CellStyle& style)>;
    void setCellStyleHook(CellStyleHook hook);
    const CellStyleHook& cellStyleHook() const { return m_styleHook; }
    // The style the hook gives a cell (the default style without a hook).
    CellStyle cellStyle(int row, int column) const;

    // The grid's rows for an exporter (see GridExport).
    GridExport exportRows() const;

    // Column order, widths and visibility, as a text to keep; restoring
    // matches columns by field and ignores what it does not know.
    QString saveLayout() const;
    bool restoreLayout(const QString& layout);

    // The number of title levels ("A|B" titles give 2).
    int titleLevels() const;
    // The logical column of the visible position, and back.
    int visualToLogical(int visual) const;
    // The typed value and the shown text of a cell.
    QVariant cellValue(int row, int column) const;
    QString cellText(int row, int column) const;

    // Whether a cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // The ellipsis button of the current cell (hidden when the current
    // column has none), and what a click on it does: runs the column's
    // handler for the current cell.
    QWidget* ellipsisButton() const { return m_ellipsisButton; }
    void clickEllipsis();

    GridModel* gridModel() const { return m_model; }
    QTableView* frozenView() const { return m_frozenView; }

signals:
    void titleClicked(int column, Qt::KeyboardModifiers modifiers);
    // A cell was double-clicked or Enter pressed outside editing.
    void cellActivated(int row, int column);
    // The ellipsis of a cell was clicked (after the column's handler ran).
    void ellipsisClicked(int row, int column);

public:
    // Writes the value of an open cell editor into its field and closes it,
    // as leaving the cell does (before the dataset moves or inserts, say).
    void commitEditor();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridColumn;
    friend class GridColumns;
    friend class GridModel;
    void bindDataSet();
    void rebuildAutoColumns();
    void applyColumns();
    void syncToCursor();
    void updateFrozen();
    void updateFooter();
    bool moveToNextCell();
    // Closes an open cell editor without writing it (the record moved under it).
    void dropEditors();
    void onSectionClicked(int logical);
    void placeEllipsis();
    void placeEllipsisLater();
    bool runsEllipsis(const QModelIndex& index) const;

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    GridColumns m_columns;
    GridModel* m_model = nullptr;
    GridFooter* m_footer = nullptr;
    QWidget* m_ellipsisButton = nullptr;
    bool m_ellipsisQueued = false;
    QTableView* m_frozenView = nullptr;
    CellStyleHook m_styleHook;
    bool m_readOnly = false, m_alternate = false, m_footerVisible = false, m_enterAsTab = true;
    bool m_ctrlDelDeletes = false;
    int m_tag = 0, m_frozen = 0, m_searchColumn = -1;
    bool m_syncing = false;
    bool m_applying = false;
    bool m_inGeometries = false;
    mutable QHash<int, QVariant> m_footerCache;
};

} // namespace pv::wdg
