/*
 * Lets the user pick a report view, filter it and read its rows in a grid. The catalog is queried
 * differently on SQLite and on other engines, and the type names it returns decide which kind of
 * filter a column gets. RunView hands the chosen name to load, which opens a new dataset with a
 * filter attached and moves it into m_master only after the open succeeded. Refresh closes and
 * reopens that same dataset. Both paths end in show, which refills the grid from m_master.
 */
#include "reports/tools/FFRapoarteFixe.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/format/FormatSettings.h"

namespace pv::reports {

namespace {

// Turned into pixels in show() through the font's average character width: at 7 pixels a character
// the cap is 350.
constexpr int MaxColumnChars = 50;

QString cellText(const QVariant& v)
{
    // Tested before the types, because a null variant still carries its type: a null date would
    // otherwise go on to formatDate.
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return pv::formatDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return pv::formatDateTime(v.toDateTime());
    // Money is a type of the program and has no constant in QMetaType, so its id is asked for at
    // run time.
    if (v.userType() == qMetaTypeId<pv::Money>())
        return pv::formatMoney(v.value<pv::Money>(), 2);
    return v.toString();
}

// Doubles the quotes inside the name, then wraps it, so that any view or column name stays one
// identifier: a"b becomes "a""b". A quoted name is matched with its exact case on PostgreSQL, so
// pass it as the catalog spelled it.
QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// In LIKE an underscore stands for any one character, and that holds for the inner ones too:
// "xvw_rap_sales" matches, and so does "xvw-rap-sales". On engines other than SQLite only views of
// the current schema are offered.
QStringList ReportViewNames(pv::db::Connection& con)
{
    // Names compared in lower case: PostgreSQL keeps unquoted names in
    // lower case, SQLite compares LIKE without regard to case anyway.
    const QString sql =
        con.engine() == pv::db::Engine::SQLite
            ? QStringLiteral("select name from sqlite_master where type = 'view' and lower(name) like '_vw_rap_%'")
            : QStringLiteral("select table_name from information_schema.views "
                             "where table_schema = current_schema() and lower(table_name) like '_vw_rap_%'");
    const pv::db::ResultSet rs = con.select(sql);
    QStringList names;
    for (const auto& row : rs.rows)
        names << row.value(0).toString();
    // Sorted here and not in the SQL, so that the order ignores case and does not depend on the
    // collation of the database.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Gives name and type pairs in the order of the view's columns, or an empty list for a view the
// catalog does not know. In SQLite a column computed by an expression has no declared type, so its
// type name can be empty.
QList<std::pair<QString, QString>> ReportViewColumns(pv::db::Connection& con, const QString& view)
{
    QList<std::pair<QString, QString>> out;
    if (con.engine() == pv::db::Engine::SQLite) {
        for (const auto& r : con.select(QStringLiteral("select name, type from pragma_table_info(:v) order by cid"),
                                        pv::db::params({{QStringLiteral("v"), view}})).rows)
            out.append({r.value(0).toString(), r.value(1).toString()});
    } else {
        for (const auto& r : con.select(QStringLiteral("select column_name, data_type from information_schema.columns "
                                                       "where table_schema = current_schema() and lower(table_name) = lower(:v) "
                                                       "order by ordinal_position"),
                                        pv::db::params({{QStringLiteral("v"), view}})).rows)
            out.append({r.value(0).toString(), r.value(1).toString()});
    }
    return out;
}

// Lower-cases the name and cuts it at the first parenthesis before looking it up: "NUMERIC(18,2)"
// becomes "numeric" and gives Float. A name in none of the four lists, an empty one included,
// gives nullopt, and load() then sets no filter type.
std::optional<pv::db::FieldType> ViewColumnFilterType(const QString& typeName)
{
    using pv::db::FieldType;
    QString t = typeName.trimmed().toLower();
    const int paren = int(t.indexOf(QLatin1Char('(')));
    if (paren >= 0)
        t = t.left(paren).trimmed();
    static const QStringList integers{"int", "id", "bit", "bigint", "boolean", "smallint", "tinyint", "integer"};
    static const QStringList texts{"char", "nchar", "ntext", "nvarchar", "varchar", "text", "sysname",
                                   "character varying", "character"};
    static const QStringList dates{"smalldatetime", "datetime", "date", "timestamp", "timestamp without time zone"};
    // "real" is a fraction: filtering it as a whole number would drop its decimals.
    static const QStringList floats{"money", "numeric", "procent", "valoare", "float", "real", "double precision",
                                    "decimal"};
    if (integers.contains(t))
        return FieldType::Integer;
    if (texts.contains(t))
        return FieldType::String;
    if (dates.contains(t))
        return FieldType::DateTime;
    if (floats.contains(t))
        return FieldType::Float;
    return std::nullopt;
}

// Defined here because the header only forward-declares DataSet, and m_master's unique_ptr needs
// the complete type to delete it.
TFFRapoarteFixe::~TFFRapoarteFixe() = default;

TFFRapoarteFixe::TFFRapoarteFixe(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFRapoarteFixe"));
    setWindowTitle(QStringLiteral("Rapoarte fixe"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    cbViews = new QComboBox(this);
    cbViews->setObjectName(QStringLiteral("cbViews"));
    cbViews->setMinimumWidth(300);
    btnExecuta = new QPushButton(QStringLiteral("Executa"), this);
    btnExecuta->setObjectName(QStringLiteral("btnExecuta"));
    btnReciteste = new QPushButton(QStringLiteral("Reciteste"), this);
    btnReciteste->setObjectName(QStringLiteral("btnReciteste"));
    btnInchide = new QPushButton(QStringLiteral("Inchide"), this);
    btnInchide->setObjectName(QStringLiteral("btnInchide"));
    grdMaster = new QTableWidget(this);
    grdMaster->setObjectName(QStringLiteral("grdMaster"));
    grdMaster->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMaster->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* top = new QHBoxLayout;
    top->addWidget(cbViews);
    top->addWidget(btnExecuta);
    top->addWidget(btnReciteste);
    top->addStretch(1);
    top->addWidget(btnInchide);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(grdMaster, 1);
    connect(btnExecuta, &QPushButton::clicked, this, [this] { RunView(); });
    connect(btnReciteste, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(btnInchide, &QPushButton::clicked, this, &QWidget::close);
    if (pv::db::Connection* con = pv::ProgramConnection())
        cbViews->addItems(ReportViewNames(*con));
    // Filling the box selects its first entry. Taking the selection away leaves the text empty, so
    // "Executa" does nothing until a view is chosen.
    cbViews->setCurrentIndex(-1);
}

void TFFRapoarteFixe::RunView()
{
    const QString view = cbViews->currentText();
    if (view.isEmpty())
        return;
    load(view);
}

// Does nothing until a load has succeeded. When the reopening fails, show() is skipped and the
// grid keeps the rows it had.
void TFFRapoarteFixe::Refresh()
{
    if (ShownView.isEmpty() || !m_master)
        return;
    try {
        // The same statement again: the filter chosen at "Executa" stays.
        m_master->close();
        m_master->open();
    } catch (const std::exception& e) {
        pv::ShowMessage(QString::fromUtf8(e.what()), pv::MessageKind::Error);
        return;
    }
    show();
}

// Works on a local dataset, so a cancelled or failed open leaves m_master, ShownView and the grid
// as they were.
void TFFRapoarteFixe::load(const QString& view)
{
    auto& con = pv::RequireProgramConnection();
    auto master = std::make_unique<pv::TQivClientDataSet>();
    master->Set_Connection(&con);
    master->Set_SQL({QStringLiteral("select * from ") + quotedName(view)});
    {
        // The filter lives for this open only; its choice stays in the
        // dataset's statement.
        pv::TFilterClientDataset filter;
        // The filter gets a plain pointer to the dataset. Its inner block ends before the dataset
        // is moved or destroyed, so it does not outlive what it points to.
        filter.SetClientDataSet(master.get());
        filter.SetActive(true);
        try {
            for (const auto& [column, type] : ReportViewColumns(con, view)) {
                pv::TFilterField* f = filter.FilterFields()->Add();
                f->SetDisplayName(column);
                // The user sees the raw column name, while the statement needs the quoted one. The
                // order field below follows the same split.
                f->SetFilterExpression(quotedName(column));
                if (const auto kind = ViewColumnFilterType(type))
                    f->SetFilterType(*kind);
                pv::TOrderField* o = filter.OrderFields()->Add();
                o->SetDisplayName(column);
                o->SetOrderExpression(quotedName(column));
            }
            master->open();
        } catch (const pv::EAbort&) {
            return; // the filter was cancelled
        } catch (const std::exception& e) {
            pv::ShowMessage(QString::fromUtf8(e.what()), pv::MessageKind::Error);
            return;
        }
    }
    m_master = std::move(master);
    ShownView = view;
    show();
}

// Hides QWidget::show(): within this class the call refills the grid and does not open the window.
// It needs m_master set and open, which load() and Refresh() see to before calling it.
void TFFRapoarteFixe::show()
{
    pv::ds::DataSet& d = *m_master;
    grdMaster->clear();
    grdMaster->setColumnCount(d.fieldCount());
    // clear() removes the items and headers but keeps the table's size, so the old rows have to be
    // taken out separately.
    grdMaster->setRowCount(0);
    QStringList headers;
    for (int c = 0; c < d.fieldCount(); ++c)
        headers << d.field(c)->fieldName();
    grdMaster->setHorizontalHeaderLabels(headers);
    int r = 0;
    for (d.first(); !d.eof(); d.next(), ++r) {
        grdMaster->insertRow(r);
        for (int c = 0; c < d.fieldCount(); ++c) {
            auto* item = new QTableWidgetItem(cellText(d.field(c)->value()));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grdMaster->setItem(r, c, item);
        }
    }
    grdMaster->resizeColumnsToContents();
    // Applied after resizeColumnsToContents, which would otherwise undo the cap. Columns narrower
    // than the cap keep their fitted width.
    const int cap = QFontMetrics(grdMaster->font()).averageCharWidth() * MaxColumnChars;
    for (int c = 0; c < d.fieldCount(); ++c)
        if (grdMaster->columnWidth(c) > cap)
            grdMaster->setColumnWidth(c, cap);
}

} // namespace pv::reports

#include "moc_FFRapoarteFixe.cpp"
