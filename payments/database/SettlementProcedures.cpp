// The database side of the settlements without money moving and of the
// maintenance of confirmed payments and collections:
//   - _AnulareDocFinIncasare: a confirmed document cancelled (its notes
//     gone, its allocations no longer counted, its companion invoice
//     cancelled with it);
//   - _StornareDocFinIncasare / _StornareDocFinPlata: the reversing
//     document, confirmed on the accounting date given, with the negative
//     of the value and of every allocation, posted;
//   - _ModifStareDocumentIesire: a document's allocations dropped (and, when
//     it was unconfirmed, its state with them);
//   - _C_InsertDocAfterUpdates: a confirmed cession's companion invoice to
//     the assignee completed;
//   - what deleting and unconfirming such documents undo besides the
//     family's step (companion invoices, the other document of a
//     compensation, the reversal mark of a reversed document).
// After each, the invoices' rests follow the one rule of the family and
// the partner balances are computed again.
#include "payments/database/PaymentProcedures.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/NoteWriter.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace settlementdb {

// Binds only :s and :f. Callers that need more placeholders copy the result and add to it, as the
// reversal does with :n, :t, :op and :dc.
db::Params key(int spatiu, int document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), document}});
}

// One row of _DocumentFinanciar as it stood when headOf read it. It isn't refreshed by later
// updates, and callers rely on that: modifStareDocumentIesire still tests the old confirmed state
// and advance flag after it has changed the row.
struct Head {
    bool found = false;
    int confirmed = 0, cancelled = 0, reversed = 0, allocated = 0, advance = 0, type = 0;
    // Kept as QVariant so that null stays distinct from 0: a null companion means no companion
    // invoice, and a non-null reversedDocument marks the row as a reversing document.
    QVariant reversedDocument, partner, companion;
    char sens = 'O';
};

// A missing document gives found = false instead of an error, which the reversal step needs; the
// procedures go through requireHead, which throws. Null flags read as 0, so a null IsConfirmat
// counts as unconfirmed. The indexes below follow the order of the select list.
Head headOf(Connection& con, int spatiu, int document)
{
    const db::ResultSet rs = con.select(
        QStringLiteral("select IsConfirmat, IsAnulat, IsStornat, IsAlocat, IsAvans, IdTipDocument, IdDocStornat, IdPartener, "
                       "IdDocument, Sens from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"),
        key(spatiu, document));
    Head h;
    if (rs.isEmpty())
        return h;
    const auto& r = rs.rows[0];
    h.found = true;
    h.confirmed = r[0].toInt();
    h.cancelled = r[1].toInt();
    h.reversed = r[2].toInt();
    h.allocated = r[3].toInt();
    h.advance = r[4].toInt();
    h.type = r[5].toInt();
    h.reversedDocument = r[6];
    h.partner = r[7];
    h.companion = r[8];
    // Only I, in either case and with blanks trimmed, gives the collection side; anything else,
    // null included, is taken as O. The result picks the allocation tables through PaymentSideOf.
    h.sens = r[9].toString().trimmed().compare(QStringLiteral("I"), Qt::CaseInsensitive) == 0 ? 'I' : 'O';
    return h;
}

Head requireHead(Connection& con, int spatiu, int document)
{
    const Head h = headOf(con, spatiu, document);
    if (!h.found)
        throw DbError(QStringLiteral("Documentul nu exista!"));
    return h;
}

