// Advance invoices (_DoDocumenteAvansFacturaClient). A client invoice line
// of an advance product (_Produs.IsAvans) with a negative quantity reverses
// advances billed earlier: at confirmation it is tied to the client's
// confirmed, not cancelled client invoices of the same currency that billed
// that product and are still open for it, oldest first, each giving at most
// what it has open, in _FacturaAvansRegularizare. Amounts are the lines'
// nets (quantity x price less the line and invoice discounts), the VAT
// following each line's rate. A reversal above what is open is refused.
//
// Unconfirming or deleting the final invoice removes its rows; an advance
// invoice that a reversal regularises cannot be unconfirmed or deleted
// until that reversal goes.
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/RowAmount.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "sales/database/AdvanceInvoices.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

namespace advances {

using pv::database::procedures::def;
using pv::database::procedures::in;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ProcCall;
using pv::db::params;

Money moneyOf(const QVariant& v) { return db::AmountOf(v); }

// A line's net, its discounts applied (null discounts are none).
const char* const LineNetColumns = "ED.CantDoc, coalesce(ED.PretDoc, 0), coalesce(ED.ProcDisc, 0), coalesce(F.ProcDiscFact, 0)";

Money netOf(const QVector<QVariant>& r, int from)
{
    return LineNet(moneyOf(r[from]), moneyOf(r[from + 1]), moneyOf(r[from + 2]), moneyOf(r[from + 3]));
}

void linkReversals(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    const auto head = con.select(QStringLiteral("select IdTipTran, IdPartener, IdValuta, IsConfirmat, IsAnulat from _Document "
                                                "where IdSpatiu = :s and IdDocument = :d"),
                                 key);
    if (head.isEmpty() || head.rows[0][0].toInt() != TipFacturaClient || head.rows[0][3].toInt() != 1
        || head.rows[0][4].toInt() != 0)
        return;
    // A save of an invoice already confirmed runs the chain again.
    if (con.scalar(QStringLiteral("select count(*) from _FacturaAvansRegularizare where IdSpatiu = :s and IdDocument = :d"), key)
            .toInt()
        > 0)
        return;
    const auto reversals = con.select(
        QStringLiteral("select ED.IdElemDocument, ED.IdProdus, P.Nume, %1 from _ElemDocument ED "
                       "inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "left join _Factura F on F.IdSpatiu = ED.IdSpatiu and F.IdDocument = ED.IdDocument "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and P.IsAvans = 1 and ED.CantDoc < 0 "
                       "order by ED.IdElemDocument")
            .arg(QLatin1String(LineNetColumns)),
        key);
    for (const auto& line : reversals.rows) {
        Money wanted = -netOf(line, 3);
        if (wanted <= Money())
            continue;
        // Read again per line: an earlier line of this invoice may have
        // taken from the same advances.
        for (const OpenAdvance& a :
             OpenAdvances(con, head.rows[0][1], head.rows[0][2], line[1], spatiu, document, true)) {
            if (wanted <= Money())
                break;
            const Money part = std::min(a.open, wanted);
            con.execute(QStringLiteral("insert into _FacturaAvansRegularizare (IdSpatiu, IdElemDocument, IdDocument, "
                                       "IdSpatiuAvans, IdDocumentAvans, Valoare) values (:s, :l, :d, :as, :ad, :v)"),
                        params({{QStringLiteral("s"), spatiu},
                                {QStringLiteral("l"), line[0]},
                                {QStringLiteral("d"), document},
                                {QStringLiteral("as"), a.idSpatiu},
                                {QStringLiteral("ad"), a.idDocument},
                                {QStringLiteral("v"), QVariant::fromValue(part)}}));
            wanted -= part;
        }
        if (wanted > Money())
            throw DbError(QStringLiteral("Stornarea avansului %1 depaseste cu %2 avansul facturat clientului si "
                                         "neregularizat!")
                              .arg(line[2].toString(), wanted.toString(2)));
    }
}

// Unconfirming or deleting: an advance invoice that a reversal regularises
// stays; a final invoice's links go.
void reverse(Connection& con, const documents::DocumentRef& doc, documents::Reversal)
{
    if (doc.kind.letter != QLatin1String("D"))
        return;
    const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
    const QVariant by = con.scalar(QStringLiteral("select min(D.NumarDocument) from _FacturaAvansRegularizare X "
                                                  "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                                                  "where X.IdSpatiuAvans = :s and X.IdDocumentAvans = :d"),
                                   key);
    const bool linked = con.scalar(QStringLiteral("select count(*) from _FacturaAvansRegularizare where IdSpatiuAvans = :s "
                                                  "and IdDocumentAvans = :d"),
                                   key)
                            .toInt()
                        > 0;
    if (linked)
        throw DbError(QStringLiteral("Avansul acestei facturi este stornat pe factura %1: deconfirmati intai factura care "
                                     "il storneaza!")
                          .arg(by.toString()));
    con.execute(QStringLiteral("delete from _FacturaAvansRegularizare where IdSpatiu = :s and IdDocument = :d"), key);
}

// Cancelling: an advance invoice that a reversal regularises, and an
// invoice that regularises advances, stay until that invoice is
// unconfirmed (which removes its links); a cancelled invoice would
// otherwise keep an advance closed or reopen none.
void refuseCancellation(Connection& con, int idSpatiu, int idDocument)
{
    const db::Params key = params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}});
    const db::ResultSet by = con.select(QStringLiteral("select min(D.NumarDocument), count(*) from _FacturaAvansRegularizare X "
                                                       "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                                                       "where X.IdSpatiuAvans = :s and X.IdDocumentAvans = :d"),
                                        key);
    if (by.rows[0][1].toInt() > 0)
        throw DbError(QStringLiteral("Avansul acestei facturi este stornat pe factura %1: deconfirmati intai factura care "
                                     "il storneaza!")
                          .arg(by.rows[0][0].toString()));
    const db::ResultSet of = con.select(QStringLiteral("select min(D.NumarDocument), count(*) from _FacturaAvansRegularizare X "
                                                       "inner join _Document D on D.IdSpatiu = X.IdSpatiuAvans "
                                                       "and D.IdDocument = X.IdDocumentAvans "
                                                       "where X.IdSpatiu = :s and X.IdDocument = :d"),
                                        key);
    if (of.rows[0][1].toInt() > 0)
        throw DbError(QStringLiteral("Factura storneaza avansul facturii %1: deconfirmati-o in loc sa o anulati!")
                          .arg(of.rows[0][0].toString()));
}

} // namespace advances

