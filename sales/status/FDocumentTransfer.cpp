/*
 * Puts the commands of the transferred documents on the toolbars and passes each one to a method
 * of the business object. The constructor creates the actions once; ActionList1Update then shows
 * and enables them according to the view, the current document and its confirmation.
 */
#include "sales/status/FDocumentTransfer.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "sales/status/BODocumentTransfer.h"

namespace pv {

TFFDocumentTransfer::TFFDocumentTransfer(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDocumentTransfer"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Makes one action bound to one business-object method. The object is looked up when the
    // action is triggered, not here, so it may be attached later.
    const auto action = [this, list](const char* name, const char* caption, void (TFBODocumentTransfer::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            try {
                if (auto* bo = qobject_cast<TFBODocumentTransfer*>(BO))
                    (bo->*operation)();
            } catch (...) {
                // Qt does not support exceptions leaving a slot, so errors raised by the operation
                // are handed to the form host here.
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acDeconfirmare = action("acDeconfirmare", "Deconfirmare", &TFBODocumentTransfer::UnconfirmTransferDocument);
    m_acSterge = action("acSterge", "Sterge", &TFBODocumentTransfer::DeleteTransferDocument);
    m_acCloneaza = action("acCloneazaDocument", "Cloneaza documentul", &TFBODocumentTransfer::CloneTransferDocument);
    ToolBar2()->addAction(m_acDeconfirmare);
    ToolBar2()->addAction(m_acSterge);
    ToolBar2()->addAction(m_acCloneaza);
    // The lines' toolbar: the product card of the current line.
    m_acProdus = action("acDefinireProdus", "Definire produs", &TFBODocumentTransfer::ShowLineProduct);
    ToolBar3()->addAction(m_acProdus);
    LoadClassResource(this, &staticMetaObject);
}

bool TFFDocumentTransfer::IsDocumentForm()
{
    auto* bo = qobject_cast<TFBODocumentTransfer*>(BO);
    return bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
}

void TFFDocumentTransfer::ShowDocumentMap()
{
    TFFMasterDetail::ShowDocumentMap();
    if (BO)
        BO->ShowDocumentMap();
}

void TFFDocumentTransfer::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBODocumentTransfer*>(BO);
    // Also guards the uses of bo below: they stand after this test in their conditions, so a
    // missing business object is never touched.
    const bool current = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    m_acSterge->setVisible(!InDetailView);
    m_acSterge->setEnabled(current);
    m_acCloneaza->setEnabled(current);
    m_acProdus->setVisible(InDetailView);
    m_acProdus->setEnabled(current && bo->Detail()->isActive() && !bo->Detail()->isEmpty());
    const bool confirmed = current && bo->Master()->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 1;
    // Unconfirming is offered on the list alone, and only for a confirmed document; the flag is
    // read afresh at each update.
    m_acDeconfirmare->setVisible(!InDetailView && confirmed);
    m_acDeconfirmare->setEnabled(confirmed);
}

} // namespace pv

#include "moc_FDocumentTransfer.cpp"
