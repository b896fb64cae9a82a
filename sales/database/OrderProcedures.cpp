// The database side of the client orders and own-units orders: the order's
// stock list (one row per product, over the stock model's entries), the
// reservation of a line, the offers valid for a client and their stock, the
// payment terms and costs a line reads, the overdue-debt block, and the
// documents an order makes: client invoices (-1005) or delivery notes to the
// own units (-12002), each made once per order.
#include "sales/database/SalesProcedureGroups.h"
#include "platform/db/RowAmount.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "sales/database/OrderIds.h"

namespace pv::sales {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace orderdb {

// Turns a database value into Money; the sums and comparisons below go through it instead of
// through floating point.
Money amountOf(const QVariant& v) { return pv::db::AmountOf(v); }
// Wraps the amount so that parameters and result cells carry the Money type itself.
QVariant money(Money m) { return QVariant::fromValue(m); }

qint64 nextId(Connection& con, const QString& counter) { return takeIds(con, counter, 1); }

// ------------------------------------------------------------------ stock list

// _StocComandaClient: the stock of the order's location, one row per
// product (what is free of its entries summed, the earliest date), with
// the product's prices, VAT and sales category. @IndexFiltrare 0 matches
// the name, 1 the active substance, 2 the producer; @IndexBBD keeps the
// products with an entry expiring within 1, 3, 6 or 9 months; @IsModif 1
// lists @IdProdus again counting the order's deleted lines as free.
void stocComandaClient(ProcCall& call)
{
    Connection& con = call.connection();
    // Asks for all the entries of the location, whatever the caller typed: the text may be meant
    // for the substance or the producer, so it is matched further down, against the product list.
    db::Params p;
    p.set(QStringLiteral("@Nume"), QStringLiteral("%"));
    p.set(QStringLiteral("@IdGestiune"), call.in(QStringLiteral("@IdGestiune")));
    p.set(QStringLiteral("@IsModif"), call.inInt(QStringLiteral("@IsModif")));
    p.set(QStringLiteral("@IdProdus"), call.in(QStringLiteral("@IdProdus")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    const db::ResultSet entries = con.callProcedure(QStringLiteral("_StocPVLotBBD"), p);
    const bool modif = call.inInt(QStringLiteral("@IsModif")) == 1;
    const qint64 onlyProduct = call.inInt(QStringLiteral("@IdProdus"));
    struct Row {
        Money cant;
        QVariant bbd;
        QVariant gestiune;
    };
    // Gathers the entries per product. The map's order by id doesn't reach the result, which
    // follows the product query's order by name.
    QMap<qint64, Row> byProduct;
    // The columns are found by name, so the order in which the called procedure returns them
    // doesn't matter.
    const int cProd = entries.columnIndex(QStringLiteral("IdProdus"));
    const int cFree = entries.columnIndex(QStringLiteral("Disponibil"));
    const int cBbd = entries.columnIndex(QStringLiteral("BBD"));
    const int cGest = entries.columnIndex(QStringLiteral("IdGestiune"));
    // @IndexBBD is a position in this table, not a number of months: 3 means 6 months, so on 10
    // January the limit is 10 July. With 0, or anything outside 1 to 4, the limit stays an invalid
    // date, which the code below reads as no limit.
    const int months[] = {0, 1, 3, 6, 9};
    const qint64 bbdIndex = call.inInt(QStringLiteral("@IndexBBD"));
    const QDate limit = bbdIndex > 0 && bbdIndex < 5 ? QDate::currentDate().addMonths(months[bbdIndex]) : QDate();
    for (const auto& r : entries.rows) {
        const qint64 product = r[cProd].toLongLong();
        if (modif && onlyProduct && product != onlyProduct)
            continue;
        Row& row = byProduct[product];
        // The free quantities add up over the entries: 5 in one batch and 7 in another give 12.
        // The location kept is that of the last entry read.
        row.cant += amountOf(r[cFree]);
        row.gestiune = r[cGest];
        const QDate d = r[cBbd].toDate();
        // Keeps the earliest valid date. An entry without a date adds its quantity but leaves the
        // date found so far.
        if (d.isValid() && (row.bbd.isNull() || d < row.bbd.toDate()))
            row.bbd = r[cBbd];
    }
    // A product with no date, or whose earliest date is past the limit, is dropped; a date equal
    // to the limit stays. The iterator moves on through what erase returns, because the erased one
    // can't be advanced.
    if (limit.isValid())
        for (auto it = byProduct.begin(); it != byProduct.end();)
            it = (it->bbd.isNull() || it->bbd.toDate() > limit) ? byProduct.erase(it) : std::next(it);

    // The text becomes an upper-case prefix pattern: "asp" gives "ASP%" and "%asp" gives "%ASP%".
    // Empty text and a lone "%" both mean no filter.
    const QString text = call.inString(QStringLiteral("@Nume")).trimmed();
    const QString pattern = (text.isEmpty() || text == QLatin1String("%")) ? QStringLiteral("%")
                                                                           : text.toUpper() + QLatin1Char('%');
    const qint64 criterion = call.inInt(QStringLiteral("@IndexFiltrare"));
    const qint64 idDci = call.inInt(QStringLiteral("@IdDCI"), -1);
    const bool allProducts = call.inInt(QStringLiteral("@AllProd")) == 1;
    db::ResultSet out;
    using FT = pv::db::FieldType;
    // The rows are appended by position below, so a column added or moved here needs the same
    // change in that list of values.
    out.columns = {{QStringLiteral("IdProdus"), FT::Integer},       {QStringLiteral("Produs"), FT::String, 100},
                   {QStringLiteral("ProcTVA"), FT::Money},          {QStringLiteral("CantUV"), FT::Money},
                   {QStringLiteral("PretVanzare"), FT::Money},      {QStringLiteral("Tag"), FT::Integer},
                   {QStringLiteral("Categorie"), FT::String, 100},  {QStringLiteral("IdCategorieProduse"), FT::Integer},
                   {QStringLiteral("IsToxic"), FT::Integer},        {QStringLiteral("Producator"), FT::String, 100},
                   {QStringLiteral("BBD_Min"), FT::DateTime},       {QStringLiteral("PretAmanuntMax"), FT::Money},
                   {QStringLiteral("IdGestiune"), FT::Integer},     {QStringLiteral("ProcDiscountMaxim"), FT::Money},
                   {QStringLiteral("CategorieVanzare"), FT::String, 200}, {QStringLiteral("PretRidicata"), FT::Money}};
    // The left joins keep products that have no VAT rate, category, producer or substance.
    // Inactive products are left out even when they have stock.
    const db::ResultSet products = con.select(QStringLiteral(
        "select P.IdProdus, P.Nume, coalesce(T.Valoare, 0), coalesce(P.PretVanzare, 0), PC.Denumire, "
        "coalesce(PC.ProcDiscountMaxim, 0), P.PretAmanuntMax, P.PretRidicata, F.Nume, P.IdDCI, DCI.Nume "
        "from _Produs P left join _TVA T on T.IdTVA = P.IdTVA "
        "left join _ProdusXCategorie X on X.IdProdus = P.IdProdus "
        "left join _ProdusCategorie PC on PC.IdProdusCategorie = X.IdProdusCategorie "
        "left join _Firma F on F.IdFirma = P.IdProducator "
        "left join _ElemDictionar DCI on DCI.IdElemDic = P.IdDCI "
        "where P.IsActiv = 1 order by P.Nume, P.IdProdus"));
    for (const auto& r : products.rows) {
        const qint64 product = r[0].toLongLong();
        // The contains test must come first: operator[] on the map would insert an empty row for a
        // product without stock, and the expiry check below would then take it for one that
        // passed.
        const bool inStock = byProduct.contains(product) && byProduct[product].cant > Money();
        // In modification mode just the asked product is listed, even with nothing free. Otherwise
        // a product needs free stock, unless @AllProd is 1.
        if (modif ? (product != onlyProduct) : (!inStock && !allProducts))
            continue;
        // @AllProd doesn't override the expiry filter: a product dropped above, or one with no
        // entries at all, stays out while a limit is set.
        if (limit.isValid() && !byProduct.contains(product))
            continue;
        // The text and substance filters are skipped in modification mode, where the product is
        // already named by its id.
        if (!modif) {
            if (idDci > 0 && r[9].toLongLong() != idDci)
                continue;
            // The chosen column is compared in upper case, as the pattern is. A product with no
            // substance or producer compares as empty text and so fails a filter that has text.
            const QString matched = (criterion == 1 ? r[10] : criterion == 2 ? r[8] : r[1]).toString().toUpper();
            if (pattern != QLatin1String("%")) {
                // A leading % matches anywhere, as the users type it.
                const QString needle = pattern.chopped(1);
                // The closing "%" is already cut off here. "%ASP" therefore searches for ASP
                // anywhere, while "ASP" must start the name.
                const bool any = needle.startsWith(QLatin1Char('%'));
                const QString core = any ? needle.mid(1) : needle;
                if (any ? !matched.contains(core) : !matched.startsWith(core))
                    continue;
            }
        }
        // value() gives an empty row for a product without entries: quantity zero and no date. The
        // location then falls back to the one asked for.
        const Row row = byProduct.value(product);
        out.rows.append({r[0], r[1], r[2], money(row.cant), r[3], 0, r[4], QVariant(), 0, r[8], row.bbd, r[6],
                         row.gestiune.isNull() ? call.in(QStringLiteral("@IdGestiune")) : row.gestiune, r[5], r[4], r[7]});
    }
    call.setResult(std::move(out));
}

// _StocComDetaliu: the batches of one product on hand at the order's location.
void stocComDetaliu(ProcCall& call)
{
    // Sums what is on hand per expiry date and lot. Holds are not taken off, so the total can be
    // above the free quantity that _StocComandaClient shows for the same product.
    call.resultFromQuery(
        QStringLiteral("select ET.BBD, ET.Lot, sum(ES.CantUV) as CantUV from _ElemStoc ES "
                       "inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran "
                       "where ES.CantUV > 0 and ET.IdProdus = :p and ET.IdGestiune = :g "
                       "group by ET.BBD, ET.Lot order by ET.BBD, ET.Lot"),
        params({{QStringLiteral("p"), call.inInt(QStringLiteral("@IdProdus"))},
                {QStringLiteral("g"), call.inInt(QStringLiteral("@IdGestiune"))}}));
}

// _StocOutComandaClient: the reservation of one order line, for the
// session, through the stock model (earliest expiry first). Short stock
// refuses with the model's message and reserves nothing.
void stocOutComandaClient(ProcCall& call)
{
    // The parameters are passed on under the same names. Nothing is caught here, so a refusal by
    // the stock model goes up to the caller as it is.
    db::Params p;
    for (const char* name : {"@IdSpatiu", "@IdElemDocument", "@IdDocument", "@IdGestiune", "@IdProdus", "@Cant"})
        p.set(QLatin1String(name), call.in(QLatin1String(name)));
    call.connection().callProcedure(QStringLiteral("ReserveStock"), p);
}

// ------------------------------------------------------------------ offers

// The offers valid today for a client: those named for it, and those named
// for nobody.
const char* const OffersOfClient =
    "from _OfertaVanzare O inner join _ElemOfertaVanzare E on E.IdOfertaVanzare = O.IdOfertaVanzare "
    "left join _Produs P on P.IdProdus = E.IdProdus left join _Produs PR on PR.IdProdus = E.IdProdusRabat "
    "where O.IsActiv = 1 and (O.DataInceput is null or O.DataInceput <= :azi) "
    "and (O.DataSfarsit is null or O.DataSfarsit >= :azi) "
    "and (exists (select 1 from _OfertaVanzareXClient X where X.IdOfertaVanzare = O.IdOfertaVanzare and X.IdFirma = :f) "
    "or not exists (select 1 from _OfertaVanzareXClient X where X.IdOfertaVanzare = O.IdOfertaVanzare)) ";

// Midnight, not the current time: an offer whose end is stored as today at midnight is still valid
// all day, whereas comparing with three in the afternoon would already end it.
QVariant today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

// Returns a row per offer line, not per offer. The shared fragment ends with a space and uses the
// aliases O, E, P and PR, so both the select list before it and what is added after it depend on
// those names.
void getOferteVanzare(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral("select O.Denumire, O.Cod, O.DataInceput, O.DataSfarsit, E.CantCumparata, E.IdProdus, "
                       "P.Nume as Produs, E.ProcDisc, E.CantRabat, E.IdProdusRabat, PR.Nume as ProdusRabat, O.TipOferta, "
                       "E.IdElemOfertaVanzare, E.ZileExpirareMin, E.ZileExpirareMax, O.IsCumulabilDiscCat, O.IsAllProd, "
                       "O.IdOfertaVanzare ")
            + QLatin1String(OffersOfClient) + QStringLiteral("order by O.Cod, E.IdElemOfertaVanzare"),
        params({{QStringLiteral("f"), call.inInt(QStringLiteral("@IdFirma"))}, {QStringLiteral("azi"), today()}}));
}

// _ExistaStocOfertaVanzare: the client's offers that include a product.
void existaStocOfertaVanzare(ProcCall& call)
{
    // The product may be the one bought or the one given as a bonus. The brackets around the "or"
    // matter: without them a bonus match would escape the date and client conditions of the shared
    // fragment.
    call.resultFromQuery(
        QStringLiteral("select O.Cod, E.CantCumparata as CantUV, E.IdElemOfertaVanzare, E.ZileExpirareMin, "
                       "E.ZileExpirareMax, E.CantCumparata as Cant ")
            + QLatin1String(OffersOfClient)
            + QStringLiteral("and (E.IdProdus = :p or E.IdProdusRabat = :p) order by O.Cod"),
        params({{QStringLiteral("f"), call.inInt(QStringLiteral("@IdFirma"))},
                {QStringLiteral("p"), call.inInt(QStringLiteral("@IdProdus"))}, {QStringLiteral("azi"), today()}}));
}

// _StocOfertaVanzare: the stock an offer may take from: its product and
// its bonus product, or every product when the offer names none.
void stocOfertaVanzare(ProcCall& call)
{
    // Reuses the order's stock list with its filters switched off. @AllProd 0 leaves just the
    // products that have something free.
    db::Params p;
    p.set(QStringLiteral("@Nume"), QStringLiteral("%"));
    p.set(QStringLiteral("@IdGestiune"), call.in(QStringLiteral("@IdGestiune")));
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IndexFiltrare"), 0);
    p.set(QStringLiteral("@IndexBBD"), 0);
    p.set(QStringLiteral("@AllProd"), 0);
    p.set(QStringLiteral("@IsModif"), 0);
    db::ResultSet all = call.connection().callProcedure(QStringLiteral("_StocComandaClient"), p);
    const qint64 product = call.inInt(QStringLiteral("@IdProdus"));
    const qint64 bonus = call.inInt(QStringLiteral("@IdProdusBonus"));
    // An id of 0 counts as not named. With product 12 and bonus 15 the rows of both stay; with
    // both 0 the list is returned whole.
    if (product || bonus) {
        const int c = all.columnIndex(QStringLiteral("IdProdus"));
        QList<QVector<QVariant>> kept;
        for (const auto& r : all.rows)
            if (r[c].toLongLong() == product || r[c].toLongLong() == bonus)
                kept << r;
        all.rows = kept;
    }
    call.setResult(std::move(all));
}

// ------------------------------------------------------------------ terms, costs, credit

// _GetTermenPlataProdus: the payment term of a product (its sales
// category's, else 0); every product when @IdProdus is null.
void getTermenPlataProdus(ProcCall& call)
{
    QString sql = QStringLiteral("select P.IdProdus, coalesce(PC.TermenPlata, 0) as TermenPlata from _Produs P "
                                 "left join _ProdusXCategorie X on X.IdProdus = P.IdProdus "
                                 "left join _ProdusCategorie PC on PC.IdProdusCategorie = X.IdProdusCategorie");
    db::Params p;
    // Null and 0 differ here: null lists all the products, while 0 is searched for as an id.
    if (!call.isNull(QStringLiteral("@IdProdus"))) {
        sql += QStringLiteral(" where P.IdProdus = :p");
        p.set(QStringLiteral("p"), call.inInt(QStringLiteral("@IdProdus")));
    }
    call.resultFromQuery(sql + QStringLiteral(" order by P.IdProdus"), p);
}

// _GetProcAdaosDetaliu: the weighted cost of what one line holds.
void getProcAdaosDetaliu(ProcCall& call)
{
    Connection& con = call.connection();
    // A sum without grouping returns one row even when the line holds nothing, with nulls in it,
    // so reading row 0 below is valid.
    const db::ResultSet r = con.select(
        QStringLiteral("select sum(R.Cant * ET.Cost), sum(R.Cant) from _ELEMSTOCREZERVAT R inner join _ElemTranzactie ET "
                       "on ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran "
                       "where R.IDSPATIU = :s and R.IDELEMDocument = :l"),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument"))}}));
    const Money value = amountOf(r.rows[0][0]), quantity = amountOf(r.rows[0][1]);
    db::ResultSet out;
    out.columns = {{QStringLiteral("CostMediu"), pv::db::FieldType::Money}};
    // The cost is weighted by quantity: 2 pieces held at 10 and 6 at 12 give 92 / 8 = 11.5. A line
    // that holds nothing gets 0, which also avoids dividing by zero.
    out.rows.append({quantity > Money() ? money((value / quantity).rounded(4)) : money(Money())});
    call.setResult(std::move(out));
}

// _GetClientCredit: the client's type, this month's sales and its limits.
void getClientCredit(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 client = call.inInt(QStringLiteral("@IdClient"));
    // The first day of the current month at midnight; an invoice dated on that day is counted in
    // the month's sales.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QVariant sales = con.scalar(
        QStringLiteral("select coalesce(sum(ValDocument), 0) from _Document where IdPartener = :f and IdTipTran = -1005 "
                       "and IsConfirmat = 1 and IsAnulat = 0 and DataDocument >= :d"),
        params({{QStringLiteral("f"), client}, {QStringLiteral("d"), QDateTime(first, QTime(0, 0))}}));
    // Unlike the sales above, the debt has no date limit: it is what all the client's confirmed,
    // not cancelled invoices still have to be paid.
    const QVariant current = con.scalar(
        QStringLiteral("select coalesce(sum(F.RestDePlata), 0) from _Factura F inner join _Document D "
                       "on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = :f "
                       "and D.IdTipTran = -1005 and D.IsConfirmat = 1 and D.IsAnulat = 0"),
        params({{QStringLiteral("f"), client}}));
    // The left joins keep a firm that has no client row or partner type; its limits then come out
    // as nulls, not as zeros.
    const db::ResultSet c = con.select(
        QStringLiteral("select T.Tip, C.LimitaCredit, C.AdaosMinNet, C.VanzareLunaraMax from _Firma F "
                       "left join _Client C on C.IdFirma = F.IdFirma left join _TipPartener T on T.IdTipPartener = F.IdTipPartener "
                       "where F.IdFirma = :f"),
        params({{QStringLiteral("f"), client}}));
    db::ResultSet out;
    using FT = pv::db::FieldType;
    out.columns = {{QStringLiteral("Tip client"), FT::String, 100}, {QStringLiteral("Vanzari luna"), FT::Money},
                   {QStringLiteral("Adaos luna"), FT::Money},       {QStringLiteral("Limita credit"), FT::Money},
                   {QStringLiteral("Credit curent"), FT::Money},    {QStringLiteral("Adaos minim net"), FT::Money},
                   {QStringLiteral("Vanzare Lunara Maxima"), FT::Money}};
    // An unknown client gives the columns with no row. "Adaos luna" is left null.
    if (!c.isEmpty())
        out.rows.append({c.rows[0][0], sales, QVariant(), c.rows[0][1], current, c.rows[0][2], c.rows[0][3]});
    call.setResult(std::move(out));
}

// ------------------------------------------------------------------ documents made from an order

// Makes one document of `type` from the order's lines with a confirmed
// quantity, each line linked to its order line (so that its stock step
// takes what the order holds), the order as its parent. A second document
// from the same order is refused here, in the database: the order's head
// row is locked first, so of two sessions generating at once the second
// waits and is then told.
qint64 generateFromOrder(Connection& con, qint64 spatiu, qint64 order, const QVariant& date, int type)
{
    // The write lock on the order before anything is read.
    if (con.execute(QStringLiteral("update _ComandaClient set IdRezolutie = IdRezolutie where IdSpatiu = :s "
                                   "and IdDocument = :d"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), order}}))
        == 0)
        throw DbError(QStringLiteral("Comanda nu exista!"));
    // Read after the lock, so the state seen here is the one the document is made from. The fields
    // are used by position below, as h[0] to h[12], so the select list and those uses change
    // together.
    const db::ResultSet head = con.select(
        QStringLiteral("select D.IdPartener, D.IdPunctLucru, D.Partener, D.IsAnulat, D.IdValuta, D.IdTipTran, C.ProcDisc, "
                       "C.TermenPlata, C.IdAgentVanzari, C.IdAgentLivrari, D.DataDocument, D.IdGestiune, D.NumarDocument "
                       "from _Document D inner join _ComandaClient C on C.IdSpatiu = D.IdSpatiu "
                       "and C.IdDocument = D.IdDocument where D.IdSpatiu = :s and D.IdDocument = :d"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), order}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Comanda nu exista!"));
    const auto& h = head.rows[0];
    if (h[3].toInt() == 1)
        throw DbError(QStringLiteral("Comanda este anulata!"));
    // Counts just the children of the same type that are not cancelled. An order whose invoice was
    // cancelled can therefore be invoiced again, and a delivery note doesn't stand in the way of
    // an invoice.
    const QVariant made = con.scalar(
        QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document C on C.IdSpatiu = X.IdSpatiuChild "
                       "and C.IdDocument = X.IdDocumentChild where X.IdSpatiu = :s and X.IdDocument = :d "
                       "and C.IdTipTran = :t and C.IsAnulat = 0"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), order}, {QStringLiteral("t"), type}}));
    if (made.toInt() > 0)
        throw DbError(type == order::TipFacturaClient
                          ? QStringLiteral("Factura din aceasta comanda a fost deja generata!")
                          : QStringLiteral("Avizul din aceasta comanda a fost deja generat!"));
    // Lines with no confirmed quantity are left out. The order by makes the new lines follow the
    // order's own sequence.
    const db::ResultSet lines = con.select(
        QStringLiteral("select ED.IdElemDocument, ED.IdProdus, ED.Cant, ED.PretFaraDisc, ED.PretCuDisc, ED.ProcDisc, "
                       "ED.ProcTVA, ED.IdGestiune, ED.PretVanzare, ED.PretAmanunt, ED.PretRidicata, ED.PretDoc "
                       "from _ElemDocument ED where ED.IdSpatiu = :s and ED.IdDocument = :d and ED.Cant > 0 "
                       "order by ED.IdElemDocument"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), order}}));
    // Refused before an id is taken or a row inserted, so an order with nothing confirmed leaves
    // no empty document behind.
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Comanda nu are produse confirmate!"));
    const bool invoice = type == order::TipFacturaClient;
    const qint64 doc = nextId(con, QStringLiteral("Document"));
    const Money orderDisc = amountOf(h[6]);
    // A given date loses its time of day; without one the document takes the date of the order.
    const QVariant day = date.isNull() ? h[10] : QVariant(QDateTime(date.toDate(), QTime(0, 0)));
    // The head goes in first with a value of 0, since its value is known only after the lines are
    // calculated, and is updated below. The document is left unconfirmed.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, DataIntroducere, "
                               "ValDocument, Curs, IdGestiune, Comentariu) values (:s, :d, :day, 0, 0, :cat, :t, :v, :p, :pl, "
                               ":pn, :desc, :now, 0, 1, :g, :com)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}, {QStringLiteral("day"), day},
                        {QStringLiteral("cat"), invoice ? 701 : 703}, {QStringLiteral("t"), type},
                        {QStringLiteral("v"), h[4]}, {QStringLiteral("p"), h[0]}, {QStringLiteral("pl"), h[1]},
                        {QStringLiteral("pn"), h[2]},
                        {QStringLiteral("desc"), invoice ? QStringLiteral("Factura client") : QStringLiteral("Aviz client")},
                        {QStringLiteral("now"), QDateTime::currentDateTime()}, {QStringLiteral("g"), h[11]},
                        {QStringLiteral("com"), QStringLiteral("Din comanda %1").arg(h[12].toString())}}));
    // Takes the ids of all the lines in one step, as a run starting at the returned number: with
    // 500 and three lines they are 500, 501 and 502.
    const qint64 firstLine = takeIds(con, QStringLiteral("ElemDocument"), lines.rowCount());
    Money total, vat, base, discount;
    for (int i = 0; i < lines.rowCount(); ++i) {
        const auto& l = lines.rows[i];
        const qint64 line = firstLine + i;
        const Money quantity = amountOf(l[2]);
        // The order's discount goes into the invoice's price.
        const Money price = (amountOf(l[4]) * (Money::fromInt(100) - orderDisc) / Money::fromInt(100)).rounded(4);
        // Rounded per line, so that the document's totals are the exact sums of the stored line
        // values. For 3 pieces at 25 with an order discount of 10, the price is 22.5 and the value
        // 67.50; VAT at 20 is then 13.50.
        const Money value = (quantity * price).rounded(2);
        const Money lineVat = (value * amountOf(l[6]) / Money::fromInt(100)).rounded(2);
        total += value;
        vat += lineVat;
        // Measured from the price before any discount, so it covers the line's discount and the
        // order's together. With 30 before discounts and 22.5 charged, 3 pieces give 22.50.
        discount += (quantity * (amountOf(l[3]) - price)).rounded(2);
        // PretDoc and PretCuDisc both take the price with the order's discount in it, but ProcDisc
        // is still the line's own percentage. The price can't be recalculated from PretFaraDisc
        // and ProcDisc alone when the order has a discount.
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, "
                                   "PretDoc, PretFaraDisc, PretCuDisc, ProcDisc, ProcTVA, IdGestiune, PretVanzare, PretAmanunt, "
                                   "PretRidicata, IsNotStock) values (:s, :l, :d, :p, :q, :q, :pd, :pf, :pc, :disc, :tva, :g, "
                                   ":pv, :pa, :pr, 0)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("d"), doc},
                            {QStringLiteral("p"), l[1]}, {QStringLiteral("q"), l[2]}, {QStringLiteral("pd"), money(price)},
                            {QStringLiteral("pf"), l[3]}, {QStringLiteral("pc"), money(price)},
                            {QStringLiteral("disc"), l[5]}, {QStringLiteral("tva"), l[6]}, {QStringLiteral("g"), l[7]},
                            {QStringLiteral("pv"), l[8]}, {QStringLiteral("pa"), l[9]}, {QStringLiteral("pr"), l[10]}}));
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA) "
                                   "values (:s, :l, :v, :t)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("v"), money(value)},
                            {QStringLiteral("t"), money(lineVat)}}));
        // The order's line is the parent and the new line the child; the order of the two pairs of
        // columns carries that direction.
        con.execute(QStringLiteral("insert into _ElemDocumentXElemDocument (IdSpatiu, IdElemDocument, IdSpatiuChild, "
                                   "IdElemDocumentChild, Tip) values (:s, :o, :s, :l, 'COMANDA')"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("o"), l[0]}, {QStringLiteral("l"), line}}));
    }
    // The value with VAT, replacing the 0 the head was inserted with.
    con.execute(QStringLiteral("update _Document set ValDocument = :v where IdSpatiu = :s and IdDocument = :d"),
                params({{QStringLiteral("v"), money(total + vat)}, {QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}}));
    // This link is what the count of documents already made looks for. Without it a second call
    // would not be refused, and makeOnConfirm would make another document at each save.
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "values (:s, :o, :s, :d)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("o"), order}, {QStringLiteral("d"), doc}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, :s, :d, :s)"),
                params({{QStringLiteral("x"), nextId(con, QStringLiteral("_C_DocXDocument"))}, {QStringLiteral("s"), spatiu},
                        {QStringLiteral("d"), doc}}));
    // A delivery note ends here with its head, lines and links; the amounts to pay and the due
    // date are written for invoices alone.
    if (invoice) {
        // Nothing is paid yet, so RestDePlata starts at the full payable value. Once the invoice
        // is confirmed, the credit check adds up this column. The order's discount is marked as
        // included in the price, because the line prices already contain it.
        con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValDiscTot, ValTVA, BazaImpozitare, "
                                   "ValDePlata, IsDiscInPret, IsDiscFactInPret, RestDePlata) values (:s, :d, :pd, :disc, :tva, "
                                   ":baza, :plata, 1, 1, :plata)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}, {QStringLiteral("pd"), money(orderDisc)},
                            {QStringLiteral("disc"), money(discount)}, {QStringLiteral("tva"), money(vat)},
                            {QStringLiteral("baza"), money(total)}, {QStringLiteral("plata"), money(total + vat)}}));
        // Counted from the invoice's day, not from today: 30 days from 1 March give 31 March. An
        // order without a term is due on the same day, though TermenPlata itself is stored as
        // null.
        const QDateTime due = day.toDateTime().addDays(h[7].isNull() ? 0 : h[7].toInt());
        con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, IdAgentVanzari, IdAgentLivrari, TermenPlata, "
                                   "DataPlataLim, IdComandaClient) values (:s, :d, :av, :al, :tp, :lim, :o)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), doc}, {QStringLiteral("av"), h[8]},
                            {QStringLiteral("al"), h[9]}, {QStringLiteral("tp"), h[7]}, {QStringLiteral("lim"), due},
                            {QStringLiteral("o"), order}}));
    }
    return doc;
}

