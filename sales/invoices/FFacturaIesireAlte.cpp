#include "sales/invoices/FFacturaIesireAlte.h"

#include <QAction>
#include <QDir>
#include <QMenu>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBGrid.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/BOFacturaIesireAlte.h"

namespace pv {

TFFFacturaIesireAlte::TFFFacturaIesireAlte(QObject* owner) : TFFDocOut(owner)
{
    m_acClone = makeAction(QStringLiteral("Creeaza factura similara"), "acCloneazaFactura",
                           &TFFFacturaIesireAlte::acCloneazaFacturaExecute);
    m_acExport = makeAction(QStringLiteral("Export PDF"), "acExportPDF", &TFFFacturaIesireAlte::acExportPDFExecute);
    m_acEmail = makeAction(QStringLiteral("Trimite PDF email"), "acEmailPDF", &TFFFacturaIesireAlte::acEmailPDFExecute);
    m_acOrder = makeAction(QStringLiteral("Generare comanda din factura"), "acGenerareComanda",
                           &TFFFacturaIesireAlte::acGenerareComandaExecute);
    m_acGenerate = makeAction(QStringLiteral("Genereaza factura"), "acGenereazaFactura",
                              &TFFFacturaIesireAlte::acGenereazaFacturaExecute);
}

QAction* TFFFacturaIesireAlte::makeAction(const QString& caption, const char* name, void (TFFFacturaIesireAlte::*slot)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, slot] {
        try {
            (this->*slot)();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

TFBOFacturaIesireAlte* TFFFacturaIesireAlte::Invoice() const { return qobject_cast<TFBOFacturaIesireAlte*>(BODoc()); }

QString TFFFacturaIesireAlte::ExportFolder() { return QDir(DataModuleProgramFolder()).filePath(QStringLiteral("Export")); }

void TFFFacturaIesireAlte::FormCreate()
{
    TFFDocOut::FormCreate();
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo)
        return;
    const sales::SalesInvoiceKind& k = bo->Kind();
    // The list's menu: copies of invoices, their PDF and e-mail.
    if (k.idTipTran == sales::TipFacturaClient)
        DBGrid1()->addAction(m_acClone);
    if (k.print == sales::InvoicePrint::Search) {
        DBGrid1()->addAction(m_acExport);
        DBGrid1()->addAction(m_acEmail);
    }
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The document's actions.
    bool any = false;
    if (k.idTipTran == sales::TipFacturaClient) {
        popupActiuni()->addAction(m_acOrder);
        any = true;
    }
    if (*k.generator) {
        popupActiuni()->addAction(m_acGenerate);
        any = true;
    }
    acActiuniDocument()->setVisible(any);
    if (QAction* sep = findChild<QAction*>(QStringLiteral("sepActiuni")))
        sep->setVisible(any);
}

void TFFFacturaIesireAlte::acCloneazaFacturaExecute()
{
    if (TFBOFacturaIesireAlte* bo = Invoice())
        bo->CloneInvoice();
}

void TFFFacturaIesireAlte::acExportPDFExecute()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti exportarea facturilor selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    const QString path = bo->ExportInvoicePdf(ExportFolder(), bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString()
                                                                  + QStringLiteral(".pdf"));
    TranslatedMessageDlg(QStringLiteral("Factura a fost exportata in %1").arg(QDir::toNativeSeparators(path)));
}

void TFFFacturaIesireAlte::acEmailPDFExecute()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti trimiterea pe email a facturilor selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    bo->SendInvoiceByEmail(ExportFolder(),
                           bo->Master()->fieldByName(QStringLiteral("NumarDocument"))->asString() + QStringLiteral(".pdf"));
}

void TFFFacturaIesireAlte::acGenerareComandaExecute()
{
    if (TFBOFacturaIesireAlte* bo = Invoice())
        bo->GenerateOrderFromInvoice();
}

void TFFFacturaIesireAlte::acGenereazaFacturaExecute()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    const bool proforma = bo->Kind().idTipTran == sales::TipProforma;
    if (TranslatedMessageDlg(proforma ? QStringLiteral("Doriti sa generati factura din proforma selectata?")
                                      : QStringLiteral("Doriti sa generati factura din comanda ?"),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    const QDate date = PickDate();
    if (!date.isValid())
        return;
    bo->GenerateInvoices(date);
    TranslatedMessageDlg(proforma ? QStringLiteral("Factura a fost generata cu succes!")
                                  : QStringLiteral("Facturile au fost generate cu succes!"));
}

} // namespace pv
