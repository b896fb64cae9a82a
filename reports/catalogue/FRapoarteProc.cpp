/*
 * Builds a filter panel from a report procedure's parameters, runs the procedure on a worker
 * thread and shows the rows in a sortable grid. LoadProcedureParams creates the controls. Execute
 * checks and maps their values, logs the run and starts the thread, and runFinishedOnUi hands the
 * result to ReportResultModel and makes the form usable again. A non-null m_thread means a run is
 * in progress, so the second start and the layout saves test it. SetReport must come before
 * LoadProcedureParams, and that before Execute or ApplyHistoryFilters. The popup turns the clicked
 * row into document, note and report action calls.
 */
#include "reports/catalogue/FRapoarteProc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBSaveForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/format/FormatSettings.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "reports/catalogue/FReportDialogs.h"

namespace pv {

using pv::db::FieldType;

// ------------------------------------------------------------------ model

bool ReportResultModel::isTechnicalColumn(const QString& name)
{
    // These columns stay in the result and are just hidden in the grid, because the row colours
    // and PreparePopup still read them from there.
    static const QStringList names{"Color", "Font", "IdDocument", "IdDocumentFinanciar", "IdDocumentFinanciarMaster",
                                   "IdDocumentMF", "IdAccountingNote"};
    return names.contains(name, Qt::CaseInsensitive);
}

// Takes over a new result and turns its Float columns into Money, then caches where the colour
// columns are. The whole change sits between begin and endResetModel, so attached views drop their
// old indexes and read the new rows afterwards.
void ReportResultModel::setResult(pv::db::ResultSet rs)
{
    beginResetModel();
    m_rs = std::move(rs);
    // A double is an amount here: SQLite sums numeric columns as doubles
    // (-130.79000000000002) where PostgreSQL gives numeric, and the grid and
    // the exports show both engines' results alike.
    for (int c = 0; c < m_rs.columnCount(); ++c) {
        if (m_rs.columns[c].type != FieldType::Float)
            continue;
        // The column type changes together with its cells, since data() chooses format and
        // alignment by the column type and not by the cell.
        m_rs.columns[c].type = FieldType::Money;
        for (auto& row : m_rs.rows) {
            QVariant& v = row[c];
            if (v.isNull() || v.userType() == qMetaTypeId<pv::Money>())
                continue;
            // A double that cannot be held as Money becomes a null cell, which data() shows as
            // empty text.
            const auto m = pv::Money::tryFromDouble(v.toDouble());
            v = m ? QVariant::fromValue(*m) : QVariant();
        }
    }
    // Looked up once here because data() needs them for each painted cell. They are -1 when the
    // result has no such column, and data() tests for that.
    m_color = m_rs.columnIndex(QStringLiteral("Color"));
    m_font = m_rs.columnIndex(QStringLiteral("Font"));
    endResetModel();
}

// Changes the shown decimals without touching the stored amounts. The signal names no roles, which
// tells views that everything may have changed. An empty model is skipped because it has no valid
// corner indexes to send.
void ReportResultModel::setDecimals(int d)
{
    m_decimals = d;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

namespace {

// The value of "Key=" in a Font text, up to the next ";".
QString fontKey(const QString& text, const QString& key)
{
    // With "Color=255;Style=Bold" and key "Style" the match is at 10, so the value starts at 10 +
    // 5 + 1 = 16. No ";" follows, so the rest is taken, up to 200 characters, giving "Bold". A key
    // that is not there gives an empty text.
    const int at = text.indexOf(key + QLatin1Char('='), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const int from = at + key.size() + 1;
    const int end = text.indexOf(QLatin1Char(';'), from);
    return text.mid(from, end < 0 ? 200 : qMin(200, end - from)).trimmed();
}

// An integer colour of the result (red in the lowest byte, then green, then blue).
QColor resultColor(qint64 v)
{
    // For example 33023 is 0x80FF: red 255, green 128, blue 0. Bits above the lowest 24 are
    // ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

// Gives the views text for display and a raw value for sorting. The colour and font roles come
// from other columns of the same row, so one "Color" or "Font" cell styles the whole row.
QVariant ReportResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rs.rowCount())
        return {};
    const auto& row = m_rs.rows[index.row()];
    const QVariant v = row.value(index.column());
    const FieldType type = m_rs.columns[index.column()].type;
    switch (role) {
    case Qt::DisplayRole: {
        if (v.isNull())
            return QString();
        if (type == FieldType::Money || type == FieldType::Float) {
            // A Float column was already turned into Money by setResult, so the conversion from
            // double covers cells that still arrive as another type.
            const pv::Money m = v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>()
                                                                          : pv::Money::fromDouble(v.toDouble());
            // Amounts as everywhere in the program: "2 150.50".
            return pv::formatMoney(m.rounded(m_decimals), m_decimals, true);
        }
        // Whole numbers are mostly identifiers and counts: no grouping.
        if (type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::LargeInt)
            return QString::number(v.toLongLong());
        if (type == FieldType::Boolean || v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("Da") : QStringLiteral("Nu");
        if (type == FieldType::DateTime || type == FieldType::Date) {
            const QDateTime dt = v.toDateTime();
            // A value at exactly midnight is shown as a plain date, so a time of 00:00 does not
            // appear: 31/01/2024 00:00 reads "31/01/2024".
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                             : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        }
        return v.toString();
    }
    case Qt::EditRole:
        // The sort proxy compares this role. Money goes out as a double because the proxy orders
        // only the types it knows by value and compares others as text, where "10" would come
        // before "9".
        return v.userType() == qMetaTypeId<pv::Money>() ? QVariant(v.value<pv::Money>().toDouble()) : v;
    case Qt::TextAlignmentRole:
        if (type == FieldType::Money || type == FieldType::Float || type == FieldType::Integer
            || type == FieldType::SmallInt || type == FieldType::LargeInt)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (m_color >= 0 && !row.value(m_color).isNull())
            return resultColor(row.value(m_color).toLongLong());
        return {};
    case Qt::ForegroundRole:
        if (m_font >= 0) {
            bool ok = false;
            // A missing "Color=" part or one that is not a number leaves ok false, and the view
            // keeps its own text colour.
            const qint64 c = fontKey(row.value(m_font).toString(), QStringLiteral("Color")).toLongLong(&ok);
            if (ok)
                return resultColor(c);
        }
        return {};
    case Qt::FontRole:
        if (m_font >= 0) {
            const QString style = fontKey(row.value(m_font).toString(), QStringLiteral("Style"));
            if (style.isEmpty())
                return {};
            QFont f;
            // The styles are searched as parts of the text, so "Bold,Italic" sets both. The font
            // starts from the application default, and with no Style part the view's own font is
            // kept.
            f.setBold(style.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
            f.setItalic(style.contains(QLatin1String("Italic"), Qt::CaseInsensitive));
            f.setUnderline(style.contains(QLatin1String("Underline"), Qt::CaseInsensitive));
            f.setStrikeOut(style.contains(QLatin1String("StrikeOut"), Qt::CaseInsensitive));
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReportResultModel::headerData(int section, Qt::Orientation o, int role) const
{
    // A "|" in a column name breaks the header into lines, so "Sold|initial" takes two. The
    // replacement works on a copy, and UserRole below still gives the name as it is in the result.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_rs.columnCount())
        return QString(m_rs.columns[section].name).replace(QLatin1Char('|'), QLatin1Char('\n'));
    if (o == Qt::Horizontal && role == Qt::UserRole && section < m_rs.columnCount())
        return m_rs.columns[section].name;
    return QAbstractTableModel::headerData(section, o, role);
}

// ------------------------------------------------------------------ form

TFFRapoarteProc::TFFRapoarteProc(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFRapoarteProc"));
    DesignFormStyle = TFormStyle::fsMDIChild;

    m_execute = new QPushButton(QStringLiteral("Executa"), this);
    m_execute->setObjectName(QStringLiteral("btnExecuta"));
    m_execute->setAutoDefault(false);
    m_active = new QCheckBox(QStringLiteral("Valori active in cadrul filtrelor"), this);
    m_active->setObjectName(QStringLiteral("cbActive"));
    m_active->setVisible(false);
    m_printable = new QCheckBox(QStringLiteral("Ruleaza Printabil"), this);
    m_printable->setObjectName(QStringLiteral("cbPrintabil"));
    m_printable->setVisible(false);
    m_running = new QLabel(QStringLiteral("Se executa..."), this);
    m_running->setObjectName(QStringLiteral("lblRuleaza"));
    m_running->setVisible(false);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("lblTimp"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblNrInregistrari"));
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_execute, &QPushButton::clicked, this, [this] { Execute(); });
    // Uses clicked and not toggled, so the setChecked in SetReport does not trigger a reload. A
    // click rebuilds the whole panel, because the lookup queries depend on this box, and the
    // filters return to their defaults.
    connect(m_active, &QCheckBox::clicked, this, [this] { LoadProcedureParams(); });

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("Memo1"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(60);
    m_errors = new QPlainTextEdit(this);
    m_errors->setObjectName(QStringLiteral("Memo2"));
    m_errors->setReadOnly(true);
    m_errors->setMaximumHeight(60);

    // Made without a parent because the scroll area takes ownership of it in setWidget.
    m_filterPanel = new QWidget;
    m_filterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_filterPanel);
    // LoadProcedureParams places the controls at fixed positions and sizes the panel itself, so
    // the scroll area must leave that size alone for its scroll bars to be right.
    scroll->setWidgetResizable(false);
    scroll->setMinimumWidth(220);

    m_model = new ReportResultModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Sorting goes by the raw values of EditRole, not by the formatted text with its grouping
    // spaces or day-first dates.
    m_proxy->setSortRole(Qt::EditRole);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_proxy);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int w) {
        // Widths set while a run is on or while runFinishedOnUi lays out the columns are not the
        // user's and must not be saved. The section number is a logical index, which matches the
        // model's column because the proxy removes no columns.
        if (m_thread || m_layingOut || section >= m_model->columnCount())
            return;
        // Kept by column name, so the next run finds the width again even when the procedure
        // returns its columns in another order.
        m_widths[m_model->result().columns[section].name] = w;
        saveGridLayout();
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_thread && !m_layingOut)
            saveGridLayout();
    });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_acDocument = m_popup->addAction(QStringLiteral("Vezi document"), this, [this] { openDocument(); });
    m_acDocument->setObjectName(QStringLiteral("acDocument"));
    m_acNota = m_popup->addAction(QStringLiteral("Vezi nota"), this, [this] { openNote(); });
    m_acNota->setObjectName(QStringLiteral("acNota"));
    m_acNavigheaza = m_popup->addAction(QStringLiteral("Navigheaza"), this, [this] { openMap(); });
    m_acNavigheaza->setObjectName(QStringLiteral("acNavigheaza"));
    m_popup->addSeparator();
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex idx = m_grid->indexAt(pos);
        if (!idx.isValid())
            return;
        // The clicked row is a position in the sorted view, so it is mapped to the row of the
        // result before PreparePopup reads it. That must come before the menu opens, since it sets
        // which entries are visible.
        PreparePopup(m_proxy->mapToSource(idx).row());
        m_popup->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    m_clock = new QTimer(this);
    m_clock->setInterval(100);
    // Only refreshes the label during a run. The final time is written by runFinishedOnUi after
    // the clock is stopped.
    connect(m_clock, &QTimer::timeout, this, [this] {
        const QString t = QString::number(m_elapsed.elapsed() / 1000.0, 'f', 2) + QStringLiteral(" s");
        m_time->setText(t);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(m_execute);
    top->addWidget(m_running);
    top->addWidget(m_active);
    top->addWidget(m_printable);
    top->addWidget(new QLabel(QStringLiteral("Timp executie"), this));
    top->addWidget(m_time);
    top->addWidget(new QLabel(QStringLiteral("Nr inregistrari"), this));
    top->addWidget(m_count);
    top->addStretch();
    top->addWidget(close);
    auto* right = new QVBoxLayout;
    right->addWidget(m_description);
    right->addWidget(m_grid, 1);
    right->addWidget(m_errors);
    auto* body = new QHBoxLayout;
    body->addWidget(scroll);
    body->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(body, 1);
    m_exportPanel = makeExportPanel();
    v->addWidget(m_exportPanel);
    resize(1000, 650);
}

// A running QThread must not be destroyed, and the worker is a child of this form, so it is ended
// here before the base class deletes the children. After FormClose this finds no thread and does
// nothing.
TFFRapoarteProc::~TFFRapoarteProc()
{
    stopRun();
}

// Stores which report this form runs and what the grid permits. It reads no parameters:
// LoadProcedureParams does that from the procedure, the report id and the state of the
// active-values box set here, so it has to follow.
void TFFRapoarteProc::SetReport(int reportId, const QString& procedure, const QString& name,
                                const QString& description, bool checkActive, bool notSort)
{
    m_reportId = reportId;
    m_procedure = procedure.trimmed();
    m_name = name;
    m_notSort = notSort;
    setWindowTitle(name);
    m_description->setPlainText(QStringLiteral("DESCRIERE: \n") + description);
    m_description->setToolTip(description);
    m_active->setVisible(checkActive);
    m_active->setChecked(checkActive);
    // A report marked as not sortable keeps both the row order and the column order of its
    // procedure. loadGridLayout respects the same flag and restores only widths for it.
    m_grid->setSortingEnabled(!notSort);
    m_grid->horizontalHeader()->setSectionsMovable(!notSort);
}

// A non-blank file name shows the printable box and ticks it, which makes Execute open the report
// file instead of filling the grid. A blank name hides and clears the box.
void TFFRapoarteProc::SetReportFile(const QString& file)
{
    m_reportFile = file.trimmed();
    m_printable->setVisible(!m_reportFile.isEmpty());
    m_printable->setChecked(!m_reportFile.isEmpty());
}

// Runs the report file on the program's own connection, in the calling thread, and shows the
// preview. RunModal returns when the preview closes, so Execute can drop the filter keys right
// after this call. Values are expected in the order of m_params.
void TFFRapoarteProc::runReportFile(const QList<QVariant>& values)
{
    // The file is looked up in the program's report folder and given the
    // filters by name.
    TFBODictionary* dict = FBODictionary();
    const QString folder = QDir(dict ? dict->programDir() : QDir::currentPath()).filePath(QStringLiteral("Rapoarte"));
    QString path;
    try {
        path = pv::report::reportFileInFolder(folder, m_reportFile);
    } catch (const pv::report::ReportError& e) {
        // A refused file name is passed on as a DbError, the same type as the missing file below,
        // and Execute shows its message.
        throw pv::db::DbError(e.message());
    }
    if (!QFileInfo::exists(path))
        throw pv::db::DbError(QStringLiteral("Nu exista fisierul raport: ") + QDir::toNativeSeparators(path));
    QHash<QString, QVariant> named;
    for (int i = 0; i < m_params.size(); ++i)
        named.insert(m_params[i].name, values.value(i));
    const auto def = pv::report::loadReport(path);
    pv::report::ReportPreviewDialog preview(pv::report::runReport(def, named, RequireProgramConnection()), this);
    preview.setObjectName(QStringLiteral("FFReportPreview"));
    RunModal(preview);
}

// The user's layout of the report's grid, per screen size: the widths, and
// the order unless the report may not be sorted.
QString TFFRapoarteProc::layoutKey() const
{
    // User 7 on a 1920 by 1080 screen gets "Rapoarte;7;1920x1080". Without a dictionary the user
    // part is 0.
    TFBODictionary* dict = FBODictionary();
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
    return QStringLiteral("Rapoarte;%1;%2x%3").arg(dict ? dict->UserId : 0).arg(screen.width()).arg(screen.height());
}

// Puts the saved widths and places over the ones runFinishedOnUi has just set. The layout is a
// convenience, so a failure to read it is swallowed and the grid stays as it was.
void TFFRapoarteProc::loadGridLayout()
{
    try {
        TFBSaveForm store;
        const auto& rs = m_model->result();
        auto* header = m_grid->horizontalHeader();
        for (const auto& saved : store.LoadGrid(layoutKey(), m_procedure)) {
            // Saved columns are matched by name. One that this result no longer has is skipped.
            const int c = rs.columnIndex(saved.columnName);
            if (c < 0)
                continue;
            m_grid->setColumnWidth(c, saved.width);
            // moveSection works with visual positions, so the logical column is converted first. A
            // saved place beyond the present columns is ignored: place 12 in a result of 10
            // columns restores the width alone.
            if (!m_notSort && saved.indexId < rs.columnCount())
                header->moveSection(header->visualIndex(c), saved.indexId);
        }
    } catch (...) {
    }
}

void TFFRapoarteProc::saveGridLayout()
{
    if (m_procedure.isEmpty())
        return;
    try {
        TFBSaveForm store;
        const auto& rs = m_model->result();
        // Writes all shown columns and not just the changed one, because moving one section also
        // shifts the visual index of its neighbours. Hidden technical columns are left out.
        for (int c = 0; c < rs.columnCount(); ++c)
            if (!m_grid->isColumnHidden(c))
                store.SaveGridColumn(layoutKey(), m_procedure, rs.columns[c].name,
                                     m_grid->horizontalHeader()->visualIndex(c), m_grid->columnWidth(c));
    } catch (...) {
    }
}

// The session numbers of the multiple-choice filters. Stored key lists are found by them, so they
// are needed for as long as such keys may exist.
QList<int> TFFRapoarteProc::Sessions() const { return m_sessions.values(); }

// Rebuilds the filter panel from the procedure's parameters. The order matters: old keys and
// widgets go first, then all controls are created with their defaults, then the lookups are
// filled, and the change handlers are connected last.
void TFFRapoarteProc::LoadProcedureParams()
{
    auto& con = RequireProgramConnection();
    // The keys of the former panel's sessions go with it.
    reports::DeleteKeys(con, Sessions());
    for (auto& c : m_controls)
        delete c.data();
    for (auto& l : m_labels)
        delete l.data();
    // These dialogs are children of the form and not of the panel, so they would pile up with each
    // reload if they were not deleted here.
    qDeleteAll(m_multi);
    qDeleteAll(m_trees);
    m_controls.clear();
    m_labels.clear();
    m_multi.clear();
    m_trees.clear();
    m_sessions.clear();
    m_lookupRows.clear();

    m_params = reports::ReadReportParams(con, m_procedure, m_reportId);
    int hidden = 0;
    for (int i = 0; i < m_params.size(); ++i) {
        const auto& p = m_params[i];
        const QString bare = QString(p.name).remove(QLatin1Char('@'));
        // Each visible filter takes 40 pixels, and invisible ones before it leave no gap. The
        // third parameter with one hidden before it gets (2 - 1) * 40 + 10 = 50, with its control
        // 15 pixels lower.
        const int top = (i - hidden) * 40 + 10;
        const int width = p.width > 0 ? p.width : 180;
        auto* label = new QLabel(QString(p.caption).remove(QLatin1Char('@')), m_filterPanel);
        label->setObjectName(QStringLiteral("lbl") + bare);
        label->setGeometry(10, top, 200, 15);
        QWidget* control = nullptr;
        // The default query runs only in the branches that call this, so the lookup and
        // multiple-choice filters do not execute it.
        auto defaultText = [&]() -> QString {
            if (p.defaultSql.isEmpty())
                return {};
            return con.scalar(p.defaultSql).toString();
        };
        if (p.isLookup()) {
            auto* box = new QComboBox(m_filterPanel);
            box->setObjectName(QStringLiteral("prm") + bare);
            control = box;
            if (p.tree) {
                // The tree is a second way to choose in the same combo box, which remains the
                // holder of the value. fillLookup gives both the same rows.
                auto* tree = new TFFTreeForm(this);
                m_trees.insert(i, tree);
                auto* pick = new QPushButton(QStringLiteral("..."), m_filterPanel);
                pick->setObjectName(QStringLiteral("btnTree") + bare);
                pick->setGeometry(10 + width + 2, top + 15, 24, 22);
                m_labels << pick;
                connect(pick, &QPushButton::clicked, this, [this, i, box] {
                    TFFTreeForm* t = m_trees.value(i);
                    t->SetCurrentKey(box->currentData());
                    if (RunModal(*t) == QDialog::Accepted) {
                        // The key picked in the tree is looked up in the box. One that the box
                        // does not hold leaves the selection as it was.
                        const int at = box->findData(t->CurrentKey());
                        if (at >= 0)
                            box->setCurrentIndex(at);
                    }
                });
            }
        } else if (p.multiple) {
            auto* b = new QPushButton(p.caption, m_filterPanel);
            b->setObjectName(QStringLiteral("prm") + bare);
            auto* dlg = new TFFReportParamsCx(this);
            dlg->setWindowTitle(p.caption);
            // The choice may hold many keys, so the procedure receives this session number and the
            // keys are stored under it by Execute. The number is taken once for each panel and
            // reused by the runs made from it.
            const int session = reports::CatalogueNextId(con, QStringLiteral("Session"));
            m_sessions.insert(i, session);
            m_multi.insert(i, dlg);
            dlg->SetList(con.select(reports::LookupSql(p, m_active->isChecked(), session)));
            // A button has no value signal to connect to in the loop below, so the mandatory mark
            // is refreshed when the dialog returns.
            connect(b, &QPushButton::clicked, this, [this, i] { RunModal(*m_multi.value(i)); markMandatory(i); });
            label->setVisible(false);
            control = b;
        } else if (p.date) {
            auto* e = new QLineEdit(m_filterPanel);
            e->setObjectName(QStringLiteral("prm") + bare);
            e->setPlaceholderText(QStringLiteral("zz/ll/aaaa"));
            const QString d = defaultText();
            if (!d.isEmpty()) {
                // The default is read from its first 8 characters, so "20240131 00:00" becomes
                // "31/01/2024". Text that is no such date leaves the field empty.
                const QDate day = QDate::fromString(d.left(8), QStringLiteral("yyyyMMdd"));
                e->setText(day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            }
            control = e;
        } else if (p.check) {
            auto* c = new QCheckBox(m_filterPanel);
            c->setObjectName(QStringLiteral("prm") + bare);
            // Ticked only when the default equals a configured check value. Without a check value
            // the box starts unticked, whatever the default query gives.
            c->setChecked(!p.checkValue.isEmpty() && defaultText() == p.checkValue);
            control = c;
        } else {
            auto* e = new QLineEdit(m_filterPanel);
            e->setObjectName(QStringLiteral("prm") + bare);
            e->setText(defaultText());
            control = e;
        }
        control->setGeometry(10, top + 15, p.check ? 180 : width, 22);
        control->setVisible(!p.invisible);
        // isVisibleTo asks whether the label would show if the panel did. isVisible would be false
        // for every label while the form itself is not yet on screen.
        label->setVisible(label->isVisibleTo(m_filterPanel) && !p.invisible && !p.multiple);
        m_labels << label;
        m_controls << control;
        if (p.invisible)
            ++hidden;
    }
    // The lists after every control exists: their conditions may name the
    // other filters' values.
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params[i].isLookup())
            fillLookup(i);
    // Connected after the defaults and lists are in place, so that setting them does not start
    // requeries. The handlers capture the index by value, since they run long after the loop has
    // ended.
    for (int i = 0; i < m_params.size(); ++i) {
        QWidget* c = m_controls[i];
        auto changed = [this, i] {
            requeryDependents(i);
            markMandatory(i);
        };
        if (auto* box = qobject_cast<QComboBox*>(c))
            connect(box, &QComboBox::currentIndexChanged, this, changed);
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            connect(e, &QLineEdit::textChanged, this, changed);
        else if (auto* cb = qobject_cast<QCheckBox*>(c))
            connect(cb, &QCheckBox::toggled, this, changed);
        markMandatory(i);
    }
    // Two visible filters give 2 * 40 + 40 = 120 pixels of height, which the scroll area uses as
    // its range.
    m_filterPanel->resize(230, (m_params.size() - hidden) * 40 + 40);
}

// Reads the list of one lookup filter again and keeps the present choice if the new list still has
// it. It is called for all lookups at load and later by requeryDependents. An index without a
// combo box is ignored.
void TFFRapoarteProc::fillLookup(int i)
{
    auto& con = RequireProgramConnection();
    const auto& p = m_params[i];
    auto* box = qobject_cast<QComboBox*>(controlOf(i));
    if (!box)
        return;
    const QString sql = reports::LookupSql(p, m_active->isChecked());
    // ":Name" in the catalogue's clauses takes the value of the filter of
    // that name, bound (never written into the text).
    pv::db::Params ps;
    // Each name found in the SQL is matched to a filter without its "@" and regardless of case:
    // ":IdSpatiu" takes the value of "@IdSpatiu".
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = placeholder.globalMatch(sql); it.hasNext();) {
        const QString name = it.next().captured(1);
        QVariant value;
        // The filter's own value is left out, so a list does not narrow itself to the entry
        // already chosen.
        for (int j = 0; j < m_params.size(); ++j)
            if (j != i && QString(m_params[j].name).remove(QLatin1Char('@')).compare(name, Qt::CaseInsensitive) == 0) {
                // A value that cannot be mapped yet, such as a half-typed date, counts as no value
                // and does not stop the list from loading.
                try {
                    value = reports::MapParamValue(m_params[j], enteredValue(j));
                } catch (...) {
                }
            }
        // A name without a value is still bound, as a null with the type Integer, so the statement
        // has all its parameters. A real value is marked Unknown instead of being forced to
        // Integer.
        ps.set(name, value).type = FieldType::Integer;
        if (value.isValid())
            ps.byName(name).type = FieldType::Unknown;
    }
    // Read before clear(), which would lose it. The blank entry has no data, so it comes back as
    // invalid and is chosen again by position 0 below.
    const QVariant current = box->currentData();
    const auto rows = con.select(sql, ps);
    m_lookupRows.insert(i, rows);
    // Without the blocker, clear and addItem would fire currentIndexChanged and start
    // requeryDependents in the middle of the refill, and two filters that name each other could
    // call one another without end.
    QSignalBlocker block(box);
    box->clear();
    // The blank first entry has an invalid value, which enteredValue returns as "nothing chosen"
    // and missingMandatory counts as missing.
    box->addItem(QString(), QVariant());
    for (const auto& r : rows.rows)
        box->addItem(r.value(1).toString(), r.value(0));
    const int at = current.isValid() ? box->findData(current) : -1;
    box->setCurrentIndex(at >= 0 ? at : 0);
    if (TFFTreeForm* t = m_trees.value(i))
        t->SetList(rows, 0, 1, 2);
}

void TFFRapoarteProc::requeryDependents(int changed)
{
    // "Target,Param=...;...": the lookups named re-read with the new value.
    for (const QString& entry : m_params[changed].dependents.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the part before the first comma names the target, without spaces and "@". "Tip
        // document,Id=1;Cont" gives the targets "Tipdocument" and "Cont".
        const QString target = entry.section(QLatin1Char(','), 0, 0).remove(QLatin1Char(' ')).remove(QLatin1Char('@'));
        for (int j = 0; j < m_params.size(); ++j) {
            const QString caption = QString(m_params[j].caption).remove(QLatin1Char('@')).remove(QLatin1Char(' '));
            const QString name = QString(m_params[j].name).remove(QLatin1Char('@'));
            // A target may be given by caption or by parameter name, and case counts here. Targets
            // that are not lookups are passed over, as they have no list to read.
            if (m_params[j].isLookup() && (caption == target || name == target))
                fillLookup(j);
        }
    }
}

// Null when the index has no control, which the callers rely on: a failed qobject_cast of null
// simply skips the branch.
QWidget* TFFRapoarteProc::controlOf(int i) const { return m_controls.value(i).data(); }

// The raw value of a filter, before reports::MapParamValue turns it into what the procedure
// expects. An invalid QVariant means that nothing is chosen or, for a multiple choice, that all
// values are wanted.
QVariant TFFRapoarteProc::enteredValue(int i) const
{
    QWidget* c = controlOf(i);
    if (auto* box = qobject_cast<QComboBox*>(c))
        return box->currentData();
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e->text();
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        // With check value "D" and no uncheck value, a ticked box gives "D" and an unticked one
        // gives 0. With neither configured the result is 1 or 0.
        const QString v = cb->isChecked() ? m_params[i].checkValue : m_params[i].uncheckValue;
        return v.isEmpty() ? QVariant(cb->isChecked() ? 1 : 0) : QVariant(v);
    }
    if (TFFReportParamsCx* d = m_multi.value(i))
        return d->AllValues() ? QVariant() : QVariant(m_sessions.value(i));
    return {};
}

// The captions of the mandatory filters without a value, in panel order. Execute refuses to start
// while this list is not empty.
QStringList TFFRapoarteProc::missingMandatory() const
{
    QStringList out;
    for (int i = 0; i < m_params.size(); ++i) {
        if (!m_params[i].mandatory)
            continue;
        bool missing = false;
        // enteredValue would return the session number even with no key chosen, and that would
        // look filled, so the dialog is asked directly.
        if (TFFReportParamsCx* d = m_multi.value(i))
            missing = !d->AllValues() && d->ChosenKeys().isEmpty();
        else if (auto* cb = qobject_cast<QCheckBox*>(controlOf(i)))
            missing = !cb->isChecked();
        else {
            const QVariant v = enteredValue(i);
            missing = !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
        }
        if (missing)
            out << QString(m_params[i].caption).remove(QLatin1Char('@'));
    }
    return out;
}

void TFFRapoarteProc::markMandatory(int i)
{
    if (i >= m_params.size() || !m_params[i].mandatory)
        return;
    const bool missing = missingMandatory().contains(QString(m_params[i].caption).remove(QLatin1Char('@')));
    if (QWidget* l = m_labels.value(i).data())
        l->setStyleSheet(missing ? QStringLiteral("color: red") : QString());
    if (QWidget* c = controlOf(i))
        c->setProperty("missing", missing);
}

// Starts a run and returns at once; the rows arrive later in runFinishedOnUi. False means that
// nothing was started: a run is already on, a mandatory filter is empty, a value cannot be mapped
// or the procedure is not registered. With a report file it returns true after the preview, also
// when the file failed and its message was shown.
bool TFFRapoarteProc::Execute()
{
    if (m_thread)
        return false;
    const QStringList missing = missingMandatory();
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("Trebuie sa se completeze filtrele :\r\n");
        for (const QString& m : missing)
            text += QStringLiteral("        '") + m + QStringLiteral("'\r\n");
        ShowMessage(text, MessageKind::Warning);
        return false;
    }
    auto& con = RequireProgramConnection();
    m_errors->clear();
    // All values are mapped before the log and the keys are written, so a refused entry leaves no
    // trace of a run.
    QList<QVariant> values;
    try {
        for (int i = 0; i < m_params.size(); ++i)
            values << reports::MapParamValue(m_params[i], enteredValue(i));
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(m_procedure);
    if (!def) {
        ShowMessage(QStringLiteral("Procedura raportului nu exista: ") + m_procedure, MessageKind::Error);
        return false;
    }
    // makeParams supplies the parameters the procedure declares, and the filters then fill theirs
    // by name. The order of the filters therefore need not follow the declaration.
    pv::db::Params ps = def->makeParams();
    for (int i = 0; i < m_params.size(); ++i) {
        auto& p = ps.byName(m_params[i].name);
        p.value = values[i];
        p.type = m_params[i].type;
    }
    TFBODictionary* dict = FBODictionary();
    // The log entry comes first because StoreKeys below records the keys under its id, by which
    // ApplyHistoryFilters finds them again.
    m_idLog = reports::LogReportRun(con, m_name, m_procedure, reports::FilterText(m_params, values),
                                    dict ? dict->UserId : 0);
    // The session numbers are reused from run to run, so the keys of the previous choice must go
    // before the new ones are stored.
    reports::DeleteKeys(con, Sessions());
    for (auto it = m_multi.cbegin(); it != m_multi.cend(); ++it)
        if (!it.value()->AllValues())
            reports::StoreKeys(con, m_sessions.value(it.key()), it.value()->ChosenKeys(), m_idLog);

    // The report file runs in this thread and finishes before the next line, so neither the worker
    // nor the running state of the form is needed.
    if (!m_reportFile.isEmpty() && m_printable->isChecked()) {
        try {
            runReportFile(values);
        } catch (const std::exception& e) {
            ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        }
        reports::DeleteKeys(con, Sessions());
        return true;
    }
    m_count->setText(QStringLiteral("0"));
    m_time->clear();
    m_execute->setVisible(false);
    m_running->setVisible(true);
    // The panels stay disabled until runFinishedOnUi, so the filters cannot change under a run and
    // the emptied grid is not exported.
    m_filterPanel->setEnabled(false);
    m_exportPanel->setEnabled(false);
    setWindowTitle(QStringLiteral("  **  ") + m_name + QStringLiteral("  **  "));
    m_model->setResult({});
    m_elapsed.start();
    m_clock->start();
    // The worker is given the text of the connection and not the connection object, which stays
    // with the user interface thread.
    m_thread = new reports::ReportRunThread(con.connectionString().text(), m_procedure, ps, this);
    // Queued, so the slot runs in the event loop of the user interface thread. The signal comes
    // from the worker, and widgets and the model may not be touched from there.
    connect(m_thread, &QThread::finished, this, &TFFRapoarteProc::runFinishedOnUi, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

// Ends a run, with or without an error: shows the message and the rows, lays out the columns and
// makes the form usable again. Database calls that only tidy up are wrapped so that their failure
// cannot leave the form disabled.
void TFFRapoarteProc::runFinishedOnUi()
{
    // The queued signal can still arrive after stopRun has taken the thread, and then there is
    // nothing left to do.
    if (!m_thread)
        return;
    reports::ReportRunThread* t = m_thread;
    m_thread = nullptr;
    // finished is emitted shortly before the thread really ends, so it is waited for before it may
    // be deleted.
    t->wait();
    m_clock->stop();
    m_time->setText(QString::number(m_elapsed.elapsed() / 1000.0, 'f', 2) + QStringLiteral(" s"));
    setWindowTitle(m_name);
    auto& con = RequireProgramConnection();
    if (!t->error().isEmpty()) {
        m_errors->setPlainText(t->error());
        try {
            reports::SetLogResult(con, m_idLog, t->error());
        } catch (...) {
        }
    }
    // The result is taken before deleteLater gives up the worker that holds it.
    m_model->setResult(t->result());
    t->deleteLater();
    const auto& rs = m_model->result();
    // Setting widths and moving sections fires the same header signals as the user's mouse. The
    // flag keeps those from being recorded and saved as the user's layout.
    m_layingOut = true;
    for (int c = 0; c < rs.columnCount(); ++c) {
        m_grid->setColumnHidden(c, ReportResultModel::isTechnicalColumn(rs.columns[c].name));
        // A width the user set in this form is used again. Otherwise the column fits its content
        // up to 200 pixels, so content that needs 350 gets 200. The saved layout read afterwards
        // has the last word over both.
        const auto kept = m_widths.constFind(rs.columns[c].name);
        if (kept != m_widths.cend())
            m_grid->setColumnWidth(c, kept.value());
        else {
            m_grid->resizeColumnToContents(c);
            m_grid->setColumnWidth(c, qMin(200, m_grid->columnWidth(c)));
        }
    }
    loadGridLayout();
    m_layingOut = false;
    m_count->setText(QString::number(rs.rowCount()));
    m_execute->setVisible(true);
    m_running->setVisible(false);
    m_filterPanel->setEnabled(true);
    m_exportPanel->setEnabled(true);
    // The keys had to stay until now, because the procedure may read them during the run.
    try {
        reports::DeleteKeys(con, Sessions());
    } catch (...) {
    }
    emit runFinished();
}

// Cancels a run and blocks until the worker has ended; with no run it returns at once. It leaves
// the Execute button hidden and the panels disabled, which suits a form that is closing but not
// one meant to run again.
void TFFRapoarteProc::stopRun()
{
    if (!m_thread)
        return;
    reports::ReportRunThread* t = m_thread;
    // Cleared first, so that a finish signal already in the queue meets the null test in
    // runFinishedOnUi.
    m_thread = nullptr;
    // The cancel is asked again until the worker ends: a statement that
    // had not started at the first request is stopped at the next.
    t->cancel();
    while (!t->wait(100))
        t->cancel();
    delete t;
    m_clock->stop();
    // The history tells a run the user stopped from one that ended.
    try {
        reports::SetLogResult(RequireProgramConnection(), m_idLog, QStringLiteral("Anulat de utilizator"));
    } catch (...) {
    }
}

void TFFRapoarteProc::FormClose(TCloseAction& Action)
{
    // Closing during a run cancels it and waits for the worker; the keys of
    // this form's filters go.
    stopRun();
    try {
        // The connection may already be gone when the form closes, so it is asked for as a pointer
        // and tested. A failure here must not keep the form open.
        if (auto* con = ProgramConnection())
            reports::DeleteKeys(*con, Sessions());
    } catch (...) {
    }
    Action = TCloseAction::caFree;
}

// Ctrl+Alt+2 and Ctrl+Alt+4 switch the amounts between two and four decimals. This changes the
// display only; sorting still uses the full values.
void TFFRapoarteProc::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFFBaseForm::FormKeyDown(Key, Shift);
    if ((Shift & Qt::ControlModifier) && (Shift & Qt::AltModifier)) {
        if (Key == Qt::Key_2)
            m_model->setDecimals(2);
        else if (Key == Qt::Key_4)
            m_model->setDecimals(4);
    }
}

// Fills the panel with the filters of an earlier run. Values are matched to parameters by
// position, so the panel must already be built, and extra values on either side are ignored.
// Setting a control fires its change handler, so lists that depend on an earlier filter are read
// again before their own value is looked for.
void TFFRapoarteProc::ApplyHistoryFilters(const QString& filters, int idLog)
{
    const QList<QVariant> values = reports::SplitFilterText(filters);
    auto& con = RequireProgramConnection();
    for (int i = 0; i < m_params.size() && i < values.size(); ++i) {
        // The try is inside the loop, so one value that no longer fits does not keep the others
        // from being restored.
        try {
            const QVariant v = values[i];
            QWidget* c = controlOf(i);
            if (TFFReportParamsCx* d = m_multi.value(i)) {
                // A null stands for "all values", just as enteredValue gives it. Otherwise the
                // value is the session number of that old run, and its keys are read by session
                // and log id together.
                d->SetAllValues(v.isNull());
                if (!v.isNull()) {
                    const auto keys = con.select(QStringLiteral("select KEYID from LOG_QIV_REP_KEYS where SESSION = :s "
                                                                "and IDLOG = :l"),
                                                 pv::db::params({{QStringLiteral("s"), v.toInt()},
                                                                 {QStringLiteral("l"), idLog}}));
                    d->DeselectAll();
                    for (const auto& k : keys.rows)
                        d->AddKey(k.value(0).toString());
                }
            } else if (auto* box = qobject_cast<QComboBox*>(c)) {
                // Null selects the blank entry at position 0. History values arrive from a text
                // while the box may hold numbers as keys, so a search that finds nothing is
                // repeated below comparing both as text.
                const int at = v.isNull() ? 0 : box->findData(v.toString(), Qt::UserRole, Qt::MatchExactly);
                int found = at;
                if (found < 0)
                    for (int k = 0; k < box->count(); ++k)
                        if (box->itemData(k).toString() == v.toString())
                            found = k;
                if (found >= 0)
                    box->setCurrentIndex(found);
            } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
                // Dates are kept as "20240131" and shown as "31/01/2024". One that cannot be read
                // leaves the field unchanged, while a null goes to the else branch and empties it.
                if (m_params[i].date && !v.isNull()) {
                    const QDate d = QDate::fromString(v.toString(), QStringLiteral("yyyyMMdd"));
                    if (d.isValid())
                        e->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
                } else
                    e->setText(v.toString());
            } else if (auto* cb = qobject_cast<QCheckBox*>(c)) {
                cb->setChecked(!v.isNull() && (v.toString() == m_params[i].checkValue || v.toString() == QLatin1String("1")));
            }
        } catch (...) {
        }
    }
}

// ------------------------------------------------------------------ popup

void TFFRapoarteProc::PreparePopup(int row)
{
    m_acDocument->setVisible(false);
    m_acNota->setVisible(false);
    m_acNavigheaza->setVisible(false);
    const auto& rs = m_model->result();
    if (row >= 0 && row < rs.rowCount()) {
        const int sp = rs.columnIndex(QStringLiteral("IdSpatiu"));
        m_docSpatiu = sp >= 0 ? rs.rows[row].value(sp).toInt() : 0;
        static const QList<std::pair<QString, QString>> kinds{{QStringLiteral("IdDocument"), QStringLiteral("D")},
                                                              {QStringLiteral("IdDocumentFinanciar"), QStringLiteral("DF")},
                                                              {QStringLiteral("IdDocumentFinanciarMaster"), QStringLiteral("DFM")},
                                                              {QStringLiteral("IdDocumentMF"), QStringLiteral("DMF")}};
        // Columns are read in result order, and a later one that is not null overwrites the
        // document id and kind of an earlier one.
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QString name = rs.columns[c].name;
            const QVariant v = rs.rows[row].value(c);
            if (v.isNull())
                continue;
            for (const auto& [field, kind] : kinds) {
                // compare returns 0 for equal names, so any other value means a different column.
                if (name.compare(field, Qt::CaseInsensitive))
                    continue;
                m_acDocument->setVisible(true);
                m_acNavigheaza->setVisible(true);
                const QString text = v.toString();
                // A plain "125" takes its kind from the column. "125;DF" carries its own: id 125,
                // kind "DF". With "310;NC" the id is that of a note, so the document entries are
                // hidden and "Vezi nota" is offered for 310.
                if (!text.contains(QLatin1Char(';'))) {
                    m_docId = text.toInt();
                    m_docKind = kind;
                } else {
                    m_docId = text.section(QLatin1Char(';'), 0, 0).trimmed().toInt();
                    m_docKind = text.section(QLatin1Char(';'), 1).trimmed().left(10);
                    if (m_docKind.compare(QLatin1String("NC"), Qt::CaseInsensitive) == 0) {
                        m_acDocument->setVisible(false);
                        m_acNavigheaza->setVisible(false);
                        m_acNota->setVisible(true);
                        m_noteId = m_docId;
                    }
                }
            }
            if (name.compare(QLatin1String("IdAccountingNote"), Qt::CaseInsensitive) == 0) {
                m_acDocument->setVisible(false);
                m_acNota->setVisible(true);
                m_noteId = v.toInt();
            }
        }
    }
    // The report's own actions are the same for all rows, so they are read once, at the first
    // popup, and stay in the menu.
    if (!m_actionsLoaded) {
        m_actionsLoaded = true;
        const auto rows = RequireProgramConnection().select(
            QStringLiteral("select ReportActionId, Name, ProcedureName, ParameterValues from QIV_REP_REPORT_ACTION "
                           "where ReportId = :r order by Name"),
            pv::db::params({{QStringLiteral("r"), m_reportId}}));
        for (const auto& r : rows.rows) {
            const int id = r.value(0).toInt();
            m_actions.insert(id, {r.value(2).toString(), r.value(3).toString()});
            // The entry captures just the id. The procedure and its parameter text are looked up
            // in m_actions when it is chosen.
            QAction* a = m_popup->addAction(r.value(1).toString(), this, [this, id] { RunReportAction(id); });
            a->setObjectName(QStringLiteral("acAction%1").arg(id));
        }
    }
}

// Runs one of the report's actions with values from the current grid row and shows the rows it
// returns in a separate window. An id that was not loaded by PreparePopup is ignored.
void TFFRapoarteProc::RunReportAction(int actionId)
{
    const auto it = m_actions.constFind(actionId);
    if (it == m_actions.cend())
        return;
    const QModelIndex current = m_grid->currentIndex();
    // currentIndex belongs to the sorted view and has to be mapped to the result. Without a
    // current row this is -1 and the fields are passed as nulls.
    const int row = current.isValid() ? m_proxy->mapToSource(current).row() : -1;
    const auto& rs = m_model->result();
    try {
        auto call = reports::BuildActionCall(it->first, it->second, [&](const QString& name) -> std::optional<QVariant> {
            const int c = rs.columnIndex(name);
            // No value at all means that the result lacks the column, which is different from a
            // column whose value is null. Names of the first kind are reported to the user below,
            // and the call still goes on.
            if (c < 0)
                return std::nullopt;
            return row >= 0 ? rs.rows[row].value(c) : QVariant();
        });
        for (const QString& m : call.missingFields)
            ShowMessage(QStringLiteral("Nu s-a gasit campul ") + m);
        const auto result = reports::RunActionCall(RequireProgramConnection(), call);
        auto* window = new QDialog(this);
        window->setObjectName(QStringLiteral("FFActionResult"));
        // The window is not modal and deletes itself when closed. The model and the view are its
        // children and go with it, so several results can stay open side by side.
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* model = new ReportResultModel(window);
        model->setResult(result);
        auto* view = new QTableView(window);
        view->setObjectName(QStringLiteral("grdRezultat"));
        view->setModel(model);
        auto* v = new QVBoxLayout(window);
        v->addWidget(view);
        window->resize(700, 400);
        window->show();
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

// The program's document services: the document's own form, its note and
// its map, at the row's location (the user's when the result has none).
void TFFRapoarteProc::openDocument()
{
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        return;
    try {
        // m_docSpatiu is 0 when the row has no IdSpatiu column or no value in it, and the user's
        // own location is then used.
        dict->OpenDocumentForm(m_docSpatiu > 0 ? m_docSpatiu : dict->UserValue(QStringLiteral("IdSpatiu")).toInt(),
                               m_docId, m_docKind);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

void TFFRapoarteProc::openNote()
{
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        return;
    try {
        // Unlike the document and the map, a note without a location in the row is asked for with
        // -1 and not with the user's location.
        dict->ShowAccountingNote(m_noteId, m_docSpatiu > 0 ? m_docSpatiu : -1);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

void TFFRapoarteProc::openMap()
{
    TFBODictionary* dict = FBODictionary();
    if (!dict)
        return;
    try {
        // Uses the id and kind that PreparePopup kept for the clicked row, with the same choice of
        // location as openDocument.
        dict->ShowDocumentMap(m_docSpatiu > 0 ? m_docSpatiu : dict->UserValue(QStringLiteral("IdSpatiu")).toInt(),
                              m_docId, m_docKind, 0, 0);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

} // namespace pv

#include "moc_FRapoarteProc.cpp"
