// Demo supplier orders: one still open, and one confirmed that a demo
// supplier invoice bills in part (its line linked to the order's line, the
// order asking for more than the invoice billed).
#include "purchasing/database/PurchasingProcedureGroups.h"

#include <QDateTime>

#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

namespace pv::purchasing {

using pv::db::Connection;
using pv::db::params;
using pv::ledger::NextCounterId;

namespace orderdemo {

// Draws the next document number of a named counter. The procedure hands the number back through
// the same parameter set it was called with, so @NextId can be read only after the call.
QVariant nextNumber(Connection& con, const QString& counter)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextNrDoc"), p);
    return p.value(QStringLiteral("@NextId"));
}

// Writes the order's header with zero totals and returns its id. The caller adds lines under that
// id and then runs writeTotals, or the header stays at 0.
qint64 addOrder(Connection& con, const QVariant& supplier, bool confirmed)
{
    const qint64 id = NextCounterId(con, QStringLiteral("ComandaFurnizor"));
    // Read once, so that the order date (this day at midnight) and the time of operation cannot
    // fall on different days.
    const QDateTime now = QDateTime::currentDateTime();
    // The number is drawn only for a confirmed order: an open one keeps a null Numar and uses up
    // nothing from the counter.
    db::Params p = params({{QStringLiteral("c"), id}, {QStringLiteral("f"), supplier},
                           {QStringLiteral("d"), QDateTime(now.date(), QTime(0, 0))}, {QStringLiteral("m"), now},
                           {QStringLiteral("conf"), confirmed ? 1 : 0},
                           {QStringLiteral("n"), confirmed ? nextNumber(con, QStringLiteral("NumarComandaFurnizor")) : QVariant()}});
    // The work point is the supplier's lowest one, and null if the firm has none. The currency is
    // the one named RON, or id 1 when there is no such row.
    con.execute(QStringLiteral("insert into _ComandaFurnizor (IdSpatiu, IdComandaFurnizor, IdFurnizor, IdPLFurnizor, Numar, Data, "
                               "MomentOperare, IdOperator, IsLansata, IsConfirmata, IsAnulata, IdValuta, BazaImpozitare, ValTVA, "
                               "ValTotal, NrZileMedie, ZileAprovizionare, Marja) select 1, :c, :f, "
                               "(select min(IdPunctLucru) from _PunctLucru where IdFirma = :f), :n, :d, :m, 1, 0, :conf, 0, "
                               "coalesce((select min(IdValuta) from _Valuta where Nume = 'RON'), 1), 0, 0, 0, 30, 10, 2"),
                p);
    return id;
}

// Adds a line whose VAT rate and sale price come from the product's own row, so an unknown product
// inserts nothing although an id is still returned. The confirmed quantity equals the ordered one;
// 5 pieces at 2.5 give a value of 12.5.
qint64 addLine(Connection& con, qint64 order, const QVariant& product, double quantity, const QVariant& price)
{
    const qint64 line = NextCounterId(con, QStringLiteral("ElemComandaFurnizor"));
    con.execute(QStringLiteral("insert into _ElemComandaFurnizor (IdSpatiu, IdElemComandaFurnizor, IdComandaFurnizor, IdProdus, "
                               "CantUV, CantUVConfirm, Pret, Valoare, StocExistent, ProcTVA, PretVanzare) select 1, :l, :c, "
                               "P.IdProdus, :q, :q, :pr, round(cast(:q * :pr as numeric), 4), 0, coalesce(T.Valoare, 0), "
                               "P.PretVanzare from _Produs P left join _TVA T on T.IdTVA = P.IdTVA where P.IdProdus = :p"),
                params({{QStringLiteral("l"), line}, {QStringLiteral("c"), order}, {QStringLiteral("p"), product},
                        {QStringLiteral("q"), quantity}, {QStringLiteral("pr"), price}}));
    return line;
}

// Recomputes the header from the lines stored so far, so it must follow the last addLine. VAT is
// rounded line by line before summing: lines of 100 at 19% and 50 at 9% give a base of 150, VAT of
// 23.5 and a total of 173.5.
void writeTotals(Connection& con, qint64 order)
{
    con.execute(QStringLiteral("update _ComandaFurnizor set BazaImpozitare = (select coalesce(sum(Valoare), 0) from "
                               "_ElemComandaFurnizor E where E.IdSpatiu = 1 and E.IdComandaFurnizor = :c), ValTVA = "
                               "(select coalesce(sum(round(cast(Valoare * ProcTVA / 100 as numeric), 4)), 0) from "
                               "_ElemComandaFurnizor E where E.IdSpatiu = 1 and E.IdComandaFurnizor = :c) "
                               "where IdSpatiu = 1 and IdComandaFurnizor = :c"),
                params({{QStringLiteral("c"), order}}));
    // A separate statement, because an update reads the old values of the columns it sets: joined
    // to the one above, it would add up the zeros from addOrder.
    con.execute(QStringLiteral("update _ComandaFurnizor set ValTotal = BazaImpozitare + ValTVA where IdSpatiu = 1 "
                               "and IdComandaFurnizor = :c"),
                params({{QStringLiteral("c"), order}}));
}

} // namespace orderdemo

