// The database side of the supplier service invoices and their
// not-yet-received forms: the service invoice's step on confirmation, the
// return of a not-received invoice's credit when its final invoice is
// unconfirmed or deleted, the posting templates, the demo invoice and the
// demo leasing contract.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include <QDate>
#include <QDateTime>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace service_db {

// The confirmed not-yet-received invoices a document is the final invoice of.
QList<int> notReceivedParents(Connection& con, int spatiu, int document)
{
    // Returns an empty list when the document is nobody's final invoice, and callers then simply
    // do nothing. Only the document id is kept: both callers pair it with the final invoice's own
    // IdSpatiu, so parent and child are taken to share it.
    QList<int> out;
    // The parent is on the IdDocument side of the link and the final invoice on the child side. A
    // null IsConfirmat or IsAnulat does not satisfy its comparison, so such a parent is left out.
    const db::ResultSet r = con.select(
        QStringLiteral("select X.IdDocument from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiu "
                       "and N.IdDocument = X.IdDocument where X.IdSpatiuChild = :s and X.IdDocumentChild = :d "
                       "and N.IdTipTran = :t and N.IsConfirmat = 1 and N.IsAnulat = 0"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("t"), NotReceivedInvoiceType}}));
    for (const auto& row : r.rows)
        out << row[0].toInt();
    return out;
}

// Moves the supplier credit of one document. Confirmation of the final invoice calls it with -1
// and the reversal step with 1, so the two calls must stay mirror images for the supplier's
// balance to return to where it was.
void setCredit(Connection& con, int spatiu, int document, int sens)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@Sens"), sens);
    // The type "F" is the supplier's side; the cession's debtor document below uses the same
    // procedure with "C" for the client's side.
    p.set(QStringLiteral("@Tip"), QStringLiteral("F"));
    con.callProcedure(QStringLiteral("_SaveCreditDocumentIntrare"), p);
}

// _FacturaFurnizorServiciiSalvare: a confirmed service invoice that is the
// final invoice of a not-yet-received one owes the supplier in its place:
// the not-received invoice's credit is taken back (its accrual stays
// booked against the invoices to receive, which the final invoice's
// posting settles). A not-received invoice has one final invoice.
void facturaFurnizorServiciiSalvare(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocument")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    // The confirmation is required before any credit is touched, since only a confirmed final
    // invoice may take over the debt.
    pv::database::procedures::requireConfirmedDocument(con, spatiu, document);
    // An ordinary service invoice has no such parent and passes through without changes. A final
    // invoice may settle several not-received ones, and each is handled on its own.
    for (int parent : notReceivedParents(con, spatiu, document)) {
        // Counts the service invoices linked under this parent, whether confirmed or not. The
        // current invoice is among them, so 1 is the normal answer and 2 means that another final
        // invoice is already attached.
        const int finals = con.scalar(QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document F "
                                                     "on F.IdSpatiu = X.IdSpatiuChild and F.IdDocument = X.IdDocumentChild "
                                                     "where X.IdSpatiu = :s and X.IdDocument = :p and F.IdTipTran = :t"),
                                      params({{QStringLiteral("s"), spatiu}, {QStringLiteral("p"), parent},
                                              {QStringLiteral("t"), ServiceInvoiceType}}))
                               .toInt();
        if (finals > 1)
            throw DbError(QStringLiteral("Factura nesosita are deja o factura finala!"));
        // Comes after the count, so a parent that is refused does not have its own credit moved.
        setCredit(con, spatiu, parent, -1);
    }
}

