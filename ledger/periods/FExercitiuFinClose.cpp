/*
 * Shows a dataset of close actions in a grid and returns the user's decision as the dialog result.
 * The caller hands the dataset over with SetActions before running the dialog. OK first ends an
 * edit still in progress and then accepts; Cancel only rejects, so ticks already posted to the
 * dataset are not undone here.
 */
#include "ledger/periods/FExercitiuFinClose.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFExercitiuFinClose::TFFExercitiuFinClose(QObject* owner) : TFFBaseForm(owner)
{
    m_source = new wdg::DataSource(this);
    m_source->setObjectName(QStringLiteral("dsCloseAction"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_source);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {cancel, ok}) {
        // Push buttons in a QDialog are auto-default, so without this Enter pressed in the grid
        // could trigger one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &TFFExercitiuFinClose::BitBtn1Click);
    connect(ok, &QPushButton::clicked, this, &TFFExercitiuFinClose::BitBtn2Click);
    LoadClassResource(this, &staticMetaObject);
}

void TFFExercitiuFinClose::SetActions(ds::DataSet* actions) { m_source->setDataSet(actions); }

void TFFExercitiuFinClose::BitBtn1Click() { reject(); }

void TFFExercitiuFinClose::BitBtn2Click()
{
    // A tick still in edit counts.
    if (ds::DataSet* d = m_source->dataSet(); d && d->isActive())
        d->checkBrowseMode();
    accept();
}

} // namespace pv

#include "moc_FExercitiuFinClose.cpp"