// Gives one entry per allocation row, so an invoice allocated twice is listed twice. Callers that
// delete the allocations must call this first: afterwards nothing here tells which invoices need
// their rest refreshed.
QList<int> invoicesOf(Connection& con, const PaymentSide& side, int spatiu, int document)
{
    QList<int> ids;
    // A table name can't be a bound parameter, so it is put into the text from the side's own
    // constant; the ids are still bound.
    const db::ResultSet rs = con.select(
        QStringLiteral("select IdDocument from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(side.allocationTable)),
        key(spatiu, document));
    for (const auto& r : rs.rows)
        ids << r[0].toInt();
    return ids;
}

// Call it after the allocations or the document's state have changed, with the list read from
// invoicesOf; run earlier, it would work from the old rows.
void refreshRests(Connection& con, const PaymentSide& side, int spatiu, const QList<int>& invoices)
{
    for (int invoice : invoices)
        RefreshInvoiceRest(con, side, spatiu, invoice);
}

// A document without a partner has no balance to compute, so null is skipped here and callers can
// pass the column as read.
void refreshBalance(Connection& con, const PaymentSide& side, const QVariant& partner)
{
    if (!partner.isNull())
        RecomputePartnerBalance(con, side, partner.toInt());
}

// The posting of a confirmed financial document, as its save posts it.
void post(Connection& con, int spatiu, int document, int flag)
{
    // The procedure is called by name through the connection, so its parameters carry the @
    // prefix, unlike the :name placeholders of the plain statements. The flag is chosen by the
    // callers from the advance and allocation state.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    p.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
    p.set(QStringLiteral("@External"), 0);
    p.set(QStringLiteral("@Flag"), flag);
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

int intIn(ProcCall& call, const char* name) { return int(call.inInt(QLatin1String(name))); }

// _AnulareDocFinIncasare (payments and collections alike).
void anulareDocFinanciar(ProcCall& call)
{
    Connection& con = call.connection();
    const int s = intIn(call, "@IdSpatiu"), f = intIn(call, "@IdDocumentFinanciar");
    // The checks come before the first write, so a refused cancellation has changed nothing.
    const Head h = requireHead(con, s, f);
    if (h.confirmed != 1)
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    if (h.cancelled == 1)
        throw DbError(QStringLiteral("Documentul este deja anulat!"));
    // The steps run below include reverseSettlement, which would unconfirm the supplier side of a
    // compensation while this client side stayed confirmed and marked cancelled, leaving the pair
    // in two different states.
    if (h.type == TipCompensare)
        throw DbError(QStringLiteral("O compensare nu se anuleaza de aici!"));
    // Its notes go (and a closed month refuses), as when it is unconfirmed;
    // it stays confirmed, marked cancelled.
    documents::runReversalSteps(con, {documents::requireDocumentKind(QStringLiteral("DF")), s, f},
                                documents::Reversal::Unconfirm);
    // By now the steps have also run this file's own two: reverseSettlement has unconfirmed the
    // companion of a settlement type and giveCostBack has removed a credit note's cost reductions.
    // IsConfirmat of the document isn't written here, so the check on IsAnulat is what stops a
    // second cancellation.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAnulat = 1 where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                key(s, f));
    // Rows here are told apart by Tip as well as by id, so the condition on 'DF' keeps a document
    // of another kind with the same number untouched.
    con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :f and Tip = 'DF'"), key(s, f));
    db::Params p = key(s, f);
    p.set(QStringLiteral("op"), call.in(QStringLiteral("@IdOperator")));
    // Removing an earlier row first leaves one cancellation record per document, with the latest
    // moment and operator.
    con.execute(QStringLiteral("delete from _AnulareDocFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"), key(s, f));
    con.execute(QStringLiteral("insert into _AnulareDocFinanciar (IdSpatiu, IdDocumentFinanciar, DataAnulare, IdOperator) "
                               "values (:s, :f, getdate(), :op)"),
                p);
    // A companion invoice (a cession's, a credit note's) is cancelled too.
    if (!h.companion.isNull())
        con.execute(QStringLiteral("update _Document set IsAnulat = 1 where IdSpatiu = :s and IdDocument = :d"),
                    params({{QStringLiteral("s"), s}, {QStringLiteral("d"), h.companion}}));
    // Done last because the rests and the balance depend on IsAnulat, set above. The side comes
    // from the document's own Sens, which is how one procedure serves payments and collections.
    const PaymentSide& side = PaymentSideOf(h.sens);
    refreshRests(con, side, s, invoicesOf(con, side, s, f));
    refreshBalance(con, side, h.partner);
}

// _StornareDocFinIncasare / _StornareDocFinPlata: the reversing document.
void stornareDocFinanciar(ProcCall& call, bool payment)
{
    Connection& con = call.connection();
    const int s = intIn(call, "@IdSpatiu"), f = intIn(call, "@IdDocumentFinanciar");
    // The payment flag decides only the type of the new document. The tables used and the Sens
    // written come from the original row, whichever of the two procedures was called.
    const Head h = requireHead(con, s, f);
    if (h.confirmed != 1)
        throw DbError(QStringLiteral("Documentul nu este confirmat!"));
    if (h.cancelled == 1)
        throw DbError(QStringLiteral("Documentul este anulat!"));
    // Refuses both ends of a reversal. If document 50 was reversed by 51, then 50 has IsStornat =
    // 1 and 51 has IdDocStornat = 50, so neither can be reversed again.
    if (h.reversed == 1 || !h.reversedDocument.isNull())
        throw DbError(QStringLiteral("Documentul este deja stornat sau este un document de stornare!"));
    // The date becomes Data and DataContabila of the reversing document and the moment of its
    // allocations, so it has to be present before anything is inserted.
    if (call.isNull(QStringLiteral("@DataContabila")))
        throw DbError(QStringLiteral("Introduceti data contabila a stornarii!"));
    // The new id is taken once and bound as :n in every insert below, which ties the header, bank
    // row, allocations and location link together.
    const int reversal = int(ledger::NextCounterId(con, QStringLiteral("DocumentFinanciar")));
    db::Params p = key(s, f);
    p.set(QStringLiteral("n"), reversal);
    // A reversed payment gets a type of its own, the one LoadSettlementDemo writes a posting
    // template for; a reversed collection keeps the original's type and so differs from it by its
    // negative values and IdDocStornat.
    p.set(QStringLiteral("t"), payment ? TipStornarePlata : h.type);
    p.set(QStringLiteral("op"), call.in(QStringLiteral("@IdOperator")));
    p.set(QStringLiteral("dc"), call.in(QStringLiteral("@DataContabila")));
    // Copies the original row with its values negated: ValDocument 500 with ValDisponibila 120
    // becomes -500 and -120. Numar, Serie, currency and rate are kept, so both documents show the
    // same number. The new row is confirmed from the start, with IsStornat 0 and IdDocStornat
    // pointing back to the original.
    con.execute(QStringLiteral(
                    "insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Numar, Data, ValDocument, "
                    "ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsStornat, IdDocStornat, DataContabila, IdValuta, "
                    "Curs, DataConfirmare, SeContabilizeaza, IsConfirmat, Sens, Serie, ProcTVA, IsAlocat, IdPartener, IdPunctLucru, "
                    "IsAvans, Comment, IdValutaAlocare, CursValutarAlocare, ValoareValutaFacturi) "
                    "select IdSpatiu, :n, 0, Numar, :dc, -ValDocument, -ValDisponibila, getdate(), :op, :t, 0, IdDocumentFinanciar, "
                    ":dc, IdValuta, Curs, getdate(), SeContabilizeaza, 1, Sens, Serie, ProcTVA, IsAlocat, IdPartener, IdPunctLucru, "
                    "IsAvans, Comment, IdValutaAlocare, CursValutarAlocare, -ValoareValutaFacturi from _DocumentFinanciar "
                    "where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                p);
    // Being an insert from a select, it adds nothing when the original has no bank row.
    con.execute(QStringLiteral("insert into _DocumentBanca (IdSpatiu, IdDocumentFinanciar, IdContBanca, IdContBancaProprie, IdTipDocBanca) "
                               "select IdSpatiu, :n, IdContBanca, IdContBancaProprie, IdTipDocBanca from _DocumentBanca "
                               "where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                p);
    // Every allocation undone by its negative: the invoices are owed again.
    const PaymentSide& side = PaymentSideOf(h.sens);
    // Read from the original, whose allocations stay in place; the reversing document gets the
    // same invoices in the next statement.
    const QList<int> invoices = invoicesOf(con, side, s, f);
    // Each allocation row gets its own opposite: 300 on an invoice gains -300 on the same invoice,
    // so the two add up to 0 while both documents keep their history.
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) "
                               "select IdSpatiu, :n, IdDocument, -Valoare, -EchivalentValuta from %1 "
                               "where IdSpatiu = :s and IdDocumentFinanciar = :f")
                    .arg(QLatin1String(side.allocationTable)),
                p);
    // The moments are built from the original's allocation rows, not from its moment rows, and
    // carry the accounting date of the reversal instead of the original moment.
    con.execute(QStringLiteral("insert into %1 (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                               "select IdSpatiu, :n, IdDocument, :dc from %2 where IdSpatiu = :s and IdDocumentFinanciar = :f")
                    .arg(QLatin1String(side.momentTable), QLatin1String(side.allocationTable)),
                p);
    // This mark is what the check above tests on a second attempt; reverseSettlement clears it
    // when the reversing document is deleted.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsStornat = 1 where IdSpatiu = :s and IdDocumentFinanciar = :f"), p);
    db::Params x = p;
    x.set(QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument")));
    // The reversing document goes to the original's location, the lowest if it has several: links
    // to 3 and 7 give 3. Without any link min() yields null and IdSpatiu is used instead.
    con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocumentFinanciar, IdLocatie) "
                               "values (:x, :s, :n, coalesce((select min(IdLocatie) from _C_DocXDocument "
                               "where IdSpatiu = :s and IdDocumentFinanciar = :f), :s))"),
                x);
    refreshRests(con, side, s, invoices);
    refreshBalance(con, side, h.partner);
    // Posting comes last, when the negative values, allocations and location link are in place.
    // The flag is 100, or 110 for an advance, plus 1 when the document allocates: a plain
    // allocated payment posts with 101, an allocated advance with 111.
    post(con, s, reversal, (h.advance == 1 ? 110 : 100) + (h.allocated == 1 ? 1 : 0));
}

// _ModifStareDocumentIesire: the document no longer allocates (its
// invoices are owed again, its value available again); @IsConfirmat 0 says
// it was unconfirmed too, 1 that it stays confirmed, posted again as a
// document that allocates nothing.
void modifStareDocumentIesire(ProcCall& call)
{
    Connection& con = call.connection();
    const int s = intIn(call, "@IdSpatiu"), f = intIn(call, "@IdDocumentFinanciar");
    const Head h = requireHead(con, s, f);
    // @IsConfirmat falls back to 1. Both conditions must hold, so a document that was never
    // confirmed is neither unconfirmed nor posted below, even when the caller passes 1.
    const bool confirmed = call.inInt(QStringLiteral("@IsConfirmat"), 1) != 0 && h.confirmed == 1;
    const PaymentSide& side = PaymentSideOf(h.sens);
    // Must precede the deletes, which remove the only rows that name the invoices.
    const QList<int> invoices = invoicesOf(con, side, s, f);
    for (const char* table : {side.momentTable, side.allocationTable})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)), key(s, f));
    // With no allocations left, the whole value is available again. On the payment side that is
    // ValoareValutaFacturi when it is set: with ValDocument 500 and ValoareValutaFacturi 100 the
    // available value becomes 100, and with the latter null it becomes 500. A collection always
    // takes ValDocument.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAlocat = 0, ValDisponibila = %1 where IdSpatiu = :s "
                               "and IdDocumentFinanciar = :f")
                    .arg(h.sens == 'O' ? QStringLiteral("coalesce(ValoareValutaFacturi, ValDocument)") : QStringLiteral("ValDocument")),
                key(s, f));
    // Unconfirming goes through the framework rather than a plain update of IsConfirmat. It is
    // skipped when the document was already unconfirmed on entry.
    if (!confirmed && h.confirmed == 1) {
        documents::unconfirmDocumentOfKind(con, documents::requireDocumentKind(QStringLiteral("DF")), s, f);
    }
    // Runs after both the allocations and the state have changed, so the invoices and the partner
    // are computed once, on the final rows.
    refreshRests(con, side, s, invoices);
    refreshBalance(con, side, h.partner);
    // The flag never gets the extra 1 of an allocated document, since the allocations were deleted
    // above; h.allocated still holds the old value and must not be used here.
    if (confirmed)
        post(con, s, f, h.advance == 1 ? 110 : 100);
}


