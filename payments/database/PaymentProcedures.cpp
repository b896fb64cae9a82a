// The database side of payments and collections: the rest of an invoice
// and the guard that no two documents allocate the same rest, the partner
// balance, what unconfirming and deleting a financial document undo, the
// posting source and the demo templates.
#include "payments/database/PaymentProcedures.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include <QHash>
#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/RowAmount.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace {

// A figure read back: money columns come as Money, others as numbers.
double figure(const QVariant& v) { return v.isNull() ? 0.0 : db::convertValue(v, FieldType::Float).toDouble(); }

db::Params financialKey(int spatiu, int document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), document}});
}

// The side of a stored financial document ('O' unless it says 'I').
char sideOf(Connection& con, int spatiu, int document)
{
    // Asked at every save and posting: kept planned on the server.
    const db::ResultSet rs = con.selectPrepared(
        QStringLiteral("select Sens from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"), financialKey(spatiu, document));
    const QString sens = rs.isEmpty() ? QString() : rs.rows[0][0].toString().trimmed();
    return sens.compare(QStringLiteral("I"), Qt::CaseInsensitive) == 0 ? 'I' : 'O';
}

QList<int> allocatedInvoices(Connection& con, const PaymentSide& side, int spatiu, int document)
{
    QList<int> ids;
    const db::ResultSet rs = con.select(
        QStringLiteral("select IdDocument from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f order by IdDocument")
            .arg(QLatin1String(side.allocationTable)),
        financialKey(spatiu, document));
    for (const auto& row : rs.rows)
        ids << row[0].toInt();
    return ids;
}

// _VerificaAlocareFacturi: the rests of the invoices the document
// allocates, written again under the invoices' row locks (all of them in
// one statement, then their rests in a statement of its own, which sees
// what another document committed while this one waited); an invoice whose
// allocations now pass what it is owed was allocated meanwhile by another
// document, and the save that met it is refused.
void verificaAlocareFacturi(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    // The side the saving screen holds, else the stored one.
    const QString given = call.inString(QStringLiteral("@Sens")).trimmed().toUpper();
    const PaymentSide& side = PaymentSideOf(given == QLatin1String("I") ? 'I'
                                            : given == QLatin1String("O") ? 'O'
                                                                          : sideOf(con, spatiu, document));
    const db::Params key = financialKey(spatiu, document);
    // The document's invoices, as a condition on the rows of `alias`.
    const auto mineOf = [&](const QString& alias) {
        return QStringLiteral("%1.IdSpatiu = :s and %1.IdDocument in (select A.IdDocument from %2 A where A.IdSpatiu = :s "
                              "and A.IdDocumentFinanciar = :f)")
            .arg(alias, QLatin1String(side.allocationTable));
    };
    const QString mine = mineOf(QStringLiteral("_Factura"));
    // The row locks first (PostgreSQL): the rests below are then read after
    // any other document holding them committed. SQLite's write transaction
    // admits one writer at a time, so the rewrite below is locked already.
    // These run at every save of a payment or collection; on PostgreSQL
    // planning them cost more than running them, so they stay prepared.
    const QString rewrite = QStringLiteral("update _Factura set RestDePlata = _Factura.ValDePlata - %1 where ")
                                .arg(AllocatedSumOf(side, QStringLiteral("_Factura")))
        + mine;
    db::ResultSet over;
    if (con.engine() == db::Engine::PostgreSQL) {
        con.executePrepared(QStringLiteral("update _Factura set RestDePlata = RestDePlata where ") + mine, key);
        // The rests written and the first one overdrawn named in one round
        // trip: the rewrite hands its rows to the check.
        over = con.selectPrepared(QStringLiteral("with W as (%1 returning _Factura.IdSpatiu, _Factura.IdDocument, "
                                                 "_Factura.RestDePlata) select min(D.NumarDocument) from W inner join _Document D "
                                                 "on D.IdSpatiu = W.IdSpatiu and D.IdDocument = W.IdDocument where W.RestDePlata < -%2")
                                      .arg(rewrite)
                                      .arg(RestTolerance),
                                  key);
    } else {
        con.executePrepared(rewrite, key);
        // Read from the invoices below the tolerance (an index holds only
        // those, see 214_overdrawn_invoice_rests.sql: its condition is this
        // text's), each tested against the document's allocations: the
        // document's thousands of invoices are not read again.
        over = con.selectPrepared(
            QStringLiteral("select min(D.NumarDocument) from _Factura F inner join _Document D on D.IdSpatiu = F.IdSpatiu and "
                           "D.IdDocument = F.IdDocument where F.IdSpatiu = :s and F.RestDePlata < -%2 and exists (select 1 from "
                           "%1 A where A.IdSpatiu = F.IdSpatiu and A.IdDocumentFinanciar = :f and A.IdDocument = F.IdDocument)")
                .arg(QLatin1String(side.allocationTable))
                .arg(RestTolerance),
            key);
    }
    const QVariant overdrawn = over.isEmpty() ? QVariant() : over.rows[0][0];
    if (!overdrawn.isNull())
        throw DbError(QStringLiteral("Restul de plata al facturii %1 a fost alocat intre timp de alt document! "
                                     "Recititi facturile.")
                          .arg(overdrawn.toString()));
}