// The explicit request for an invoice. An invoice already made is an error here, whereas
// makeOnConfirm passes over it silently. A null @DataFactura means the order's date.
void genereazaFacturaDinComanda(ProcCall& call)
{
    const qint64 doc = generateFromOrder(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                                         call.inInt(QStringLiteral("@IdComanda")), call.in(QStringLiteral("@DataFactura")),
                                         order::TipFacturaClient);
    call.setOut(QStringLiteral("@IdFactura"), doc);
}

// The confirmation of an order makes its document once: saving a confirmed
// order again finds it made and leaves it.
void makeOnConfirm(ProcCall& call, int type)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 order = call.inInt(QStringLiteral("@IdDocument"));
    // The same count as in generateFromOrder, but taken without the lock. It spares a repeated
    // save the error; the check under the lock still decides when two sessions confirm at once,
    // and the later one is then refused.
    const QVariant made = con.scalar(
        QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document C on C.IdSpatiu = X.IdSpatiuChild "
                       "and C.IdDocument = X.IdDocumentChild where X.IdSpatiu = :s and X.IdDocument = :d and C.IdTipTran = :t "
                       "and C.IsAnulat = 0"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), order}, {QStringLiteral("t"), type}}));
    // The null date gives the new document the date of the order.
    if (made.toInt() == 0)
        generateFromOrder(con, spatiu, order, QVariant(), type);
}

