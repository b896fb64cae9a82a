// The database side of the supplier contracts: an invoice generated from a
// contract's lines at a date.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentProcedures.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::DbError;

namespace contract_db {

double numberOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

// _C_GenereazaFacturaDinContract: one unconfirmed invoice of the contract's
// invoice kind (a client service invoice unless the contract names
// another) for the contract's partner and work point, dated @DataFactura,
// with the contract's lines and totals. A contract that is cancelled, out
// of its period at that date or without lines is refused with its number;
// a second invoice of the same contract and date is refused too.
void genereazaFacturaDinContract(ProcCall& call)
{
    pv::db::Connection& con = call.connection();
    const QVariant day = call.in(QStringLiteral("@DataFactura"));
    db::Params key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("c"), call.in(QStringLiteral("@IdContract"))},
                             {QStringLiteral("day"), day}});
    // Columns are read by position further down, h[0] for Numar up to h[12] for TermenPlata, so a
    // column added in the middle shifts those after it. A missing rate becomes 1 and a missing
    // invoice discount 0 in the select itself.
    const db::ResultSet head = con.select(
        QStringLiteral("select Numar, IsAnulat, StartDate, EndDate, IdPartener, IdPunctLucru, coalesce(IdTipTranFactura, -120002), "
                       "IdValuta, coalesce(Curs, 1), coalesce(ProcDiscFact, 0), IsDiscInPret, IsDiscFactInPret, TermenPlata "
                       "from _ContractPartener where IdSpatiu = :s and IdContract = :c"),
        key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Contractul nu exista!"));
    const auto& h = head.rows[0];
    const QString number = h[0].toString();
    const QDate date = day.toDateTime().date();
    if (h[1].toInt() != 0)
        throw DbError(QStringLiteral("Contractul %1 este anulat!").arg(number));
    // Both end days count as valid and a null end leaves that side open: with EndDate on the 31st,
    // an invoice dated the 31st passes and one dated the day after is refused. The time of day
    // plays no part.
    if ((!h[2].isNull() && date < h[2].toDateTime().date()) || (!h[3].isNull() && date > h[3].toDateTime().date()))
        throw DbError(QStringLiteral("Contractul %1 nu este valabil la data facturii!").arg(number));
    if (h[4].isNull())
        throw DbError(QStringLiteral("Contractul %1 nu are partener!").arg(number));
    // Also read by position, l[0] to l[8]. The order by IdElemContract keeps the invoice lines in
    // the contract's order, as their ids are drawn in this sequence. A line without PretCuDisc is
    // charged at PretDoc.
    const db::ResultSet lines = con.select(
        QStringLiteral("select IdProdus, CantDoc, PretDoc, coalesce(ProcDisc, 0), coalesce(ProcTVA, 0), CodTVA, PretFaraDisc, "
                       "coalesce(PretCuDisc, PretDoc), Descriere from _ElemContractPartener where IdSpatiu = :s and IdContract = :c "
                       "order by IdElemContract"),
        key);
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Contractul %1 nu are articole!").arg(number));
    // Relies on the row written to _ContractPartenerXFactura at the end of this procedure; without
    // that row a repeated run would bill the contract again.
    if (con.scalar(QStringLiteral("select count(*) from _ContractPartenerXFactura where IdSpatiu = :s and IdContract = :c "
                                  "and DataFactura = :day"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Contractul %1 are deja o factura la aceasta data!").arg(number));
    // The refusals above all come before this point, so a refused contract draws no ids and
    // inserts no rows.
    const qint64 id = ledger::NextCounterId(con, QStringLiteral("Document"));
    db::Params p = key;
    p.set(QStringLiteral("d"), id);
    p.set(QStringLiteral("t"), h[6]);
    p.set(QStringLiteral("f"), h[4]);
    p.set(QStringLiteral("pl"), h[5]);
    p.set(QStringLiteral("v"), h[7]);
    p.set(QStringLiteral("curs"), h[8]);
    p.set(QStringLiteral("nr"), number);
    // These add up the already rounded lines, so the invoice totals agree with the lines.
    double base = 0, vat = 0;
    QList<db::Params> rows;
    for (const auto& l : lines.rows) {
        // Rounded to two decimals: 3 pieces at 12.35 give 37.05. The price is the discounted one,
        // so ProcDisc is stored with the line but not applied again here.
        const double value = qRound64(numberOf(l[1]) * numberOf(l[7]) * 100) / 100.0;
        // The percentage's division by 100 and the scaling to hundredths cancel out, so value
        // times rate is rounded directly: 37.05 at 19 gives 703.95, rounded to 704, hence 7.04.
        const double lineVat = qRound64(value * numberOf(l[4])) / 100.0;
        base += value;
        vat += lineVat;
        // Copied before p receives the invoice totals; the line then sets its own :vat, while the
        // :vat put into p after the loop is the sum.
        db::Params r = p;
        r.set(QStringLiteral("l"), ledger::NextCounterId(con, QStringLiteral("ElemDocument")));
        r.set(QStringLiteral("prod"), l[0]);
        r.set(QStringLiteral("q"), l[1]);
        r.set(QStringLiteral("price"), l[2]);
        r.set(QStringLiteral("disc"), l[3]);
        r.set(QStringLiteral("rate"), l[4]);
        r.set(QStringLiteral("code"), l[5]);
        r.set(QStringLiteral("fara"), l[6].isNull() ? l[2] : l[6]);
        r.set(QStringLiteral("cu"), l[7]);
        r.set(QStringLiteral("descr"), l[8]);
        r.set(QStringLiteral("val"), value);
        r.set(QStringLiteral("vat"), lineVat);
        rows << r;
    }
    p.set(QStringLiteral("base"), base);
    p.set(QStringLiteral("vat"), vat);
    p.set(QStringLiteral("total"), base + vat);
    p.set(QStringLiteral("term"), h[12]);
    p.set(QStringLiteral("pd"), h[9]);
    p.set(QStringLiteral("dip"), h[10]);
    p.set(QStringLiteral("dfp"), h[11]);
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdValuta, IdPartener, IdPunctLucru, Descriere, Comentariu, ValDocument, Curs, "
                               "DataIntroducere) values (:s, :d, :day, 0, 0, -350, :t, :v, :f, :pl, 'Factura din contract', "
                               "'Contract ' || :nr, :total, :curs, getdate())"),
                p);
    // ValDePlata and RestDePlata both take the full total, so the new invoice starts wholly
    // unpaid.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ProcDiscFact, ValTVA, BazaImpozitare, ValDePlata, "
                               "RestDePlata, IsDiscInPret, IsDiscFactInPret, HasCreditNote) values (:s, :d, :pd, :vat, :base, "
                               ":total, :total, :dip, :dfp, 0)"),
                p);
    // Works on a copy of p so that :x exists for this insert alone; the :s value fills both
    // IdSpatiu and IdLocatie.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, :s, :d, :s)"),
                [&] {
                    db::Params q = p;
                    q.set(QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument")));
                    return q;
                }());
    // Written after the header they refer to; the three rows of a line share the id :l. The
    // quantity fills both CantDoc and Cant, and the line value is stored as ValCost too.
    for (const db::Params& r : rows) {
        con.execute(QStringLiteral("insert into _ElemDocument (IdSpatiu, IdElemDocument, IdDocument, IdProdus, CantDoc, Cant, PretDoc, "
                                   "ProcDisc, ProcTVA, PretFaraDisc, PretCuDisc, IdGestiune, IsNotStock, Descriere) values (:s, :l, "
                                   ":d, :prod, :q, :q, :price, :disc, :rate, :fara, :cu, 1, 1, :descr)"),
                    r);
        con.execute(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                   "values (:s, :l, :val, :vat, :val)"),
                    r);
        con.execute(QStringLiteral("insert into _ElemDocumentFactura (IdSpatiu, IdElemDocument, CodTVA) values (:s, :l, :code)"), r);
    }
    con.execute(QStringLiteral("insert into _ContractPartenerXFactura (IdSpatiu, IdContract, IdDocument, DataFactura) "
                               "values (:s, :c, :d, :day)"),
                p);
    // Gives the caller the new invoice's id as the procedure's result.
    call.resultFromQuery(QStringLiteral("select IdDocument from _Document where IdSpatiu = :s and IdDocument = :d"), p);
}

} // namespace contract_db

void RegisterContractProcedures()
{
    // The supplier contracts' side of the one contract-invoice procedure.
    pv::documents::RegisterContractInvoiceMaker(false, contract_db::genereazaFacturaDinContract);
}

} // namespace pv::purchasing
