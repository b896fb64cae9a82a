/*
 * Runs the order window for both client orders and own-units orders. What is shown depends on the
 * kind of order, on the use of picking lists and on confirmation mode, while what may be changed
 * is worked out again whenever an order is displayed. Adding and changing a line both go through
 * the stock dialog, and the side views first have the order load their data and then show it. The
 * dialogs are made at first use and kept, so that data must be loaded again before each showing.
 */
#include "sales/orders/FComandaClient.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>

#include "framework/data/DataModuleServices.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/PickDate.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "stock/tools/FStocDepozit.h"
#include "sales/orders/BOComandaClient.h"
#include "sales/orders/FComandaClientDialogs.h"

namespace pv {

TFFComandaClient::TFFComandaClient(QObject* owner) : TFFDocOut(owner)
{
    addAction("acDetaliuClient", QStringLiteral("Detaliu client"), &TFFComandaClient::acDetaliuClientExecute);
    addAction("acFisaClient", QStringLiteral("Fisa client"), &TFFComandaClient::acFisaClientExecute);
    addAction("acFacturiScadenteClient", QStringLiteral("Facturi scadente"), &TFFComandaClient::acFacturiScadenteClientExecute);
    addAction("acFacturidincomanda", QStringLiteral("Facturi din comanda"), &TFFComandaClient::acFacturidincomandaExecute);
    addAction("acTipClient", QStringLiteral("Tip client"), &TFFComandaClient::acTipClientExecute);
    addAction("acOferte", QStringLiteral("Oferte vanzare"), &TFFComandaClient::acOferteExecute);
    addAction("acGenereazaFactura", QStringLiteral("Genereaza factura din comanda"),
              &TFFComandaClient::acGenereazaFacturaExecute);
    addAction("acStocDepozit", QStringLiteral("Stoc depozite"), &TFFComandaClient::acStocDepozitExecute);
}

// The member pointer is not used: it only makes the compiler check that the handler exists. The
// link at run time is the object name, so renaming a handler means changing the string as well.
QAction* TFFComandaClient::addAction(const char* name, const QString& caption, void (TFFComandaClient::*)())
{
    // The form runs an action's handler by its name (acXxx -> acXxxExecute),
    // once per trigger, with its errors shown.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Gives null when the form has no document or one of another class; the own-units order passes,
// being a kind of this class.
TFBOComandaClient* TFFComandaClient::Order() const { return qobject_cast<TFBOComandaClient*>(BODoc()); }

namespace orderform {

// A widget the form does not have is skipped silently, so one list of names can serve different
// layouts.
void ShowNamed(QObject* form, const char* name, bool visible)
{
    if (auto* w = form->findChild<QWidget*>(QLatin1String(name)))
        w->setVisible(visible);
}

} // namespace orderform

using namespace orderform;

void TFFComandaClient::FormCreate()
{
    TFFDocOut::FormCreate();
    TFBOComandaClient* o = Order();
    if (!o)
        return;
    // The company ordering for itself has no client type, offers or invoice to generate; it gets
    // the depot stock view instead.
    const bool own = o->OwnUnits;
    for (const char* name : {"acTipClient", "acOferte", "acGenereazaFactura"})
        if (auto* a = findChild<QAction*>(QLatin1String(name)))
            a->setVisible(!own);
    if (auto* a = findChild<QAction*>(QStringLiteral("acStocDepozit")))
        a->setVisible(own);
    ShowNamed(this, "btnStocDepozite", own);
    // With picking lists an order becomes a picking list first and is
    // confirmed later; without them it is confirmed directly.
    const bool picking = TFBOComandaClient::PickingListsInUse();
    if (chkConfirmat())
        chkConfirmat()->setVisible(!picking);
    for (const char* name : {"lbedPickingListDate", "edPickingListDate", "chkPickingList"})
        ShowNamed(this, name, picking);
    // The picking-list box shares the click handler of the confirmation box, which receives the
    // clicked box as its argument.
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("chkPickingList")))
        connect(box, &QCheckBox::clicked, this, [this, box] {
            chkConfirmatClick(box);
        });
}

// Confirmation mode works on orders that already exist, so no new one can be started in it.
bool TFFComandaClient::CanAddMaster() { return !m_confirmationMode && TFFDocOut::CanAddMaster(); }

