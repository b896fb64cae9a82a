/*
 * Runs supplier orders and, when Offer is set, supplier offers, on the same master and detail
 * datasets. Lines enter through AppendLine, called by AddProduct and AddOfferLine; the insert and
 * delete handlers abort unless m_lineGuard is raised. In an order, a line's value follows from
 * quantity and price, and CalculValori sums the lines into the master after a change and before a
 * save. Saving posts pending edits, checks a confirmed document for lines, gives it a number if it
 * has none and, when RunForecast asked for it, calls the forecast procedure.
 */
#include "purchasing/orders/BOComandaFurnizor.h"

#include <QLineEdit>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "purchasing/orders/FComandaFurnizorDialogs.h"

namespace pv {

namespace supplierorder {

ds::Field* OF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

Money MoneyOf(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

} // namespace supplierorder

using namespace supplierorder;

TFBOComandaFurnizor::TFBOComandaFurnizor(QObject* owner) : TFBOMasterDetail(owner) {}

void TFBOComandaFurnizor::DataModuleCreate()
{
    // The base class sets up the module first; the lookup lists are opened after it.
    TFBOMasterDetail::DataModuleCreate();
    BOManager__OnInitializeDictionaryOrder();
}

ds::DataSet* TFBOComandaFurnizor::Products() const { return Component<ds::DataSet>(QStringLiteral("qProduse")); }
ds::DataSet* TFBOComandaFurnizor::Offers() const { return Component<ds::DataSet>(QStringLiteral("qOferte")); }
ds::DataSet* TFBOComandaFurnizor::Suppliers() const { return Component<ds::DataSet>(QStringLiteral("qFurnizor")); }
ds::DataSet* TFBOComandaFurnizor::Producers() const { return Component<ds::DataSet>(QStringLiteral("qProducator")); }

Money TFBOComandaFurnizor::LineValue(Money quantity, Money price)
{
    // Both carry four decimals: the product carries eight, brought back to
    // four with halves to the even neighbour.
    const __int128 raw = __int128(quantity.raw()) * price.raw();
    // The product is formed in 128 bits because two raw 64-bit amounts can overflow 64. For 1.5 x
    // 0.3333 it is 15000 x 3333 = 49995000, which leaves 4999 and a remainder of 5000: an exact
    // half, and 4999 is odd, so the result is 0.5000.
    const __int128 scale = Money::Scale;
    __int128 q = raw / scale;
    const __int128 r = raw % scale;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Division cuts toward zero, so rounding up means one step away from zero, downward for a
    // negative product. Twice the remainder is compared with the scale to avoid halving it.
    if (twice > scale || (twice == scale && (q % 2) != 0))
        q += raw < 0 ? -1 : 1;
    return Money::fromRaw(qint64(q));
}

void TFBOComandaFurnizor::BOManager__OnInitializeDictionaryOrder()
{
    QList<DataSetRef> lists{Suppliers(), Component<ds::DataSet>(QStringLiteral("qValuta"))};
    // The producers' list is reopened for orders and left out for offers.
    if (!Offer)
        lists << Producers();
    ReopenDataSets(lists, true);
}

bool TFBOComandaFurnizor::HasLines() const { return Detail()->isActive() && !Detail()->isEmpty(); }

bool TFBOComandaFurnizor::IsOpen() const
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // A confirmed or cancelled document is closed; an empty dataset counts as not open either.
    return !documents::FlagSet(m, "IsConfirmata") && !documents::FlagSet(m, "IsAnulata");
}

bool TFBOComandaFurnizor::IsEditable() { return IsOpen() && RightsLevel() >= 1; }

bool TFBOComandaFurnizor::CanInsertDetail()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // A document not saved yet accepts lines even with its confirmed flag already set; once saved,
    // it must be open.
    return m->updateStatus() == ds::UpdateStatus::Inserted || IsOpen();
}

bool TFBOComandaFurnizor::CanDeleteDetail() { return CanInsertDetail() && HasLines(); }
bool TFBOComandaFurnizor::CanModifyDetail() { return CanInsertDetail() && HasLines(); }

