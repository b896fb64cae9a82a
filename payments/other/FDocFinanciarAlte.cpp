/*
 * Reuses the financial document's window for documents without allocation lines and adds an action
 * that spreads a bank payment's value over months. ActionList1Update decides when the action is
 * offered. Executing it opens a dialog, built on first use, whose callbacks pass the months and
 * the start date to the business object and show the action rows kept there.
 */
#include "payments/other/FDocFinanciarAlte.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/DataModuleServices.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "payments/database/PaymentKinds.h"
#include "payments/other/BODocFinanciarAlte.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFFDocFinanciarAlte::TFFDocFinanciarAlte(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarAlte"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acPeriod = makeAction(list, QStringLiteral("acAlocarePerioada"), QStringLiteral("Alocare pe perioada"));
    ToolBar2()->addAction(m_acPeriod);
    NameToolButton(ToolBar2(), m_acPeriod, "tbAlocarePerioada");
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarAlte* TFFDocFinanciarAlte::BOAlte() const { return qobject_cast<TFBODocFinanciarAlte*>(BO); }

void TFFDocFinanciarAlte::HeadBuilt()
{
    TFFDocFinanciar::HeadBuilt();
    // No allocation lines: the whole value is what the document pays or
    // collects.
    if (pnlDetailGrid())
        pnlDetailGrid()->setVisible(false);
}

void TFFDocFinanciarAlte::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinanciarAlte* bo = BOAlte();
    // Only the bank payment spreads its value over months.
    const bool spreads = bo && bo->IsPayment() && bo->Kind().bank;
    m_acPeriod->setVisible(spreads && InDetailView);
    // `spreads` already implies a business object, so Master() is reached only when there is one.
    m_acPeriod->setEnabled(spreads && bo->Master()->isActive() && !bo->Master()->isEmpty());
}

// Later calls return the same dialog, with the callbacks and dataset it got at first; without a
// business object the result is null.
TFFFacturaAlocarePerioada* TFFDocFinanciarAlte::PeriodDialog()
{
    TFBODocFinanciarAlte* bo = BOAlte();
    if (!m_period && bo) {
        m_period = CreateForm<TFFFacturaAlocarePerioada>(this);
        m_period->OnAllocate = [bo](int Months, const QDate& Start) { bo->SplitOverPeriod(Months, Start); };
        m_period->OnCheckClose = [bo](bool) { bo->CheckPeriodAllocation(); };
        m_period->SetDataSets(bo->DocumentXActiune(), nullptr);
    }
    return m_period;
}

void TFFDocFinanciarAlte::acAlocarePerioadaExecute()
{
    // The slot can be invoked by name while the action is disabled, so the conditions are tested
    // again. They also ensure that PeriodDialog has a business object to build from.
    TFBODocFinanciarAlte* bo = BOAlte();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    TFFFacturaAlocarePerioada* dialog = PeriodDialog();
    // The dialog is kept between calls, so its start date and editability are set each time. An
    // empty Data leaves the start date as it was.
    const ds::Field* date = bo->Master()->fieldByName(QStringLiteral("Data"));
    if (!date->isNull())
        dialog->SetStartDate(date->asDateTime().date());
    // A confirmed document's months are shown, not changed.
    dialog->SetEditable(!documents::FlagSet(bo->Master(), "IsConfirmat"));
    RunModal(*dialog);
}

} // namespace pv

#include "moc_FDocFinanciarAlte.cpp"
