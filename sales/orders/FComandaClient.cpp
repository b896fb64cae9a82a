#include "sales/orders/FComandaClient.h"

#include <QAction>
#include <QDate>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/PickDate.h"
#include "platform/dataset/DataSet.h"
#include "sales/invoices/FFacturaIesireAlte.h"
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
}

QAction* TFFComandaClient::addAction(const char* name, const QString& caption, void (TFFComandaClient::*run)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, run] {
        try {
            (this->*run)();
        } catch (const EAbort&) {
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

TFBOComandaClient* TFFComandaClient::Order() const { return qobject_cast<TFBOComandaClient*>(BODoc()); }

void TFFComandaClient::FormCreate()
{
    TFFDocOut::FormCreate();
    if (TFBOComandaClient* o = Order(); o && o->OwnUnits)
        for (const char* name : {"acTipClient", "acOferte", "acGenereazaFactura"})
            if (auto* a = findChild<QAction*>(QLatin1String(name)))
                a->setVisible(false);
}

void TFFComandaClient::SetConfirmationMode(bool On)
{
    if (TFBOComandaClient* o = Order())
        o->SetConfirmationMode(On);
    if (auto* a = findChild<QAction*>(QStringLiteral("acNewMaster")))
        a->setEnabled(!On);
}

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

void TFFComandaClient::ShowStockDialog(bool Modify, double Requested, double Confirmed)
{
    TFBOComandaClient* o = Order();
    // A client over its payment term gets no new or changed line.
    o->CheckPaymentTermExceeded();
    if (!Modify && o->Master()->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Alegeti punctul de lucru a clientului!"));
    TFFComandaClientStock* d = StockDialog();
    d->Prepare(Modify, Requested, Confirmed);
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

void TFFComandaClient::ModifyDetail()
{
    TFBOComandaClient* o = Order();
    ds::DataSet* d = o->Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    o->CheckPaymentTermExceeded();
    const double requested = d->fieldByName(QStringLiteral("CantCeruta"))->asFloat();
    const double confirmed = d->fieldByName(QStringLiteral("Cant"))->asFloat();
    o->ModifyDetail();
    ShowStockDialog(true, requested, confirmed);
}

void TFFComandaClient::acDetaliuClientExecute()
{
    ds::DataSet* m = Order()->Master();
    if (m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        return;
    ShowDataSet(Order()->PunctLucru(), this, QStringLiteral("Detaliu client"));
}

void TFFComandaClient::acFisaClientExecute()
{
    DataModulePrintReport(QStringLiteral("FisaClienti.rpt"), {QStringLiteral("@IdFirma")},
                          {Order()->Master()->fieldByName(QStringLiteral("IdPartener"))->asString()});
}

void TFFComandaClient::acFacturiScadenteClientExecute()
{
    ds::DataSet* m = Order()->Master();
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        return;
    auto* q = Order()->Component<ds::DataSet>(QStringLiteral("qFacturiScadente"));
    q->close();
    q->paramByName(QStringLiteral("IdClient")).value = m->fieldByName(QStringLiteral("IdPartener"))->asInteger();
    q->open();
    ShowDataSet(q, this, QStringLiteral("Facturi scadente"));
}

void TFFComandaClient::acFacturidincomandaExecute()
{
    ds::DataSet* m = Order()->Master();
    ds::DataSet* f = Order()->Facturi();
    f->close();
    f->paramByName(QStringLiteral("IdSpatiu")).value = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
    f->paramByName(QStringLiteral("IdDocument")).value = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
    f->open();
    ShowDataSet(f, this, QStringLiteral("Facturi din comanda"), [this, f](QObject*) {
        ds::DataSet* row = f;
        auto* lines = Order()->Component<ds::DataSet>(QStringLiteral("ElemFacturi"));
        lines->close();
        lines->paramByName(QStringLiteral("IdSpatiu")).value = row->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
        lines->paramByName(QStringLiteral("IdDocument")).value = row->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        lines->open();
        ShowDataSet(lines, this, QStringLiteral("Elemente factura"));
    });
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
    d->ReadEntry();
    RunModal(*d);
}

void TFFComandaClient::acGenereazaFacturaExecute()
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa generati factura din comanda ?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    const QDate day = PickDate();
    if (!day.isValid())
        return;
    Order()->GenerateInvoice(day);
    TranslatedMessageDlg(QStringLiteral("Facturile au fost generate cu succes!"));
    // The invoices of that day open in a client invoice window.
    TFFFacturaIesireAlte::OpenGeneratedInvoices(parent() ? parent() : this, 0, day);
}

} // namespace pv
