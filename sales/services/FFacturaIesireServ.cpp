/*
 * Drives the client service invoice's screen. The constructor builds named actions, FormCreate
 * places them on the list grid and the popup menu, and ActionList1Update sets their state from the
 * current invoice. The invoice work itself is done by the TFBODocServClient that Invoice()
 * returns, or by the base form's selection helpers. Actions are looked up by object name, so a
 * name given in the constructor has to stay the same wherever it is used.
 */
#include "sales/services/FFacturaIesireServ.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBGrid.h"
#include "sales/invoices/ClientInvoiceSteps.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "sales/services/BODocServClient.h"

namespace pv {

TFFFacturaIesireServ::TFFFacturaIesireServ(QObject* owner) : TFFClientInvoice(owner)
{
    // The multi-row actions act on the invoices selected only (none: they
    // do nothing and ask nothing).
    SelectsCurrentWhenNone = false;
    FailuresHeading = QStringLiteral("Nu s-au putut prelucra toate facturile:");
    ClientPickerCaption = QStringLiteral("Client");
    ShowsExportFolder = false;
    makeAction(QStringLiteral("Creaza factura similara"), "acCloneazaFactura", [this] {
        if (TFBODocServClient* bo = Invoice())
            bo->CloneInvoice();
    });
    makeAction(QStringLiteral("Creaza facturi similare (multiplu)"), "acCloneazaMultiplu", [this] { acCloneazaMultipluExecute(); });
    makeAction(QStringLiteral("Tiparire multipla"), "acTiparireMultipla", [this] { acTiparireMultiplaExecute(); });
    makeAction(QStringLiteral("Exporta PDF"), "acExportPDF", [this] { acExportPDFExecute(); });
    makeAction(QStringLiteral("Trimite PDF email"), "acTrimitePDFemail", [this] { acTrimitePDFemailExecute(); });
    makeAction(QStringLiteral("Alocari"), "acAlocari", [this] {
        if (TFBODocServClient* bo = Invoice())
            bo->OfferAdvanceAllocation(false);
    });
    makeAction(QStringLiteral("Vezi alocari"), "acVeziAlocari", [this] {
        if (TFBODocServClient* bo = Invoice())
            bo->ShowCollections();
    });
    makeAction(QStringLiteral("..."), "acAlegeDelegat", [this] {
        if (TFBODocServClient* bo = Invoice())
            bo->ChooseDelegate();
    });
    makeAction(QStringLiteral("..."), "acAlegeClient", [this] { acAlegeClientExecute(); });
    makeAction(QStringLiteral("Alege macheta"), "acAlegeMacheta", [this] {
        if (TFBODocServClient* bo = Invoice())
            bo->ChooseTemplate();
    });
    makeAction(QStringLiteral("Creaza macheta"), "acCreeazaMacheta", [this] { acCreeazaMachetaExecute(); });
}

// The form is the parent, so Qt deletes the action with it. The object name is the key by which
// action() finds it again.
QAction* TFFFacturaIesireServ::makeAction(const QString& caption, const char* name, std::function<void()> run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    SetActionHandler(a, std::move(run));
    return a;
}

// Gives null for a name makeAction was not given. Callers here use the result directly, so pass
// only names from the constructor.
QAction* TFFFacturaIesireServ::action(const char* name) const { return findChild<QAction*>(QLatin1String(name)); }

// The cast gives null when the form has no document object or one of another class, which is why
// callers test the result before using it.
TFBODocServClient* TFFFacturaIesireServ::Invoice() const { return qobject_cast<TFBODocServClient*>(BODoc()); }

void TFFFacturaIesireServ::OfferSourcesOfChosenClient()
{
    if (TFBODocServClient* bo = Invoice())
        bo->OfferPendingProforma();
}

void TFFFacturaIesireServ::FormCreate()
{
    TFFDocOut::FormCreate();
    TFBODocServClient* bo = Invoice();
    if (!bo)
        return;
    acTiparire()->setText(QStringLiteral("Tiparire factura"));
    acDeconfirmare()->setProperty("RightsTag", -1007);
    UseSeries(true);
    OpenClientPickerOnTypedKey(action("acAlegeClient"));
    // The line VAT is typed only where the setting allows it.
    if (wdg::GridColumn* vat = DBGrid2()->columns().find(QStringLiteral("ValTVA")))
        vat->setReadOnly(bo->Option("TVAEditabilLinie") != 1);
    // Lets the user select several rows with Ctrl or Shift; the multi-row actions work on that
    // selection.
    DBGrid1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const char* name : {"acCloneazaFactura", "acCloneazaMultiplu", "acTiparireMultipla", "acExportPDF", "acTrimitePDFemail"})
        DBGrid1()->addAction(action(name));
    // With this policy Qt builds the grid's context menu from the actions added to the grid just
    // above, so no menu object is needed.
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    popupActiuni()->addAction(action("acAlegeMacheta"));
    popupActiuni()->addAction(action("acCreeazaMacheta"));
}