// Overrides the visibility that FormCreate chose for picking lists, so it must be called after
// FormCreate: called earlier, the confirmation box would be hidden again where picking lists are
// in use. The mode is kept both here and in the order.
void TFFComandaClient::SetConfirmationMode(bool On)
{
    m_confirmationMode = On;
    if (TFBOComandaClient* o = Order())
        o->SetConfirmationMode(On);
    if (On) {
        ShowNamed(this, "lbedPickingListDate", true);
        ShowNamed(this, "edPickingListDate", true);
        ShowNamed(this, "chkPickingList", false);
        if (chkConfirmat())
            chkConfirmat()->setVisible(true);
    }
    for (const char* name : {"acNewMaster", "acAddMasterFromDetail"})
        if (auto* a = findChild<QAction*>(QLatin1String(name))) {
            a->setEnabled(!On);
            if (On)
                a->setVisible(false);
        }
}

void TFFComandaClient::ShowDetailView()
{
    // The base class goes first so that the settings below have the last word on the boxes and the
    // grid.
    TFFDocOut::ShowDetailView();
    TFBOComandaClient* o = Order();
    if (!o || !o->Master()->isActive() || o->Master()->isEmpty())
        return;
    ds::DataSet* m = o->Master();
    const bool live = !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    // Confirming needs rights level 2 as well as matching rights, while cancelling needs only the
    // matching rights. A user at level 1 with matching rights can thus cancel a live order but not
    // confirm it.
    const bool mayConfirm = live && RightsMatch() && o->RightsLevel() == 2;
    // A picking list is read-only but is still confirmed (or cancelled)
    // here: the boxes take their clicks whatever the rest of the head does.
    chkAnulat()->setEnabled(live && RightsMatch());
    chkAnulat()->setReadOnly(!(live && RightsMatch()));
    chkConfirmat()->setEnabled(mayConfirm);
    chkConfirmat()->setReadOnly(!mayConfirm);
    if (auto* box = findChild<wdg::DBCheckBox*>(QStringLiteral("chkPickingList"))) {
        box->setEnabled(mayConfirm);
        box->setReadOnly(!mayConfirm);
    }
    // Only the discount of a line is typed in the grid.
    if (wdg::DBGrid* grid = DBGrid2()) {
        // A confirmed or cancelled order locks the whole grid; on a live one the columns decide
        // one by one, and quantities are changed through the stock dialog.
        grid->setReadOnly(!live);
        for (int c = 0; c < grid->columns().count(); ++c) {
            wdg::GridColumn* col = grid->columns().at(c);
            const bool discount = col->fieldName().compare(QLatin1String("ProcDisc"), Qt::CaseInsensitive) == 0
                                  || col->fieldName().compare(QLatin1String("ValDisc"), Qt::CaseInsensitive) == 0;
            col->setReadOnly(!discount);
        }
    }
    if (HeadIsNew())
        if (auto* client = findChild<QWidget*>(QStringLiteral("lcbClient")))
            client->setFocus();
}

// The dialog is bound to the order present at the first call and is a child of the form. Since it
// is kept, the discount fields are shown or hidden just once, by the kind of order.
TFFComandaClientStock* TFFComandaClient::StockDialog()
{
    if (!m_stock) {
        m_stock = new TFFComandaClientStock(Order(), this);
        m_stock->SetDiscountVisible(!Order()->OwnUnits);
    }
    return m_stock;
}

TFFComandaClientOferte* TFFComandaClient::OffersDialog()
{
    if (!m_offers)
        m_offers = new TFFComandaClientOferte(Order(), this);
    return m_offers;
}