// ------------------------------------------------------------------ after the save

// _VerificaCreditClient (@IdClient, @IdDocument, @Data): a client with a
// credit limit may not owe more than it: what its confirmed invoices have
// left to pay, plus the value of the document named (a picking list not yet
// invoiced; 0: none). Refuses with both sums.
void verificaCreditClient(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 client = call.inInt(QStringLiteral("@IdClient"));
    const QVariant limit = con.scalar(QStringLiteral("select LimitaCredit from _Client where IdFirma = :f"),
                                      params({{QStringLiteral("f"), client}}));
    const Money ceiling = amountOf(limit);
    // A missing, zero or negative limit means the client isn't limited; 0 does not mean that no
    // credit is allowed.
    if (limit.isNull() || ceiling <= Money())
        return;
    // The same debt that _GetClientCredit shows as "Credit curent", so the refusal agrees with the
    // figure on display.
    Money owed = amountOf(con.scalar(
        QStringLiteral("select coalesce(sum(F.RestDePlata), 0) from _Factura F inner join _Document D "
                       "on D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument where D.IdPartener = :f "
                       "and D.IdTipTran = :t and D.IsConfirmat = 1 and D.IsAnulat = 0"),
        params({{QStringLiteral("f"), client}, {QStringLiteral("t"), order::TipFacturaClient}})));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    // A document of another client, or one that isn't found, adds 0. The id should not be that of
    // a confirmed invoice, whose unpaid rest is already in the sum and would be counted twice.
    if (document != 0)
        owed += amountOf(con.scalar(QStringLiteral("select coalesce(max(ValDocument), 0) from _Document where IdDocument = :d "
                                                   "and IdPartener = :f"),
                                    params({{QStringLiteral("d"), document}, {QStringLiteral("f"), client}})));
    // Owing exactly the limit passes. With a limit of 1000 and 900 unpaid, a document of 100 is
    // accepted and one of 101 is refused.
    if (owed > ceiling)
        throw DbError(QStringLiteral("Clientul a depasit limita de credit: datoreaza %1, limita este %2!")
                          .arg(owed.toPlainString(), ceiling.toPlainString()));
}

