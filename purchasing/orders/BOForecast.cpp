/*
 * Runs a supply order whose lines propose how much of each product to replenish. The head holds
 * three day counts that CheckDays requires to be at least 1, and both ways of filling the lines
 * start from them. One product at a time goes through the picker, is forecast by ForecastProduct
 * and posted as a line. The whole document goes through RunForecast, which raises
 * m_forecastPending and saves, and the after-updates handler then calls the database procedure.
 * The sales warehouse is read once at creation and shared by the head and the lines.
 */
#include "purchasing/orders/BOForecast.h"

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"

namespace pv {

namespace supplyforecast {

ds::Field* FF(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Reads a null day count as 0, so CheckDays refuses an unfilled period just as it refuses a typed
// 0.
int Days(const ds::DataSet* m, const char* name)
{
    const ds::Field* f = FF(m, name);
    return f->isNull() ? 0 : f->asInteger();
}

} // namespace supplyforecast

using namespace supplyforecast;

TFBOForecast::TFBOForecast(QObject* owner) : TFBODoc(owner) {}

void TFBOForecast::DataModuleCreate()
{
    TFBODoc::DataModuleCreate();
    // The setting defaults to "0", and text that is not a whole number also converts to 0. The
    // rest of the class tests for a value above 0 before using it as a line's or the head's
    // warehouse.
    m_salesWarehouse = DictionaryGetInitDef(QStringLiteral("IdGestiuneVanzare"), QStringLiteral("0")).trimmed().toInt();
}

QString TFBOForecast::GetMasterSQL()
{
    // The left joins keep a document that has no forecast or approval row yet: its day counts come
    // back null and both approval flags 0. The two %d marks stand for IdSpatiu and IdDocument, in
    // that order.
    return QStringLiteral("select D.*, C.NrZileMedie, C.ZileAprovizionare, C.Marja, coalesce(A.IsAprobat, 0) as IsAprobat, "
                          "coalesce(A.IsProcesat, 0) as IsProcesat from _Document D "
                          "left join _ComandaAprovizionare C on C.IdSpatiu = D.IdSpatiu and C.IdDocument = D.IdDocument "
                          "left join _ComandaAprovizionareAprobare A on A.IdSpatiu = D.IdSpatiu and A.IdDocument = D.IdDocument "
                          "where D.IdSpatiu = %d and D.IdDocument = %d");
}

ds::DataSet* TFBOForecast::Products() const { return Component<ds::DataSet>(QStringLiteral("qProdusIntrare")); }

// The default is stored as text in the dictionary row's Cod: "30" gives 30, while an empty or
// non-numeric code gives 0. A 0 is not refused here; it lands in the head and CheckDays stops the
// user later.
int TFBOForecast::DefaultDays(int element) const
{
    const QVariant code = RequireProgramConnection().scalar(
        QStringLiteral("select Cod from _ElemDictionar where IdElemDic = :e"), db::params({{QStringLiteral("e"), element}}));
    return code.toString().trimmed().toInt();
}

void TFBOForecast::BOManager_M_OnPutMasterIdForecast()
{
    // The base handler runs first, so the values set below are the ones that remain. Without a
    // sales warehouse, IdGestiune stays as the base left it.
    TFBODoc::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    FF(m, "NrZileMedie")->setAsInteger(DefaultDays(-300));
    FF(m, "ZileAprovizionare")->setAsInteger(DefaultDays(-302));
    FF(m, "Marja")->setAsInteger(DefaultDays(-303));
    FF(m, "IsAprobat")->setAsInteger(0);
    FF(m, "IsProcesat")->setAsInteger(0);
    FF(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    if (m_salesWarehouse > 0)
        FF(m, "IdGestiune")->setAsInteger(m_salesWarehouse);
}

// Stops at the first bad period, in the order average, supply, margin. With 30, 0 and 0 only the
// supply message is raised. Callers run it before changing any data.
void TFBOForecast::CheckDays() const
{
    const ds::DataSet* m = Master();
    if (Days(m, "NrZileMedie") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile pentru calcularea mediei!"));
    if (Days(m, "ZileAprovizionare") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile pentru aprovizionare!"));
    if (Days(m, "Marja") < 1)
        RaiseError(QStringLiteral("Introduceti numarul de zile marja de aprovizionare!"));
}

// Adds one product in three stages: pick it, append a line under the guard, then fill, forecast
// and post the line. Nothing is appended if the dialog is cancelled or the product list is empty.
void TFBOForecast::BOManager_MD_OnAddDetailForecast()
{
    if (!CanInsertDetail())
        return;
    CheckDays();
    ds::DataSet* products = Products();
    ReopenDataSets({products}, true);
    // The picker is built once and kept, bound to the product dataset that is reopened on each
    // call, so later calls show fresh products in the same dialog.
    if (!m_picker) {
        m_picker = TFFLookupForm::Create1(this, true, QStringLiteral("Produs"), QStringLiteral("Produs"), products);
        // A product already on the document is refused inside the picker,
        // which stays open.
        m_picker->OnAdd = [this](QObject*) {
            const QVariant product = Products()->fieldByName(QStringLiteral("IdProdus"))->value();
            // The search walks a cloned cursor, so the document's own line cursor does not move
            // while the picker is open.
            ds::DataSet lines;
            lines.cloneCursor(*Detail(), true, false);
            for (lines.first(); !lines.eof(); lines.next())
                if (FF(&lines, "IdProdus")->value() == product)
                    RaiseError(QStringLiteral("Acest produs exista deja in comanda!"));
        };
    }
    if (RunModal(*m_picker) != QDialog::Accepted || products->isEmpty())
        return;
    ds::DataSet* d = Detail();
    PostIfEditing(*d);
    {
        // The guard covers the append alone; it is released at the end of this block, before any
        // field is filled.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    // From here the line exists but is incomplete. If a field, a procedure or the post fails, the
    // catch below cancels the line and passes the error on, so no half-filled line stays in the
    // document.
    try {
        FF(d, "IdProdus")->setValue(FF(products, "IdProdus")->value());
        FF(d, "Produs")->setValue(FF(products, "Produs")->value());
        FF(d, "ProcTVA")->setValue(FF(products, "ProcTVA")->value());
        FF(d, "Producator")->setValue(FF(products, "Producator")->value());
        FF(d, "Categorie")->setValue(FF(products, "Categorie")->value());
        FF(d, "NrUVAmbColectiv")->setValue(FF(products, "NrUVAmbColectiv")->value());
        FF(d, "CantCeruta")->setAsInteger(0);
        FF(d, "CantDoc")->setAsInteger(0);
        FF(d, "Cant")->setAsInteger(0);
        FF(d, "PretDoc")->setAsInteger(0);
        FF(d, "IsNotStock")->setAsInteger(1);
        FF(d, "IdGestiune")->setAsInteger(m_salesWarehouse > 0 ? m_salesWarehouse : 1);
        db::Connection& con = RequireProgramConnection();
        db::Params stock;
        stock.set(QStringLiteral("@IdProdus"), FF(d, "IdProdus")->value());
        stock.set(QStringLiteral("@IdGestiune"), m_salesWarehouse);
        const db::ResultSet s = con.callProcedure(QStringLiteral("_GetStocProdus"), stock);
        if (!s.isEmpty())
            FF(d, "StocExistent")->setValue(s.value(0, QStringLiteral("Cantitate")));
        // Needs IdProdus already on the line. When the forecast returns a row, its StocExistent
        // replaces the stock read just above; otherwise that stock stays.
        ForecastProduct();
        db::Params supplier;
        supplier.set(QStringLiteral("@IdProdus"), FF(d, "IdProdus")->value());
        const db::ResultSet st = con.callProcedure(QStringLiteral("_ForecastStocFurnizor"), supplier);
        if (!st.isEmpty()) {
            // A null or 0 unit count is skipped, keeping what the line already has, while Stoc and
            // BBDMin are copied as they come.
            if (st.value(0, QStringLiteral("NrSubdiviziuniUV")).toInt() > 0)
                FF(d, "NrSubdiviziuniUV")->setValue(st.value(0, QStringLiteral("NrSubdiviziuniUV")));
            FF(d, "Stoc")->setValue(st.value(0, QStringLiteral("Stoc")));
            FF(d, "BBDMin")->setValue(st.value(0, QStringLiteral("BBDMin")));
        }
        d->post();
    } catch (...) {
        documents::GuardScope guard(LineEditGuard);
        d->cancel();
        throw;
    }
}

// Forecasts the product of the current line and writes the result into it without posting, so the
// caller must have the line in edit and post it. Only the first row returned is used, and its
// column names must match the line's field names. With no row the four fields stay untouched.
void TFBOForecast::ForecastProduct()
{
    CheckDays();
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    db::Params p;
    p.set(QStringLiteral("@ZileMedie"), Days(m, "NrZileMedie"));
    p.set(QStringLiteral("@ZileAprovizionare"), Days(m, "ZileAprovizionare"));
    p.set(QStringLiteral("@Marja"), Days(m, "Marja"));
    p.set(QStringLiteral("@IdSpatiu"), FF(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), FF(m, "IdDocument")->value());
    p.set(QStringLiteral("@IdProdus"), FF(d, "IdProdus")->value());
    const db::ResultSet r = RequireProgramConnection().callProcedure(QStringLiteral("_DoForecastProdus"), p);
    if (r.isEmpty())
        return;
    for (const char* f : {"StocExistent", "VolumVanzari", "CantSugerata", "ConsumMediuZilnic"})
        FF(d, f)->setValue(r.value(0, QString::fromLatin1(f)));
}

void TFBOForecast::DetailIdProdusChangeForecast(ds::Field* Sender)
{
    TFBODoc::DetailIdProdusChange(Sender);
    if (Sender->isNull())
        return;
    // A unit count is written only when above 0, so a product without one does not overwrite the
    // line's value.
    const QVariant units = RequireProgramConnection().scalar(
        QStringLiteral("select NrSubdiviziuniUV from _Produs where IdProdus = :p"), db::params({{QStringLiteral("p"), Sender->value()}}));
    if (!units.isNull() && units.toInt() > 0)
        FF(Detail(), "NrSubdiviziuniUV")->setValue(units);
}

void TFBOForecast::DetailCantCerutaValidate(ds::Field* Sender)
{
    // Null and 0 must pass, since a new line starts with CantCeruta 0; only a value below zero,
    // such as -1, raises.
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Cantitatea trebuie sa fie pozitiva!"));
}

// The whole-document forecast is allowed only on an unconfirmed, uncancelled head with no lines; a
// closed line dataset counts as having none.
bool TFBOForecast::CanRunForecast() const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    if (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    return !Detail()->isActive() || Detail()->isEmpty();
}

void TFBOForecast::RunForecast()
{
    if (!CanRunForecast())
        return;
    CheckDays();
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // The document takes the server's current date at midnight, replacing whatever date was on it,
    // and the head is posted before the save.
    FF(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    m->post();
    // The flag tells the after-updates handler that this save is a forecast. It must be lowered on
    // failure too, or the next ordinary save would run the forecast.
    m_forecastPending = true;
    try {
        Save();
    } catch (...) {
        m_forecastPending = false;
        throw;
    }
    m_forecastPending = false;
    // The procedure writes in the database, not in the datasets, so the lines have to be
    // synchronised once the save is over.
    SyncMasterDetail();
}

void TFBOForecast::BOManager__AfterUpdatesTranForecast()
{
    TFBODoc::BOManager__AfterUpdatesTran();
    if (!m_forecastPending)
        return;
    // Lowered before the call, so one request leads to one forecast even if the procedure fails.
    m_forecastPending = false;
    ds::DataSet* m = Master();
    db::Params p;
    p.set(QStringLiteral("@ZileMedie"), Days(m, "NrZileMedie"));
    p.set(QStringLiteral("@ZileAprovizionare"), Days(m, "ZileAprovizionare"));
    p.set(QStringLiteral("@Marja"), Days(m, "Marja"));
    p.set(QStringLiteral("@IdSpatiu"), FF(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), FF(m, "IdDocument")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_DoForecast"), p);
}

void TFBOForecast::BOManager__AfterUpdatesForecast()
{
    TFBODoc::BOManager__AfterUpdates();
    // A confirmed document's lines are read again (the database completes
    // their forecast rows).
    if (documents::FlagSet(Master(), "IsConfirmat"))
        SyncMasterDetail();
}

// Filters on the suggested quantity, not on Cant as the choices read. A line whose forecast
// returned nothing has a null CantSugerata and is shown with the zeros: of -2, 0, null and 5,
// "Cant = 0" keeps 0 and null. Any other choice leaves the filter empty and switches filtering
// off.
void TFBOForecast::FilterLines(const QString& choice)
{
    ds::DataSet* d = Detail();
    QString filter;
    if (choice == QLatin1String("Cant < 0"))
        filter = QStringLiteral("CantSugerata < 0");
    else if (choice == QLatin1String("Cant = 0"))
        filter = QStringLiteral("CantSugerata = 0 or CantSugerata is null");
    else if (choice == QLatin1String("Cant > 0"))
        filter = QStringLiteral("CantSugerata > 0");
    d->setFilter(filter);
    d->setFiltered(!filter.isEmpty());
}

} // namespace pv

#include "moc_BOForecast.cpp"
