/*
 * Posts the amounts of a supplier payment that were allocated to invoices after the payment itself
 * was posted, and takes those postings back when the payment is reversed. Each allocation is
 * treated as a document of its own, and its _C_DocXDocument link doubles as the mark that it has
 * been dealt with. The posting procedure works on allocations without a link, and the reversal
 * step deletes the links so that they count as waiting again. Registration has to run before
 * either is reachable; the demo loader then goes through the whole path with real rows.
 */
#include "ledger/database/LaterAllocationPosting.h"

#include <algorithm>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ProcCall;
using pv::db::params;

namespace {

// Registration and the posting procedure both build the kind here, so the two cannot drift apart.
// The document is the allocation and not the payment, which is why ids passed with this kind are
// IdAlocare values.
documents::DocumentKind laterAllocationKind()
{
    return {QStringLiteral("DFA"),
            QStringLiteral("alocarile ulterioare ale platilor"),
            QStringLiteral("_vw_DocFinAlocare"),
            QStringLiteral("IdAlocare"),
            QStringLiteral("IdAlocare"),
            QStringLiteral("Data"),
            QStringLiteral("IdTipDocument"),
            6};
}

// Takes the payment's id, not an allocation's, and works through that payment's allocations in id
// order. With allocations 5, 6 and 7 of which 5 already has a link, a call posts 6 and then 7, and
// a second call finds nothing to do. A missing payment or a collection raises an error, while an
// unconfirmed or cancelled payment returns quietly.
void contareAlocariFacturiFurnizor(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocument")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), document}});
    const auto head = con.selectPrepared(QStringLiteral("select Sens, IsConfirmat, IsAnulat, Numar, Data from _DocumentFinanciar "
                                                        "where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                                         key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul financiar %1 nu exista!").arg(document));
    const auto& h = head.rows[0];
    // Trimmed so that a value padded with blanks still matches.
    if (h[0].toString().trimmed() != QLatin1String("O"))
        throw DbError(QStringLiteral("Documentul financiar %1 nu este o plata: alocarile lui ulterioare nu se contabilizeaza aici!")
                          .arg(document));
    // The flag the template reads, checked as the payment's own posting
    // checks it.
    const QVariant flag = postingFlag(con, documents::financialDocumentKind(), spatiu, document, call.in(QStringLiteral("@Flag")));
    // Tested after the flag, so the flag is checked even for a payment that posts nothing. A null
    // reads as 0 here: a null IsConfirmat stops the posting, a null IsAnulat does not.
    if (h[1].toInt() != 1 || h[2].toInt() != 0)
        return;
    // Any link with the allocation's id counts, whatever its type. The ids are collected before
    // the loop starts adding links to the table this query tests.
    const auto waiting = con.selectPrepared(QStringLiteral("select A.IdAlocare from _DocFinAlocare A where A.IdSpatiu = :s "
                                                           "and A.IdDocumentFinanciar = :f and not exists (select 1 from "
                                                           "_C_DocXDocument X where X.IdSpatiu = A.IdSpatiu and X.IdAlocare = A.IdAlocare) "
                                                           "order by A.IdAlocare"),
                                            key);
    const documents::DocumentKind kind = laterAllocationKind();
    for (const auto& w : waiting.rows) {
        // The allocation has no number or date of its own in this link: both are the payment's,
        // from h[3] and h[4]. IdLocatie takes the same value as IdSpatiu.
        db::Params link = params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                                  {QStringLiteral("s"), spatiu},
                                  {QStringLiteral("a"), w[0]},
                                  {QStringLiteral("t"), TipAlocareUlterioaraPlata},
                                  {QStringLiteral("n"), h[3]},
                                  {QStringLiteral("d"), h[4]}});
        con.executePrepared(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdAlocare, IdTipDocument, Numar, Data, "
                                           "IdLocatie, SeContabilizeaza) values (:x, :s, :a, :t, :n, :d, :s, 1)"),
                            link);
        // Posted after its link is stored, so an allocation whose template gives no notes still
        // has the link and is not picked up by the next call.
        postDocumentOfKind(con, kind, spatiu, w[0].toInt(), flag, true);
    }
}

