// The demo company's client orders: one open order whose lines hold their
// stock, and one confirmed order whose invoice the database made.
#include "sales/database/SalesProcedureGroups.h"

#include <QDate>

#include "database/procedures/Procedures.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "platform/db/Connection.h"

namespace pv::sales {

using pv::database::procedures::takeIds;
using pv::db::params;

namespace orderdemo {

// Builds one order of a single line by direct inserts, then reserves its stock and, when
// `confirmed` is not 0, confirms it and has its invoice made. The steps must stay in this order:
// the reservation names the line, and the invoice is made from the saved line. Returns the order's
// document id.
qint64 demoOrder(db::Connection& con, const QVariant& client, const QVariant& point, int confirmed, int product,
                 double quantity, double price, int location)
{
    const qint64 doc = takeIds(con, QStringLiteral("Document"), 1);
    const qint64 line = takeIds(con, QStringLiteral("ElemDocument"), 1);
    // The procedure leaves its result in the same parameter set, so `n` is both the input and
    // where the new number is read from. The text then fills both Numar and NumarDocument.
    db::Params n;
    n.set(QStringLiteral("@Nume"), QStringLiteral("NextComandaClient"));
    con.callProcedure(QStringLiteral("_GetNextNrDoc"), n);
    const QString number = n.value(QStringLiteral("@NextId")).toString();
    const QDateTime day(QDate::currentDate(), QTime(0, 0));
    // The standard rate in force on the order's day.
    const int rate = ledger::StandardVatRate(day.date());
    // The head starts unconfirmed even for the confirmed order, whose flag is set further down,
    // once the stock is held. ValDocument includes VAT: 4 pieces at 25 are 100 net, and at a rate
    // of 20 the value is 120. The partner's name is taken from the work point's row, not from the
    // firm's.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Partener, Descriere, Numar, NumarDocument, "
                               "DataIntroducere, ValDocument, Curs, IdGestiune, IdOperator) values (1, :d, :day, 0, 0, -350, 352, 1, :c, "
                               ":p, (select Nume from _PunctLucru where IdPunctLucru = :p), 'Comanda clienti', :n, :n, :day, "
                               ":v, 1, :g, 1)"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("day"), day}, {QStringLiteral("c"), client},
                        {QStringLiteral("p"), point}, {QStringLiteral("n"), number},
                        {QStringLiteral("v"), quantity * price * (100 + rate) / 100}, {QStringLiteral("g"), location}}));
    // The base is the net value, 100 in the same example. generateFromOrder locks and joins this
    // row, so an order without it is refused as not existing.
    con.execute(QStringLiteral("insert into _ComandaClient (IdSpatiu, IdDocument, ProcDisc, IdRezolutie, TiparireExpl, "
                               "BazaImpozitare) values (1, :d, 0, 1, 1, :b)"),
                params({{QStringLiteral("d"), doc}, {QStringLiteral("b"), quantity * price}}));
    // With no discount the three prices are equal. The invoice is later made from Cant, which must
    // be above 0, and from PretCuDisc.
    con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                               "PretFaraDisc, PretCuDisc, ProcDisc, ProcTVA, IdGestiune, IsNotStock) values (1, :l, :d, :p, :q, "
                               ":q, :pr, :pr, :pr, 0, :t, :g, 0)"),
                params({{QStringLiteral("l"), line}, {QStringLiteral("t"), rate}, {QStringLiteral("d"), doc}, {QStringLiteral("p"), product},
                        {QStringLiteral("q"), quantity}, {QStringLiteral("pr"), price}, {QStringLiteral("g"), location}}));
    // The quantity asked equals the confirmed one on the line, so the order shows no quantity
    // difference.
    con.execute(QStringLiteral("insert into _ElemComandaClient (IdSpatiu, IdElemDocument, CantCeruta, TermenPlata) "
                               "values (1, :l, :q, 0)"),
                params({{QStringLiteral("l"), line}, {QStringLiteral("q"), quantity}}));
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, 1, :d, 1)"),
                params({{QStringLiteral("x"), takeIds(con, QStringLiteral("_C_DocXDocument"), 1)}, {QStringLiteral("d"), doc}}));
    // The line holds its stock as a saved order does.
    db::Params r;
    r.set(QStringLiteral("@IdGestiune"), location);
    r.set(QStringLiteral("@IdProdus"), product);
    r.set(QStringLiteral("@IdSpatiu"), 1);
    r.set(QStringLiteral("@Cant"), quantity);
    r.set(QStringLiteral("@IdElemDocument"), line);
    r.set(QStringLiteral("@IdDocument"), doc);
    con.callProcedure(QStringLiteral("_StocOutComandaClient"), r);
    // The call above reserves one line for the session; this one names the whole document, so it
    // has to follow the line's reservation.
    db::Params k;
    k.set(QStringLiteral("@IdSpatiu"), 1);
    k.set(QStringLiteral("@IdDocument"), doc);
    con.callProcedure(QStringLiteral("_StocRezervareDocument"), k);
    if (confirmed) {
        con.execute(QStringLiteral("update _Document set IsConfirmat = 1, DataConfirmare = :day where IdSpatiu = 1 "
                                   "and IdDocument = :d"),
                    params({{QStringLiteral("d"), doc}, {QStringLiteral("day"), day}}));
        // This reaches makeOnConfirm, which passes no date, so the invoice takes the order's own
        // day. The invoice itself is inserted unconfirmed.
        db::Params t;
        t.set(QStringLiteral("@IdSpatiu"), 1);
        t.set(QStringLiteral("@IdDocument"), doc);
        con.callProcedure(QStringLiteral("_DoFacturiComanda"), t);
    }
    return doc;
}

} // namespace orderdemo

