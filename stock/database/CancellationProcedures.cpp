// The database side of the cancellations and returns of outgoing
// documents: the checks that make the database, not the screen, decide
// which document may be cancelled or returned (under a lock of the
// cancelled or returned head, so that of two sessions the second waits and
// is then refused), the returnable elements, and the refusal to unconfirm
// or delete a document that a cancellation or a confirmed return stands on.
// The stock itself moves through the stock model (_DoStocAnulare,
// _DoStocTranIn).
#include "stock/database/StockProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "stock/database/CancellationDemo.h"

namespace pv::stock {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace {

db::Params key(qint64 spatiu, const QVariant& document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
}

// The source document of a cancellation or a return, locked: the head row
// is written (an update that changes nothing), which holds it against a
// second session until this transaction ends; then it is checked against
// the kind's table of types. Answers the source document's type.
void lockAndCheckSource(Connection& con, qint64 spatiu, const QVariant& source, const QVariant& ownType,
                        const QString& sens)
{
    if (source.isNull() || source.toLongLong() == 0)
        throw DbError(sens == QLatin1String("A") ? QStringLiteral("Alegeti documentul anulat!")
                                                 : QStringLiteral("Alegeti documentul returnat!"));
    if (con.execute(QStringLiteral("update _Document set IsConfirmat = IsConfirmat where IdSpatiu = :s and IdDocument = :d"),
                    key(spatiu, source))
        == 0)
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(source.toString()));
    const db::ResultSet rs = con.select(QStringLiteral("select D.IsConfirmat, coalesce(D.IsAnulat, 0), D.NumarDocument, "
                                                       "(select count(*) from _TipTranAnulareRetur T where T.IdTipTran = :t "
                                                       "and T.IdTipTranSursa = D.IdTipTran and T.Sens = :sens) "
                                                       "from _Document D where D.IdSpatiu = :s and D.IdDocument = :d"),
                                        params({{QStringLiteral("s"), spatiu},
                                                {QStringLiteral("d"), source},
                                                {QStringLiteral("t"), ownType},
                                                {QStringLiteral("sens"), sens}}));
    const auto& r = rs.rows[0];
    if (r[3].toInt() == 0)
        throw DbError(QStringLiteral("Documentul %1 nu este de tipul pe care il ia acest document!").arg(r[2].toString()));
    if (r[0].toInt() != 1 || r[1].toInt() != 0)
        throw DbError(QStringLiteral("Documentul %1 nu este confirmat!").arg(r[2].toString()));
}

// The number of the cancellation that stands on the document (other than
// `except`), empty when none.
QString cancellationOf(Connection& con, qint64 spatiu, const QVariant& document, const QVariant& except)
{
    const db::ResultSet rs = con.select(QStringLiteral("select D.NumarDocument, D.IdDocument from _AnulareDocument A "
                                                       "inner join _Document D on D.IdSpatiu = A.IdSpatiu "
                                                       "and D.IdDocument = A.IdDocument "
                                                       "where A.IdSpatiu = :s and A.IdDocumentAnulat = :d and A.IdDocument <> :x"),
                                        params({{QStringLiteral("s"), spatiu},
                                                {QStringLiteral("d"), document},
                                                {QStringLiteral("x"), except.isNull() ? QVariant(0) : except}}));
    return rs.isEmpty() ? QString() : (rs.rows[0][0].isNull() ? rs.rows[0][1].toString() : rs.rows[0][0].toString());
}

// The numbers of the document's returns (the confirmed ones only, or all).
QStringList returnsOf(Connection& con, qint64 spatiu, const QVariant& document, bool confirmedOnly)
{
    QStringList out;
    for (const auto& r : con.select(QStringLiteral("select coalesce(D.NumarDocument, cast(D.IdDocument as varchar(20))) "
                                                   "from _ReturDocument R inner join _Document D on D.IdSpatiu = R.IdSpatiu "
                                                   "and D.IdDocument = R.IdDocument where R.IdSpatiu = :s "
                                                   "and R.IdDocumentReturnat = :d")
                                        + (confirmedOnly ? QStringLiteral(" and D.IsConfirmat = 1") : QString())
                                        + QStringLiteral(" order by D.IdDocument"),
                                    key(spatiu, document))
                            .rows)
        out << r[0].toString();
    return out;
}

void checkCancellable(Connection& con, qint64 spatiu, const QVariant& cancelled, const QVariant& cancellation,
                      const QVariant& ownType, bool refuseReturned, bool refuseTakenOver = false)
{
    lockAndCheckSource(con, spatiu, cancelled, ownType, QStringLiteral("A"));
    const QString other = cancellationOf(con, spatiu, cancelled, cancellation);
    if (!other.isEmpty())
        throw DbError(QStringLiteral("Documentul a fost deja anulat (anularea %1)!").arg(other));
    // Other sides' rows that still stand on the document (an advance
    // regularised on a later invoice) refuse it as they refuse unconfirming.
    documents::runCancellationChecks(con, int(spatiu), cancelled.toInt());
    if (refuseReturned) {
        const QStringList returns = returnsOf(con, spatiu, cancelled, true);
        if (!returns.isEmpty())
            throw DbError(QStringLiteral("Documentul are retururi confirmate (%1); nu se poate anula!")
                              .arg(returns.join(QStringLiteral(", "))));
    }
    if (refuseTakenOver) {
        const db::ResultSet taken = con.select(QStringLiteral("select count(*), min(P.NumarDocument) from _DocumentXDocument X "
                                                              "inner join _Document P on P.IdSpatiu = X.IdSpatiu "
                                                              "and P.IdDocument = X.IdDocument where X.IdSpatiuChild = :s "
                                                              "and X.IdDocumentChild = :d and P.IsConfirmat = 1"),
                                               key(spatiu, cancelled));
        if (taken.rows[0][0].toInt() > 0)
            throw DbError(QStringLiteral("Documentul a fost preluat in documentul %1; nu se poate anula!")
                              .arg(taken.rows[0][1].toString()));
    }
}

// _AnulareDocumentVerifica: inside the save of a cancellation, before its
// link is written: the cancelled document locked, of the type the
// cancellation's type takes, confirmed, not cancelled by another document
// and (when asked) without a confirmed return.
void anulareDocumentVerifica(ProcCall& call)
{
    checkCancellable(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdDocumentAnulat")),
                     call.in(QStringLiteral("@IdDocument")), call.in(QStringLiteral("@IdTipTran")),
                     call.inInt(QStringLiteral("@RefuzaReturnat")) == 1, call.inInt(QStringLiteral("@RefuzaPreluat")) == 1);
}

// The document a cancellation or a return stands on (from its link row in
// `table`) and the cancellation's or return's own type.
QPair<QVariant, QVariant> sourceOf(Connection& con, qint64 spatiu, const QVariant& document, const QString& table,
                                   const QString& column)
{
    const db::ResultSet rs = con.select(QStringLiteral("select L.%1, D.IdTipTran from _Document D left join %2 L "
                                                       "on L.IdSpatiu = D.IdSpatiu and L.IdDocument = D.IdDocument "
                                                       "where D.IdSpatiu = :s and D.IdDocument = :d")
                                            .arg(column, table),
                                        key(spatiu, document));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(document.toString()));
    return {rs.rows[0][0], rs.rows[0][1]};
}