// Every run that finds a supplier and a product adds a new open order. An invoice line linked by
// one run is left out of the next run's search.
void LoadSupplierOrderDemo(Connection& con)
{
    using namespace orderdemo;
    // A confirmed supplier invoice's line that no order bills yet.
    const auto billed = con.select(QStringLiteral(
        "select D.IdPartener, E.IdElemDocument, E.IdProdus, E.CantDoc, E.PretDoc from _ElemDocument E "
        "inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
        "where E.IdSpatiu = 1 and D.IdTipTran = 819 and D.IsConfirmat = 1 and D.IsAnulat = 0 and E.CantDoc > 0 "
        "and exists (select 1 from _PunctLucru P where P.IdFirma = D.IdPartener) "
        "and not exists (select 1 from _ElemComandaFurnizorXElemFactura X where X.IdSpatiu = E.IdSpatiu "
        "and X.IdElemDocument = E.IdElemDocument) order by D.IdDocument, E.IdElemDocument limit 1"));
    // Without an invoice line to bill, the lowest active supplier that has a work point is taken,
    // since addOrder looks one up. The min gives null when no firm fits.
    const QVariant supplier = billed.isEmpty()
        ? con.scalar(QStringLiteral("select min(F.IdFirma) from _Firma F where F.IsFurnizor = 1 and F.IsActiv = 1 "
                                    "and exists (select 1 from _PunctLucru P where P.IdFirma = F.IdFirma)"))
        : billed.rows[0][0];
    const auto products = con.select(QStringLiteral("select IdProdus, coalesce(PretProducator, 0) from _Produs where IsActiv = 1 "
                                                    "and coalesce(IsServici, 0) = 0 and coalesce(IsSistatAchiz, 0) = 0 "
                                                    "order by IdProdus limit 2"));
    // No product means no order at all, even if an invoice line was found.
    if (supplier.isNull() || products.isEmpty())
        return;

    const qint64 open = addOrder(con, supplier, false);
    double quantity = 5;
    // The first product is ordered in 5 pieces and the second, if there is one, in 6.
    for (const auto& row : products.rows)
        addLine(con, open, row[0], quantity++, row[1]);
    writeTotals(con, open);

    if (billed.isEmpty())
        return;
    const qint64 confirmed = addOrder(con, supplier, true);
    const double invoiced = billed.rows[0][3].toDouble();
    // Ten more than billed, at the invoice's price: for 4 invoiced the order asks for 14, and 10
    // remain to be delivered.
    const qint64 line = addLine(con, confirmed, billed.rows[0][2], invoiced + 10, billed.rows[0][4]);
    writeTotals(con, confirmed);
    con.execute(QStringLiteral("insert into _ElemComandaFurnizorXElemFactura (IdSpatiu, IdElemDocument, IdElemComandaFurnizor) "
                               "values (1, :e, :l)"),
                params({{QStringLiteral("e"), billed.rows[0][1]}, {QStringLiteral("l"), line}}));
    // The invoice's header is found through its line and pointed at the same order, so that header
    // and line links agree.
    con.execute(QStringLiteral("update _FacturaIn set IdComandaFurnizor = :c where IdSpatiu = 1 and IdDocument = "
                               "(select IdDocument from _ElemDocument where IdSpatiu = 1 and IdElemDocument = :e)"),
                params({{QStringLiteral("c"), confirmed}, {QStringLiteral("e"), billed.rows[0][1]}}));
}

} // namespace pv::purchasing
