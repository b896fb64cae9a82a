// The database side of supplier orders and of the supply orders from
// forecast: the proposed purchase price and stock of a product, the
// replenishment proposals (from the sales of the averaged days, the stock
// and the days to cover), the approved supply orders a supplier order may
// answer, the confirmation of a supply order, and the demo orders.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include <QDateTime>
#include <cmath>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace supplyorders {

// Turns a database value into Money, trying the exact forms first and a double last.
Money moneyOf(const QVariant& v)
{
    // Null counts as zero, so callers need no check of their own after a sum or a lookup.
    if (v.isNull())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Text is parsed as a decimal before any double is involved, which keeps its digits exact.
    if (auto m = Money::parse(v.toString()))
        return *m;
    // A value that is not a number at all ends up as 0 here.
    return Money::fromDouble(v.toDouble());
}

QVariant valueOf(Money m) { return QVariant::fromValue(m); }

// The last price the product was bought at on a confirmed supplier invoice
// (a foreign supplier's invoices for a foreign supplier, the others'
// otherwise), else its producer's price, else 0.
Money lastPurchasePrice(Connection& con, const QVariant& product, bool foreign)
{
    // One of two fixed lists, put into the SQL text below; the product itself is passed as a
    // parameter.
    const QString types = foreign ? QStringLiteral("(-354)") : QStringLiteral("(819, -300004, -12001)");
    // The newest document date wins, and on equal dates the highest line id. IdSpatiu is not
    // restricted, so invoices of every IdSpatiu count.
    const QVariant last = con.scalar(
        QStringLiteral("select E.PretDoc from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu "
                       "and D.IdDocument = E.IdDocument where E.IdProdus = :p and D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and D.IdTipTran in %1 order by D.DataDocument desc, E.IdElemDocument desc limit 1")
            .arg(types),
        params({{QStringLiteral("p"), product}}));
    // Only a null falls through to the producer's price: an invoice price of 0 is a found price
    // and is returned as 0.
    if (!last.isNull())
        return moneyOf(last);
    return moneyOf(con.scalar(QStringLiteral("select coalesce(PretProducator, 0) from _Produs where IdProdus = :p"),
                              params({{QStringLiteral("p"), product}})));
}

// The product's stock: every stock location's, or one location's.
Money stockOf(Connection& con, const QVariant& product, const QVariant& location = QVariant())
{
    // The quantity stands on the stock row, while the product and the location stand on the
    // transaction line it came from, hence the join.
    QString sql = QStringLiteral("select coalesce(sum(ES.CantUV), 0) from _ElemStoc ES inner join _ElemTranzactie ET "
                                 "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = :p");
    db::Params p = params({{QStringLiteral("p"), product}});
    // A null location and location 0 both mean no filter, so the sum then covers all locations.
    if (!location.isNull() && location.toInt() != 0) {
        sql += QStringLiteral(" and ET.IdGestiune = :g");
        p.set(QStringLiteral("g"), location);
    }
    return moneyOf(con.scalar(sql, p));
}

// The forecast of one product: what was sold over the averaged days (client
// invoices and client delivery notes, confirmed, not cancelled), the daily
// average, and the whole quantity that covers the days to supply plus the
// margin beyond the stock (0 or more).
struct ProductForecast {
    // Sold is the total of the period and daily its average. Suggested is the only one rounded to
    // whole units.
    Money sold, daily, stock, suggested;
};

// The location narrows the stock only; the sales are counted across all locations. For example, 60
// sold in 30 days is 2 a day; 10 supply days and a margin of 2 need 24, and with 5 in stock the
// suggestion is 19. With 30 in stock the need is -6 and the suggestion 0.
ProductForecast forecastOf(Connection& con, const QVariant& product, int days, int supplyDays, int margin,
                           const QVariant& location)
{
    ProductForecast f;
    // Counts from midnight, the given number of days back, and sets no upper limit, so today's
    // sales are included.
    const QDateTime from(QDate::currentDate().addDays(-days), QTime(0, 0));
    f.sold = moneyOf(con.scalar(
        QStringLiteral("select coalesce(sum(E.Cant), 0) from _ElemDocument E inner join _Document D "
                       "on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument where E.IdProdus = :p "
                       "and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (-1005, -12002) and D.DataDocument >= :f"),
        params({{QStringLiteral("p"), product}, {QStringLiteral("f"), from}})));
    // Guards the division for a caller that has not run requireDays, which already refuses fewer
    // than 1 day.
    f.daily = days > 0 ? f.sold / Money::fromInt(days) : Money();
    f.stock = stockOf(con, product, location);
    const double need = f.daily.toDouble() * (supplyDays + margin) - f.stock.toDouble();
    // The tiny subtraction absorbs the rounding error of doubles before rounding up: 12.0000000001
    // stays 12 instead of becoming 13, while 12.2 still becomes 13.
    f.suggested = need > 0 ? Money::fromInt(qint64(std::ceil(need - 1e-9))) : Money();
    return f;
}