// _SaveCreditDocumentIesire: the partner balance of the document's side.
void saveCreditDocumentIesire(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    const QVariant partner = con.scalar(QStringLiteral("select IdPartener from _DocumentFinanciar where IdSpatiu = :s "
                                                       "and IdDocumentFinanciar = :f"),
                                        financialKey(spatiu, document));
    if (partner.isNull())
        return;
    const char sens = call.inString(QStringLiteral("@Tip")).trimmed().compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0
        ? 'I'
        : 'O';
    RecomputePartnerBalance(con, PaymentSideOf(sens), partner.toInt());
}

// _AfterDocumentFinanciarTran: an allocated document's invoices take
// their rests (again: it runs at every save of an allocated document).
void afterDocumentFinanciarTran(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    const PaymentSide& side = PaymentSideOf(sideOf(con, spatiu, document));
    for (int invoice : allocatedInvoices(con, side, spatiu, document))
        RefreshInvoiceRest(con, side, spatiu, invoice);
}

// _ActualizeazaRestFactura: an invoice's rest written again (a line of a
// payment or collection that allocated it was removed). The side is the
// invoice's: a supplier invoice's rest counts payments, any other's
// collections.
void actualizeazaRestFactura(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int invoice = int(call.inInt(QStringLiteral("@IdDocument")));
    const QVariant supplier = con.scalar(
        QStringLiteral("select count(*) from _Document where IdSpatiu = :s and IdDocument = :d and IdTipTran in (%1)")
            .arg(QLatin1String(PaymentSideOf('O').invoiceTypes)),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), invoice}}));
    RefreshInvoiceRest(con, PaymentSideOf(supplier.toInt() > 0 ? 'O' : 'I'), spatiu, invoice);
}

// What unconfirming and deleting a financial document undo here. An
// unconfirmed document keeps its allocations (they still hold the rests it
// took) but leaves its partner's balance; a deleted one gives the rests
// back. The document is still confirmed while the steps run, so the
// balance is computed without it.
void reverseFinancialDocument(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter.compare(QStringLiteral("DF"), Qt::CaseInsensitive) != 0)
        return;
    const db::ResultSet head = con.select(QStringLiteral("select IdPartener, Sens from _DocumentFinanciar where IdSpatiu = :s "
                                                         "and IdDocumentFinanciar = :f"),
                                          financialKey(doc.idSpatiu, doc.idDocument));
    if (head.isEmpty())
        return;
    const char sens = head.rows[0][1].toString().trimmed().compare(QStringLiteral("I"), Qt::CaseInsensitive) == 0 ? 'I' : 'O';
    const PaymentSide& side = PaymentSideOf(sens);
    if (what == documents::Reversal::Delete) {
        const QList<int> invoices = allocatedInvoices(con, side, doc.idSpatiu, doc.idDocument);
        const db::Params key = financialKey(doc.idSpatiu, doc.idDocument);
        for (const char* table : {side.momentTable, side.allocationTable})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)),
                        key);
        con.execute(QStringLiteral("delete from _DocFinCompensare where IdSpatiu = :s and (IdDocFinPlata = :f or IdDocFinIncasare = :f)"),
                    key);
        con.execute(QStringLiteral("delete from _DocumentBanca where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
        // The cash row and the extra row a common financial document keeps.
        for (const char* table : {"_DocumentCasa", "_DocumentFinanciarEx"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)), key);
        for (int invoice : invoices)
            RefreshInvoiceRest(con, side, doc.idSpatiu, invoice);
    }
    if (!head.rows[0][0].isNull())
        RecomputePartnerBalance(con, side, head.rows[0][0].toInt(), doc.idSpatiu, doc.idDocument);
}

} // namespace