// Common end of adding and changing a line. For a change the caller must already have removed the
// line from the order and passes its old quantities, which the dialog is prepared with.
void TFFComandaClient::ShowStockDialog(bool Modify, double Requested, double Confirmed)
{
    TFBOComandaClient* o = Order();
    // A client over its payment term gets no new or changed line.
    o->CheckPaymentTermExceeded();
    // The work point decides which location the stock comes from, so a new line cannot be picked
    // before it is chosen.
    if (!Modify && o->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Alegeti punctul de lucru a clientului!"));
    TFFComandaClientStock* d = StockDialog();
    d->Prepare(Modify, Requested, Confirmed);
    // A dialog already on screen is prepared again but not run a second time.
    if (!d->isVisible())
        RunModal(*d);
    // Left without "Modifica comanda": the line changed comes back.
    if (Modify)
        o->RestoreModifiedLine();
    o->ModifyMode = false;
}

void TFFComandaClient::AddDetail()
{
    if (Order() && !Order()->CanInsertDetail())
        return;
    ShowStockDialog(false);
}

void TFFComandaClient::ApplyRights()
{
    TFFDocOut::ApplyRights();
    acModifyDetail()->setVisible(RightsMatch());
}

void TFFComandaClient::ModifyDetail()
{
    TFBOComandaClient* o = Order();
    ds::DataSet* d = o->Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // ShowStockDialog makes this check too, but only after the line is removed. Checking here
    // refuses the change while the line and its reservation are still in place.
    o->CheckPaymentTermExceeded();
    // Both quantities are read before the order removes the line, because afterwards the current
    // row is a different one or none. A line with 10 requested and 8 confirmed opens the dialog
    // with 10 and 8.
    const double requested = d->fieldByName(QStringLiteral("CantCeruta"))->asFloat();
    const double confirmed = d->fieldByName(QStringLiteral("Cant"))->asFloat();
    o->ModifyDetail();
    ShowStockDialog(true, requested, confirmed);
}

void TFFComandaClient::acDetaliuClientExecute()
{
    ds::DataSet* m = Order()->Master();
    // Without a work point there is nothing to show, and the action ends without a message.
    if (m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        return;
    ShowDataSet(Order()->PunctLucru(), this, QStringLiteral("Detaliu client"));
}

void TFFComandaClient::acFisaClientExecute()
{
    DataModulePrintReport(QStringLiteral("FisaClienti.rpt"), {QStringLiteral("@IdFirma")},
                          {Order()->Master()->fieldByName(QStringLiteral("IdPartener"))->asString()});
}

TFFFacturiComanda* TFFComandaClient::OrderInvoicesDialog()
{
    if (!m_orderInvoices) {
        TFBOComandaClient* o = Order();
        // The dialog gets both data sets and a callback that has the order load the lines of the
        // current invoice. The callback holds a plain pointer to the order, so the order must
        // outlive the dialog.
        m_orderInvoices = new TFFFacturiComanda(o->Facturi(), o->ElemFacturi(), [o] { o->ShowInvoiceLines(); }, this);
        if (o->OwnUnits)
            m_orderInvoices->setWindowTitle(QStringLiteral("Avize din comanda"));
    }
    return m_orderInvoices;
}

TFFShowFacturiScadente* TFFComandaClient::OverdueInvoicesDialog()
{
    if (!m_overdue) {
        m_overdue = new TFFShowFacturiScadente(this);
        m_overdue->Bind(Order()->FacturiScadente(), {QStringLiteral("Restdeplata"), QStringLiteral("Val de plata")});
    }
    return m_overdue;
}

void TFFComandaClient::acFacturiScadenteClientExecute()
{
    if (Order()->Master()->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return;
    // Loaded on each call, since the client may have changed since the last showing.
    Order()->OpenOverdueInvoices();
    // Own-units orders get the general data set viewer in place of the dedicated dialog.
    if (Order()->OwnUnits) {
        ShowDataSet(Order()->FacturiScadente(), this, QStringLiteral("Facturi scadente"));
        return;
    }
    RunModal(*OverdueInvoicesDialog());
}

void TFFComandaClient::acFacturidincomandaExecute()
{
    Order()->OpenOrderInvoices();
    RunModal(*OrderInvoicesDialog());
}

void TFFComandaClient::acStocDepozitExecute()
{
    Order()->OpenStocDepozite();
    TFFStocDepozit::ShowFor(this, Order()->StocDepozite());
}

void TFFComandaClient::acTipClientExecute()
{
    ds::DataSet* m = Order()->Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return;
    db::Params p;
    p.set(QStringLiteral("@IdClient"), m->fieldByName(QStringLiteral("IdPartener"))->asInteger());
    const db::ResultSet r = RequireProgramConnection().callProcedure(QStringLiteral("_GetClientCredit"), p);
    QStringList text;
    // Only the first row is shown, one "column: value" pair per text line. The empty test in the
    // loop condition keeps rows[0] from being read when the procedure returns no row; the message
    // is then blank.
    for (int c = 0; c < r.columnCount() && !r.isEmpty(); ++c)
        text << r.columns[c].name + QStringLiteral(": ") + r.rows[0][c].toString();
    ShowMessage(text.join(QLatin1Char('\n')), MessageKind::Information, MessageButtons::Ok);
}

void TFFComandaClient::acOferteExecute()
{
    TFBOComandaClient* o = Order();
    if (o->Master()->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return;
    o->OpenSalesOffers();
    TFFComandaClientOferte* d = OffersDialog();
    // The entry is read only after the offers are loaded, because it is preset from the current
    // offer row.
    d->ReadEntry();
    RunModal(*d);
}

void TFFComandaClient::acGenereazaFacturaExecute()
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa generati factura din comanda ?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // Answering no or leaving the date picker without a valid day ends the action before anything
    // is written.
    const QDate day = PickDate();
    if (!day.isValid())
        return;
    Order()->GenerateInvoice(day);
    TranslatedMessageDlg(QStringLiteral("Facturile au fost generate cu succes!"));
    // The invoices of that day open in a client invoice window.
    TFFFacturaIesireAlte::OpenGeneratedInvoices(parent() ? parent() : this, 0, day, RightsLevel);
}

} // namespace pv

#include "moc_FComandaClient.cpp"
