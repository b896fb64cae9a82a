/*
 * Builds a dialog of two stacked grids and a close button, entirely in code. The constructor ties
 * each grid to its own data source and leaves both sources without a data set, for the derived
 * dialog to bind. Closing ends in FormClose, which turns it into hiding.
 */
#include "shell/admin/FEditMasterDetail.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFEditMasterDetail::TFFEditMasterDetail(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFEditMasterDetail"));
    m_dsMaster = new wdg::DataSource(this);
    m_dsMaster->setObjectName(QStringLiteral("dsMaster"));
    m_dsDetail = new wdg::DataSource(this);
    m_dsDetail->setObjectName(QStringLiteral("dsDetail"));

    auto* layout = new QVBoxLayout(this);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    // A widget created with a QSplitter as parent joins it in creation order, so the master grid
    // has to be made before the detail grid to be on top.
    m_gridMaster = new wdg::DBGrid(m_splitter);
    m_gridMaster->setObjectName(QStringLiteral("DBGridEh1"));
    m_gridMaster->setDataSource(m_dsMaster);
    m_gridDetail = new wdg::DBGrid(m_splitter);
    m_gridDetail->setObjectName(QStringLiteral("DBGridEh2"));
    m_gridDetail->setDataSource(m_dsDetail);
    layout->addWidget(m_splitter, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch(1);
    m_btnClose = new QPushButton(QStringLiteral("Close"), bottom);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(m_btnClose);
    layout->addWidget(bottom);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFFEditMasterDetail::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Assigned after the base call, so hiding wins over whatever action the base chose.
    Action = TCloseAction::caHide;
}

} // namespace pv

#include "moc_FEditMasterDetail.cpp"