// A payment cancelled, unconfirmed or deleted takes its later allocations'
// notes with it, as it takes its own: they are linked to the allocation
// rows, not to the payment, so the payment's own step does not reach them.
// Their links go too, so that a payment confirmed again has its
// allocations posted again by the next later-allocation save. A payment
// deleted takes the allocation rows themselves: nothing is left of it.
void removeLaterAllocationNotes(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    // The step is registered without a kind, so it has to turn away documents that are not
    // financial ones itself; their ids could equal a payment's.
    if (doc.kind.letter != documents::financialDocumentKind().letter)
        return;
    const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("f"), doc.idDocument},
                                   {QStringLiteral("t"), TipAlocareUlterioaraPlata}});
    // Shared by the select and the delete below, so that notes and links are removed for the same
    // allocations. It relies on the alias X, which is why the delete wraps it in a subselect. The
    // type in :t leaves links of other types alone.
    const QString ofPayment = QStringLiteral("X.IdSpatiu = :s and X.IdTipDocument = :t and X.IdAlocare in "
                                             "(select A.IdAlocare from _DocFinAlocare A where A.IdSpatiu = :s "
                                             "and A.IdDocumentFinanciar = :f)");
    // The notes go first because the links are what this query finds the allocations by; once
    // those are deleted, it would return nothing. An allocation with several links is handled once
    // thanks to distinct.
    for (const auto& r : con.select(QStringLiteral("select distinct X.IdAlocare from _C_DocXDocument X where %1").arg(ofPayment), key).rows)
        removeDocumentNotes(con, doc.idSpatiu, r[0].toInt(), QStringLiteral("IdAlocare"));
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdDocXDoc in (select X.IdDocXDoc from _C_DocXDocument X where %1)")
                    .arg(ofPayment),
                key);
    // Comes last, since the condition above reaches the links through these rows. Cancelling or
    // unconfirming keeps them, so there is something to post when the payment is confirmed again.
    if (what == documents::Reversal::Delete)
        con.execute(QStringLiteral("delete from _DocFinAlocare where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                    params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("f"), doc.idDocument}}));
}

} // namespace

// Adds three things that depend on each other: the kind under which allocations are posted, the
// step that undoes their notes, and the procedure that posts them. Without the step, a reversed
// payment would leave its allocations' notes behind.
void RegisterLaterAllocationPosting()
{
    documents::registerDocumentKind(laterAllocationKind());
    documents::registerReversalStep(QStringLiteral("later allocation notes"), removeLaterAllocationNotes);
    pv::db::ProcedureRegistry::instance().add(
        postingProcedureDef(QStringLiteral("_C_Contare_DFA_AlocariFacturiFurnizor"), contareAlocariFacturiFurnizor));
}

// ------------------------------------------------------------ demo