// The base sets its own states first, so what is set below wins. It all has to be worked out
// afresh on each pass, because the current row may have changed.
void TFFFacturaIesireServ::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    TFBODocServClient* bo = Invoice();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    // Fields are read only when there is a current row; the tests below use this flag to skip
    // FlagSet on a closed or empty list.
    const bool has = m->isActive() && !m->isEmpty();
    // Confirmed or cancelled. Without a current invoice this is false, so the delegate button
    // stays visible while the client and template actions are disabled through the other flag.
    const bool closed = has && (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"));
    action("acAlegeDelegat")->setVisible(!closed);
    action("acAlegeClient")->setEnabled(has && !closed);
    action("acAlegeMacheta")->setEnabled(has && !closed);
    // A template is made from existing lines, so at least one is needed; a confirmed invoice will
    // do as well, since closed is not tested.
    action("acCreeazaMacheta")->setEnabled(has && bo->Detail()->isActive() && !bo->Detail()->isEmpty());
    // Allocation needs an invoice that is confirmed and not cancelled, whereas looking at
    // allocations needs only a current invoice.
    action("acAlocari")->setEnabled(has && documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat"));
    action("acVeziAlocari")->setEnabled(has);
    if (QAction* modify = findChild<QAction*>(QStringLiteral("acModifyDetail")))
        modify->setVisible(false);
    // The day's generated invoices are shown as they are: no other filter.
    if (m_restricted)
        if (QAction* filter = findChild<QAction*>(QStringLiteral("acFiltreaza")))
            filter->setEnabled(false);
}

// Asks for the confirmation, the date and the rate before anything is created, so leaving at any
// of these steps creates no invoice. One date and one rate serve all the selected invoices.
void TFFFacturaIesireServ::acCloneazaMultipluExecute()
{
    QList<int> ids;
    TFBODocServClient* bo = Invoice();
    if (!bo || !AskForSelected(QStringLiteral("Doriti clonarea facturilor selectate?"), ids))
        return;
    const QDate date = PickDate();
    if (!date.isValid())
        return;
    QInputDialog prompt(this);
    prompt.setObjectName(QStringLiteral("InputCurs"));
    prompt.setWindowTitle(QStringLiteral("Introducere curs"));
    prompt.setLabelText(QStringLiteral("Introduceti un curs.\nLasati 0 daca nu doriti un curs"));
    prompt.setTextValue(QStringLiteral("0"));
    if (RunModal(prompt) != QDialog::Accepted)
        return;
    const QString text = prompt.textValue();
    bool number = false;
    // A decimal comma is accepted: "4,97" becomes 4.97. A thousands separator is not, as "1.234,5"
    // turns into "1.234.5" and is refused, like an empty text.
    const double rate = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&number);
    if (!number)
        RaiseError(QStringLiteral("Introduceti un numar corect!"));
    // Zero passes on purpose: CloneInvoiceOnDate prices currency lines again only for a rate above
    // 0, so 0 means no new rate.
    if (rate < 0)
        RaiseError(QStringLiteral("Introduceti un curs mai mare sau egal cu 0!"));
    // The callback gets no id, because CloneInvoiceOnDate copies the current list row; it relies
    // on ForEachDocument to make each selected invoice current in turn.
    ReportFailures(sales::steps::ForEachDocument(*bo, ids, [&] { bo->CloneInvoiceOnDate(Money::fromDouble(rate), date); }),
                   QStringLiteral("Facturile au fost create."));
    bo->RefreshData();
}

void TFFFacturaIesireServ::acTiparireMultiplaExecute() { PrintSelected(); }

void TFFFacturaIesireServ::acExportPDFExecute() { ExportSelectedPdf(); }

void TFFFacturaIesireServ::acTrimitePDFemailExecute() { EmailSelectedPdf(); }

void TFFFacturaIesireServ::ShowGeneratedInvoices(const QDate& Date)
{
    TFBODocServClient* bo = Invoice();
    if (!bo)
        return;
    bo->ShowInvoicesOfDate(Date);
    for (const char* name : {"acNewMaster", "acAddMasterFromDetail"})
        if (QAction* a = findChild<QAction*>(QLatin1String(name)))
            a->setVisible(false);
    // Makes ActionList1Update disable the filter action again after each base update; the call
    // below only covers the time until the next one. Nothing in this class resets the flag, so the
    // restriction lasts as long as the form.
    m_restricted = true;
    if (QAction* filter = findChild<QAction*>(QStringLiteral("acFiltreaza")))
        filter->setEnabled(false);
}

} // namespace pv

#include "moc_FFacturaIesireServ.cpp"