// _DoTranDocAnulareIesire: the posting step of a stored cancellation; the
// same checks over its link row, so that no road stores a cancellation of
// a document it may not cancel.
void doTranDocAnulareIesire(ProcCall& call)
{
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    const auto [cancelled, type] = sourceOf(call.connection(), spatiu, document, QStringLiteral("_AnulareDocument"),
                                            QStringLiteral("IdDocumentAnulat"));
    checkCancellable(call.connection(), spatiu, cancelled, document, type, false);
}

// _DoTranDocReturIesire: the posting step of a return: the returned
// document locked, of the type the return's type takes, confirmed and not
// cancelled; every stock line names an outgoing element of it. How much of
// each element may still come back is the stock model's (_DoStocTranIn,
// under the element's lock).
void doTranDocReturIesire(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    // One posting step serves the returns of one outgoing document and the
    // notes that take back what was sent to the own work points: only the
    // former name the document they return.
    if (con.select(QStringLiteral("select 1 from _ReturDocument where IdSpatiu = :s and IdDocument = :d"),
                   params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
            .isEmpty()) {
        PostReturnedOwnUnitsNote(call);
        return;
    }
    const auto [returned, type] =
        sourceOf(con, spatiu, document, QStringLiteral("_ReturDocument"), QStringLiteral("IdDocumentReturnat"));
    lockAndCheckSource(con, spatiu, returned, type, QStringLiteral("R"));
    const QString cancellation = cancellationOf(con, spatiu, returned, QVariant());
    if (!cancellation.isEmpty())
        throw DbError(QStringLiteral("Documentul returnat a fost anulat (anularea %1)!").arg(cancellation));
    const db::ResultSet foreign = con.select(
        QStringLiteral("select P.Nume from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "left join _ElemReturDocumentTranzactie X on X.IdSpatiu = ED.IdSpatiu "
                       "and X.IdElemDocument = ED.IdElemDocument "
                       "left join _ElemTranzactie ET on ET.IdSpatiu = X.IdSpatiu and ET.IdElemTran = X.IdElemTranReturnat "
                       "and ET.IdDocument = :r and ET.Sens = -1 "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and ET.IdElemTran is null"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("r"), returned}}));
    if (!foreign.isEmpty())
        throw DbError(QStringLiteral("Linia %1 nu returneaza o iesire a documentului returnat!").arg(foreign.rows[0][0].toString()));
}

// _StocReturAvizMostre / _StocReturFacturaClient: what of a confirmed
// outgoing document may still be returned, one row per outgoing element:
// what it took, less what came back and what the stored lines of returns
// not yet confirmed claim.
void stocReturIesire(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral(
            "select ET.IdElemTran, ET.IdSpatiu, ET.IdElemDocument, ET.IdProdus, P.Nume as Produs, ET.IdGestiune, "
            "G.Nume as Gestiune, ET.Lot, ET.BBD, ET.CantUV, ET.Cost, "
            "ET.CantUV - coalesce(B.Inapoi, 0) - coalesce(C.Cerut, 0) as CantRamasa, "
            "ED.PretCuDisc, ED.PretFaraDisc, ED.ProcTVA, ED.ProcDisc, ED.PretAmanunt, ED.PretRidicata "
            "from _ElemTranzactie ET inner join _Produs P on P.IdProdus = ET.IdProdus "
            "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
            "left join _ElemDocument ED on ED.IdSpatiu = ET.IdSpatiu and ED.IdElemDocument = ET.IdElemDocument "
            "left join (select IdSpatiu, IdElemTranReturnat, sum(CantUV) as Inapoi from _ElemTranzactie "
            "where IdElemTranReturnat is not null and Sens = 1 group by IdSpatiu, IdElemTranReturnat) B "
            "on B.IdSpatiu = ET.IdSpatiu and B.IdElemTranReturnat = ET.IdElemTran "
            "left join (select X.IdSpatiu, X.IdElemTranReturnat, sum(RE.Cant) as Cerut "
            "from _ElemReturDocumentTranzactie X inner join _ElemDocument RE on RE.IdSpatiu = X.IdSpatiu "
            "and RE.IdElemDocument = X.IdElemDocument inner join _Document RD on RD.IdSpatiu = RE.IdSpatiu "
            "and RD.IdDocument = RE.IdDocument where RD.IsConfirmat = 0 and coalesce(RD.IsAnulat, 0) = 0 "
            "group by X.IdSpatiu, X.IdElemTranReturnat) C "
            "on C.IdSpatiu = ET.IdSpatiu and C.IdElemTranReturnat = ET.IdElemTran "
            "where ET.IdSpatiu = :s and ET.IdDocument = :d and ET.Sens = -1 and ET.IdElemTranReturnat is null "
            "order by P.Nume, ET.IdElemTran"),
        key(call.inInt(QStringLiteral("@IdSpatiu")), call.inInt(QStringLiteral("@IdDocument"))));
}

// A document a cancellation stands on, or one with returns, keeps its
// stock movements: unconfirming or deleting it would put back goods the
// cancellation or the return has put back already.
void refuseWhileCancelledOrReturned(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive) != 0)
        return;
    const QString cancellation = cancellationOf(con, doc.idSpatiu, doc.idDocument, doc.idDocument);
    if (!cancellation.isEmpty())
        throw DbError(QStringLiteral("Documentul este anulat prin anularea %1; stergeti intai anularea!").arg(cancellation));
    const QStringList returns = returnsOf(con, doc.idSpatiu, doc.idDocument, what == documents::Reversal::Unconfirm);
    if (!returns.isEmpty())
        throw DbError(QStringLiteral("Documentul are retururi (%1); stergeti sau deconfirmati intai returul!")
                          .arg(returns.join(QStringLiteral(", "))));
}

} // namespace