void LoadLaterAllocationDemo(Connection& con)
{
    // The template's accounts are looked up through the demo's own chart, each from its general
    // number, before any row is written.
    const QString loss = DemoPostableAccount(con, QStringLiteral("665"));
    const QString gain = DemoPostableAccount(con, QStringLiteral("765"));
    const QString supplier = DemoPostableAccount(con, QStringLiteral("401"));
    // Written only when the type has no template yet, so loading the demo again does not add a
    // second one. Of the two lines, each applies when its own difference is not zero: a
    // DifPozitiva of 5 debits the loss account and credits the supplier for 5, and with both
    // differences at zero the template gives no lines.
    if (con.scalar(QStringLiteral("select 1 from _C_MachetaContareXTipTran where IdTipTran = %1").arg(TipAlocareUlterioaraPlata))
            .isNull())
        WriteDemoTemplate(con, TipAlocareUlterioaraPlata, QStringLiteral("Alocari ulterioare plati furnizori"), DemoInvoiceNoteType(con),
                          {{QStringLiteral("DifPozitiva <> 0"), loss, supplier, QStringLiteral("DifPozitiva"),
                            QStringLiteral("'Diferente de curs la alocare'")},
                           {QStringLiteral("DifNegativa <> 0"), supplier, gain, QStringLiteral("DifNegativa"),
                            QStringLiteral("'Diferente de curs la alocare'")}},
                          QStringLiteral("_vw_C_Contare_DFA_AlocariFacturiFurnizor"));
    // Its transaction gets its primary document type, as the screens keep
    // the two in step.
    linkDemoPrimaryTypes(con);
    // A bank payment of the supplier of the first open invoice, made
    // before the invoice was chosen: confirmed and posted whole, nothing
    // allocated.
    const auto open = con.select(QStringLiteral(
        "select D.IdPartener, FA.RestDePlata, D.IdValuta, D.DataDocument from _Document D inner join _Factura FA "
        "on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument where D.IdSpatiu = 1 and D.IsConfirmat = 1 "
        "and D.IsAnulat = 0 and D.IdTipTran = 819 and FA.RestDePlata > 0.05 order by D.DataDocument, D.IdDocument"));
    // The template stays in place even when the load ends here, for want of an open invoice or of
    // the procedure that is called further down.
    if (open.isEmpty() || !pv::db::ProcedureRegistry::instance().find(QStringLiteral("_VerificaAlocareFacturi")))
        return;
    const QVariant made = NextCounterId(con, QStringLiteral("DocumentFinanciar"));
    // ValDocument and ValDisponibila both get the invoice's remaining amount and IsAlocat is 0, so
    // the payment starts with its whole value free. Partner, currency and dates are the invoice's,
    // which makes the two match in the search below.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, DataContabila, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdValuta, Curs, "
                               "DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, IsAlocat, IdPartener, IsAvans, IdValutaAlocare, "
                               "CursValutarAlocare, ValoareValutaFacturi) values (1, :f, 0, 'OP-ALOC', :day, :day, :v, :v, :day, 1, "
                               "2032, 0, :val, 1, :day, 1, 1, 'O', 0, :p, 0, :val, 1, 0)"),
                params({{QStringLiteral("f"), made}, {QStringLiteral("day"), open.rows[0][3]}, {QStringLiteral("v"), open.rows[0][1]},
                        {QStringLiteral("val"), open.rows[0][2]}, {QStringLiteral("p"), open.rows[0][0]}}));
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdTipDocBanca) values (1, :f, 1602)"),
                params({{QStringLiteral("f"), made}}));
    {
        // Posted before any allocation exists, so that the allocation made below is a later one,
        // with a posting of its own.
        db::Params post;
        post.set(QStringLiteral("@IdSpatiu"), 1);
        post.set(QStringLiteral("@IdDocument"), made);
        post.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        post.set(QStringLiteral("@External"), 0);
        post.set(QStringLiteral("@Flag"), 100);
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    }
    // Later, the payment allocated to that invoice: the allocation's own
    // row, posted on its own.
    const auto pair = con.select(QStringLiteral(
        "select F.IdDocumentFinanciar, D.IdDocument, F.ValDisponibila, FA.RestDePlata from _DocumentFinanciar F "
        "inner join _Document D on D.IdSpatiu = F.IdSpatiu and D.IdPartener = F.IdPartener "
        "inner join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument "
        "where F.IdSpatiu = 1 and F.Sens = 'O' and F.IsConfirmat = 1 and F.IsAnulat = 0 and F.ValDisponibila > 0.05 "
        "and D.IsConfirmat = 1 and D.IsAnulat = 0 and FA.RestDePlata > 0.05 and D.IdTipTran = 819 "
        "and coalesce(F.IdValuta, 0) = coalesce(D.IdValuta, 0) "
        "and not exists (select 1 from _DocPlataXFactIn P where P.IdSpatiu = F.IdSpatiu and P.IdDocumentFinanciar = F.IdDocumentFinanciar "
        "and P.IdDocument = D.IdDocument) order by F.IdDocumentFinanciar, D.IdDocument"));
    if (pair.isEmpty())
        return;
    const QVariant payment = pair.rows[0][0], invoice = pair.rows[0][1];
    // The smaller of what the payment has free and what the invoice still owes, so neither goes
    // below zero: 500 free against 320 owed allocates 320 and leaves 180. Both are converted first
    // because std::min needs two values of one type.
    const double amount = std::min(db::convertValue(pair.rows[0][2], FieldType::Float).toDouble(),
                                   db::convertValue(pair.rows[0][3], FieldType::Float).toDouble());
    const db::Params p = params({{QStringLiteral("f"), payment}, {QStringLiteral("d"), invoice}, {QStringLiteral("v"), amount}});
    con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare) values (1, :f, :d, :v)"), p);
    // Stamped with the payment's own date instead of the clock, as is the allocation row below.
    con.execute(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                               "select 1, :f, :d, Data from _DocumentFinanciar where IdSpatiu = 1 and IdDocumentFinanciar = :f"),
                p);
    con.execute(QStringLiteral("update _DocumentFinanciar set ValDisponibila = ValDisponibila - :v where IdSpatiu = 1 and IdDocumentFinanciar = :f"),
                p);
    // One parameter set serves both procedure calls. @IdDocument holds the payment, not the
    // invoice, because the posting procedure reads the payment's id from it.
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), 1);
    key.set(QStringLiteral("@IdDocumentFinanciar"), payment);
    key.set(QStringLiteral("@IdDocument"), payment);
    con.callProcedure(QStringLiteral("_VerificaAlocareFacturi"), key);
    // Inserted after the check has run, since IsAlocat is copied from the payment as it stands at
    // that moment. The amount must be the one taken off ValDisponibila above.
    con.execute(QStringLiteral("insert into _DocFinAlocare (IdSpatiu, IdAlocare, IdDocumentFinanciar, IdDocument, ValoareAlocata, IsAlocat, "
                               "IdOperator, MomentOperare) select 1, :a, :f, :d, :v, IsAlocat, 1, Data from _DocumentFinanciar "
                               "where IdSpatiu = 1 and IdDocumentFinanciar = :f"),
                params({{QStringLiteral("a"), NextCounterId(con, QStringLiteral("DocFinAlocare"))},
                        {QStringLiteral("f"), payment},
                        {QStringLiteral("d"), invoice},
                        {QStringLiteral("v"), amount}}));
    // Completes the set for the posting call. The null flag leaves the choice to the payment's
    // head, and the new allocation is picked up because it has no link yet.
    key.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
    key.set(QStringLiteral("@External"), 0);
    key.set(QStringLiteral("@Flag"), QVariant());
    con.callProcedure(QStringLiteral("_C_Contare_DFA_AlocariFacturiFurnizor"), key);
}

} // namespace pv::ledger
