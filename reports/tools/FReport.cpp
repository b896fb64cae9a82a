#include "reports/tools/FReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryRights.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "reports/tools/QueryDesigner.h"

namespace pv::reports {

namespace {

QPushButton* designerButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString designerCellText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.userType() == qMetaTypeId<pv::Money>())
        return v.value<pv::Money>().toPlainString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

} // namespace

TFFReport::TFFReport(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFReport"));
    setWindowTitle(QStringLiteral("Configurare rapoarte"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    cbRapoarte = new QComboBox(this);
    cbRapoarte->setObjectName(QStringLiteral("cbRapoarte"));
    cbRapoarte->setMinimumWidth(300);
    cbFiltre = new QComboBox(this);
    cbFiltre->setObjectName(QStringLiteral("cbFiltre"));
    chkFiltruCalculat = new QCheckBox(QStringLiteral("Foloseste filtrul calculat"), this);
    chkFiltruCalculat->setObjectName(QStringLiteral("chkFiltruCalculat"));
    memoFiltru = new QPlainTextEdit(this);
    memoFiltru->setObjectName(QStringLiteral("memoFiltru"));
    memoFiltru->setReadOnly(true);
    memoFiltru->setMaximumHeight(80);
    grdRezultat = new QTableWidget(this);
    grdRezultat->setObjectName(QStringLiteral("grdRezultat"));
    grdRezultat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* run = designerButton(this, "btnExecuta", QStringLiteral("Executa"));
    auto* compute = designerButton(this, "btnCalculeazaFiltru", QStringLiteral("Calculeaza filtru"));
    auto* close = designerButton(this, "btnInchide", QStringLiteral("Inchide"));
    connect(run, &QPushButton::clicked, this, [this] { Execute(); });
    connect(compute, &QPushButton::clicked, this, [this] { ComputeFilter(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(cbRapoarte, &QComboBox::currentIndexChanged, this, [this] { readFilters(); });
    connect(cbFiltre, &QComboBox::currentIndexChanged, this, [this] {
        memoFiltru->setPlainText(cbFiltre->currentData(Qt::UserRole + 1).toString());
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Raport"), this));
    top->addWidget(cbRapoarte);
    top->addWidget(new QLabel(QStringLiteral("Filtre salvate"), this));
    top->addWidget(cbFiltre);
    top->addWidget(chkFiltruCalculat);
    top->addWidget(compute);
    top->addWidget(run);
    top->addStretch();
    top->addWidget(close);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(memoFiltru);
    v->addWidget(grdRezultat, 1);
    resize(900, 600);
    if (pv::ProgramConnection())
        readReports();
}

bool TFFReport::designerRight() const
{
    TFBODictionary* dict = FBODictionary();
    return dict && dict->rights().GetUserActionRight(DesignerRightTag) >= 1;
}

void TFFReport::readReports()
{
    cbRapoarte->clear();
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select R.IdReport, R.Name, C.Name from Rep_Report R "
                       "left join Rep_Category C on C.IdCategory = R.IdCategory order by R.Name, R.IdReport"));
    for (const auto& r : rs.rows)
        cbRapoarte->addItem(r.value(2).isNull() ? r.value(1).toString()
                                                : r.value(1).toString() + QStringLiteral(" (") + r.value(2).toString()
                                                      + QLatin1Char(')'),
                            r.value(0));
    readFilters();
}

void TFFReport::readFilters()
{
    cbFiltre->clear();
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select IdFilter, Name, Value from Rep_Filter where IdReport = :r order by IdFilter"),
        pv::db::params({{QStringLiteral("r"), cbRapoarte->currentData().toInt()}}));
    for (const auto& r : rs.rows) {
        cbFiltre->addItem(r.value(1).toString(), r.value(0));
        cbFiltre->setItemData(cbFiltre->count() - 1, r.value(2), Qt::UserRole + 1);
    }
    memoFiltru->setPlainText(cbFiltre->currentData(Qt::UserRole + 1).toString());
}

void TFFReport::ComputeFilter()
{
    if (cbFiltre->currentIndex() < 0)
        return;
    auto& con = RequireProgramConnection();
    try {
        const QString text = DesignerFilterText(con, ReadDesignerConditions(con, cbFiltre->currentData().toInt()));
        con.execute(QStringLiteral("update Rep_Filter set Value = :v where IdFilter = :f"),
                    pv::db::params({{QStringLiteral("v"), text}, {QStringLiteral("f"), cbFiltre->currentData()}}));
        cbFiltre->setItemData(cbFiltre->currentIndex(), text, Qt::UserRole + 1);
        memoFiltru->setPlainText(text);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
}

bool TFFReport::Execute()
{
    auto& con = RequireProgramConnection();
    pv::db::ResultSet rs;
    try {
        const auto fields = ReadDesignerFields(con, cbRapoarte->currentData().toInt());
        if (fields.isEmpty())
            return false;
        const int filter = cbFiltre->currentIndex() >= 0 ? cbFiltre->currentData().toInt() : 0;
        const auto conditions = filter > 0 ? ReadDesignerConditions(con, filter) : QList<DesignerCondition>();
        const DesignerStatement st = BuildDesignerSql(con, fields, conditions, chkFiltruCalculat->isChecked(),
                                                      cbFiltre->currentData(Qt::UserRole + 1).toString());
        m_lastSql = st.sql;
        rs = RunDesignerStatement(con, st, designerRight());
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
        return false;
    }
    grdRezultat->clear();
    grdRezultat->setColumnCount(rs.columnCount());
    grdRezultat->setRowCount(rs.rowCount());
    QStringList titles;
    for (const auto& c : rs.columns)
        titles << c.name;
    grdRezultat->setHorizontalHeaderLabels(titles);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            grdRezultat->setItem(r, c, new QTableWidgetItem(designerCellText(rs.rows[r][c])));
    grdRezultat->resizeColumnsToContents();
    return true;
}

} // namespace pv::reports