// _C_PreluareCesiuneAfterUpdates: a confirmed cession take-over confirms
// its debtor document (a client service invoice owed by the client for
// the sum on it) and records what the client owes; run at every save of
// the confirmed take-over, it leaves one such record.
void preluareCesiuneAfterUpdates(ProcCall& call)
{
    // The pair s1/d1 is the take-over and s2/d2 its debtor document. The two checks come first,
    // then the debtor document is confirmed, its invoice row written and its credit recorded.
    Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s1"), call.in(QStringLiteral("@IdSpatiu1"))},
                                   {QStringLiteral("d1"), call.in(QStringLiteral("@IdDocument1"))},
                                   {QStringLiteral("s2"), call.in(QStringLiteral("@IdSpatiu2"))},
                                   {QStringLiteral("d2"), call.in(QStringLiteral("@IdDocument2"))}});
    // The caller supplies both keys, so the link between them and the child's type are checked
    // here. Without this, an unrelated document could be confirmed by the updates below. A pair
    // with no link, or with a child of another type, counts 0 and is refused.
    if (con.scalar(QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document C on C.IdSpatiu = X.IdSpatiuChild "
                                  "and C.IdDocument = X.IdDocumentChild where X.IdSpatiu = :s1 and X.IdDocument = :d1 "
                                  "and X.IdSpatiuChild = :s2 and X.IdDocumentChild = :d2 and C.IdTipTran = -120002"),
                   key)
            .toInt()
        != 1)
        throw DbError(QStringLiteral("Documentul debitorului nu este legat de preluarea cesiunii!"));
    // A take-over that does not exist, or whose flag is null, reads as 0 and is refused like an
    // unconfirmed one.
    if (con.scalar(QStringLiteral("select IsConfirmat from _Document where IdSpatiu = :s1 and IdDocument = :d1"), key).toInt() != 1)
        throw DbError(QStringLiteral("Preluarea cesiunii nu este confirmata!"));
    // The debtor document takes the take-over's document date at each run, so a date changed on
    // the take-over is carried over at its next save.
    con.execute(QStringLiteral("update _Document set IsConfirmat = 1, DataConfirmare = getdate(), DataDocument = "
                               "(select DataDocument from _Document where IdSpatiu = :s1 and IdDocument = :d1) "
                               "where IdSpatiu = :s2 and IdDocument = :d2"),
                key);
    // The first run inserts the invoice row and later runs update it, which is what keeps it
    // single; this needs a unique key on IdSpatiu and IdDocument. With ValDocument 500 at the
    // first save and 600 at the second, one row remains, with 600 in ValDePlata, RestDePlata and
    // BazaImpozitare. ValTVA and HasCreditNote are set at the insert alone. A null sum is stored
    // as 0.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata, BazaImpozitare, ValTVA, "
                               "HasCreditNote) select IdSpatiu, IdDocument, coalesce(ValDocument, 0), coalesce(ValDocument, 0), "
                               "coalesce(ValDocument, 0), 0, 0 from _Document where IdSpatiu = :s2 and IdDocument = :d2 "
                               "on conflict (IdSpatiu, IdDocument) do update set ValDePlata = excluded.ValDePlata, "
                               "RestDePlata = excluded.RestDePlata, BazaImpozitare = excluded.BazaImpozitare"),
                key);
    db::Params credit;
    credit.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu2")));
    credit.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument2")));
    credit.set(QStringLiteral("@Sens"), 1);
    // Records the debt on the client's side, once the document is confirmed and its invoice row
    // exists.
    credit.set(QStringLiteral("@Tip"), QStringLiteral("C"));
    con.callProcedure(QStringLiteral("_SaveCreditDocumentIntrare"), credit);
}