Money RefreshInvoiceRest(Connection& con, const PaymentSide& side, int spatiu, int invoice)
{
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), invoice}});
    // The row lock first, in a statement of its own: a second allocator
    // waits here and then reads what the first one committed.
    con.execute(QStringLiteral("update _Factura set RestDePlata = RestDePlata where IdSpatiu = :s and IdDocument = :d"), key);
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata - coalesce((select V.Alocate from %1 V "
                               "where V.IdSpatiu = :s and V.IdDocument = :d), 0) where IdSpatiu = :s and IdDocument = :d")
                    .arg(QLatin1String(side.allocatedView)),
                key);
    const QVariant rest = con.scalar(QStringLiteral("select RestDePlata from _Factura where IdSpatiu = :s and IdDocument = :d"), key);
    return rest.isNull() ? Money() : Money::fromDouble(figure(rest)).rounded(4);
}

Money RefreshAvailableValue(Connection& con, int spatiu, int document)
{
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // The row lock first: a second document netting this one waits here and
    // then reads what the first committed.
    con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = ValDisponibila where IdSpatiu = :s and "
                               "IdDocumentFinanciar = :d"),
                key);
    const db::ResultSet head = con.select(
        QStringLiteral("select case when Sens = 'O' and ValoareValutaFacturi is not null then ValoareValutaFacturi else ValDocument end "
                       "from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :d"),
        key);
    if (head.isEmpty())
        return Money();
    double available = figure(head.rows[0][0]);
    for (const char* sql : {"select coalesce(sum(Valoare), 0) from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :d",
                            "select coalesce(sum(Valoare), 0) from _DocIncasareXFactOut where IdSpatiu = :s and IdDocumentFinanciar = :d",
                            "select coalesce(sum(Valoare), 0) from _DocFinCompensare where IdSpatiu = :s and (IdDocFinPlata = :d "
                            "or IdDocFinIncasare = :d)"})
        available -= figure(con.scalar(QString::fromLatin1(sql), key));
    const Money value = Money::fromDouble(available).rounded(4);
    db::Params p = key;
    p.set(QStringLiteral("v"), value.toDouble());
    con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = :v where IdSpatiu = :s and IdDocumentFinanciar = :d"), p);
    return value;
}