// Checks the three day counts in turn and throws at the first one below 1, so the user sees one
// message at a time. The forecast procedures call it before they read or write anything.
void requireDays(ProcCall& call)
{
    if (call.inInt(QStringLiteral("@ZileMedie")) < 1)
        throw DbError(QStringLiteral("Introduceti numarul de zile pentru calcularea mediei!"));
    if (call.inInt(QStringLiteral("@ZileAprovizionare")) < 1)
        throw DbError(QStringLiteral("Introduceti numarul de zile pentru aprovizionare!"));
    if (call.inInt(QStringLiteral("@Marja")) < 1)
        throw DbError(QStringLiteral("Introduceti numarul de zile marja de aprovizionare!"));
}

// Reads the sales stock location from the settings, matching the setting's name regardless of
// case.
QVariant salesWarehouse(Connection& con)
{
    const QVariant v = con.scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper('IdGestiuneVanzare')"));
    // A missing or blank setting gives null. Text that is not a number gives 0, and stockOf treats
    // both as all locations.
    return v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : QVariant(v.toString().trimmed().toInt());
}

// _GetProdPrice: the proposed price and stock of a product for an order.
void productPrice(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant product = call.in(QStringLiteral("@IdProdus"));
    // Only the value 1 selects the foreign supplier's invoices; any other value takes the domestic
    // ones.
    call.setOut(QStringLiteral("@Price"), valueOf(lastPurchasePrice(con, product, call.inInt(QStringLiteral("@IsExtern")) == 1)));
    // No location is passed, so the proposed stock is the total over all of them.
    call.setOut(QStringLiteral("@Stoc"), valueOf(stockOf(con, product)));
}