// _C_CloneazaFacturaClientServicii: a copy of a cession take-over to be
// completed and confirmed: a new, unconfirmed take-over of the same
// supplier, lines and cost centres, without the supplier's number, and a
// new debtor document of the same client and sum (its own number), linked
// under it. Payments, leasing links and postings are not copied. The new
// id is the output @IdDocumentNew and the one row returned.
void cloneTakeOver(ProcCall& call)
{
    // Works from the top down: the ids and the number are drawn first, then the take-over and its
    // invoice rows are copied, then the debtor document and the link, and last the lines with
    // their dependent rows. Each copy keeps its source's IdSpatiu, since no override replaces it.
    Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                                   {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
    // Finds the debtor document by its type under the source and also requires the source to be a
    // service invoice, so one query answers both whether this is a take-over and which document
    // must be copied with it.
    const db::ResultSet debtor = con.select(
        QStringLiteral("select X.IdSpatiuChild, X.IdDocumentChild from _DocumentXDocument X inner join _Document C "
                       "on C.IdSpatiu = X.IdSpatiuChild and C.IdDocument = X.IdDocumentChild and C.IdTipTran = -120002 "
                       "inner join _Document D on D.IdSpatiu = X.IdSpatiu and D.IdDocument = X.IdDocument "
                       "where X.IdSpatiu = :s and X.IdDocument = :d and D.IdTipTran = :t"),
        params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("d"), key.value(QStringLiteral("d"))},
                {QStringLiteral("t"), ServiceInvoiceType}}));
    // An ordinary service invoice gives no row. Two debtor documents are refused as well, because
    // the copy is built around exactly one.
    if (debtor.rows.size() != 1)
        throw DbError(QStringLiteral("Documentul nu este o preluare de cesiune!"));
    // Both ids are needed before the first copy, because the document rows and the link between
    // them refer to them.
    const qint64 id = ledger::NextCounterId(con, QStringLiteral("Document"));
    const qint64 debtorId = ledger::NextCounterId(con, QStringLiteral("Document"));
    db::Params number;
    number.set(QStringLiteral("@Nume"), QStringLiteral("Document"));
    // @NextId goes in as null and is read back from the same parameter set after the call. The
    // number is used for the debtor document; the new take-over's number stays empty until the
    // supplier's is entered.
    number.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextNrDoc"), number);
    const QVariant now = QDateTime::currentDateTime();
    const QString document = QStringLiteral("IdSpatiu = :s and IdDocument = :d");
    // These values are shared by both new documents. They override what the source row holds, so a
    // copy of a confirmed or cancelled document starts as a plain unconfirmed one, entered now.
    const QList<QPair<QString, QVariant>> fresh{{QStringLiteral("IsConfirmat"), 0},
                                                {QStringLiteral("IsAnulat"), 0},
                                                {QStringLiteral("DataConfirmare"), QVariant()},
                                                {QStringLiteral("DataIntroducere"), now}};
    // The list is taken by value, so adding the columns of one document leaves the shared list
    // unchanged for the next.
    auto with = [](QList<QPair<QString, QVariant>> list, const QList<QPair<QString, QVariant>>& more) {
        list += more;
        return list;
    };
    // The columns listed here replace the source's values; the others come across as they are.
    copyRows(con, QStringLiteral("_Document"), document, key,
             with(fresh, {{QStringLiteral("IdDocument"), id}, {QStringLiteral("NumarDocument"), QVariant()}}));
    // HasCreditNote is cleared because a credit note given for the source says nothing about the
    // copy.
    copyRows(con, QStringLiteral("_Factura"), document, key,
             {{QStringLiteral("IdDocument"), id}, {QStringLiteral("HasCreditNote"), 0}});
    // The copied RestDePlata may already be reduced by payments on the source. As those are not
    // copied, the whole sum is due again: a source of 1000 with 400 left to pay gives a copy with
    // 1000 left.
    con.execute(QStringLiteral("update _Factura set RestDePlata = ValDePlata where IdSpatiu = :s and IdDocument = :n"),
                params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("n"), id}}));
    for (const char* table : {"_FacturaIn", "_DocumentEx"})
        copyRows(con, QString::fromLatin1(table), document, key, {{QStringLiteral("IdDocument"), id}});

    // The debtor document: the same client and sum, a number of its own.
    const db::Params debtorKey = params({{QStringLiteral("s"), debtor.rows[0][0]}, {QStringLiteral("d"), debtor.rows[0][1]}});
    // No _Factura row is copied for the debtor document: _C_PreluareCesiuneAfterUpdates writes it
    // when the new take-over is confirmed.
    copyRows(con, QStringLiteral("_Document"), document, debtorKey,
             with(fresh, {{QStringLiteral("IdDocument"), debtorId},
                          {QStringLiteral("NumarDocument"), QString::number(number.value(QStringLiteral("@NextId")).toInt())}}));
    // Confirming the copy depends on this link, since _C_PreluareCesiuneAfterUpdates refuses a
    // pair that is not linked. The child's IdSpatiu is the source debtor's, where its copy was
    // just written.
    con.execute(QStringLiteral("insert into _DocumentXDocument (IdSpatiu, IdDocument, IdSpatiuChild, IdDocumentChild) "
                               "values (:s, :n, :s2, :d2)"),
                params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("n"), id},
                        {QStringLiteral("s2"), debtor.rows[0][0]}, {QStringLiteral("d2"), debtorId}}));

    // The lines with what belongs to each, the cost centres with new keys.
    const db::ResultSet lines = con.select(
        QStringLiteral("select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d order by IdElemDocument"), key);
    // The source's line ids were read in full beforehand and belong to the old document id, so the
    // lines added here are not picked up by the loop.
    for (const auto& line : lines.rows) {
        const db::Params old = params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("e"), line[0]}});
        const qint64 newLine = ledger::NextCounterId(con, QStringLiteral("ElemDocument"));
        const QString lineWhere = QStringLiteral("IdSpatiu = :s and IdElemDocument = :e");
        // The line needs both keys replaced: its own, and the document's, which moves it under the
        // new take-over.
        copyRows(con, QStringLiteral("_ElemDocument"), lineWhere, old,
                 {{QStringLiteral("IdElemDocument"), newLine}, {QStringLiteral("IdDocument"), id}});
        // These rows are reached by the line's key alone, so replacing that key is enough to
        // attach them to the new line.
        for (const char* table : {"_ElemDocumentEx", "_ElemDocumentFactura", "_ElemDocumentValoare"})
            copyRows(con, QString::fromLatin1(table), lineWhere, old, {{QStringLiteral("IdElemDocument"), newLine}});
        const db::ResultSet centres = con.select(
            QStringLiteral("select IdElemDocumentXCentruCost from _ElemDocumentXCentruCost where IdSpatiu = :s and IdElemDocument = :e"),
            old);
        // Each cost centre row has a key of its own, so the rows are copied one at a time with a
        // fresh id. A single copy over the whole line would give one id to all of them. A line
        // without cost centres skips the loop.
        for (const auto& centre : centres.rows)
            copyRows(con, QStringLiteral("_ElemDocumentXCentruCost"), QStringLiteral("IdSpatiu = :s and IdElemDocumentXCentruCost = :x"),
                     params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("x"), centre[0]}}),
                     {{QStringLiteral("IdElemDocumentXCentruCost"), ledger::NextCounterId(con, QStringLiteral("ElemDocumentXCentruCost"))},
                      {QStringLiteral("IdElemDocument"), newLine}});
    }
    // The new id is given both ways, as an output parameter and as a row, so a caller can use
    // whichever it reads.
    call.setOut(QStringLiteral("@IdDocumentNew"), id);
    call.resultFromQuery(QStringLiteral("select IdDocument as IdDocumentNew from _Document where IdSpatiu = :s and IdDocument = :n"),
                         params({{QStringLiteral("s"), key.value(QStringLiteral("s"))}, {QStringLiteral("n"), id}}));
}

} // namespace service_db

