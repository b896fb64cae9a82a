/*
 * Lets a purchase invoice take its lines from what its supplier still has to bill on confirmed
 * orders. The action opens a modal dialog over a query kept as a child of the invoice and found
 * again by its object name, so the list, the dialog and the copying of a line all work on one
 * dataset and its current row. The list must be opened before the dialog is first built, because
 * the dialog only looks the query up. Taking a row appends an invoice line and writes the order's
 * id to the head.
 */
#include "purchasing/invoices/SupplierOrderLines.h"

#include <QAction>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FFacturaIntrareAlte.h"
#include "purchasing/invoices/FListaComenziFurnizor.h"

namespace pv::purchasing {

namespace orderlines {

// Each confirmed, uncancelled order line of the supplier with what is left
// to bill of it: its quantity less the quantities of the invoice lines
// (of invoices that are not cancelled) linked to it.
const char* const OpenOrderLines =
    "select P.Nume, L.Cantitate, L.Pret, C.Numar as NumarComanda, C.Data as DataComanda, L.IdProdus, "
    "L.IdElemComandaFurnizor, L.IdComandaFurnizor "
    "from (select E.IdSpatiu, E.IdComandaFurnizor, E.IdElemComandaFurnizor, E.IdProdus, E.Pret, "
    "        E.CantUV - coalesce((select sum(ED.CantDoc) from _ElemComandaFurnizorXElemFactura X "
    "          inner join _ElemDocument ED on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument "
    "          inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument "
    "          where X.IdSpatiu = E.IdSpatiu and X.IdElemComandaFurnizor = E.IdElemComandaFurnizor "
    "            and D.IsAnulat = 0), 0) as Cantitate "
    "      from _ElemComandaFurnizor E) L "
    "inner join _ComandaFurnizor C on C.IdSpatiu = L.IdSpatiu and C.IdComandaFurnizor = L.IdComandaFurnizor "
    "inner join _Produs P on P.IdProdus = L.IdProdus "
    "where C.IdFurnizor = :IdFurnizor and C.IsConfirmata = 1 and C.IsAnulata = 0 and L.Cantitate > 0 "
    "order by C.Data, C.Numar, L.IdElemComandaFurnizor";

bool OpenInvoice(TFBOFacturaIntrareAlte* invoice)
{
    ds::DataSet* m = invoice->Master();
    // The row check comes before the flags, so these are read only from a head that has a record.
    return m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
}

} // namespace orderlines

ds::DataSet* SupplierOrderLineList(TFBOFacturaIntrareAlte* invoice)
{
    auto* list = invoice->findChild<TQivQuery*>(QStringLiteral("ListaComenzi"), Qt::FindDirectChildrenOnly);
    if (!list) {
        list = new TQivQuery(invoice);
        list->setObjectName(QStringLiteral("ListaComenzi"));
        list->Query()->setConnection(&RequireProgramConnection());
        list->SetSQL({QString::fromLatin1(orderlines::OpenOrderLines)});
    }
    // Reopened on each call, so that the supplier and the quantities left are current. An order
    // line of 10 with 4 billed on an uncancelled invoice is listed with 6; once all 10 are billed
    // it has 0 left and drops out.
    list->close();
    list->params().set(QStringLiteral("IdFurnizor"), invoice->Master()->fieldByName(QStringLiteral("IdPartener"))->value());
    list->open();
    return list;
}

TFFListaComenziFurnizor* SupplierOrderLineDialog(TFBOFacturaIntrareAlte* invoice)
{
    auto* dialog = invoice->findChild<TFFListaComenziFurnizor*>(QStringLiteral("FFListaComenziFurnizor"), Qt::FindDirectChildrenOnly);
    if (dialog)
        return dialog;
    dialog = CreateForm<TFFListaComenziFurnizor>(invoice);
    // Setup runs once per dialog. The query pointer it receives stays good on later showings
    // because the list is reopened in place, not created anew.
    dialog->Setup(invoice, invoice->findChild<TQivQuery*>(QStringLiteral("ListaComenzi"), Qt::FindDirectChildrenOnly));
    return dialog;
}

void ShowSupplierOrderLines(TFBOFacturaIntrareAlte* invoice)
{
    if (!orderlines::OpenInvoice(invoice) || invoice->Master()->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return;
    PostIfEditing(*invoice->Master());
    SupplierOrderLineList(invoice);
    RunModal(*SupplierOrderLineDialog(invoice));
}

bool AddLineFromSupplierOrder(TFBOFacturaIntrareAlte* invoice)
{
    auto* list = invoice->findChild<TQivQuery*>(QStringLiteral("ListaComenzi"), Qt::FindDirectChildrenOnly);
    // Without an opened list holding a row there is nothing to copy. The invoice's state is tested
    // again here, since this function can be called without going through the dialog's opening.
    if (!list || !list->isActive() || list->isEmpty() || !orderlines::OpenInvoice(invoice))
        return false;
    const QVariant product = list->fieldByName(QStringLiteral("IdProdus"))->value();
    ds::DataSet* d = invoice->Detail();
    {
        // The search walks a cloned cursor, so the invoice's own current line does not move. The
        // match is on the product alone: a second order line for a product already invoiced is
        // refused too.
        ds::DataSet lines;
        lines.cloneCursor(*d, true, false);
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("IdProdus"))->value() == product)
                return false;
    }
    {
        // The guard covers only the posting of the previous line and the append. It ends with this
        // block, so the fields below are set with it released.
        documents::GuardScope guard(invoice->LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    try {
        ds::DataSet* products = invoice->ProdusIntrareAll();
        // When the product is not found, these three fields keep what the append gave them and the
        // line is still added.
        if (products->locate(QStringLiteral("IdProdus"), product)) {
            d->fieldByName(QStringLiteral("IsServici"))->setValue(products->fieldByName(QStringLiteral("IsServici"))->value());
            d->fieldByName(QStringLiteral("IsMijlocFix"))->setValue(products->fieldByName(QStringLiteral("IsMijlocFix"))->value());
            d->fieldByName(QStringLiteral("ProcTVA"))->setValue(products->fieldByName(QStringLiteral("ProcTVA"))->value());
        }
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(product);
        d->fieldByName(QStringLiteral("Produs"))->setValue(list->fieldByName(QStringLiteral("Nume"))->value());
        // This is the quantity left to bill, not the quantity ordered.
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(list->fieldByName(QStringLiteral("Cantitate"))->value());
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(list->fieldByName(QStringLiteral("Pret"))->value());
        d->fieldByName(QStringLiteral("IdElemComanda"))->setValue(list->fieldByName(QStringLiteral("IdElemComandaFurnizor"))->value());
        d->post();
    } catch (...) {
        // The half-filled line is dropped before the error goes on to the caller. The earlier line
        // posted before the append stays posted.
        documents::GuardScope guard(invoice->LineEditGuard);
        d->cancel();
        throw;
    }
    // The invoice answers the order of its last line taken.
    ds::DataSet* m = invoice->Master();
    // The head is not posted here, so the order id remains a pending edit.
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdComandaFurnizor"))->setValue(list->fieldByName(QStringLiteral("IdComandaFurnizor"))->value());
    return true;
}

QAction* AddSupplierOrderLinesAction(TFFFacturaIntrareAlte* form)
{
    auto* a = new QAction(QStringLiteral("Lista comenzi"), form);
    a->setObjectName(QStringLiteral("acListaComenzi"));
    // With the form as context object, the connection ends when the form is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(a, &QAction::triggered, form, [form] {
        try {
            if (auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(form->BO))
                ShowSupplierOrderLines(invoice);
        } catch (const EAbort&) {
        } catch (...) {
            // An EAbort ends the action silently; other exceptions are reported here, since they
            // must not escape a slot into Qt's event loop.
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

} // namespace pv::purchasing