// _DoForecastFurnizor;1: the supplier order's lines for the products of the
// producer, or those the supplier's work point's firm delivered, whose
// forecast asks for something and that the order does not have yet.
void supplierForecast(ProcCall& call)
{
    requireDays(call);
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 order = call.inInt(QStringLiteral("@IdComandaFurnizor"));
    const bool producer = call.inInt(QStringLiteral("@IsProducator")) == 1;
    const QVariant who = call.in(QStringLiteral("@IdPunctLucru"));
    // The left join keeps the order's row even when its supplier is not found; such a supplier
    // counts as not foreign.
    const auto head = con.select(QStringLiteral("select C.IdFurnizor, coalesce(F.IsExtern, 0), C.IsConfirmata, C.IsAnulata "
                                                "from _ComandaFurnizor C left join _Firma F on F.IdFirma = C.IdFurnizor "
                                                "where C.IdSpatiu = :s and C.IdComandaFurnizor = :c"),
                                 params({{QStringLiteral("s"), spatiu}, {QStringLiteral("c"), order}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Comanda furnizor nu exista!"));
    // Lines are added only to an order that is still open, so what was confirmed or cancelled
    // keeps its content.
    if (head.rows[0][2].toInt() == 1 || head.rows[0][3].toInt() == 1)
        throw DbError(QStringLiteral("Comanda este confirmata sau anulata!"));
    const bool foreign = head.rows[0][1].toInt() == 1;
    // Both queries leave out inactive products and those stopped for purchase. The second looks at
    // the supplier's past deliveries, cancelled ones excluded but unconfirmed ones included, and
    // needs distinct because a product may stand on many documents.
    const QString candidates = producer
        ? QStringLiteral("select P.IdProdus from _Produs P where P.IdProducator = :w and P.IsActiv = 1 "
                         "and coalesce(P.IsSistatAchiz, 0) = 0 order by P.IdProdus")
        : QStringLiteral("select distinct E.IdProdus from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu "
                         "and D.IdDocument = E.IdDocument inner join _Produs P on P.IdProdus = E.IdProdus "
                         "where D.IdPartener = (select IdFirma from _PunctLucru where IdPunctLucru = :w) "
                         "and D.IdTipTran in (819, -300004, -12001, -354) and D.IsAnulat = 0 and P.IsActiv = 1 "
                         "and coalesce(P.IsSistatAchiz, 0) = 0 order by E.IdProdus");
    // The same parameter carries a producer's id or a work point's id, depending on @IsProducator,
    // and each query reads it in its own way.
    const auto products = con.select(candidates, params({{QStringLiteral("w"), who}}));
    const int days = int(call.inInt(QStringLiteral("@ZileMedie")));
    const int supply = int(call.inInt(QStringLiteral("@ZileAprovizionare")));
    const int margin = int(call.inInt(QStringLiteral("@Marja")));
    for (const auto& row : products.rows) {
        const QVariant product = row[0];
        // A product already on the order is passed over, so running the forecast again neither
        // doubles a line nor overwrites a quantity changed since.
        if (con.scalar(QStringLiteral("select count(*) from _ElemComandaFurnizor where IdSpatiu = :s "
                                      "and IdComandaFurnizor = :c and IdProdus = :p"),
                       params({{QStringLiteral("s"), spatiu}, {QStringLiteral("c"), order}, {QStringLiteral("p"), product}}))
                .toInt()
            > 0)
            continue;
        // The null location means the stock of all locations is set against the need, unlike the
        // supply order forecasts, which look at the sales location.
        const ProductForecast f = forecastOf(con, product, days, supply, margin, QVariant());
        // Leaves before a line id is drawn, so products with enough stock use up no counter
        // values.
        if (f.suggested <= Money())
            continue;
        const Money price = lastPurchasePrice(con, product, foreign);
        // Fetches the VAT rate, 0 when the product has none, and the sale price, both copied onto
        // the line as they are now.
        const auto info = con.select(QStringLiteral("select coalesce(T.Valoare, 0), P.PretVanzare from _Produs P "
                                                    "left join _TVA T on T.IdTVA = P.IdTVA where P.IdProdus = :p"),
                                     params({{QStringLiteral("p"), product}}));
        db::Params p;
        p.set(QStringLiteral("s"), spatiu);
        p.set(QStringLiteral("l"), pv::ledger::NextCounterId(con, QStringLiteral("ElemComandaFurnizor")));
        p.set(QStringLiteral("c"), order);
        p.set(QStringLiteral("p"), product);
        p.set(QStringLiteral("q"), valueOf(f.suggested));
        p.set(QStringLiteral("pr"), valueOf(price));
        // The value is rounded to 4 decimals, as on the demo lines: 19 pieces at 2.35 give 44.65.
        p.set(QStringLiteral("v"), valueOf((f.suggested * price).rounded(4)));
        // The stock is stored as the forecast saw it, so the line still shows what the suggestion
        // was based on after the stock moves.
        p.set(QStringLiteral("st"), valueOf(f.stock));
        p.set(QStringLiteral("tva"), info.isEmpty() ? QVariant() : info.rows[0][0]);
        p.set(QStringLiteral("pv"), info.isEmpty() ? QVariant() : info.rows[0][1]);
        // The suggested quantity fills both the ordered and the confirmed quantity.
        con.execute(QStringLiteral("insert into _ElemComandaFurnizor (IdSpatiu, IdElemComandaFurnizor, IdComandaFurnizor, "
                                   "IdProdus, CantUV, CantUVConfirm, Pret, Valoare, StocExistent, ProcTVA, PretVanzare) "
                                   "values (:s, :l, :c, :p, :q, :q, :pr, :v, :st, :tva, :pv)"),
                    p);
    }
}

// _GetComAprovToFurn: the approved supply orders (with the one the order
// already answers), to be chosen by a supplier order.
void approvedSupplyOrders(ProcCall& call)
{
    // The second half of the or keeps the order's present choice in the list even if it is no
    // longer approved, though not if it was cancelled. The coalesce calls matter because joining
    // text with a null would make the whole label null.
    call.resultFromQuery(
        QStringLiteral("select A.IsProcesat, D.IdSpatiu, D.IdDocument, "
                       "'Comanda ' || coalesce(D.NumarDocument, '') || ' din ' || coalesce(cast(D.DataDocument as varchar(30)), '') "
                       "as Document "
                       "from _Document D inner join _ComandaAprovizionareAprobare A on A.IdSpatiu = D.IdSpatiu "
                       "and A.IdDocument = D.IdDocument where D.IdTipTran = -351 and D.IsAnulat = 0 "
                       "and (A.IsAprobat = 1 or (D.IdSpatiu = :s and D.IdDocument = :d)) order by D.IdDocument"),
        params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}}));
}