void RegisterServiceInvoiceProcedures()
{
    // A final invoice unconfirmed or deleted gives its not-received invoice
    // the supplier's credit back.
    pv::documents::registerReversalStep(
        QStringLiteral("supplier service invoice final of a not-received one"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            // The key may belong to another kind of document, whose id could equal that of an
            // invoice, so the kind is tested before any lookup by id.
            if (doc.kind.letter != QLatin1String("D"))
                return;
            const db::Params key = params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}});
            // The type is read from the document row, so this step relies on the row still being
            // there. A row already gone reads as 0 and ends the step without giving any credit
            // back.
            if (con.scalar(QStringLiteral("select IdTipTran from _Document where IdSpatiu = :s and IdDocument = :d"), key).toInt()
                != ServiceInvoiceType)
                return;
            // The parents are found through the document links, which must therefore still exist.
            // Sens 1 undoes the -1 of the confirmation.
            for (int parent : service_db::notReceivedParents(con, doc.idSpatiu, doc.idDocument))
                service_db::setCredit(con, doc.idSpatiu, parent, 1);
            // A cession take-over takes its debtor document back with it.
            const db::ResultSet debtors = con.select(
                QStringLiteral("select X.IdSpatiuChild, X.IdDocumentChild from _DocumentXDocument X inner join _Document C "
                               "on C.IdSpatiu = X.IdSpatiuChild and C.IdDocument = X.IdDocumentChild and C.IdTipTran = -120002 "
                               "where X.IdSpatiu = :s and X.IdDocument = :d"),
                key);
            // The debtor documents were collected before the loop, which matters on a delete,
            // because the loop removes the very links that the query reads. An ordinary service
            // invoice has none and the loop does nothing.
            for (const auto& debtor : debtors.rows) {
                const db::Params child = params({{QStringLiteral("s"), debtor[0]}, {QStringLiteral("d"), debtor[1]}});
                // Drops the debtor document's client-side entry waiting to be posted, so that it
                // is not left behind for a document that is no longer confirmed.
                con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :d and Tip = 'C'"),
                            child);
                con.execute(QStringLiteral("update _Document set IsConfirmat = 0, DataConfirmare = null where IdSpatiu = :s "
                                           "and IdDocument = :d"),
                            child);
                // After a mere unconfirm the debtor document stays linked, so confirming the
                // take-over again finds it and refreshes its invoice row. On a delete the link and
                // the invoice row go first and the document they refer to last.
                if (what == pv::documents::Reversal::Delete) {
                    con.execute(QStringLiteral("delete from _DocumentXDocument where IdSpatiuChild = :s and IdDocumentChild = :d"), child);
                    con.execute(QStringLiteral("delete from _Factura where IdSpatiu = :s and IdDocument = :d"), child);
                    con.execute(QStringLiteral("delete from _Document where IdSpatiu = :s and IdDocument = :d"), child);
                }
            }
            // Unconfirming keeps the tie to the leasing rates, because the invoice still exists; a
            // deleted invoice must not leave a rate pointing at it.
            if (what == pv::documents::Reversal::Delete)
                con.execute(QStringLiteral("delete from _C_ContractLeasingScadentarXFactura where IdSpatiu = :s and IdDocument = :d"),
                            key);
        });
    auto& r = ProcedureRegistry::instance();
    r.add(def("_FacturaFurnizorServiciiSalvare", documentKeyParams(), service_db::facturaFurnizorServiciiSalvare));
    // Takes two document keys, so it has a parameter list of its own in place of the single
    // document key used above.
    r.add(def("_C_PreluareCesiuneAfterUpdates",
              {in("@IdSpatiu1", FieldType::Integer), in("@IdDocument1", FieldType::Integer), in("@IdSpatiu2", FieldType::Integer),
               in("@IdDocument2", FieldType::Integer)},
              service_db::preluareCesiuneAfterUpdates));
    // The new id is declared as input and output, which is what lets cloneTakeOver hand it back
    // through setOut.
    r.add(def("_C_CloneazaFacturaClientServicii",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               {QStringLiteral("@IdDocumentNew"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}},
              service_db::cloneTakeOver));
}

