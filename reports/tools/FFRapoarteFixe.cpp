#include "reports/tools/FFRapoarteFixe.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/format/FormatSettings.h"

namespace pv::reports {

namespace {

constexpr int MaxColumnChars = 50;

QString cellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return pv::formatDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return pv::formatDateTime(v.toDateTime());
    if (v.userType() == qMetaTypeId<pv::Money>())
        return pv::formatMoney(v.value<pv::Money>(), 2);
    return v.toString();
}

QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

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
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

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
    cbViews->setCurrentIndex(-1);
}

void TFFRapoarteFixe::RunView()
{
    const QString view = cbViews->currentText();
    if (view.isEmpty())
        return;
    load(view);
}

void TFFRapoarteFixe::Refresh()
{
    if (!ShownView.isEmpty())
        load(ShownView);
}

void TFFRapoarteFixe::load(const QString& view)
{
    pv::db::ResultSet rs;
    try {
        rs = pv::RequireProgramConnection().select(QStringLiteral("select * from ") + quotedName(view));
    } catch (const std::exception& e) {
        pv::ShowMessage(QString::fromUtf8(e.what()), pv::MessageKind::Error);
        return;
    }
    grdMaster->clear();
    grdMaster->setColumnCount(rs.columnCount());
    grdMaster->setRowCount(rs.rowCount());
    QStringList headers;
    for (const auto& c : rs.columns)
        headers << c.name;
    grdMaster->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cellText(rs.rows[r][c]));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grdMaster->setItem(r, c, item);
        }
    grdMaster->resizeColumnsToContents();
    const int cap = QFontMetrics(grdMaster->font()).averageCharWidth() * MaxColumnChars;
    for (int c = 0; c < rs.columnCount(); ++c)
        if (grdMaster->columnWidth(c) > cap)
            grdMaster->setColumnWidth(c, cap);
    ShownView = view;
}

} // namespace pv::reports