// _GetStocProdus: the product's stock in a stock location.
void productStock(ProcCall& call)
{
    Connection& con = call.connection();
    db::ResultSet rs;
    rs.columns.append(db::ResultColumn{QStringLiteral("Cantitate"), pv::db::FieldType::Money, 0});
    // The sum always gives one row, with 0 for a product without stock. A null or 0 @IdGestiune
    // returns the total of all locations.
    rs.rows.append({valueOf(stockOf(con, call.in(QStringLiteral("@IdProdus")), call.in(QStringLiteral("@IdGestiune"))))});
    call.setResult(rs);
}

// _DoForecastProdus: one product's forecast row for a supply order.
void productForecast(ProcCall& call)
{
    requireDays(call);
    Connection& con = call.connection();
    // The stock is that of the sales location from the settings, or of all locations when none is
    // set.
    const ProductForecast f = forecastOf(con, call.in(QStringLiteral("@IdProdus")), int(call.inInt(QStringLiteral("@ZileMedie"))),
                                         int(call.inInt(QStringLiteral("@ZileAprovizionare"))),
                                         int(call.inInt(QStringLiteral("@Marja"))), salesWarehouse(con));
    db::ResultSet rs;
    // The column order must match the order of the values in the row appended below, as they are
    // paired by position only.
    for (const char* c : {"StocExistent", "VolumVanzari", "CantSugerata", "ConsumMediuZilnic"})
        rs.columns.append(db::ResultColumn{QString::fromLatin1(c), pv::db::FieldType::Money, 0});
    rs.rows.append({valueOf(f.stock), valueOf(f.sold), valueOf(f.suggested), valueOf(f.daily)});
    call.setResult(rs);
}

// _DoForecast: the supply order's lines for every product sold over the
// averaged days that it does not have yet; the requested quantity starts
// at the suggested one.
void wholeForecast(ProcCall& call)
{
    requireDays(call);
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    // Read once for the whole run, so that every line is measured against the same location.
    const QVariant warehouse = salesWarehouse(con);
    const int days = int(call.inInt(QStringLiteral("@ZileMedie")));
    // The same start as in forecastOf, so the products picked here are those whose sales it then
    // adds up.
    const QDateTime from(QDate::currentDate().addDays(-days), QTime(0, 0));
    // The not exists looks only at this document, so a second run adds just the products that are
    // still missing and leaves the existing lines alone.
    const auto products = con.select(
        QStringLiteral("select distinct E.IdProdus from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu "
                       "and D.IdDocument = E.IdDocument where D.IsConfirmat = 1 and D.IsAnulat = 0 "
                       "and D.IdTipTran in (-1005, -12002) and D.DataDocument >= :f "
                       "and not exists (select 1 from _ElemDocument O where O.IdSpatiu = :s and O.IdDocument = :d "
                       "and O.IdProdus = E.IdProdus) order by E.IdProdus"),
        params({{QStringLiteral("f"), from}, {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    // Unlike the supplier order's forecast, a product is not skipped when the suggestion is 0: it
    // gets a line with a requested quantity of 0, which the user can raise.
    for (const auto& row : products.rows) {
        const ProductForecast f = forecastOf(con, row[0], days, int(call.inInt(QStringLiteral("@ZileAprovizionare"))),
                                             int(call.inInt(QStringLiteral("@Marja"))), warehouse);
        // This one id is used by both inserts below and ties the forecast row to its document
        // line.
        const qint64 line = pv::ledger::NextCounterId(con, QStringLiteral("ElemDocument"));
        // Without a sales location the line is written on location 1, while its stock figure is
        // still the total of all locations.
        const db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("d"), document},
                                     {QStringLiteral("p"), row[0]}, {QStringLiteral("g"), warehouse.isNull() ? QVariant(1) : warehouse},
                                     {QStringLiteral("st"), valueOf(f.stock)}, {QStringLiteral("vv"), valueOf(f.sold)},
                                     {QStringLiteral("cs"), valueOf(f.suggested)}, {QStringLiteral("cm"), valueOf(f.daily)}});
        // The document line itself carries zero quantities and a zero price; the quantity asked
        // for is kept in the forecast row. A product without a VAT rate gets 0.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, ProcTVA, IdGestiune, IsNotStock) select :s, :l, :d, :p, 0, 0, 0, "
                                   "coalesce((select T.Valoare from _Produs P inner join _TVA T on T.IdTVA = P.IdTVA "
                                   "where P.IdProdus = :p), 0), :g, 1"),
                    p);
        // The suggested quantity is bound once and written twice, so CantSugerata keeps the
        // proposal while CantCeruta can be edited from there.
        con.execute(QStringLiteral("insert into _ElemComandaAprovizionare (IdSpatiu, IdElemDocument, ConsumMediuZilnic, "
                                   "StocExistent, VolumVanzari, CantSugerata, CantCeruta) values (:s, :l, :cm, :st, :vv, :cs, :cs)"),
                    p);
    }
}

