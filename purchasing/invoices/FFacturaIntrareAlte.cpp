#include "purchasing/invoices/FFacturaIntrareAlte.h"

#include <QAction>
#include <QDate>

#include "framework/data/MessageHook.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"

namespace pv {

TFFFacturaIntrareAlte::TFFFacturaIntrareAlte(QObject* owner) : TFFDocIn(owner)
{
    m_acClone = new QAction(QStringLiteral("Creeaza factura similara"), this);
    m_acClone->setObjectName(QStringLiteral("acCloneazaFactura"));
    connect(m_acClone, &QAction::triggered, this, [this] {
        try {
            acCloneazaFacturaExecute();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
}

void TFFFacturaIntrareAlte::FormCreate()
{
    TFFDocIn::FormCreate();
    DBGrid2()->addAction(m_acClone);
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFFFacturaIntrareAlte::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    m_acClone->setVisible(invoice && invoice->Kind().cloning);
    m_acClone->setEnabled(invoice && invoice->CurrentIdDocument() != 0 && !invoice->HasChanges());
}

bool TFFFacturaIntrareAlte::SupportsCSVImport()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    return invoice && invoice->Kind().csvImport;
}

void TFFFacturaIntrareAlte::acCloneazaFacturaExecute()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->CurrentIdDocument())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o factura similara?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    invoice->CloneInvoice(QDate::currentDate());
}

} // namespace pv
