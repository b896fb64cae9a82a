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
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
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

// An amount of a row; an aggregate may come back as a plain number on
// SQLite.
Money moneyOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (auto m = Money::parse(v.toString()))
        return *m;
    throw DbError(QStringLiteral("Valoare nenumerica: %1").arg(v.toString()));
}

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
        db::Params who = params({{QStringLiteral("s"), spatiu},
                                 {QStringLiteral("d"), document},
                                 {QStringLiteral("p"), line[1]},
                                 {QStringLiteral("c"), head.rows[0][1]},
                                 {QStringLiteral("v"), head.rows[0][2]},
                                 {QStringLiteral("t"), TipFacturaClient}});
        // The client's advance invoices of the product, oldest first; each
        // is locked, so two invoices never regularise the same amount.
        const auto advances = con.select(
            QStringLiteral("select D.IdSpatiu, D.IdDocument, D.NumarDocument from _Document D where D.IdTipTran = :t "
                           "and D.IdPartener = :c and coalesce(D.IdValuta, 0) = coalesce(:v, 0) and D.IsConfirmat = 1 "
                           "and D.IsAnulat = 0 and not (D.IdSpatiu = :s and D.IdDocument = :d) and exists (select 1 "
                           "from _ElemDocument E where E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument "
                           "and E.IdProdus = :p and E.CantDoc > 0) order by D.DataDocument, D.IdDocument"),
            who);
        for (const auto& a : advances.rows) {
            if (wanted <= Money())
                break;
            db::Params ak = params({{QStringLiteral("s"), a[0]}, {QStringLiteral("d"), a[1]}, {QStringLiteral("p"), line[1]}});
            con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"),
                        params({{QStringLiteral("s"), a[0]}, {QStringLiteral("d"), a[1]}}));
            Money billed;
            for (const auto& r : con.select(QStringLiteral("select %1 from _ElemDocument ED left join _Factura F "
                                                           "on F.IdSpatiu = ED.IdSpatiu and F.IdDocument = ED.IdDocument "
                                                           "where ED.IdSpatiu = :s and ED.IdDocument = :d and ED.IdProdus = :p "
                                                           "and ED.CantDoc > 0")
                                                .arg(QLatin1String(LineNetColumns)),
                                            ak)
                                     .rows)
                billed += netOf(r, 0);
            const Money taken = moneyOf(con.scalar(
                QStringLiteral("select sum(X.Valoare) from _FacturaAvansRegularizare X inner join _ElemDocument ED "
                               "on ED.IdSpatiu = X.IdSpatiu and ED.IdElemDocument = X.IdElemDocument "
                               "where X.IdSpatiuAvans = :s and X.IdDocumentAvans = :d and ED.IdProdus = :p"),
                ak));
            const Money open = billed - taken;
            if (open <= Money())
                continue;
            const Money part = std::min(open, wanted);
            con.execute(QStringLiteral("insert into _FacturaAvansRegularizare (IdSpatiu, IdElemDocument, IdDocument, "
                                       "IdSpatiuAvans, IdDocumentAvans, Valoare) values (:s, :l, :d, :as, :ad, :v)"),
                        params({{QStringLiteral("s"), spatiu},
                                {QStringLiteral("l"), line[0]},
                                {QStringLiteral("d"), document},
                                {QStringLiteral("as"), a[0]},
                                {QStringLiteral("ad"), a[1]},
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

} // namespace advances

void RegisterAdvanceInvoiceProcedures()
{
    db::ProcedureRegistry::instance().add(
        advances::def("_DoDocumenteAvansFacturaClient",
                      {advances::in("@IdSpatiu", db::FieldType::Integer), advances::in("@IdDocument", db::FieldType::Integer)},
                      advances::linkReversals));
    documents::registerReversalStep(QStringLiteral("sales.advances"), advances::reverse);
}

} // namespace pv::sales