void RecomputePartnerBalance(Connection& con, const PaymentSide& side, int partner, int exceptSpatiu, int exceptDocument)
{
    db::Params p = params({{QStringLiteral("p"), partner},
                           {QStringLiteral("sens"), QString(QLatin1Char(side.sens))},
                           {QStringLiteral("xs"), exceptSpatiu},
                           {QStringLiteral("xf"), exceptDocument}});
    const QString types = QString::fromLatin1(side.invoiceTypes);
    // One balance per currency: an invoice counts in its own currency, a
    // payment in its own; euro are never added to lei. Summed here in fixed
    // point, row by row (an aggregate's type differs between the engines).
    QMap<int, std::pair<Money, Money>> byCurrency;
    // A document that names no currency is in lei.
    const QVariant leiId = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON'"));
    const int lei = leiId.isNull() ? 0 : leiId.toInt();
    const auto currencyOf = [lei](const QVariant& v) { return v.isNull() ? lei : v.toInt(); };
    for (const auto& r : con.select(QStringLiteral("select D.IdValuta, F.ValDePlata from _Document D inner join _Factura F "
                                                   "on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument where D.IdPartener = :p "
                                                   "and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (%1)")
                                        .arg(types),
                                    p)
                             .rows)
        byCurrency[currencyOf(r[0])].first += db::AmountOf(r[1]);
    // A payment settles what it is allocated to in the invoice's currency:
    // the part of it allocated to an invoice of another currency counts
    // there (the allocated amount), and only the rest counts in its own
    // currency (the part's value at the document's rates: its typed
    // equivalent, else the allocated amount at the allocation rate over the
    // document's). The exchange difference is the posting's (docs/payments.md).
    QHash<QPair<int, int>, Money> settledElsewhere;
    for (const auto& r : con.select(QStringLiteral("select F.IdSpatiu, F.IdDocumentFinanciar, D.IdValuta, F.IdValuta, A.Valoare, "
                                                   "A.EchivalentValuta, F.Curs, F.CursValutarAlocare from %1 A "
                                                   "inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu "
                                                   "and F.IdDocumentFinanciar = A.IdDocumentFinanciar "
                                                   "inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument "
                                                   "where F.IdPartener = :p and F.Sens = :sens and F.IsConfirmat = 1 "
                                                   "and F.IsAnulat = 0 and F.IdTipDocument not in (-12003, -12004) "
                                                   "and not (F.IdSpatiu = :xs and F.IdDocumentFinanciar = :xf)")
                                        .arg(QLatin1String(side.allocationTable)),
                                    p)
                             .rows) {
        const int invoiceCurrency = currencyOf(r[2]);
        if (invoiceCurrency == currencyOf(r[3]))
            continue;
        const Money allocated = db::AmountOf(r[4]);
        byCurrency[invoiceCurrency].second += allocated;
        Money own = db::AmountOf(r[5]);
        if (own == Money()) {
            const Money rate = db::AmountOf(r[6]);
            const Money allocationRate = db::AmountOf(r[7]);
            own = rate > Money() && allocationRate > Money() ? (allocated * allocationRate / rate).rounded(2) : allocated;
        }
        settledElsewhere[{r[0].toInt(), r[1].toInt()}] += own;
    }
    for (const auto& r : con.select(QStringLiteral("select IdValuta, ValDocument, IdSpatiu, IdDocumentFinanciar from _DocumentFinanciar "
                                                   "where IdPartener = :p "
                                                   "and Sens = :sens and IsConfirmat = 1 and IsAnulat = 0 "
                                                   // An advance closing moves the advance's money,
                                                   // counted once with the advance.
                                                   "and IdTipDocument not in (-12003, -12004) "
                                                   "and not (IdSpatiu = :xs and IdDocumentFinanciar = :xf)"),
                                    p)
                             .rows)
        byCurrency[currencyOf(r[0])].second += db::AmountOf(r[1]) - settledElsewhere.value({r[2].toInt(), r[3].toInt()});
    // Collections and payments typed on an invoice become financial
    // documents of their own at its confirmed save, counted above; a typed
    // collection without one (saved before they were made) counts here, in
    // its invoice's currency, so each is counted once.
    if (side.sens == 'I')
        for (const auto& r : con.select(QStringLiteral("select D.IdValuta, I.Valoare from _FacturaXIncasare I inner join _Document D "
                                                       "on D.IdSpatiu = I.IdSpatiu and D.IdDocument = I.IdDocument where D.IdPartener = :p "
                                                       "and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (%1) "
                                                       "and not exists (select 1 from _DocumentFinanciar F where F.IdSpatiu = I.IdSpatiu "
                                                       "and F.IdDocumentFinanciar = I.IdDocumentFinanciar)")
                                            .arg(types),
                                        p)
                                 .rows)
            byCurrency[currencyOf(r[0])].second += db::AmountOf(r[1]);
    // A partner with nothing still has his row (in lei, or the currency he
    // has documents in).
    if (byCurrency.isEmpty())
        byCurrency[lei];
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) {
        const Money f = it.value().first, pl = it.value().second;
        db::Params w = params({{QStringLiteral("p"), partner},
                               {QStringLiteral("t"), QString::fromLatin1(side.balanceTip)},
                               {QStringLiteral("v"), it.key()},
                               {QStringLiteral("f"), QVariant::fromValue(f)},
                               {QStringLiteral("pl"), QVariant::fromValue(pl)},
                               {QStringLiteral("sold"), QVariant::fromValue(f - pl)}});
        con.execute(QStringLiteral("insert into _SoldPartener (IdPartener, Tip, IdValuta, ValFacturi, ValPlati, Sold, DataCalcul) "
                                   "values (:p, :t, :v, :f, :pl, :sold, getdate()) on conflict (IdPartener, Tip, IdValuta) do update set "
                                   "ValFacturi = excluded.ValFacturi, ValPlati = excluded.ValPlati, Sold = excluded.Sold, "
                                   "DataCalcul = excluded.DataCalcul"),
                    w);
    }
    // A currency the partner no longer has documents in keeps no balance.
    QStringList kept;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
        kept << QString::number(it.key());
    con.execute(QStringLiteral("delete from _SoldPartener where IdPartener = :p and Tip = :t and IdValuta not in (%1)")
                    .arg(kept.join(QStringLiteral(", "))),
                params({{QStringLiteral("p"), partner}, {QStringLiteral("t"), QString::fromLatin1(side.balanceTip)}}));
}

void RegisterDocumentsProcedures()
{
    auto& r = ProcedureRegistry::instance();
    const QList<db::ProcParamDef> key{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)};
    r.add(def("_VerificaAlocareFacturi", key + QList<db::ProcParamDef>{in("@Sens", FieldType::String, 1)}, verificaAlocareFacturi));
    r.add(def("_AfterDocumentFinanciarTran", key, afterDocumentFinanciarTran));
    r.add(def("_ActualizeazaRestFactura", documentKeyParams(), actualizeazaRestFactura));
    r.add(def("_SaveCreditDocumentIesire",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer),
               in("@Sens", FieldType::SmallInt), in("@Tip", FieldType::String, 16)},
              saveCreditDocumentIesire));
    documents::registerReversalStep(QStringLiteral("payment allocations"), reverseFinancialDocument);
}

} // namespace pv::payments
