/*
 * Adds the leasing, final-invoice and not-received-invoice commands to the supplier invoice screen
 * and decides when each one shows. The constructor makes the actions, FormCreate places them on
 * the grid and toolbar and replaces two inherited commands, and ActionList1Update sets their state
 * from the current document. The commands reach the business object through invoice(), which gives
 * null when BO is of another class, so each handler tests it before use.
 */
#include "purchasing/services/FFacturaIntrareServ.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "framework/data/QivClientDataSet.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/services/BODocPreluareCesiune.h"
#include "purchasing/services/BODocServFurn.h"

namespace pv {

namespace {

QAction* serviceAction(QObject* owner, const QString& name, const QString& caption, const std::function<void()>& run)
{
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    // The function is copied into the lambda, so it outlives this call. Errors are caught here
    // because Qt does not support exceptions that leave a slot.
    QObject::connect(a, &QAction::triggered, owner, [run] {
        try {
            run();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

} // namespace

TFFFacturaIntrareServ::TFFFacturaIntrareServ(QObject* owner) : TFFFacturaIntrareAlte(owner)
{
    m_acLeasing = serviceAction(this, QStringLiteral("acScadentaLeasing"), QStringLiteral("Scadenta leasing"), [this] {
        if (TFBODocServFurn* bo = invoice()) {
            TQivClientDataSet* links = bo->ScadentaLeasing();
            ShowDataSet(links, nullptr, QStringLiteral("Scadenta leasing"));
            // The links are checked once ShowDataSet has returned.
            bo->CheckLeasingRate();
        }
    });
    m_acPickRate = serviceAction(this, QStringLiteral("acAlegeContract"), QStringLiteral("Alege contract"), [this] {
        if (TFBODocServFurn* bo = invoice())
            bo->PickLeasingRate();
    });
    m_acFinal = serviceAction(this, QStringLiteral("acFactura"), QStringLiteral("Vezi factura"), [this] {
        if (TFBODocServFurn* bo = invoice())
            bo->OpenFinalInvoice();
    });
    m_acNotReceivedDoc = serviceAction(this, QStringLiteral("acFacturaNesosita"), QStringLiteral("Factura nesosita"), [this] {
        if (TFBODocServFurn* bo = invoice())
            bo->OpenNotReceivedInvoice();
    });
}

TFBODocServFurn* TFFFacturaIntrareServ::invoice() const { return qobject_cast<TFBODocServFurn*>(BO); }

void TFFFacturaIntrareServ::FormCreate()
{
    // The inherited set-up runs first, because disconnect removes only connections that already
    // exist. A null receiver drops them all, whoever made them.
    TFFFacturaIntrareAlte::FormCreate();
    // Templates under the service invoice's own rule (leasing placeholders).
    disconnect(acAlegeMacheta(), &QAction::triggered, nullptr, nullptr);
    connect(acAlegeMacheta(), &QAction::triggered, this, [this] {
        try {
            if (TFBODocServFurn* bo = invoice())
                bo->AddTemplateLines();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    // A take-over is copied with its debtor document.
    if (qobject_cast<TFBODocPreluareCesiune*>(BO)) {
        // Without the disconnect one click would run both the inherited copy and CloneTakeOver.
        disconnect(acCloneazaFactura(), &QAction::triggered, nullptr, nullptr);
        connect(acCloneazaFactura(), &QAction::triggered, this, [this] {
            RunShowingErrors([this] {
                if (auto* bo = qobject_cast<TFBODocPreluareCesiune*>(BO))
                    bo->CloneTakeOver();
            });
        });
    }
    for (QAction* a : {m_acLeasing, m_acPickRate})
        DBGrid2()->addAction(a);
    for (QAction* a : {m_acFinal, m_acNotReceivedDoc}) {
        addAction(a);
        ToolBar3()->addAction(a);
    }
}

void TFFFacturaIntrareServ::ActionList1Update()
{
    // The inherited rules run first, so that the states set below have the last word.
    TFFFacturaIntrareAlte::ActionList1Update();
    TFBODocServFurn* bo = invoice();
    // A document id of 0 means the invoice has not been stored yet.
    const bool stored = bo && bo->CurrentIdDocument() != 0;
    const bool notReceived = bo && bo->IsNotReceived();
    // Open means there is a current invoice that is neither confirmed nor cancelled.
    const bool open = bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                      && !documents::FlagSet(bo->Master(), "IsConfirmat") && !documents::FlagSet(bo->Master(), "IsAnulat");
    // The supplier's advances are offered on a confirmed invoice.
    acAloca()->setVisible(bo && !notReceived);
    // The order matters: stored is true only with a business object, so Master() is not reached on
    // null.
    acAloca()->setEnabled(stored && documents::FlagSet(bo->Master(), "IsConfirmat"));
    acContracte()->setVisible(bo && !notReceived);
    acAlocari()->setVisible(bo && !notReceived);
    acTiparireDiferente()->setVisible(false);
    acListaAvize()->setVisible(false);
    // A not-received invoice is a source, never linked to one itself.
    if (notReceived) {
        acAlegeFacturaNesosita()->setVisible(false);
        acStergeNesosit()->setVisible(false);
    }
    m_acFinal->setVisible(notReceived);
    m_acNotReceivedDoc->setVisible(bo && !notReceived);
    // The command needs a link to follow, so it is greyed while IdDocumentNesosit is null.
    m_acNotReceivedDoc->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                                   && !bo->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull());
    m_acFinal->setEnabled(stored);
    m_acLeasing->setVisible(!notReceived);
    // The leasing links of a stored invoice can be opened even after confirmation, but picking a
    // rate below needs an open one. A confirmed invoice therefore has "Scadenta leasing" enabled
    // and "Alege contract" greyed.
    m_acLeasing->setEnabled(stored || open);
    m_acPickRate->setVisible(!notReceived);
    m_acPickRate->setEnabled(open);
    if (qobject_cast<TFBODocPreluareCesiune*>(BO)) {
        acCloneazaFactura()->setVisible(true);
        // A copy is offered only when the take-over is stored and has no pending changes.
        acCloneazaFactura()->setEnabled(stored && !bo->HasChanges());
    }
}

} // namespace pv

#include "moc_FFacturaIntrareServ.cpp"