// _DoUmplereRaftDoc (@IdSpatiu, @IdDocument): the shelf filling a saved
// document calls for. For each product of its lines and each sales shelf
// of the location that holds the product and has a minimum fill level:
// the free quantity on the shelf (its entries less every hold on them, the
// document's own included) below the minimum asks for what brings it back
// to the maximum (the minimum when none), no more than the reserve shelves
// hold free. The document's open requests are written anew; done ones stay.
void doUmplereRaftDoc(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // Must come before the query below, which skips a shelf and product that already have a
    // request of this document. Open requests left in place would keep their old quantities.
    con.execute(QStringLiteral("delete from _UmplereRaft where IdSpatiu = :s and IdDocument = :d and IsEfectuat = 0"), key);
    // After the delete just the done requests remain, and their shelf and product are not asked
    // for again. The distinct is needed because a product on two lines of the document would
    // otherwise bring its shelf twice.
    const db::ResultSet shelves = con.select(
        QStringLiteral("select distinct R.IdRaft, X.IdProdus, coalesce(R.NivMinUmplere, 0), "
                       "coalesce(R.NivMaxUmplere, R.NivMinUmplere) from _ElemDocument ED "
                       "inner join _ProdXRaft X on X.IdProdus = ED.IdProdus and X.IdSpatiu = :s "
                       "inner join _Raft R on R.IdSpatiu = X.IdSpatiu and R.IdRaft = X.IdRaft "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and R.IsRezerva = 0 and R.NivMinUmplere is not null "
                       "and not exists (select 1 from _UmplereRaft U where U.IdSpatiu = :s and U.IdDocument = :d "
                       "and U.IdRaft = R.IdRaft and U.IdProdus = X.IdProdus) "
                       "order by R.IdRaft, X.IdProdus"),
        key);
    if (shelves.isEmpty())
        return;
    // Free quantity of a product's entries on the shelves the filter names.
    auto freeOn = [&](qint64 product, const QString& shelfFilter, qint64 shelf) {
        // The shelf condition is needed in both halves, the entries on hand and the holds on them,
        // which use different aliases. The marker @T is replaced by E2 in one and by ET in the
        // other. With 20 on hand and 14 held the result is 6.
        return amountOf(con.scalar(
            QStringLiteral("select coalesce(sum(ES.CantUV), 0) - coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R "
                           "inner join _ElemTranzactie E2 on E2.IdSpatiu = R.IDSPATIU and E2.IdElemTran = R.IdElemTran "
                           "where E2.IdProdus = :p and %1), 0) "
                           "from _ElemStoc ES inner join _ElemTranzactie ET on ET.IdSpatiu = ES.IdSpatiu "
                           "and ET.IdElemTran = ES.IdElemTran where ES.CantUV > 0 and ET.IdProdus = :p and %2")
                .arg(QString(shelfFilter).replace(QStringLiteral("@T"), QStringLiteral("E2")),
                     QString(shelfFilter).replace(QStringLiteral("@T"), QStringLiteral("ET"))),
            params({{QStringLiteral("p"), product}, {QStringLiteral("s"), spatiu}, {QStringLiteral("r"), shelf}})));
    };
    const QString onShelf = QStringLiteral("@T.IdRaft = :r");
    // Names all the reserve shelves of the space together, so this filter doesn't use the shelf id
    // and the call below passes 0 for it.
    const QString inReserve = QStringLiteral("@T.IdRaft in (select IdRaft from _Raft where IdSpatiu = :s and IsRezerva = 1)");
    // The time comes from the database and is read once, so the requests of one run carry the same
    // time.
    const QVariant now = con.scalar(QStringLiteral("select getdate()"));
    for (const auto& r : shelves.rows) {
        const qint64 shelf = r[0].toLongLong(), product = r[1].toLongLong();
        const Money minimum = amountOf(r[2]), maximum = amountOf(r[3]);
        const Money there = freeOn(product, onShelf, shelf);
        // A shelf exactly at its minimum asks for nothing. The holds of the document itself
        // already lower this quantity.
        if (!(there < minimum))
            continue;
        // With a minimum of 10, a maximum of 40 and 6 free, the shelf wants 34; if the reserve has
        // 20 free, the request is for 20.
        Money wanted = maximum - there;
        const Money reserve = freeOn(product, inReserve, 0);
        if (reserve < wanted)
            wanted = reserve;
        // Nothing is written when the reserve has nothing free, or when holds push its free
        // quantity below zero.
        if (wanted <= Money())
            continue;
        con.execute(QStringLiteral("insert into _UmplereRaft (IdSpatiu, IdUmplereRaft, IdDocument, IdRaft, IdProdus, CantUV, "
                                   "Data) values (:s, :id, :d, :r, :p, :q, :now)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), nextId(con, QStringLiteral("UmplereRaft"))},
                            {QStringLiteral("d"), document}, {QStringLiteral("r"), shelf}, {QStringLiteral("p"), product},
                            {QStringLiteral("q"), money(wanted)}, {QStringLiteral("now"), now}}));
    }
}

} // namespace orderdb