// The types whose IdDocument is a companion that reverseSettlement may unconfirm or delete. For
// another type a filled IdDocument is left alone, so adding a type here also makes its companion
// be deleted with it.
bool isSettlementType(int type)
{
    return type == TipCesiuneClient || type == TipDiscountClient || type == TipCreditNotaClient || type == TipDiscountFurnizor
           || type == TipCreditNotaFurnizor;
}

// The supplier-side document of a compensation whose client side is the
// document (0 when it is none).
int supplierSideOf(Connection& con, int spatiu, int client)
{
    // min() returns one row even without a match, with null in it, hence the test. The lookup goes
    // one way, from client to supplier: asked with the supplier document's id it matches nothing
    // in the client column.
    const QVariant id = con.scalar(QStringLiteral("select min(IdDocumentFinanciarFurnizor) from _CompensareFacturiBarter "
                                                  "where IdSpatiu = :s and IdDocumentFinanciarClient = :f"),
                                   key(spatiu, client));
    return id.isNull() ? 0 : id.toInt();
}

// _C_InsertDocAfterUpdates: a confirmed cession's companion document made
// a client invoice to the assignee for the sum to be received, confirmed;
// the assignee owes it from then on.
void insertDocAfterUpdates(ProcCall& call)
{
    Connection& con = call.connection();
    const int s = intIn(call, "@IdSpatiu"), f = intIn(call, "@IdDocumentFinanciar");
    const Head h = requireHead(con, s, f);
    // Not an error: a document without a companion, or one not confirmed yet, has nothing to
    // complete.
    if (h.companion.isNull() || h.confirmed != 1)
        return;
    const db::Params d = params({{QStringLiteral("s"), s}, {QStringLiteral("d"), h.companion}});
    const db::ResultSet doc = con.select(QStringLiteral("select ValDocument, IdPartener from _Document where IdSpatiu = :s "
                                                        "and IdDocument = :d"),
                                         d);
    if (doc.isEmpty())
        throw DbError(QStringLiteral("Documentul cesiunii catre cesionar nu exista!"));
    // The partner of the companion document is the assignee, who will owe the invoice; without one
    // there is no balance to carry it. The check precedes all writes.
    if (doc.rows[0][1].isNull())
        throw DbError(QStringLiteral("Alegeti cesionarul!"));
    // Creates the invoice row only when it is missing, so the procedure can run again for the same
    // document. VAT is 0, and the base, the sum payable and the rest all start at the document's
    // value.
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValTVA, BazaImpozitare, ValDePlata, RestDePlata) "
                               "select IdSpatiu, IdDocument, 0, coalesce(ValDocument, 0), coalesce(ValDocument, 0), "
                               "coalesce(ValDocument, 0) from _Document D where IdSpatiu = :s and IdDocument = :d "
                               "and not exists (select 1 from _Factura F where F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument)"),
                d);
    // Brings an existing row up to date when the value has changed: after 800 was saved and then
    // corrected to 650, the insert above does nothing and this sets base and payable sum to 650.
    // RestDePlata isn't written here; it is left to RefreshInvoiceRest below.
    con.execute(QStringLiteral("update _Factura set BazaImpozitare = (select coalesce(ValDocument, 0) from _Document D "
                               "where D.IdSpatiu = _Factura.IdSpatiu and D.IdDocument = _Factura.IdDocument), ValDePlata = "
                               "(select coalesce(ValDocument, 0) from _Document D where D.IdSpatiu = _Factura.IdSpatiu "
                               "and D.IdDocument = _Factura.IdDocument) where IdSpatiu = :s and IdDocument = :d"),
                d);
    con.execute(QStringLiteral("insert into _FacturaOut (IdSpatiu, IdDocument, TermenPlata) select :s, :d, 0 where not exists "
                               "(select 1 from _FacturaOut where IdSpatiu = :s and IdDocument = :d)"),
                d);
    // A repeated run keeps the first confirmation date; only a missing one is filled in.
    con.execute(QStringLiteral("update _Document set IsConfirmat = 1, DataConfirmare = coalesce(DataConfirmare, getdate()) "
                               "where IdSpatiu = :s and IdDocument = :d"),
                d);
    // The companion is a client invoice, so the collection side is fixed here instead of being
    // taken from the document's Sens. The balance is that of the assignee, read from _Document,
    // not of the cession's own partner.
    const PaymentSide& clients = PaymentSideOf('I');
    RefreshInvoiceRest(con, clients, s, h.companion.toInt());
    refreshBalance(con, clients, doc.rows[0][1]);
}

