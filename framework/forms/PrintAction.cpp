/*
 * Builds a toolbar action that, when triggered, asks the form for its business object and hands
 * the master dataset, report file and keys to PrintCurrentRow.
 */
#include "framework/forms/PrintAction.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/PrintMaster.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FormHostServices.h"

namespace pv {

QAction* AddPrintAction(TFFMasterDetail* form, QToolBar* bar, const QString& reportFile, const QStringList& keys)
{
    // Without an ActionList1 the form itself owns the action.
    QObject* list = form->findChild<QObject*>(QStringLiteral("ActionList1"));
    auto* a = new QAction(QStringLiteral("Tiparire"), list ? list : static_cast<QObject*>(form));
    a->setObjectName(QStringLiteral("acTiparire"));
    // The form is the connection's context, so the handler does not run once the form is
    // destroyed. File and keys are copied because they must outlive this call.
    QObject::connect(a, &QAction::triggered, form, [form, reportFile, keys] {
        try {
            TFBOMasterDetail* bo = form->BOMD();
            PrintCurrentRow(bo ? bo->Master() : nullptr, reportFile, keys);
        } catch (...) {
            // Handled here because an exception must not travel through Qt's signal delivery.
            FormHostHandleError(std::current_exception());
        }
    });
    bar->addAction(a);
    NameToolButton(bar, a, "tbTiparire");
    return a;
}

} // namespace pv