// Ties the functions above to the names by which they are called. It has to run before those names
// are used: LoadOrderDemo calls _StocOutComandaClient and _DoFacturiComanda, and stocOfertaVanzare
// calls _StocComandaClient.
void RegisterOrderProcedures()
{
    using namespace orderdb;
    // A deleted order's line rows go with it (the document delete runs the
    // step while its lines are still there).
    pv::documents::registerReversalStep(
        QStringLiteral("client order lines"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // compare returns 0 for equal letters, so the second condition leaves when the letter
            // is something other than D. Reversals other than a delete keep the rows.
            if (what != pv::documents::Reversal::Delete || doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive))
                return;
            // The rows are found through _ElemDocument, which is why the step depends on the lines
            // still being there. For a document that isn't an order the statement finds nothing to
            // delete.
            con.execute(QStringLiteral("delete from _ElemComandaClient where IdSpatiu = :s and IdElemDocument in "
                                       "(select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d)"),
                        params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}));
        });
    auto& r = ProcedureRegistry::instance();
    const auto I = FieldType::Integer;
    r.add(def("_StocComandaClient",
              {in("@IdGestiune", I), in("@IdPunctLucru", I), in("@IdSpatiu", I), in("@Nume", FieldType::String, 100),
               in("@IdDCI", I), in("@IsModif", I), in("@IdProdus", I), in("@AllPrices", I), in("@IdDocument", I),
               in("@AllProd", I), in("@IndexFiltrare", I), in("@IndexBBD", I)},
              stocComandaClient));
    r.add(def("_StocComDetaliu",
              {in("@IdProdus", I), in("@IdGestiune", I), in("@IdSpatiu", I), in("@IdDocument", I), in("@IdPunctLucru", I)},
              stocComDetaliu));
    r.add(def("_StocOutComandaClient",
              {in("@IdGestiune", I), in("@IdTipPunctLucru", I), in("@IdProdus", I), in("@IdSpatiu", I),
               in("@Cant", FieldType::Float), in("@IdElemDocument", I), in("@IdDocument", I), in("@DinRaft", I),
               in("@ZileExpirareMin", I), in("@ZileExpirareMax", I)},
              stocOutComandaClient));
    r.add(def("_GetOferteVanzare", {in("@IdFirma", I), in("@IdSpatiu", I)}, getOferteVanzare));
    r.add(def("_ExistaStocOfertaVanzare", {in("@IdFirma", I), in("@IdGestiune", I), in("@IdSpatiu", I), in("@IdProdus", I)},
              existaStocOfertaVanzare));
    r.add(def("_StocOfertaVanzare",
              {in("@IdGestiune", I), in("@IdSpatiu", I), in("@IdProdus", I), in("@IdProdusBonus", I),
               in("@ZileExpirareMin", I), in("@ZileExpirareMax", I)},
              stocOfertaVanzare));
    r.add(def("_GetTermenPlataProdus", {in("@IdProdus", I)}, getTermenPlataProdus));
    r.add(def("_GetProcAdaosDetaliu", {in("@IdSpatiu", I), in("@IdElemDocument", I)}, getProcAdaosDetaliu));
    r.add(def("_GetClientCredit", {in("@IdClient", I)}, getClientCredit));
    r.add(def("_VerificaCreditClient", {in("@IdClient", I), in("@IdDocument", I), in("@Data", FieldType::DateTime)},
              verificaCreditClient));
    r.add(def("_DoUmplereRaftDoc", documentKeyParams(), doUmplereRaftDoc));
    ProcedureDef gen = def("_C_GenereazaFacturaDinComanda",
                           {in("@IdSpatiu", I), in("@IdComanda", I), in("@DataFactura", FieldType::DateTime)},
                           genereazaFacturaDinComanda);
    // The other parameters are inputs; the new invoice's id needs an output one, appended by hand,
    // under the name that genereazaFacturaDinComanda sets.
    gen.params.append({QStringLiteral("@IdFactura"), I, pv::db::ParamDirection::Output, 0, {}});
    r.add(gen);
    // Both names share makeOnConfirm and differ in the type alone. Since documents are counted per
    // type, calling one doesn't stop the other from making its own.
    r.add(def("_DoFacturiComanda", documentKeyParams(), [](ProcCall& c) { makeOnConfirm(c, order::TipFacturaClient); }));
    r.add(def("_DoAvizeComanda", documentKeyParams(), [](ProcCall& c) { makeOnConfirm(c, order::TipAvizClient); }));
}

} // namespace pv::sales
