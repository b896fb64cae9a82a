#include "ledger/doctypes/FMachetaContare.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "ledger/LedgerForms.h"
#include "ledger/doctypes/BOMachetaContare.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMachetaContare::TFFMachetaContare(QObject* owner) : TFFMasterDetail(owner)
{
    dsTipDoc = new wdg::DataSource(this);
    dsTipDoc->setObjectName(QStringLiteral("dsTipDoc"));
    dsDocumentPrimar = new wdg::DataSource(this);
    dsDocumentPrimar->setObjectName(QStringLiteral("dsDocumentPrimar"));
    dsMachetaContare = new wdg::DataSource(this);
    dsMachetaContare->setObjectName(QStringLiteral("dsMachetaContare"));

    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edDenumire", "Denumire", QStringLiteral("Denumire"));
    ledger::AddLookup(form, dsMaster(), "cbTipDoc", "TipDoc", QStringLiteral("Tip doc"), dsTipDoc, "TipDoc",
                      "Denumire");
    ledger::AddEdit(form, dsMaster(), "edCod", "Cod", QStringLiteral("Cod"));
    ledger::AddCheck(form, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    ledger::AddCheck(form, dsMaster(), "chkAutoValid", "IsAutoValid", QStringLiteral("Se valideaza automat"));
    ledger::AddCheck(form, dsMaster(), "chkShowNC", "ShowNC", QStringLiteral("Arata nota la salvare"));

    // ">>>" ("Vezi macheta") opens the template of the current line.
    btnVeziMacheta = new QPushButton(QStringLiteral(">>>"), pnlDetailGrid());
    btnVeziMacheta->setObjectName(QStringLiteral("btnVeziMacheta"));
    btnVeziMacheta->setToolTip(QStringLiteral("Vezi macheta"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnVeziMacheta);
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
    dsTipDoc->setDataSet(bo->Component<ds::DataSet>(QStringLiteral("TipDoc")));
    dsDocumentPrimar->setDataSet(bo->DocumentPrimar());
    dsMachetaContare->setDataSet(bo->MachetaContare());
    if (!bo->Master()->isActive())
        bo->Master()->open();
}

} // namespace pv