QList<OpenAdvance> OpenAdvances(db::Connection& con, const QVariant& partner, const QVariant& currency, const QVariant& idProdus,
                                const QVariant& exceptSpatiu, const QVariant& exceptDocument, bool lock)
{
    using advances::moneyOf;
    using advances::netOf;
    using db::params;
    const db::Params who = params({{QStringLiteral("s"), exceptSpatiu.isNull() ? QVariant(0) : exceptSpatiu},
                                   {QStringLiteral("d"), exceptDocument.isNull() ? QVariant(0) : exceptDocument},
                                   {QStringLiteral("p"), idProdus},
                                   {QStringLiteral("c"), partner},
                                   {QStringLiteral("v"), currency},
                                   {QStringLiteral("t"), TipFacturaClient}});
    // The advance lines billed, oldest invoice first.
    const auto billed = con.select(
        QStringLiteral("select D.IdSpatiu, D.IdDocument, ED.IdProdus, P.Nume, T.Valoare, %1 from _Document D "
                       "inner join _ElemDocument ED on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument "
                       "inner join _Produs P on P.IdProdus = ED.IdProdus left join _TVA T on T.IdTVA = P.IdTVA "
                       "left join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                       "where D.IdTipTran = :t and D.IdPartener = :c and coalesce(D.IdValuta, 0) = coalesce(cast(:v as integer), 0) "
                       "and D.IsConfirmat = 1 and D.IsAnulat = 0 and not (D.IdSpatiu = :s and D.IdDocument = :d) "
                       "and P.IsAvans = 1 and ED.CantDoc > 0 and (cast(:p as integer) is null or ED.IdProdus = cast(:p as integer)) "
                       "order by D.DataDocument, D.IdDocument, ED.IdProdus")
            .arg(QLatin1String(advances::LineNetColumns)),
        who);
    QList<OpenAdvance> out;
    for (const auto& r : billed.rows) {
        if (!out.isEmpty() && out.last().idSpatiu == r[0] && out.last().idDocument == r[1] && out.last().idProdus == r[2]) {
            out.last().open += netOf(r, 5);
            continue;
        }
        out.append({r[0], r[1], r[2], r[3].toString(), r[4], netOf(r, 5)});
    }
    QList<OpenAdvance> open;
    QVariant locked;
    for (OpenAdvance& a : out) {
        const db::Params ak = params({{QStringLiteral("s"), a.idSpatiu}, {QStringLiteral("d"), a.idDocument}, {QStringLiteral("p"), a.idProdus}});
        if (lock && locked != QVariant(QStringLiteral("%1/%2").arg(a.idSpatiu.toString(), a.idDocument.toString()))) {
            con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"),
                        params({{QStringLiteral("s"), a.idSpatiu}, {QStringLiteral("d"), a.idDocument}}));
            locked = QStringLiteral("%1/%2").arg(a.idSpatiu.toString(), a.idDocument.toString());
        }
        a.open -= moneyOf(con.scalar(QStringLiteral("select sum(X.Valoare) from _FacturaAvansRegularizare X inner join _ElemDocument ED "
                                                    "on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument "
                                                    "where X.IdSpatiuAvans = :s and X.IdDocumentAvans = :d and ED.IdProdus = :p"),
                                     ak));
        if (a.open > Money())
            open.append(a);
    }
    return open;
}

void RegisterAdvanceInvoiceProcedures()
{
    db::ProcedureRegistry::instance().add(
        advances::def("_DoDocumenteAvansFacturaClient",
                      {advances::in("@IdSpatiu", db::FieldType::Integer), advances::in("@IdDocument", db::FieldType::Integer)},
                      advances::linkReversals));
    documents::registerReversalStep(QStringLiteral("sales.advances"), advances::reverse);
    documents::registerCancellationCheck(QStringLiteral("sales.advances"), advances::refuseCancellation);
}

} // namespace pv::sales