// Does nothing when there is no suitable stock or client. Each run that finds both adds two new
// orders, while the contract is added just when the firm has none.
void LoadOrderDemo(db::Connection& con)
{
    // The goods of the demo: what the stock's demo put in the sales
    // location, sold to the first client with a work point here.
    const db::ResultSet stock = con.select(QStringLiteral(
        "select ET.IdProdus, ET.IdGestiune, sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET "
        "on ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ES.CantUV > 0 and ET.IdSpatiu = 1 "
        "and ET.IdGestiune = (select cast(Valoare as integer) from _Initializari where upper(Nume) = 'IDGESTIUNEVANZARE') "
        "group by ET.IdProdus, ET.IdGestiune having sum(ES.CantUV) >= 10 order by ET.IdProdus"));
    // One row per active client firm, with the lowest id among its active work points; the order
    // by makes row 0 the firm with the lowest id.
    const db::ResultSet client = con.select(QStringLiteral(
        "select P.IdFirma, min(P.IdPunctLucru) from _PunctLucru P inner join _Firma F on F.IdFirma = P.IdFirma "
        "where F.IsClient = 1 and F.IsActiv = 1 and P.IsActiv = 1 and P.IdSpatiu = 1 group by P.IdFirma order by P.IdFirma"));
    // The first rows are read right below, so both results must have one. The 10 pieces the stock
    // query asks for cover the 4 and 3 ordered, 7 together.
    if (stock.isEmpty() || client.isEmpty())
        return;
    const int product = stock.rows[0][0].toInt(), location = stock.rows[0][1].toInt();
    const QVariant firm = client.rows[0][0], point = client.rows[0][1];
    // A contract that lets the client order.
    if (con.scalar(QStringLiteral("select count(*) from _Contract where IdFirma = :f"), params({{QStringLiteral("f"), firm}}))
            .toInt()
        == 0)
        con.execute(QStringLiteral("insert into _Contract (IdContract, IdFirma, Numar, Data, DataInceput, DataSfarsit, IsActiv) "
                                   "values (:id, :f, 1, :s, :s, :e, 1)"),
                    params({{QStringLiteral("id"), takeIds(con, QStringLiteral("Contract"), 1)}, {QStringLiteral("f"), firm},
                            {QStringLiteral("s"), QDateTime(QDate(QDate::currentDate().year(), 1, 1), QTime(0, 0))},
                            {QStringLiteral("e"), QDateTime(QDate(QDate::currentDate().year() + 5, 12, 31), QTime(0, 0))}}));
    // A fixed price, not the product's own: the open order is worth 100 net and the confirmed one
    // 75.
    const double price = 25;
    orderdemo::demoOrder(con, firm, point, 0, product, 4, price, location);
    orderdemo::demoOrder(con, firm, point, 1, product, 3, price, location);
}

} // namespace pv::sales