// The financial document of a client invoice return: the credit the client
// has with us, to be allocated against its invoices (DF kind 807, the
// return's own type, not posted again: the return posted it). Written again
// at every save of the confirmed return, so its value follows the return's;
// one row per return.
void createDocFinanciarReturClient(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params k = key(call.inInt(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdDocument")));
    const db::ResultSet head = con.select(
        QStringLiteral("select D.IsConfirmat, D.IsAnulat, D.IdTipTran, D.IdPartener, D.IdPunctLucru, D.NumarDocument, "
                       "D.DataDocument, D.ValDocument, D.IdValuta, D.Curs, D.IdOperator from _Document D "
                       "where D.IdSpatiu = :s and D.IdDocument = :d"),
        k);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Returul nu exista!"));
    const auto& h = head.rows[0];
    if (h[0].toInt() != 1 || h[1].toInt() == 1)
        throw DbError(QStringLiteral("Doar un retur confirmat si neanulat are document financiar!"));
    db::Params p = k;
    p.set(QStringLiteral("t"), h[2]);
    p.set(QStringLiteral("f"), h[3]);
    p.set(QStringLiteral("w"), h[4]);
    p.set(QStringLiteral("n"), h[5].toString().left(50));
    p.set(QStringLiteral("dt"), h[6]);
    p.set(QStringLiteral("v"), h[7]);
    p.set(QStringLiteral("val"), h[8]);
    p.set(QStringLiteral("c"), h[9]);
    p.set(QStringLiteral("o"), h[10]);
    const QVariant existing = con.scalar(QStringLiteral("select min(IdDocumentFinanciar) from _DocumentFinanciar "
                                                        "where IdSpatiu = :s and IdDocument = :d and IdTipDocument = :t"),
                                         p);
    if (!existing.isNull()) {
        p.set(QStringLiteral("id"), existing);
        con.execute(QStringLiteral("update _DocumentFinanciar set Numar = :n, Data = :dt, ValDocument = :v, "
                                   "ValDisponibila = :v, IdPartener = :f, IdPunctLucru = :w, IdValuta = :val, Curs = :c "
                                   "where IdSpatiu = :s and IdDocumentFinanciar = :id"),
                    p);
        return;
    }
    db::Params next;
    next.set(QStringLiteral("@Nume"), QStringLiteral("DocumentFinanciar"));
    con.callProcedure(QStringLiteral("_GetNextId"), next);
    p.set(QStringLiteral("id"), next.value(QStringLiteral("@NextId")));
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IdDocument, IsAlocat, IdPartener, "
                               "IdPunctLucru) values (:s, :id, 0, :n, :dt, :v, :v, current_timestamp, :o, :t, :val, :c, "
                               "current_timestamp, 0, 1, 'C', :d, 0, :f, :w)"),
                p);
}