// What unconfirming and deleting undo besides the family's step: the
// companion invoice of a cession or credit note follows its document; the
// supplier side of a compensation follows its client side; a deleted
// reversing document leaves the reversed one unreversed.
void reverseSettlement(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    // Reversal steps are called for documents of other kinds too, whose ids could coincide with a
    // financial document's, so the kind is checked before anything is looked up.
    if (doc.kind.letter.compare(QStringLiteral("DF"), Qt::CaseInsensitive) != 0)
        return;
    const int s = doc.idSpatiu, f = doc.idDocument;
    // The row must still exist when this step runs, since the type, companion and reversed
    // document are read from it; without it the step does nothing.
    const Head h = headOf(con, s, f);
    if (!h.found)
        return;
    // Looked up before the delete branch removes the pairing row; 0 means there is no other side
    // to follow.
    const int supplier = h.type == TipCompensare ? supplierSideOf(con, s, f) : 0;
    // Binds null for :d when there is no companion, so each use below sits behind a test of
    // h.companion.
    const db::Params companion = params({{QStringLiteral("s"), s}, {QStringLiteral("d"), h.companion}});
    if (what == documents::Reversal::Unconfirm) {
        if (!h.companion.isNull() && isSettlementType(h.type)) {
            con.execute(QStringLiteral("update _Document set IsConfirmat = 0, DataConfirmare = null where IdSpatiu = :s "
                                       "and IdDocument = :d"),
                        companion);
            // A cession's companion is owed by another partner than the document's own, so that
            // partner's balance must be computed as well. Reading the assignee after the update is
            // fine, as the update leaves IdPartener alone.
            if (h.type == TipCesiuneClient) {
                const QVariant assignee = con.scalar(QStringLiteral("select IdPartener from _Document where IdSpatiu = :s "
                                                                    "and IdDocument = :d"),
                                                     companion);
                refreshBalance(con, PaymentSideOf('I'), assignee);
            }
        }
        // The two halves of a compensation stay confirmed or unconfirmed together. The supplier
        // half has its own partner column, read here so that the balance on the payment side is
        // computed for it.
        if (supplier != 0) {
            const Head other = headOf(con, s, supplier);
            con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0, DataConfirmare = null where IdSpatiu = :s "
                                       "and IdDocumentFinanciar = :f"),
                        key(s, supplier));
            refreshBalance(con, PaymentSideOf('O'), other.partner);
        }
        // Unconfirming keeps all rows, so that the document can be confirmed again; what follows
        // removes rows and belongs to deletion.
        return;
    }
    // With the mark cleared, the original passes the check in stornareDocFinanciar again and can
    // be reversed anew.
    if (!h.reversedDocument.isNull())
        con.execute(QStringLiteral("update _DocumentFinanciar set IsStornat = 0 where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                    key(s, h.reversedDocument.toInt()));
    for (const char* table : {"_DocumentFinanciarEx", "_DocumentFinanciarXDocument", "_AnulareDocFinanciar"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)),
                    key(s, f));
    if (!h.companion.isNull() && isSettlementType(h.type)) {
        // Read before the loop deletes the _Document row, which is the only place the assignee is
        // taken from.
        const QVariant assignee =
            con.scalar(QStringLiteral("select IdPartener from _Document where IdSpatiu = :s and IdDocument = :d"), companion);
        // The dependent rows go first and _Document last, so no detail row is left pointing at a
        // deleted document.
        for (const char* table : {"_ElemDocument", "_DocumentTVA", "_FacturaOut", "_FacturaIn", "_Factura", "_C_DocXDocument",
                                  "_CererePrintare", "_Document"})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocument = :d").arg(QLatin1String(table)), companion);
        if (h.type == TipCesiuneClient)
            refreshBalance(con, PaymentSideOf('I'), assignee);
    }
    if (supplier != 0) {
        const Head other = headOf(con, s, supplier);
        const PaymentSide& payments = PaymentSideOf('O');
        // The partner and the invoices of the supplier document are collected before its rows
        // disappear; both are needed for the refreshes at the end.
        const QList<int> invoices = invoicesOf(con, payments, s, supplier);
        for (const char* table : {payments.momentTable, payments.allocationTable})
            con.execute(QStringLiteral("delete from %1 where IdSpatiu = :s and IdDocumentFinanciar = :f").arg(QLatin1String(table)),
                        key(s, supplier));
        // The pairing row, which refers to both documents, goes before the supplier document
        // itself.
        con.execute(QStringLiteral("delete from _CompensareFacturiBarter where IdSpatiu = :s and IdDocumentFinanciarClient = :f"),
                    key(s, f));
        con.execute(QStringLiteral("delete from _C_DocXDocument where IdSpatiu = :s and IdDocumentFinanciar = :f"), key(s, supplier));
        con.execute(QStringLiteral("delete from _DocumentFinanciar where IdSpatiu = :s and IdDocumentFinanciar = :f"), key(s, supplier));
        // Only now are the supplier's allocations gone, so the invoices they covered count as owed
        // again.
        refreshRests(con, payments, s, invoices);
        refreshBalance(con, payments, other.partner);
    }
}