// _DoConfirmareForecast: a confirmed supply order asks for no negative
// quantity and every line has its forecast row (a line typed without one
// asks for nothing); it may be confirmed again without effect.
void confirmForecast(ProcCall& call)
{
    Connection& con = call.connection();
    // The same document key serves all the statements below.
    const db::Params key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
    // Checked before the inserts, so a refused confirmation has written nothing. Zero passes; only
    // quantities below zero are refused.
    if (con.scalar(QStringLiteral("select count(*) from _ElemComandaAprovizionare C inner join _ElemDocument E "
                                  "on E.IdSpatiu = C.IdSpatiu and E.IdElemDocument = C.IdElemDocument "
                                  "where E.IdSpatiu = :s and E.IdDocument = :d and C.CantCeruta < 0"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Cantitatea trebuie sa fie pozitiva!"));
    // Only lines without a forecast row get one, so quantities already requested are not touched.
    con.execute(QStringLiteral("insert into _ElemComandaAprovizionare (IdSpatiu, IdElemDocument, CantCeruta) "
                               "select E.IdSpatiu, E.IdElemDocument, 0 from _ElemDocument E where E.IdSpatiu = :s "
                               "and E.IdDocument = :d and not exists (select 1 from _ElemComandaAprovizionare C "
                               "where C.IdSpatiu = E.IdSpatiu and C.IdElemDocument = E.IdElemDocument)"),
                key);
    // This row marks the document as a supply order for the reversal step registered below, which
    // does nothing for a document that lacks it.
    con.execute(QStringLiteral("insert into _ComandaAprovizionare (IdSpatiu, IdDocument) select :s, :d "
                               "where not exists (select 1 from _ComandaAprovizionare where IdSpatiu = :s and IdDocument = :d)"),
                key);
}

// _ForecastStocFurnizor: what the central stock (the supply orders'
// supplier) may send of a product, its earliest best-before date, and the
// product's sales-unit subdivisions.
void supplierStock(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant product = call.in(QStringLiteral("@IdProdus"));
    // Differs from stockOf: it counts location 1 only, leaves out cell 1 and takes only positive
    // stock rows. The coalesce on the cell keeps rows without a cell, which a plain comparison
    // with null would drop. With no group by there is always one row, so a product without stock
    // shows 0 and a null date.
    const auto rs = con.select(
        QStringLiteral("select (select NrSubdiviziuniUV from _Produs where IdProdus = :p) as NrSubdiviziuniUV, "
                       "coalesce(sum(ES.CantUV), 0) as Stoc, min(ET.BBD) as BBDMin from _ElemStoc ES "
                       "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                       "where ET.IdProdus = :p and ET.IdGestiune = 1 and coalesce(ET.IdCelula, 0) <> 1 and ES.CantUV > 0"),
        params({{QStringLiteral("p"), product}}));
    call.setResult(rs);
}

// Describes a parameter that the procedure fills with setOut. It is declared as input and output,
// with no size or default given.
pv::db::ProcParamDef outParam(const char* name, FieldType type)
{
    return {QString::fromLatin1(name), type, pv::db::ParamDirection::InputOutput, 0, {}};
}

// The three day counts shared by the forecast procedures. The names must stay those that
// requireDays and the forecasts read.
QList<pv::db::ProcParamDef> forecastDays()
{
    return {in("@ZileMedie", FieldType::Integer), in("@ZileAprovizionare", FieldType::Integer), in("@Marja", FieldType::Integer)};
}

} // namespace supplyorders

// Binds each procedure name to its parameters and handler, and adds a check to the reversal of
// documents. A parameter's name here must match the one its handler asks for, so the two are
// changed together.
void RegisterSupplierOrderProcedures()
{
    using namespace supplyorders;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_GetProdPrice",
              {in("@IdProdus", FieldType::Integer), in("@IsExtern", FieldType::Integer), outParam("@Price", FieldType::Money),
               outParam("@Stoc", FieldType::Money)},
              productPrice));
    // The lists are joined in the order the parameters are declared. The list type is written out
    // because a bare brace list cannot be an operand of the plus sign.
    r.add(def("_DoForecastFurnizor",
              QList<pv::db::ProcParamDef>{in("@IdSpatiu", FieldType::Integer), in("@IdComandaFurnizor", FieldType::Integer)}
                  + forecastDays()
                  + QList<pv::db::ProcParamDef>{in("@IsProducator", FieldType::Integer), in("@IdPunctLucru", FieldType::Integer)},
              supplierForecast));
    r.add(def("_GetComAprovToFurn", documentKeyParams(), approvedSupplyOrders));
    r.add(def("_GetStocProdus", {in("@IdProdus", FieldType::Integer), in("@IdGestiune", FieldType::Integer)}, productStock));
    // Here the day counts come before the document key, the reverse of the supplier forecast
    // above.
    r.add(def("_DoForecastProdus", forecastDays() + documentKeyParams() + QList<pv::db::ProcParamDef>{in("@IdProdus", FieldType::Integer)},
              productForecast));
    r.add(def("_DoForecast", forecastDays() + documentKeyParams(), wholeForecast));
    r.add(def("_DoConfirmareForecast", documentKeyParams(), confirmForecast));
    r.add(def("_ForecastStocFurnizor", {in("@IdProdus", FieldType::Integer)}, supplierStock));
    // A supply order that an approval holds is the approval's: it is not
    // unconfirmed or deleted under it. A deleted one takes its forecast rows.
    pv::documents::registerReversalStep(
        QStringLiteral("_ComandaAprovizionare"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // The comparison gives 0 for equal letters, so this leaves for every kind of document
            // except D, in either case.
            if (doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive))
                return;
            const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            // A document without this row was never confirmed by confirmForecast, or is no supply
            // order, and passes without further checks.
            if (con.scalar(QStringLiteral("select count(*) from _ComandaAprovizionare where IdSpatiu = :s and IdDocument = :d"), key)
                    .toInt()
                == 0)
                return;
            // The supply order is the child in the approval's links. The throw comes before the
            // deletes, so a held order keeps all its rows.
            if (con.scalar(QStringLiteral("select count(*) from _DocumentXDocumentAprovizionare where IdSpatiuChild = :s "
                                          "and IdDocumentChild = :d"),
                           key)
                    .toInt()
                > 0)
                throw DbError(QStringLiteral("Comanda de aprovizionare face parte dintr-o aprobare de forecast!"));
            // Other reversals keep the forecast rows, so the requested quantities are still there
            // when the order is confirmed again.
            if (what == pv::documents::Reversal::Delete) {
                // The rows are found through the document's lines, so this has to run while those
                // lines still exist.
                con.execute(QStringLiteral("delete from _ElemComandaAprovizionare where exists (select 1 from _ElemDocument E "
                                           "where E.IdSpatiu = :s and E.IdDocument = :d and E.IdSpatiu = _ElemComandaAprovizionare.IdSpatiu "
                                           "and E.IdElemDocument = _ElemComandaAprovizionare.IdElemDocument)"),
                            key);
                con.execute(QStringLiteral("delete from _ComandaAprovizionare where IdSpatiu = :s and IdDocument = :d"), key);
            }
        });
}

} // namespace pv::purchasing
