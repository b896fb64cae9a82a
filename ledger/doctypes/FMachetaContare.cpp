/*
 * Builds the screen of the accounting document types over TFBOMachetaContare. The constructor
 * creates the data sources and the button before the class resource is loaded, and FormCreate then
 * binds the sources to the business object's two pick lists.
 */
#include "ledger/doctypes/FMachetaContare.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "ledger/doctypes/BOMachetaContare.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMachetaContare::TFFMachetaContare(QObject* owner) : TFFMasterDetail(owner)
{
    dsDocumentPrimar = new wdg::DataSource(this);
    dsDocumentPrimar->setObjectName(QStringLiteral("dsDocumentPrimar"));
    dsMachetaContare = new wdg::DataSource(this);
    dsMachetaContare->setObjectName(QStringLiteral("dsMachetaContare"));

    // The record page (name, kind, code and flags) is described in
    // FMachetaContare.xml.
    // ">>>" ("Vezi macheta") opens the template of the current line.
    btnVeziMacheta = new QPushButton(QStringLiteral(">>>"), pnlDetailGrid());
    btnVeziMacheta->setObjectName(QStringLiteral("btnVeziMacheta"));
    btnVeziMacheta->setToolTip(QStringLiteral("Vezi macheta"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnVeziMacheta);
    // The cast relies on the panel's layout being a QBoxLayout. The row goes after what the panel
    // already holds, with the stretch pushing the button to the far end.
    static_cast<QBoxLayout*>(pnlDetailGrid()->layout())->addLayout(row);
    connect(btnVeziMacheta, &QPushButton::clicked, this, [this] {
        if (auto* bo = qobject_cast<TFBOMachetaContare*>(BO))
            bo->ShowTemplate();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFMachetaContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBOMachetaContare*>(BO);
    if (!bo)
        return;
    // The sources stay unbound when BO is of another class. The master is opened only if it is not
    // active, so a list that is already open is not opened again.
    dsDocumentPrimar->setDataSet(bo->DocumentPrimar());
    dsMachetaContare->setDataSet(bo->MachetaContare());
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

} // namespace pv

#include "moc_FMachetaContare.cpp"