// The two templates work as a pair. A not-received invoice of 1000 posts 628 = 408, and its final
// invoice posts 408 = 401, so account 408 returns to zero and the expense is booked once. A change
// to the accounts of one must be matched in the other.
void LoadServiceInvoiceTemplates(Connection& con, int noteType)
{
    const QString expense = ledger::DemoPostableAccount(con, QStringLiteral("628"));
    const QString toReceive = ledger::DemoPostableAccount(con, QStringLiteral("408"));
    const QString supplier = ledger::DemoPostableAccount(con, QStringLiteral("401"));
    const QString vat = ledger::DemoPostableAccount(con, QStringLiteral("4426"));
    // The source with the invoice's posting date, on which it is posted.
    const QString view = QStringLiteral("_vw_C_Contare_D_FacturaServFurnDataCont");
    // A type that already has a template linked is left alone, so running the load again neither
    // duplicates a template nor overwrites one that was changed.
    auto missing = [&](int type) {
        return con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                          params({{QStringLiteral("t"), type}}))
                   .toInt()
               == 0;
    };
    // The final invoice of a not-received one settles the invoices to
    // receive (408) instead of booking the expense again; either way the
    // supplier (401) is owed the value and the VAT once, but for the VAT of
    // reverse-charge lines (services bought abroad), the buyer's own,
    // collected and deducted at once (4426 = 4427).
    if (missing(ServiceInvoiceType)) {
        // Each row holds a condition, the debit account, the credit account, the amount and the
        // explanation. The conditions exclude each other in pairs. For a value of 1000 with VAT
        // 190, an ordinary invoice posts 628 = 401 for 1000 and 4426 = 401 for 190, so the
        // supplier is owed 1190. Under reverse charge the VAT goes to 4426 = 4427 and the supplier
        // is owed 1000. A VAT of zero or null posts no VAT row.
        const int id = ledger::WriteDemoTemplate(con, ServiceInvoiceType, QStringLiteral("Factura furnizor servicii"), noteType,
                                  {{QStringLiteral("DinNesosit = 0"), expense, supplier, QStringLiteral("Valoare"),
                                    QStringLiteral("'Servicii ' + NumarDocument")},
                                   {QStringLiteral("DinNesosit = 1"), toReceive, supplier, QStringLiteral("Valoare"),
                                    QStringLiteral("'Factura finala ' + NumarDocument")},
                                   {QStringLiteral("coalesce(ValTVA, 0) <> 0 and TaxareInversa = 0"), vat, supplier,
                                    QStringLiteral("ValTVA"), QStringLiteral("'TVA deductibila'")},
                                   {QStringLiteral("coalesce(ValTVA, 0) <> 0 and TaxareInversa = 1"), vat,
                                    ledger::DemoPostableAccount(con, QStringLiteral("4427")), QStringLiteral("ValTVA"),
                                    QStringLiteral("'TVA taxare inversa'")}},
                                  view);
        // Posted on the invoice's posting date, the note naming the invoice's own date.
        con.execute(QStringLiteral("update _C_MachetaContare set DataContabila = 'DataContabila', DocumentDate = 'DataDocument' "
                                   "where IdMachetaContare = :id"),
                    params({{QStringLiteral("id"), id}}));
    }
    // The not-received invoice books the expense against the invoices to
    // receive, not against the supplier.
    if (missing(NotReceivedInvoiceType))
        ledger::WriteDemoTemplate(con, NotReceivedInvoiceType, QStringLiteral("Factura furnizor nesosita"), noteType,
                                  {{QString(), expense, toReceive, QStringLiteral("Valoare"),
                                    QStringLiteral("'Factura nesosita ' + NumarDocument")}},
                                  view);
}