// _ScadeCostFacturaDiscount: a supplier's credit note on an invoice takes
// its taxable base off the cost of the invoices it is attached to, spread
// in proportion to their values to the cent (halves to the even cent), the
// last invoice taking the rest. Run at every save of the confirmed credit
// note, it replaces what it wrote before.
Money moneyOf(const QVariant& v)
{
    // Null becomes zero. The value passes through a double, and rounding to 4 decimals removes the
    // binary noise before sums are made.
    return v.isNull() ? Money() : Money::fromDouble(db::convertValue(v, FieldType::Float).toDouble()).rounded(4);
}

void scadeCostFacturaDiscount(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params k = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                 {QStringLiteral("f"), call.inInt(QStringLiteral("@IdDocumentFinanciar"))}});
    // Done before the early return below, so a credit note that no longer has a base or invoices
    // also loses its earlier shares.
    con.execute(QStringLiteral("delete from _FacturaReducereCost where IdSpatiu = :s and IdDocumentFinanciar = :f"), k);
    // Prefers the companion invoice's taxable base and otherwise takes the value less VAT: 119
    // with VAT 19 gives 100. Without an invoice row the VAT counts as 0 and the whole value is the
    // base. The result is null when the document or its value is missing.
    const QVariant base = con.scalar(QStringLiteral("select coalesce(FA.BazaImpozitare, D.ValDocument - coalesce(FA.ValTVA, 0)) "
                                                    "from _DocumentFinanciar D left join _Factura FA on FA.IdSpatiu = D.IdSpatiu "
                                                    "and FA.IdDocument = D.IdDocument where D.IdSpatiu = :s and D.IdDocumentFinanciar = :f"),
                                     k);
    // The fixed order decides which invoice is last and takes the rounding remainder, so running
    // again on the same data gives the same shares. An attached document without an invoice row
    // counts with value 0.
    const db::ResultSet invoices = con.select(
        QStringLiteral("select X.IdDocument, coalesce(FA.ValDePlata, 0) from _DocumentFinanciarXDocument X left join _Factura FA "
                       "on FA.IdSpatiu = X.IdSpatiu and FA.IdDocument = X.IdDocument where X.IdSpatiu = :s and "
                       "X.IdDocumentFinanciar = :f order by X.IdDocument"),
        k);
    const Money total = [&] {
        Money sum;
        for (const auto& r : invoices.rows)
            sum = sum + moneyOf(r[1]);
        return sum;
    }();
    // The total is the divisor below, so zero must stop here; that includes values that cancel
    // out, such as 100 and -100.
    if (base.isNull() || invoices.isEmpty() || total.isZero())
        return;
    const Money discount = moneyOf(base);
    Money given;
    for (int i = 0; i < invoices.rows.size(); ++i) {
        const Money value = moneyOf(invoices.rows[i][1]);
        // The last invoice takes what is left, so the shares add up to the discount exactly: 100
        // over three equal invoices gives 33.33, 33.33 and 33.34. A single invoice is also the
        // last and takes it all without a division.
        const Money share = i + 1 == invoices.rows.size()
                                ? discount - given
                                : Money::fromDouble(discount.toDouble() * value.toDouble() / total.toDouble()).rounded(2);
        given = given + share;
        db::Params p = k;
        p.set(QStringLiteral("d"), invoices.rows[i][0]);
        p.set(QStringLiteral("v"), QVariant::fromValue(share));
        con.execute(QStringLiteral("insert into _FacturaReducereCost (IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare) "
                                   "values (:s, :d, :f, :v)"),
                    p);
    }
}