void TFBOComandaFurnizor::BOManager_M_OnPutMasterIdOrder()
{
    ds::DataSet* m = Master();
    // The server's clock is used, so the dates do not depend on the workstation. Data keeps the
    // day at midnight, MomentOperare the full moment.
    const QDateTime now = GetServerDateTime();
    OF(m, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    OF(m, "IdComandaFurnizor")->setAsInteger(GetNextId(KeyCounter));
    OF(m, "Data")->setValue(QDateTime(now.date(), QTime(0, 0)));
    OF(m, "MomentOperare")->setValue(now);
    OF(m, "IdOperator")->setAsInteger(DictionaryUserId());
    OF(m, "IsConfirmata")->setAsInteger(0);
    OF(m, "IsAnulata")->setAsInteger(0);
    OF(m, "IdValuta")->setAsInteger(documents::RonCurrencyId());
    if (Offer) {
        OF(m, "DeLa")->setValue(QDateTime(now.date(), QTime(0, 0)));
        // An offer is valid for one month by default. addMonths stays within the shorter month, so
        // 31 January leads to the last day of February.
        OF(m, "PanaLa")->setValue(QDateTime(now.date().addMonths(1), QTime(0, 0)));
        return;
    }
    OF(m, "IsLansata")->setAsInteger(0);
    // Starting values for the forecast; RunForecast refuses to run with any of the three below 1.
    OF(m, "NrZileMedie")->setAsInteger(30);
    OF(m, "ZileAprovizionare")->setAsInteger(10);
    OF(m, "Marja")->setAsInteger(2);
    for (const char* zero : {"BazaImpozitare", "ValTVA", "ValTotal"})
        OF(m, zero)->setAsMoney(Money());
}

void TFBOComandaFurnizor::BOManager_M_OnCheckMasterOrder()
{
    ds::DataSet* m = Master();
    if (OF(m, "IdFurnizor")->isNull())
        RaiseError(QStringLiteral("Alegeti furnizorul!"));
    if (OF(m, "IdPLFurnizor")->isNull())
        RaiseError(QStringLiteral("Alegeti punctul de lucru!"));
    // An offer needs both ends of its period. The same day for both is accepted, an end before the
    // start is not.
    if (Offer && (OF(m, "DeLa")->isNull() || OF(m, "PanaLa")->isNull()
                  || OF(m, "PanaLa")->asDateTime() < OF(m, "DeLa")->asDateTime()))
        RaiseError(QStringLiteral("Introduceti perioada de valabilitate a ofertei!"));
}

void TFBOComandaFurnizor::BOManager_MD_OnPutDetailIdOrder()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    OF(d, "IdSpatiu")->setValue(OF(m, "IdSpatiu")->value());
    OF(d, "IdComandaFurnizor")->setValue(OF(m, "IdComandaFurnizor")->value());
    OF(d, "IdElemComandaFurnizor")->setAsInteger(GetNextId(QStringLiteral("ElemComandaFurnizor")));
}

void TFBOComandaFurnizor::BOManager_MD_OnCheckDetailOrder()
{
    ds::DataSet* d = Detail();
    if (OF(d, "IdProdus")->isNull())
        RaiseError(QStringLiteral("Alegeti produsul!"));
    if (Offer) {
        // In an offer the minimum may be empty, which counts as 0, and an empty maximum sets no
        // upper limit. A maximum below the minimum is refused: 10 to 5 fails, 10 to 10 passes.
        const Money low = MoneyOf(OF(d, "CantitateMin"));
        if (low < Money() || (!OF(d, "CantitateMax")->isNull() && MoneyOf(OF(d, "CantitateMax")) < low))
            RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    } else if (OF(d, "CantUV")->isNull() || OF(d, "CantUV")->asMoney() <= Money()) {
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    }
    // An empty price is refused in an order and allowed in an offer. A price that is given must be
    // above zero in both.
    if (OF(d, "Pret")->isNull() ? !Offer : OF(d, "Pret")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un pret pozitiv!"));
}

// The states are shown "DA" / "nu".
void TFBOComandaFurnizor::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : FlagToText(*Sender);
}

void TFBOComandaFurnizor::FlagSetText(ds::Field* Sender, QString Text) { TextToFlag(*Sender, Text); }

void TFBOComandaFurnizor::DetailBeforeInsertOrder(ds::DataSet*)
{
    // Stops a line from being started outside AppendLine, for example straight from a grid, where
    // it would have no product.
    if (!m_lineGuard)
        Abort();
}

