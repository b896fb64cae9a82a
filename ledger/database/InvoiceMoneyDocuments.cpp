/*
 * Keeps an invoice's financial documents in step with the payment or collection rows typed on it,
 * matched by IdDocumentFinanciar. A save drops the documents whose row is gone, upserts the heads,
 * rebuilds their bank or cash rows and posts each one last. The order matters, because the later
 * steps read what the earlier ones wrote. No transaction is opened here, so a caller that wants
 * all or nothing has to hold one.
 */
#include "ledger/database/InvoiceMoneyDocuments.h"

#include <tuple>

#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::params;

// Picks the ids with one select, then clears what hangs on each document before its head. With
// `removedOnly` false the typed rows choose the documents, so they must still be in their table
// when this runs. With documents 41 and 42 stored and only 41 still typed, `removedOnly` true
// drops 42.
void dropInvoiceMoneyDocuments(Connection& con, const db::Params& key, const InvoiceMoneyRows& rows, bool removedOnly)
{
    const QString which = removedOnly ? QStringLiteral("not in") : QStringLiteral("in");
    db::Params p = key;
    // Without the direction, a call for payments would not find the invoice's collections in the
    // payments table and would drop them as removed.
    p.set(QStringLiteral("sens"), QString(rows.sens));
    const db::ResultSet docs = con.select(
        QStringLiteral("select IdDocumentFinanciar from _DocumentFinanciar where IdSpatiu = :s and IdDocument = :d "
                       "and Sens = :sens and IdDocumentFinanciar %1 (select IdDocumentFinanciar from %2 "
                       "where IdSpatiu = :s and IdDocument = :d)")
            .arg(which, rows.table),
        p);
    const int spatiu = key.value(QStringLiteral("s")).toInt();
    for (const auto& row : docs.rows) {
        const int id = row[0].toInt();
        removeDocumentNotes(con, spatiu, id, QStringLiteral("IdDocumentFinanciar"));
        const db::Params one = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), id}});
        con.execute(QStringLiteral("delete from _C_DocXDocument where IdSpatiu = :s and IdDocumentFinanciar = :f "
                                   "and IdDocument is null"),
                    one);
        // The queue keeps the financial document's id in IdDocument, so Tip 'DF' spares a queued
        // document of another kind with the same number.
        con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :f and Tip = 'DF'"), one);
        for (const char* side : {"_DocumentBanca", "_DocumentCasa"})
            if (con.tableExists(QString::fromLatin1(side)))
                con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(side)), one);
        con.execute(QStringLiteral("delete from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"), one);
    }
}

// The typed rows must be stored before the call, since the statements read them from `rows.table`.
// When none are left, the drop clears the documents and the later steps find nothing to do.
void writeInvoiceMoneyDocuments(Connection& con, const db::Params& key, const InvoiceMoneyRows& rows, const QVariant& defaultType)
{
    dropInvoiceMoneyDocuments(con, key, rows, true);
    const db::ResultSet head = con.select(QStringLiteral("select IdPartener, IdPunctLucru, IdValuta, DataDocument "
                                                         "from _Document where IdSpatiu = :s and IdDocument = :d"),
                                          key);
    // The drop has already run by now; without a head there is no partner, currency or date to
    // give the documents.
    if (head.isEmpty())
        return;
    db::Params p = key;
    p.set(QStringLiteral("partner"), head.rows[0][0]);
    p.set(QStringLiteral("point"), head.rows[0][1]);
    p.set(QStringLiteral("currency"), head.rows[0][2]);
    p.set(QStringLiteral("day"), head.rows[0][3]);
    p.set(QStringLiteral("type"), defaultType);
    p.set(QStringLiteral("sens"), QString(rows.sens));
    // A row saved again meets its own id and takes the update branch: number, date, value and type
    // follow the row, the other columns keep what the first save gave them. A typed 100 is stored
    // as ValDocument 100 with ValDisponibila 0, so nothing is left to allocate.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                               "ValDisponibila, MomentOperare, IdTipDocument, IsConfirmat, DataConfirmare, Sens, IdDocument, "
                               "IdPartener, IdPunctLucru, IdValuta, Curs, IsAlocat) "
                               "select P.IdSpatiu, P.IdDocumentFinanciar, 0, P.NumarDocument, coalesce(P.DataDocument, :day), "
                               "P.Valoare, 0, getdate(), coalesce(P.IdTipDoc, :type), 1, getdate(), :sens, P.IdDocument, :partner, "
                               ":point, :currency, 1, 1 from %1 P where P.IdSpatiu = :s and P.IdDocument = :d "
                               "on conflict (IdSpatiu, IdDocumentFinanciar) do update set Numar = excluded.Numar, "
                               "Data = excluded.Data, ValDocument = excluded.ValDocument, IdTipDocument = excluded.IdTipDocument")
                    .arg(rows.table),
                p);
    // The money went through a bank account or a cash desk, by the type's
    // modality: the document's bank or cash row says which (the one typed,
    // when typed), so the cash register never takes a bank document.
    for (const auto& [side, column, modality] : {std::tuple{"_DocumentBanca", "IdContBancaProprie", "Banca%"},
                                                 std::tuple{"_DocumentCasa", "IdCasa", "Numerar%"}}) {
        const QString table = QString::fromLatin1(side);
        if (!con.tableExists(table))
            continue;
        // Cleared for each typed row whatever its modality, so a type changed from bank to cash
        // loses its bank row in one turn of the loop and gains a cash row in the next.
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar in (select IdDocumentFinanciar "
                                   "from %2 where IdSpatiu = :s and IdDocument = :d)")
                        .arg(table, rows.table),
                    key);
        db::Params m = key;
        m.set(QStringLiteral("m"), QString::fromLatin1(modality));
        // The type comes from the stored document, not the typed row, because `defaultType` has
        // already filled a missing one there. A type whose modality matches neither pattern gets
        // no row on either side.
        con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, %2) select P.IdSpatiu, P.IdDocumentFinanciar, "
                                   "P.%3 from %4 P inner join _DocumentFinanciar F on F.IdSpatiu = P.IdSpatiu "
                                   "and F.IdDocumentFinanciar = P.IdDocumentFinanciar inner join _TipDocumentFinanciar K "
                                   "on K.IdTipDocumentFinanciar = F.IdTipDocument where P.IdSpatiu = :s and P.IdDocument = :d "
                                   "and K.ModalitatePlata like :m")
                        .arg(table, QString::fromLatin1(column),
                             table == QLatin1String("_DocumentBanca") ? QStringLiteral("IdContBanca") : QStringLiteral("IdCasa"),
                             rows.table),
                    m);
    }
    // Each posted as a financial document (its flag read from its head: an
    // allocated payment or collection); a second save posts it again in
    // place of its earlier notes.
    const db::ResultSet docs = con.select(
        QStringLiteral("select IdDocumentFinanciar from %1 where IdSpatiu = :s and IdDocument = :d order by IdDocumentFinanciar")
            .arg(rows.table),
        key);
    for (const auto& row : docs.rows) {
        db::Params post;
        post.set(QStringLiteral("@IdSpatiu"), key.value(QStringLiteral("s")));
        post.set(QStringLiteral("@IdDocument"), row[0]);
        post.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
        post.set(QStringLiteral("@External"), 0);
        post.set(QStringLiteral("@Flag"), QVariant());
        con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
    }
}

} // namespace pv::ledger
