/*
 * Adds the spreading of a line's expense over months to the financial document screen. The action
 * opens a dialog kept for the form, which calls back into the business object to create the months
 * and to check their total. The business object is reached through Payment, so the methods here
 * cope with it being absent.
 */
#include "cashbank/fiscal/FDocFinanciarPlataAlteDoc.h"

#include <QAction>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/fiscal/BODocFinanciarPlataAlteDoc.h"
#include "cashbank/fiscal/ReceiptLines.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"

namespace pv {

using namespace pv::cashbank;

TFFDocFinanciarPlataAlteDoc::TFFDocFinanciarPlataAlteDoc(QObject* owner) : TFFDocFinanciarPropriu(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarPlataAlteDoc"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlocarePerioada = makeAction(list, QStringLiteral("acAlocarePerioada"), QStringLiteral("Alocare pe perioada"));
    ToolBar2()->addAction(m_acAlocarePerioada);
    NameToolButton(ToolBar2(), m_acAlocarePerioada, "tbAlocarePerioada");
    // Loaded last, when the action and its tool button already exist under their names.
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarPlataAlteDoc* TFFDocFinanciarPlataAlteDoc::Payment() const
{
    // Gives null when BO is unset or of another class, hence the tests in the callers.
    return qobject_cast<TFBODocFinanciarPlataAlteDoc*>(BO);
}

void TFFDocFinanciarPlataAlteDoc::ActionList1Update()
{
    TFFDocFinanciarPropriu::ActionList1Update();
    TFBODocFinanciarPlataAlteDoc* bo = Payment();
    m_acAlocarePerioada->setVisible(InDetailView);
    m_acAlocarePerioada->setEnabled(bo && hasRow(bo->Master()) && hasRow(bo->Detail()));
}

TFFFacturaAlocarePerioada* TFFDocFinanciarPlataAlteDoc::PeriodDialog()
{
    TFBODocFinanciarPlataAlteDoc* bo = Payment();
    if (!m_period && bo)
        m_period = MakeSpreadDialog(
            this, [bo](int Months, const QDate& Start) { bo->SpreadOverMonths(Months, Start); },
            [bo] { bo->CheckSpreadTotal(); }, bo->DocumentXActiune(), bo->Detail(), bo->Master());
    return m_period;
}

void TFFDocFinanciarPlataAlteDoc::acAlocarePerioadaExecute()
{
    TFBODocFinanciarPlataAlteDoc* bo = Payment();
    // Tested again because the slot can be invoked without the action's update; a non-null bo also
    // lets PeriodDialog build its dialog.
    if (!bo || !hasRow(bo->Master()) || !hasRow(bo->Detail()))
        return;
    TFFFacturaAlocarePerioada* dialog = PeriodDialog();
    // A confirmed document's months are shown, not changed.
    dialog->SetEditable(!documents::FlagSet(bo->Master(), "IsConfirmat"));
    RunModal(*dialog);
}

} // namespace pv

#include "moc_FDocFinanciarPlataAlteDoc.cpp"