void TFBOComandaFurnizor::DetailBeforeDeleteOrder(ds::DataSet*)
{
    // Deletions have to come through BOManager_MD_OnDeleteDetailOrder, which raises the guard and
    // recomputes the totals afterwards.
    if (!m_lineGuard)
        Abort();
}

void TFBOComandaFurnizor::BOManager_MD_OnAddDetailOrder()
{
    if (!CanInsertDetail())
        return;
    if (OF(Master(), "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    // The master is posted before the dialog opens, because new lines copy their key from it.
    PostIfEditing(*Master());
    TFFComandaFurnizorProdus* dialog = ProductDialog();
    // The products are read again each time, so the dialog starts from current data.
    ReopenDataSets({Products()}, true);
    dialog->Prepare();
    RunModal(*dialog);
}

TFFComandaFurnizorProdus* TFBOComandaFurnizor::ProductDialog()
{
    // Created at the first use and reused after that. Setup is told whether this is an order, as
    // AddProduct takes a quantity just for orders.
    if (!m_productDialog) {
        m_productDialog = CreateForm<TFFComandaFurnizorProdus>(this);
        m_productDialog->Setup(this, !Offer);
    }
    return m_productDialog;
}

TFFListaOferteFurnizor* TFBOComandaFurnizor::OffersDialog()
{
    if (!m_offersDialog) {
        m_offersDialog = CreateForm<TFFListaOferteFurnizor>(this);
        m_offersDialog->Setup(this);
    }
    return m_offersDialog;
}

void TFBOComandaFurnizor::AppendLine(const QVariant& product, const QVariant& name, const QVariant& vat)
{
    ds::DataSet* d = Detail();
    // A line still being edited is posted before a new one begins.
    PostIfEditing(*d);
    {
        // The guard covers the append alone. The new line is left in insert state, and the caller
        // fills in the rest and posts or cancels it.
        documents::GuardScope guard(m_lineGuard);
        d->append();
    }
    OF(d, "IdProdus")->setValue(product);
    OF(d, "Produs")->setValue(name);
    if (!Offer)
        OF(d, "ProcTVA")->setValue(vat);
}

void TFBOComandaFurnizor::AddProduct(Money quantity)
{
    ds::DataSet* products = Products();
    if (!products->isActive() || products->isEmpty())
        RaiseError(QStringLiteral("Alegeti un produs!"));
    // An offer line starts with the product alone, so the quantity argument is ignored; limits and
    // price can be entered later.
    if (Offer) {
        AppendLine(OF(products, "IdProdus")->value(), OF(products, "Produs")->value(), QVariant());
        Detail()->post();
        return;
    }
    if (quantity <= Money())
        RaiseError(QStringLiteral("Introduceti cantitatea!"));
    ds::DataSet* m = Master();
    const QVariant product = OF(products, "IdProdus")->value();
    ds::DataSet* suppliers = Suppliers();
    // The lookup puts the suppliers' list on the order's supplier, whose IsExtern flag is passed
    // to the price procedure. A null flag counts as 0.
    if (!suppliers->locate(QStringLiteral("IdFirma"), OF(m, "IdFurnizor")->value()))
        RaiseError(QStringLiteral("Nu s-a gasit furnizorul!"));
    db::Params p;
    p.set(QStringLiteral("@IdProdus"), product);
    p.set(QStringLiteral("@IsExtern"), OF(suppliers, "IsExtern")->isNull() ? 0 : OF(suppliers, "IsExtern")->asInteger());
    p.set(QStringLiteral("@Price"), QVariant());
    p.set(QStringLiteral("@Stoc"), QVariant());
    // The procedure hands back price and stock through p. It is called before the line is
    // appended, so a failure here leaves nothing to undo.
    RequireProgramConnection().callProcedure(QStringLiteral("_GetProdPrice"), p);
    ds::DataSet* d = Detail();
    AppendLine(product, OF(products, "Produs")->value(), OF(products, "ProcTVA")->value());
    try {
        OF(d, "Pret")->setValue(p.value(QStringLiteral("@Price")));
        OF(d, "CantUV")->setAsMoney(quantity);
        // The confirmed quantity starts out equal to the ordered one.
        OF(d, "CantUVConfirm")->setAsMoney(quantity);
        OF(d, "PretVanzare")->setValue(OF(products, "PretVanzare")->value());
        OF(d, "StocExistent")->setValue(p.value(QStringLiteral("@Stoc")));
        d->post();
    } catch (...) {
        // The half-filled line is dropped with the guard raised, so the line handlers do not abort
        // the cancel, and the error goes on to the caller.
        documents::GuardScope guard(m_lineGuard);
        d->cancel();
        throw;
    }
    CalculValori();
}

void TFBOComandaFurnizor::OpenOffers()
{
    ds::DataSet* m = Master();
    ds::DataSet* offers = Offers();
    // The dataset is closed while its parameters change and opened again, so the list is fetched
    // for the present supplier and for the server's date at midnight.
    offers->close();
    offers->paramByName(QStringLiteral("IdFurnizor")).value = OF(m, "IdFurnizor")->value();
    offers->paramByName(QStringLiteral("Azi")).value = QDateTime(GetServerDate(), QTime(0, 0));
    offers->open();
}

bool TFBOComandaFurnizor::AddOfferLine()
{
    ds::DataSet* offers = Offers();
    if (!IsOpen() || !offers->isActive() || offers->isEmpty())
        return false;
    const QVariant product = OF(offers, "IdProdus")->value();
    {
        ds::DataSet lines;
        // The search for the product runs on a cloned cursor, so the line shown to the user stays
        // current. The block frees the clone before a line is appended.
        lines.cloneCursor(*Detail(), true, false);
        for (lines.first(); !lines.eof(); lines.next())
            if (OF(&lines, "IdProdus")->value() == product)
                return false;
    }
    ds::DataSet* d = Detail();
    AppendLine(product, OF(offers, "Produs")->value(), OF(offers, "ProcTVA")->value());
    try {
        // The offer's minimum quantity becomes both the ordered and the confirmed quantity; an
        // offer from 10 pieces gives a line of 10.
        const QVariant low = OF(offers, "CantitateMin")->value();
        OF(d, "Pret")->setValue(OF(offers, "Pret")->value());
        OF(d, "CantUV")->setValue(low);
        OF(d, "CantUVConfirm")->setValue(low);
        d->post();
    } catch (...) {
        documents::GuardScope guard(m_lineGuard);
        d->cancel();
        throw;
    }
    CalculValori();
    // The message is for information: the line has already been added at this offer's price and
    // stays.
    if (!OF(offers, "FurnizorAlt")->isNull())
        TranslatedMessageDlg(Translate(QStringLiteral("Exista o oferta mai buna pentru produsul ")) + OF(offers, "Produs")->asString()
                                 + Translate(QStringLiteral(" de la furnizoul ")) + OF(offers, "FurnizorAlt")->asString(),
                             MessageKind::Information, MessageButtons::Ok);
    return true;
}

void TFBOComandaFurnizor::BOManager_MD_OnDeleteDetailOrder()
{
    if (!CanDeleteDetail())
        return;
    // The guard stays raised through the deletion, which the before-delete handler would otherwise
    // abort.
    documents::GuardScope guard(m_lineGuard);
    Detail()->deleteRecord();
    CalculValori();
}

void TFBOComandaFurnizor::ReopenWorkPoints()
{
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    points->close();
    // The list depends on the supplier, so it is fetched again on moving to another document and
    // on changing the supplier.
    points->paramByName(QStringLiteral("IdFirma")).value = OF(Master(), "IdFurnizor")->value();
    points->open();
}

void TFBOComandaFurnizor::ReopenApprovals()
{
    // Offers do not use the approvals' list, so there is nothing to reopen for them.
    if (Offer)
        return;
    ds::DataSet* approvals = Component<ds::DataSet>(QStringLiteral("ComandaAprovizionare"));
    approvals->close();
    approvals->paramByName(QStringLiteral("IdSpatiu")).value = OF(Master(), "IdSpatiu")->value();
    approvals->paramByName(QStringLiteral("IdDocument")).value = OF(Master(), "IdAprobareComandaAprovizionare")->value();
    approvals->open();
}

void TFBOComandaFurnizor::BOManager_MD_OnGoToDetailOrder()
{
    // The base class handles the move first; both lists then take their parameters from the
    // document now current.
    TFBOMasterDetail::BOManager_MD_OnGoToDetail();
    ReopenWorkPoints();
    ReopenApprovals();
}

void TFBOComandaFurnizor::MasterIdFurnizorValidate(ds::Field*)
{
    // In an order the lines hold prices found for this supplier, so it may change only while there
    // are no lines.
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica furnizorul daca aveti elemente in comanda!"));
}

void TFBOComandaFurnizor::MasterIdFurnizorChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    ReopenWorkPoints();
    ds::DataSet* points = Component<ds::DataSet>(QStringLiteral("PunctLucru"));
    // A single work point is chosen at once. With none or several the field is emptied, so that
    // the former supplier's work point is not kept; the master check then asks for one.
    OF(m, "IdPLFurnizor")->setValue(points->recordCount() == 1 ? OF(points, "IdPunctLucru")->value() : QVariant());
    ds::DataSet* suppliers = Suppliers();
    // The supplier's currency replaces the document's just when the supplier has one; otherwise
    // the present currency stays.
    if (!Sender->isNull() && suppliers->locate(QStringLiteral("IdFirma"), Sender->value())
        && !OF(suppliers, "IdValuta")->isNull())
        OF(m, "IdValuta")->setValue(OF(suppliers, "IdValuta")->value());
}

void TFBOComandaFurnizor::MasterIdPLFurnizorValidate(ds::Field*)
{
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica punctul de lucru daca aveti elemente in comanda!"));
}

void TFBOComandaFurnizor::DetailValueChange(ds::Field*)
{
    // The guard keeps the write to Valoare from starting this handler again. Empty quantity or
    // price counts as zero, so the value is then 0.
    if (m_valueGuard || Offer)
        return;
    documents::GuardScope guard(m_valueGuard);
    ds::DataSet* d = Detail();
    OF(d, "Valoare")->setAsMoney(LineValue(MoneyOf(OF(d, "CantUV")), MoneyOf(OF(d, "Pret"))));
}

void TFBOComandaFurnizor::DetailIdProdusChange(ds::Field* Sender)
{
    if (Offer || Sender->isNull())
        return;
    const QVariant units = RequireProgramConnection().scalar(
        QStringLiteral("select NrSubdiviziuniUV from _Produs where IdProdus = :p"), db::params({{QStringLiteral("p"), Sender->value()}}));
    // A missing, zero or negative number of subdivisions is not copied, and the field keeps what
    // it had.
    if (!units.isNull() && units.toInt() > 0)
        OF(Detail(), "NrSubdiviziuniUV")->setValue(units);
}

void TFBOComandaFurnizor::CalculValori()
{
    if (Offer)
        return;
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || !d->isActive())
        return;
    const bool closed = documents::FlagSet(m, "IsConfirmata") || documents::FlagSet(m, "IsAnulata");
    // A closed order without pending changes is left alone; recomputing would put it in edit and
    // turn mere viewing into a change.
    if (closed && m->changeCount() == 0 && d->changeCount() == 0 && m->state() == ds::DataSetState::Browse
        && d->state() == ds::DataSetState::Browse)
        return;
    // Posted before the clone is made, so that the line being edited is part of the sums.
    PostIfEditing(*d);
    Money base, vat;
    const Money hundred = Money::fromInt(100);
    ds::DataSet lines;
    lines.cloneCursor(*d, false, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        const Money value = MoneyOf(OF(&lines, "Valoare"));
        base += value;
        // VAT is rounded to four decimals on each line and then summed, so lines may have
        // different rates. With 100 at 19 percent and 50 at 9 percent the base is 150, the VAT 19
        // + 4.5 = 23.5 and the total 173.5.
        vat += (value * MoneyOf(OF(&lines, "ProcTVA")) / hundred).rounded(4);
    }
    EditIfBrowse(*m);
    OF(m, "BazaImpozitare")->setAsMoney(base);
    OF(m, "ValTVA")->setAsMoney(vat);
    OF(m, "ValTotal")->setAsMoney(base + vat);
    m->post();
}