void LoadServiceInvoiceDemo(Connection& con)
{
    const PurchaseInvoiceKind* kind = PurchaseInvoiceKindByType(ServiceInvoiceType);
    const QVariant partner = con.scalar(QStringLiteral("select min(IdFirma) from _Firma where IsFurnizor = 1 and IsActiv = 1"));
    const QVariant service = con.scalar(QStringLiteral("select min(IdProdus) from _Produs where IsServici = 1 and IsActiv = 1"));
    // min() over no rows gives null, so a database without an active supplier or service gets
    // neither the demo invoice nor the leasing contract, which needs the same partner.
    if (!kind || partner.isNull() || service.isNull())
        return;
    const QDate today = QDate::currentDate();
    // The demo dates start from the first of the current month, so the data looks recent whenever
    // it is loaded.
    const QDate day(today.year(), today.month(), 1);
    // A service invoice whose line is split over three cost centres.
    const db::ResultSet centres = con.select(QStringLiteral("select min(IdCentruCost) from _C_CentruCost where IsActiv = 1 "
                                                            "group by IdTipCentruCost order by 1"));
    // The callback receives the id of the line that was written, which the cost centre rows need
    // as their parent.
    DemoPurchaseInvoice(con, *kind, day, partner.toInt(), service.toInt(), 3, 250, 19, QStringLiteral("FS-3001"),
                        [&](qint64 line) {
                            // The parts must add up to the line's value without VAT: 3 x 250 = 750
                            // = 300 + 300 + 150.
                            const double parts[] = {300, 300, 150};
                            for (int k = 0; k < 3; ++k) {
                                db::Params p = params({{QStringLiteral("s"), 1}, {QStringLiteral("l"), line},
                                                       {QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("IdElemDocumentXCentruCost"))},
                                                       {QStringLiteral("v"), parts[k]}});
                                // The centres are reused in turn when there are fewer than three:
                                // two of them give the order 0, 1, 0. With none, qMax keeps the
                                // divisor at 1 and value() returns an empty entry, so the row is
                                // written with a null cost centre.
                                p.set(QStringLiteral("c"), centres.rows.value(k % qMax(1, int(centres.rows.size()))).value(0));
                                con.execute(QStringLiteral("insert into _ElemDocumentXCentruCost (IdSpatiu, IdElemDocumentXCentruCost, "
                                                           "IdElemDocument, Valoare, IdTipCheltuiala, IdCentruCost1) "
                                                           "values (:s, :x, :l, :v, -120026, :c)"),
                                            p);
                            }
                        });
    // An active leasing contract with a year of monthly rates.
    const int contract = int(ledger::NextCounterId(con, QStringLiteral("ContractLeasing")));
    // The contract is dated one month before the first rate. The currency is looked up by name,
    // and the lookup gives null if RON is not there.
    con.execute(QStringLiteral("insert into _C_ContractLeasing (IdSpatiu, IdContractLeasing, Numar, Data, Stare, Comment, IdValuta, "
                               "TermenPlata, ValCasco, ValoareContract, ProcDeduc, IdPartener) values (1, :c, 'LS-2026-01', :d, 1, "
                               "'Autoturism in leasing', (select min(IdValuta) from _Valuta where Nume = 'RON'), 15, 2400, "
                               "60000, 50, :p)"),
                params({{QStringLiteral("c"), contract}, {QStringLiteral("d"), QDateTime(day.addMonths(-1), QTime(0, 0))},
                        {QStringLiteral("p"), partner}}));
    // The first rate falls in the current month and the twelfth eleven months later. The interest
    // drops by 20 a month, from 480 at n = 1 to 260 at n = 12, while the capital stays at 4500.
    // Each invoice is due 15 days after its date, in step with the contract's TermenPlata of 15.
    for (int n = 1; n <= 12; ++n)
        con.execute(QStringLiteral("insert into _C_ContractLeasingScadentar (IdSpatiu, IdContractLeasing, Numar, Data, Capital, "
                                   "Dobanda, Casco, ProcTVA, DataScadentaFactura, DataFactura) values (1, :c, :n, :d, 4500, "
                                   ":i, 200, 19, :due, :d)"),
                    params({{QStringLiteral("c"), contract}, {QStringLiteral("n"), n},
                            {QStringLiteral("d"), QDateTime(day.addMonths(n - 1), QTime(0, 0))},
                            {QStringLiteral("due"), QDateTime(day.addMonths(n - 1).addDays(15), QTime(0, 0))},
                            {QStringLiteral("i"), 500.0 - 20 * n}}));
}

} // namespace pv::purchasing
