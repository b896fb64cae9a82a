/*
 * Extends the family's document screen with the list of invoices a credit note or discount refers
 * to, and with the actions that choose and remove them. The constructor builds the widgets,
 * FormCreate connects the grid to the business object's FacturiAsociate, and the actions pass
 * their work to that object. Adding an allocation is also intercepted, to check a client's credit
 * first.
 */
#include "payments/settlement/FDocFinCreditNota.h"

#include "framework/data/FBODictionary.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QToolBar>

#include "framework/data/QivClientDataSet.h"
#include "payments/settlement/BODocFinCreditNota.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocFinCreditNota::TFFDocFinCreditNota(QObject* owner) : TFFDocFinanciar(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlegereFacturi = makeAction(list, QStringLiteral("acAlegereFacturi"), QStringLiteral("Alege"));
    m_acSterge = makeAction(list, QStringLiteral("acSterge"), QStringLiteral("Sterge"));
    QWidget* panel = findChild<QWidget*>(QStringLiteral("pnlDetailGrid"));
    // Without the panel or its layout the two actions still exist, but there is no grid and no
    // data source; FormCreate tests for that.
    if (panel && panel->layout()) {
        auto* caption = new QLabel(QStringLiteral("Facturi la care se refera"), panel);
        caption->setObjectName(QStringLiteral("lblFacturiAsociate"));
        auto* bar = new QToolBar(panel);
        bar->setObjectName(QStringLiteral("ToolBarFacturiAsociate"));
        bar->addAction(m_acAlegereFacturi);
        bar->addAction(m_acSterge);
        NameToolButton(bar, m_acAlegereFacturi, "tbAlegereFacturi");
        NameToolButton(bar, m_acSterge, "tbSterge");
        m_source = new wdg::DataSource(this);
        m_grid = new wdg::DBGrid(panel);
        m_grid->setObjectName(QStringLiteral("gridFacturiAsociate"));
        m_grid->setDataSource(m_source);
        m_grid->setReadOnly(true);
        panel->layout()->addWidget(caption);
        panel->layout()->addWidget(bar);
        panel->layout()->addWidget(m_grid);
    }
}

TFBODocFinCreditNota* TFFDocFinCreditNota::BOCreditNota() const { return qobject_cast<TFBODocFinCreditNota*>(BO); }

void TFFDocFinCreditNota::FormCreate()
{
    TFFDocFinanciar::FormCreate();
    // The business object is reached through BO, so the grid gets its data set here, after the
    // family's FormCreate.
    if (TFBODocFinCreditNota* bo = BOCreditNota(); bo && m_source)
        m_source->setDataSet(bo->FacturiAsociate());
}

void TFFDocFinCreditNota::acAddDetailExecute()
{
    TFBODocFinCreditNota* bo = BOCreditNota();
    // A supplier's document goes straight to the allocation, and so does one without a dictionary
    // or a current row, where there would be no partner to read. The call's result is not used: an
    // exception from it is what keeps the allocation from opening.
    if (bo && !bo->IsPayment() && FBODictionary() && bo->Master()->isActive() && !bo->Master()->isEmpty())
        FBODictionary()->CheckClientCredit(bo->Master()->fieldByName(QStringLiteral("IdPartener"))->asInteger(), 0,
                                           bo->GetServerDateTime(), false);
    TFFDocFinanciar::acAddDetailExecute();
}

void TFFDocFinCreditNota::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinCreditNota* bo = BOCreditNota();
    // One condition serves both actions, so "Sterge" is enabled even when no invoice is associated
    // yet.
    const bool can = bo && InDetailView && RightsMatch() && bo->CanChooseInvoices();
    m_acAlegereFacturi->setEnabled(can);
    m_acSterge->setEnabled(can);
}

void TFFDocFinCreditNota::acAlegereFacturiExecute()
{
    if (TFBODocFinCreditNota* bo = BOCreditNota())
        bo->ChooseAssociatedInvoices();
}

void TFFDocFinCreditNota::acStergeExecute()
{
    if (TFBODocFinCreditNota* bo = BOCreditNota())
        bo->DeleteAssociatedInvoice();
}

} // namespace pv

#include "moc_FDocFinCreditNota.cpp"