void TFBOComandaFurnizor::BOManager__BeforeUpdatesOrder()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // Pending edits go in first, so the check for lines and the totals work on what will be saved.
    PostIfEditing(*d);
    PostIfEditing(*m);
    if (documents::FlagSet(m, "IsConfirmata") && (!d->isActive() || d->isEmpty()))
        RaiseError(QStringLiteral("Comanda trebuie sa aibe cel putin un element!"));
    CalculValori();
}

void TFBOComandaFurnizor::BOManager__BeforeUpdatesTranOrder()
{
    ds::DataSet* m = Master();
    // The number is taken at the first save as confirmed. Unconfirmed documents use up no number,
    // and one already given is kept.
    if (documents::FlagSet(m, "IsConfirmata") && OF(m, "Numar")->isNull()) {
        EditIfBrowse(*m);
        OF(m, "Numar")->setAsInteger(GetNextDocNumber(NumberCounter));
        m->post();
    }
}

void TFBOComandaFurnizor::BOManager__AfterUpdatesTranOrder()
{
    if (!m_forecastPending)
        return;
    // Lowered before the call, so a failure in the procedure does not leave the forecast waiting
    // for a later save.
    m_forecastPending = false;
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), OF(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdComandaFurnizor"), OF(m, "IdComandaFurnizor")->value());
    p.set(QStringLiteral("@ZileMedie"), OF(m, "NrZileMedie")->value());
    p.set(QStringLiteral("@ZileAprovizionare"), OF(m, "ZileAprovizionare")->value());
    p.set(QStringLiteral("@Marja"), OF(m, "Marja")->value());
    p.set(QStringLiteral("@IsProducator"), ForecastProducer > 0 ? 1 : 0);
    // With a producer chosen, its id goes in the work point parameter and @IsProducator says so;
    // otherwise the supplier's work point is passed.
    p.set(QStringLiteral("@IdPunctLucru"), ForecastProducer > 0 ? QVariant(ForecastProducer) : OF(m, "IdPLFurnizor")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_DoForecastFurnizor"), p);
}

void TFBOComandaFurnizor::RunForecast()
{
    ds::DataSet* m = Master();
    if (Offer || !IsOpen())
        return;
    PostIfEditing(*m);
    // An empty field counts as 0 days and is refused by the checks that follow.
    auto days = [m](const char* f) { return OF(m, f)->isNull() ? 0 : OF(m, f)->asInteger(); };
    if (days("NrZileMedie") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile pentru calcularea mediei!"));
    if (days("ZileAprovizionare") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile pentru aprovizionare!"));
    if (days("Marja") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile marja de aprovizionare!"));
    if (OF(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta!"));
    // The forecast is run by the save's own handler, so an unchanged order is put in edit to give
    // Save() something to do.
    if (!HasChanges())
        m->edit();
    m_forecastPending = true;
    try {
        Save();
    } catch (...) {
        // Without this, the next ordinary save would run a forecast nobody asked for.
        m_forecastPending = false;
        throw;
    }
    m_forecastPending = false;
    SyncMasterDetail();
    // The totals are worked out again once the forecast has run, and a second save follows if that
    // left changes.
    CalculValori();
    if (HasChanges())
        Save();
}

bool TFBOComandaFurnizor::ChooseSupplier(const QString& startText)
{
    ds::DataSet* suppliers = Suppliers();
    if (!m_supplierPicker)
        m_supplierPicker = TFFLookupForm::Create1(this, true, QStringLiteral("Nume"), QStringLiteral("Furnizori"), suppliers);
    // The key the user typed in the supplier's box starts the filter.
    m_supplierPicker->edFiltrare1->setText(startText);
    m_supplierPicker->KeepFilterText = true;
    // Closing the picker without accepting, or a filter that leaves no supplier, keeps the
    // document as it was.
    if (RunModal(*m_supplierPicker) != QDialog::Accepted || suppliers->isEmpty())
        return false;
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // The picker works on the suppliers' dataset itself, so its current row is the choice.
    OF(m, "IdFurnizor")->setValue(OF(suppliers, "IdFirma")->value());
    return true;
}

void TFBOComandaFurnizor::Print()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Order and offer have separate reports, but both receive the same two key fields.
    DataModulePrintReport(Offer ? QStringLiteral("FBOOfertaFurnizor.rpt") : QStringLiteral("FBOComandaFurnizor.rpt"),
                          {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {OF(m, "IdSpatiu")->asString(), OF(m, "IdComandaFurnizor")->asString()});
}

} // namespace pv

#include "moc_BOComandaFurnizor.cpp"