// Unconfirming or deleting a client invoice return takes its financial
// document with it (deleting, its invoice rows too); one already allocated
// holds the return.
void dropReturnFinancialDocument(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive))
        return;
    const db::Params k = key(doc.idSpatiu, doc.idDocument);
    const QVariant type = con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and "
                                                    "IdDocument = :d"),
                                     k);
    if (type.toInt() != 807)
        return;
    if (con.scalar(QStringLiteral("select count(*) from _DocumentFinanciar where IdSpatiu = :s and IdDocument = :d "
                                  "and IdTipDocument = 807 and IsAlocat = 1"),
                   k)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Documentul financiar al returului a fost alocat; returul nu se poate deconfirma!"));
    con.execute(QStringLiteral("delete from _DocumentFinanciar where IdSpatiu = :s and IdDocument = :d "
                               "and IdTipDocument = 807"),
                k);
    if (what == documents::Reversal::Delete)
        for (const char* table : {"_Factura", "_FacturaOut"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QLatin1String(table)),
                        k);
}

void RegisterCancellationProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_AnulareDocumentVerifica",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@IdDocumentAnulat", FieldType::Integer), in("@IdTipTran", FieldType::Integer),
               in("@RefuzaReturnat", FieldType::Integer), in("@RefuzaPreluat", FieldType::Integer)},
              anulareDocumentVerifica));
    r.add(def("_DoTranDocAnulareIesire", documentKeyParams(), doTranDocAnulareIesire));
    r.add(def("_DoTranDocReturIesire", documentKeyParams(), doTranDocReturIesire));
    r.add(def("_StocReturAvizMostre", documentKeyParams(), stocReturIesire));
    r.add(def("_StocReturFacturaClient", documentKeyParams(), stocReturIesire));
    documents::registerReversalStep(QStringLiteral("stock cancellations and returns"), refuseWhileCancelledOrReturned);
    r.add(def("_CreateDocFinanciarReturClient", documentKeyParams(), createDocFinanciarReturClient));
    documents::registerReversalStep(QStringLiteral("client return financial document"), dropReturnFinancialDocument);
}

void LoadCancellationDemo(Connection& con) { loadCancellationDemo(con); }

} // namespace pv::stock