// An unconfirmed or deleted credit note gives the cost back.
void giveCostBack(Connection& con, const documents::DocumentRef& doc, documents::Reversal)
{
    // The unnamed Reversal parameter shows that unconfirming and deleting are treated alike. A
    // document with no cost reductions simply matches no row in the delete.
    if (doc.kind.letter.compare(QStringLiteral("DF"), Qt::CaseInsensitive) != 0)
        return;
    con.execute(QStringLiteral("delete from _FacturaReducereCost where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("f"), doc.idDocument}}));
}

} // namespace settlementdb

// Makes the procedures callable by name and hooks two steps into the reversal of documents. Each
// parameter list must name the @ parameters its function reads, so a new input has to be added in
// both places.
void RegisterSettlementProcedures()
{
    using namespace settlementdb;
    auto& r = ProcedureRegistry::instance();
    const QList<db::ProcParamDef> cancel{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer),
                                         in("@IdOperator", FieldType::Integer)};
    r.add(def("_AnulareDocFinIncasare", cancel, anulareDocFinanciar));
    const QList<db::ProcParamDef> reverse{in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer),
                                          in("@IdOperator", FieldType::Integer), in("@DataContabila", FieldType::DateTime)};
    // Both names share one body and one parameter list; the flag only selects the type of the
    // reversing document.
    r.add(def("_StornareDocFinIncasare", reverse, [](ProcCall& c) { stornareDocFinanciar(c, false); }));
    r.add(def("_StornareDocFinPlata", reverse, [](ProcCall& c) { stornareDocFinanciar(c, true); }));
    r.add(def("_ModifStareDocumentIesire",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer),
               in("@IsConfirmat", FieldType::Integer)},
              modifStareDocumentIesire));
    r.add(def("_C_InsertDocAfterUpdates", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              insertDocAfterUpdates));
    // Besides ordinary unconfirming and deleting, this step also runs inside anulareDocFinanciar,
    // which calls the Unconfirm steps itself; a change to its Unconfirm branch therefore affects
    // cancellation too.
    documents::registerReversalStep(QStringLiteral("settlement companions"), reverseSettlement);
    r.add(def("_ScadeCostFacturaDiscount", {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              scadeCostFacturaDiscount));
    documents::registerReversalStep(QStringLiteral("credit note cost reductions"), giveCostBack);
}

} // namespace pv::payments
