/*
 * Settles invoices in the ledger in two ways: by allocating a payment note to invoices, and by
 * compensating a partner's customer invoices with its supplier invoices. Posting either one first
 * removes what an earlier posting wrote, then checks the stored lines and writes a new note
 * through NoteWriter, so posting again replaces the note. The rests that are checked come from
 * views that already count those lines, so the lines must be stored before the call. A posted note
 * is found again through _C_DocXDocument for allocations and through _C_AccountingNoteMaster for
 * compensations.
 */
#include "ledger/database/AllocationProcedures.h"

#include <QDate>

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

// The kind of an allocation's financial document and of a compensation.
constexpr int KindAlocare = -400040;
// Also how saveCompensation knows its own notes: it removes an earlier one only if the type
// matches this value, so a changed value would leave notes posted before in place.
constexpr int KindCompensare = -120009;

// Takes an amount in whatever form a query returns it. Zero for null matters to the sums over 4428
// in postAllocation, which are null for an invoice without such lines.
Money moneyOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.isNull())
        return Money();
    // The text form is preferred because a detour through double could lose exact decimals; the
    // double counts only if the text does not parse.
    return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

Money absMoney(Money m) { return m < Money() ? -m : m; }

// The partner-account lines of a note: what a payment or an invoice moved
// on the accounts that _C_ContPartenerAlocare names partner accounts.
const char* const PartnerLine =
    "(D.IdDebitAccount in (select IdAccount from _vw_C_ContPartener) or "
    "D.IdCreditAccount in (select IdAccount from _vw_C_ContPartener))";

// Matches the whole symbol, so "4428" does not find an analytic account below it. The lowest id
// wins if a symbol occurs more than once. Min over no rows is null, which is reported as a missing
// account before a 0 can get into a note line.
int accountBySymbol(Connection& con, const QString& symbol)
{
    const QVariant id = con.scalar(QStringLiteral("select min(IdAccount) from _C_AccountAll where Symbol = :S"),
                                   params({{QStringLiteral("S"), symbol}}));
    if (id.isNull())
        throw DbError(QStringLiteral("Lipseste contul %1 din planul de conturi!").arg(symbol));
    return id.toInt();
}

// The accounting type of the notes a posting writes, made the first time it
// is needed (the list of types stays the users' until then).
int ensureNoteType(Connection& con, int id, const QString& name, const QString& kind)
{
    // Inserts only while the id is missing, so a type the users have since renamed or switched off
    // keeps their changes.
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "select :id, :kind, :name, 1 where not exists (select 1 from _C_TipDocumentContabil "
                               "where IdTipDocumentContabil = :id)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("kind"), kind}, {QStringLiteral("name"), name}}));
    return id;
}

// Removes a note the posting wrote: its lines and side rows, its header and
// its document row.
void removeNote(Connection& con, int IdSpatiu, int IdAccountingNote)
{
    const Params key = params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("n"), IdAccountingNote}});
    // The document id has to be read now: it stands in the note's header, which is deleted below.
    const QVariant idDoc = con.scalar(
        QStringLiteral("select IdDoc from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"), key);
    Params p;
    p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
    p.set(QStringLiteral("@IdAccountingNote"), IdAccountingNote);
    con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
    con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"), key);
    if (!idDoc.isNull()) {
        con.execute(QStringLiteral("delete from _C_DocXDocument where IdDoc = :d"),
                    params({{QStringLiteral("d"), idDoc}}));
        // The document row stays while another note still points to it. The test works because
        // this note's header is gone by now; until then the note would hold on to its own
        // document.
        con.execute(QStringLiteral("delete from _C_Doc where IdDoc = :d and not exists (select 1 from "
                                   "_C_AccountingNote_All N where N.IdDoc = :d)"),
                    params({{QStringLiteral("d"), idDoc}}));
    }
}

// ------------------------------------------------------------------ allocation

Params allocationKey(ProcCall& call)
{
    return params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("id"), call.inInt(QStringLiteral("@IdDocumentFinanciar"))}});
}

// Marks the partner lines of a payment note as taken by an allocation, so
// the note's screen keeps them from being edited. One allocation holds the
// mark of a line; another confirmed allocation of the same note takes it
// over when the holder is un-posted.
void markPaymentLines(Connection& con, int IdSpatiu, int IdAccountingNoteFin, int IdDocumentFinanciar)
{
    // The partner test is put in at %1 and refers to the detail table as D, so that alias must
    // stay. Lines already marked 'Alocare' are passed over, whoever holds the mark, so a repeated
    // call adds nothing and a second allocation of the note gets only lines still free.
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailSursa (IdSpatiu, IdAccountingNoteDetail, Tip, "
                               "IdSpatiuSursa, IdDocumentSursa) "
                               "select D.IdSpatiu, D.IdAccountingNoteDetail, 'Alocare', :s, :id "
                               "from _C_AccountingNoteDetail D "
                               "where D.IdSpatiu = :s and D.IdAccountingNote = :fin and %1 "
                               "and not exists (select 1 from _C_AccountingNoteDetailSursa S where "
                               "S.IdSpatiu = D.IdSpatiu and S.IdAccountingNoteDetail = D.IdAccountingNoteDetail "
                               "and S.Tip = 'Alocare')")
                    .arg(QString::fromLatin1(PartnerLine)),
                params({{QStringLiteral("s"), IdSpatiu},
                        {QStringLiteral("fin"), IdAccountingNoteFin},
                        {QStringLiteral("id"), IdDocumentFinanciar}}));
}

// Undoes a posting: the notes go, then the line marks, then the IsAlocat flag. It leaves
// IsConfirmat alone, because postAllocation also calls it before posting anew. For an allocation
// not posted before, it finds no notes or marks to remove.
void unpostAllocation(Connection& con, int IdSpatiu, int IdDocumentFinanciar)
{
    const Params key = params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("id"), IdDocumentFinanciar}});
    // The notes are found through the link row that postAllocation wrote, and are read before the
    // loop because removeNote deletes those links.
    const auto notes = con.select(QStringLiteral("select N.IdSpatiu, N.IdAccountingNote from _C_AccountingNote_All N "
                                                 "inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                                                 "where X.IdSpatiu = :s and X.IdDocumentFinanciar = :id"),
                                  key);
    for (const auto& r : notes.rows)
        removeNote(con, r[0].toInt(), r[1].toInt());
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetailSursa where Tip = 'Alocare' and "
                               "IdSpatiuSursa = :s and IdDocumentSursa = :id"),
                key);
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAlocat = 0 where IdSpatiu = :s and "
                               "IdDocumentFinanciar = :id"),
                key);
    // Another confirmed allocation of the same payment note keeps its lines
    // marked.
    const auto others = con.select(QStringLiteral("select H.IdAccountingNoteFin, O.IdDocumentFinanciar "
                                                  "from _C_AccountingNote_Alocare H "
                                                  "inner join _C_AccountingNote_Alocare O on O.IdSpatiu = H.IdSpatiu "
                                                  "and O.IdAccountingNoteFin = H.IdAccountingNoteFin "
                                                  "and O.IdDocumentFinanciar <> H.IdDocumentFinanciar "
                                                  "inner join _DocumentFinanciar M on M.IdSpatiu = O.IdSpatiu "
                                                  "and M.IdDocumentFinanciar = O.IdDocumentFinanciar "
                                                  "where H.IdSpatiu = :s and H.IdDocumentFinanciar = :id "
                                                  "and M.IsConfirmat = 1 and coalesce(M.IsAnulat, 0) = 0"),
                                   key);
    // If allocations 7 and 8 share a payment note and 7 held its marks, they pass to 8 here. This
    // works only after 7's marks are deleted, since markPaymentLines skips marked lines. With
    // several allocations left, the first one processed takes the lines.
    for (const auto& r : others.rows)
        markPaymentLines(con, IdSpatiu, r[0].toInt(), r[1].toInt());
}

// Clears the earlier posting, checks the lines against the rests of the invoices and of the
// payment, marks the payment lines, writes a note for VAT that becomes due and sets IsAlocat.
// IsConfirmat is neither tested nor set here, so that is up to the caller. A failed check throws
// before a mark or note of the new posting is written.
void postAllocation(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = allocationKey(call);
    const int s = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int id = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    // The left join keeps an allocation whose payment note is gone. Its partner is then null, so
    // no invoice matches and the check below refuses its lines.
    const auto head = con.select(QStringLiteral("select H.IdAccountingNoteFin, coalesce(M.IsAnulat, 0), M.Data, "
                                                "NP.IdPartener, NP.DocumentNumber "
                                                "from _C_AccountingNote_Alocare H "
                                                "inner join _DocumentFinanciar M on M.IdSpatiu = H.IdSpatiu "
                                                "and M.IdDocumentFinanciar = H.IdDocumentFinanciar "
                                                "left join _C_AccountingNote_All NP on NP.IdSpatiu = H.IdSpatiu "
                                                "and NP.IdAccountingNote = H.IdAccountingNoteFin "
                                                "where H.IdSpatiu = :s and H.IdDocumentFinanciar = :id"),
                                 key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Alocarea nu exista!"));
    const int fin = head.rows[0][0].toInt();
    // Comes before the test for cancellation, so cancelling a posted allocation removes its note
    // and marks and then stops.
    unpostAllocation(con, s, id);
    if (head.rows[0][1].toInt() != 0)
        return; // a cancelled allocation posts nothing

    // Every line must be an invoice of the payment note's partner, on the
    // same side, and no invoice or payment may be settled beyond its value
    // (two users may have allocated the same rest at once).
    const auto wrong = con.select(QStringLiteral("select count(*) from _C_AccountingNote_AlocareXDoc AX "
                                                 "left join _vw_FacturiAlocare V on V.IdSpatiu = AX.IdSpatiu "
                                                 "and V.IdAccountingNote = AX.IdAccountingNoteDoc "
                                                 "and V.IdPartener = :p "
                                                 "and V.Sens = (select P.Sens from _vw_C_NotaPartenerTip P "
                                                 "where P.IdSpatiu = :s and P.IdAccountingNote = :fin and P.Tip = 'P') "
                                                 "where AX.IdSpatiu = :s and AX.IdDocumentFinanciar = :id "
                                                 "and V.IdAccountingNote is null"),
                                  params({{QStringLiteral("s"), s}, {QStringLiteral("id"), id},
                                          {QStringLiteral("fin"), fin}, {QStringLiteral("p"), head.rows[0][3]}}));
    // Partner and side stand in the join and not in the where clause: a line without a matching
    // invoice keeps its row, with V null, and is counted. In the where clause those conditions
    // would drop the very rows that are looked for.
    if (wrong.rows[0][0].toInt() > 0)
        throw DbError(QStringLiteral("Documentul alocat nu este o factura a partenerului documentului financiar!"));
    // The rest already has this allocation taken off, so only a negative one is too much: 1190
    // allocated to an invoice of 1190 leaves 0 and passes, 1200 leaves -10 and is refused. The
    // order makes the oldest such invoice the one named.
    const auto over = con.select(QStringLiteral("select V.DocumentNumber, V.ValoareNealocata "
                                                "from _C_AccountingNote_AlocareXDoc AX "
                                                "inner join _vw_FacturiAlocare V on V.IdSpatiu = AX.IdSpatiu "
                                                "and V.IdAccountingNote = AX.IdAccountingNoteDoc "
                                                "where AX.IdSpatiu = :s and AX.IdDocumentFinanciar = :id "
                                                "order by V.DocumentDate, V.DocumentNumber"),
                                 key);
    for (const auto& r : over.rows)
        if (moneyOf(r[1]) < Money())
            throw DbError(QStringLiteral("Valoarea alocata depaseste restul de plata al documentului %1!")
                              .arg(r[0].toString()));
    // The same test from the payment's side: 1190 out of 1500 leaves 310, and 400 more would make
    // it -90. Null is caught first, because moneyOf would read it as zero and let the note pass.
    const QVariant rest = con.scalar(QStringLiteral("select ValoareNealocata from _vw_DocFinanciareAlocare "
                                                    "where IdSpatiu = :s and IdAccountingNote = :fin"),
                                     params({{QStringLiteral("s"), s}, {QStringLiteral("fin"), fin}}));
    if (rest.isNull())
        throw DbError(QStringLiteral("Nota alocata nu este un document financiar al partenerului!"));
    if (moneyOf(rest) < Money())
        throw DbError(QStringLiteral("Valoarea alocata depaseste valoarea documentului financiar!"));

    markPaymentLines(con, s, fin, id);

    // Cash-basis VAT: the share of an invoice's VAT held on 4428 that the
    // allocated value settles becomes due.
    const auto vat = con.select(
        QStringLiteral("select V.Sens, V.Valoare, AX.ValoareAlocata, "
                       "(select sum(D.DebitValue) from _C_AccountingNoteDetail D inner join _C_AccountAll C "
                       "on C.IdAccount = D.IdDebitAccount where D.IdSpatiu = V.IdSpatiu and "
                       "D.IdAccountingNote = V.IdAccountingNote and C.Symbol like '4428%'), "
                       "(select sum(D.CreditValue) from _C_AccountingNoteDetail D inner join _C_AccountAll C "
                       "on C.IdAccount = D.IdCreditAccount where D.IdSpatiu = V.IdSpatiu and "
                       "D.IdAccountingNote = V.IdAccountingNote and C.Symbol like '4428%'), V.DocumentNumber "
                       "from _C_AccountingNote_AlocareXDoc AX "
                       "inner join _vw_FacturiAlocare V on V.IdSpatiu = AX.IdSpatiu "
                       "and V.IdAccountingNote = AX.IdAccountingNoteDoc "
                       "where AX.IdSpatiu = :s and AX.IdDocumentFinanciar = :id order by AX.IdAlocare"),
        key);
    QList<NoteLine> lines;
    for (const auto& r : vat.rows) {
        // A supplier's deferred VAT is read from the debit side of 4428 and a customer's from the
        // credit side. Analytic accounts of 4428 count too, as the query goes by prefix.
        const bool supplier = r[0].toString() == QLatin1String("F");
        const Money held = moneyOf(supplier ? r[3] : r[4]);
        const Money value = moneyOf(r[1]);
        // With no VAT on 4428 there is nothing to release, and a value of zero would be the
        // divisor below.
        if (held == Money() || value == Money())
            continue;
        // VAT is released in proportion to the part of the invoice settled: with 190 held on an
        // invoice of 1190, allocating 595 gives 190 * 595 / 1190 = 95. Multiplying first leaves
        // the division to the last step.
        const Money share = held * moneyOf(r[2]) / value;
        if (share == Money())
            continue;
        NoteLine l;
        const int pending = accountBySymbol(con, QStringLiteral("4428"));
        const int due = accountBySymbol(con, supplier ? QStringLiteral("4426") : QStringLiteral("4427"));
        // Takes the share off 4428 on the side opposite to where it was held: for a supplier 95 is
        // debit 4426, credit 4428; for a customer debit 4428, credit 4427.
        l.IdDebitAccount = supplier ? due : pending;
        l.IdCreditAccount = supplier ? pending : due;
        l.Value = share;
        l.Explicatie = QStringLiteral("TVA exigibila factura %1").arg(r[5].toString());
        lines << l;
    }
    // An allocation with no VAT to release gets no note, but is still flagged as allocated at the
    // end.
    if (!lines.isEmpty()) {
        NoteHeader h;
        h.IdSpatiu = s;
        h.Data = head.rows[0][2].toDate().isValid() ? head.rows[0][2].toDate() : con.serverTime().date();
        h.DocumentNumber = head.rows[0][4].toString();
        h.IdTipDocumentContabil = ensureNoteType(con, KindAlocare, QStringLiteral("Alocare documente"), QStringLiteral("DF"));
        h.IdPartener = head.rows[0][3];
        h.Comment = QStringLiteral("Alocare documente");
        const int note = NoteWriter(con).Write(h, lines);
        const QVariant idDoc = con.scalar(QStringLiteral("select IdDoc from _C_AccountingNote_All where "
                                                         "IdSpatiu = :s and IdAccountingNote = :n"),
                                          params({{QStringLiteral("s"), s}, {QStringLiteral("n"), note}}));
        // Without this link unpostAllocation would not find the note, and posting the allocation
        // again would release the same VAT twice.
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentFinanciar, "
                                   "IdLocatie) values (:x, :d, :s, :id, :s)"),
                    params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("d"), idDoc},
                            {QStringLiteral("s"), s},
                            {QStringLiteral("id"), id}}));
    }
    // Coalesce keeps the time of the first confirmation when the allocation is posted again;
    // unconfirmAllocation is what clears it.
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAlocat = 1, DataConfirmare = "
                               "coalesce(DataConfirmare, :now) where IdSpatiu = :s and IdDocumentFinanciar = :id"),
                params({{QStringLiteral("s"), s}, {QStringLiteral("id"), id},
                        {QStringLiteral("now"), con.serverTime()}}));
}

// The allocated lines stay in place, so the document can be changed and confirmed again.
// IsConfirmat is cleared here and not in unpostAllocation, or each repeated posting would lose the
// confirmation.
void unconfirmAllocation(ProcCall& call)
{
    Connection& con = call.connection();
    const int s = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int id = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    unpostAllocation(con, s, id);
    con.execute(QStringLiteral("update _DocumentFinanciar set IsConfirmat = 0, DataConfirmare = null "
                               "where IdSpatiu = :s and IdDocumentFinanciar = :id"),
                params({{QStringLiteral("s"), s}, {QStringLiteral("id"), id}}));
}

// ------------------------------------------------------------------ compensation

// The invoice list of a partner in a currency, signed by side.
const char* const InvoicesSql =
    "select case when V.Sens = 'C' then V.Valoare else -V.Valoare end as Valoare, "
    "V.ValoareAlocata as Alocat, "
    "case when V.Sens = 'C' then V.ValoareNealocata else -V.ValoareNealocata end as Disponibil, "
    "V.IdTipDocumentContabil, V.TipDocument, V.DocumentNumber, V.DocumentDate, V.IdSpatiu, V.IdAccountingNote, "
    "V.IdAccount, V.TipCont "
    "from _vw_FacturiAlocare V "
    "where V.IdPartener = :p and V.IdValuta = :v and V.ValoareNealocata <> 0 "
    "order by V.DocumentDate, V.DocumentNumber, V.IdAccountingNote";

// Customers' amounts come out positive and suppliers' negative, the signs saveCompensation asks
// for: an open customer invoice of 714 shows as 714, a supplier's of 1190 as -1190. Alocat keeps
// the sign it has in the view. Invoices with a rest of 0 are left out.
void getInvoices(ProcCall& call)
{
    call.resultFromQuery(QString::fromLatin1(InvoicesSql),
                         params({{QStringLiteral("p"), call.inInt(QStringLiteral("@IdPartner"))},
                                 {QStringLiteral("v"), call.inInt(QStringLiteral("@IdValuta"))}}));
}

// Serves confirming, un-confirming and cancelling alike: the old note goes, and a new one is
// written only if the document is confirmed and not cancelled. Each invoice gives an entry with
// one side filled, and the note balances because the signed values must add up to zero.
void saveCompensation(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 idDoc = call.inInt(QStringLiteral("@IdDocumentC"));
    // The joins are inner ones, so the document needs both its master row and its _C_Compensare
    // row before this is called. The columns are read by position below.
    const auto head = con.select(QStringLiteral("select A.IdAccountingNoteMaster, A.IdSpatiu, A.IdAccountingNote, "
                                                "coalesce(D.IsAnulat, 0), coalesce(D.IsConfirmat, 0), D.Data, D.Numar, "
                                                "C.IdPartener, coalesce(C.IdValuta, 0) "
                                                "from _C_Document D "
                                                "inner join _C_AccountingNoteMaster A on A.IdDocumentC = D.IdDocumentC "
                                                "inner join _C_Compensare C on C.IdAccountingNoteMaster = "
                                                "A.IdAccountingNoteMaster "
                                                "where D.IdDocumentC = :d"),
                                 params({{QStringLiteral("d"), idDoc}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Compensarea nu exista!"));
    const auto& h = head.rows[0];
    const int master = h[0].toInt();
    const Params mkey = params({{QStringLiteral("m"), master}});
    // What an earlier posting wrote goes first: a confirmed compensation
    // saved again is posted anew.
    if (!h[2].isNull()) {
        // The master row gives the note's number, but a note's key is IdSpatiu and number
        // together, so the same number may exist under another IdSpatiu. The type keeps notes of
        // other kinds out.
        const auto where = con.select(QStringLiteral("select IdSpatiu from _C_AccountingNote_All where "
                                                     "IdAccountingNote = :n and IdTipDocumentContabil = :k"),
                                      params({{QStringLiteral("n"), h[2]}, {QStringLiteral("k"), KindCompensare}}));
        for (const auto& r : where.rows)
            removeNote(con, r[0].toInt(), h[2].toInt());
        // Cleared at once, because the function may return just below and would leave the master
        // row pointing to a deleted note.
        con.execute(QStringLiteral("update _C_AccountingNoteMaster set IdAccountingNote = null "
                                   "where IdAccountingNoteMaster = :m"),
                    mkey);
    }
    if (h[3].toInt() != 0 || h[4].toInt() != 1)
        return; // cancelled or not confirmed: no note

    // A left join, so a line that is not an invoice comes through with null columns and is refused
    // in the loop instead of dropping out of the total.
    const auto lines = con.select(QStringLiteral("select MD.IdSpatiu, MD.IdAccountingNote, MD.Valoare, MD.IdAccount, "
                                                 "MD.TipCont, V.IdPartener, V.IdValuta, V.Sens, V.ValoareNealocata, "
                                                 "V.DocumentNumber "
                                                 "from _C_AccountingNoteMasterDetail MD "
                                                 "left join _vw_FacturiAlocare V on V.IdSpatiu = MD.IdSpatiu "
                                                 "and V.IdAccountingNote = MD.IdAccountingNote "
                                                 "where MD.IdAccountingNoteMaster = :m "
                                                 "order by MD.IdSpatiu, MD.IdAccountingNote"),
                                  mkey);
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Nu puteti confirma fara facturi!"));
    Money total;
    QList<NoteLine> entries;
    for (const auto& r : lines.rows) {
        const Money value = moneyOf(r[2]);
        total += value;
        // The null test is needed because toInt turns null into 0. A compensation without a
        // currency has 0 in h[8], which matches invoices whose currency is 0 or null.
        if (r[5].isNull() || r[5].toInt() != h[7].toInt() || r[6].toInt() != h[8].toInt())
            throw DbError(QStringLiteral("Documentul %1 nu este o factura a partenerului in valuta compensarii!")
                              .arg(r[9].toString()));
        // Customer invoices are settled positive, supplier invoices negative.
        const bool customer = r[7].toString() == QLatin1String("C");
        // Zero is refused, and otherwise the sign must fit the side: for a customer 300 passes and
        // -300 does not, for a supplier it is the other way round.
        if (value == Money() || (value > Money()) != customer)
            throw DbError(QStringLiteral("Valoarea compensata a documentului %1 are semnul gresit!")
                              .arg(r[9].toString()));
        // This rest is not signed by side, unlike the value, so one test serves customers and
        // suppliers.
        if (moneyOf(r[8]) < Money())
            throw DbError(QStringLiteral("Valoarea compensata depaseste restul de plata al documentului %1!")
                              .arg(r[9].toString()));
        if (r[3].isNull())
            throw DbError(QStringLiteral("Documentul %1 nu are cont de partener!").arg(r[9].toString()));
        NoteLine e;
        // A customer's invoice is settled by crediting its account, a
        // supplier's by debiting its account.
        (customer ? e.IdCreditAccount : e.IdDebitAccount) = r[3].toInt();
        (customer ? e.IdPartenerCredit : e.IdPartenerDebit) = h[7];
        e.Value = absMoney(value);
        e.Explicatie = QStringLiteral("Compensare factura %1").arg(r[9].toString());
        entries << e;
    }
    // A zero total of the signed values means that debits equal credits: a customer's 714 and a
    // supplier's -714 become a credit of 714 and a debit of 714.
    if (total != Money())
        throw DbError(QStringLiteral("Nu puteti confirma compensarea daca are valoarea diferita de 0!"));

    const int spatiu = h[1].isNull() ? lines.rows[0][0].toInt() : h[1].toInt();
    QString number = h[6].toString();
    // A number is drawn only after the checks, so a draft or a refused compensation uses none up,
    // and it is stored so that the next posting keeps it.
    if (number.trimmed().isEmpty()) {
        number = QString::number(NextCounterId(con, QStringLiteral("NrCompensare")));
        con.execute(QStringLiteral("update _C_Document set Numar = :n where IdDocumentC = :d"),
                    params({{QStringLiteral("n"), number}, {QStringLiteral("d"), idDoc}}));
    }
    NoteHeader nh;
    nh.IdSpatiu = spatiu;
    nh.Data = h[5].toDate().isValid() ? h[5].toDate() : con.serverTime().date();
    nh.DocumentNumber = number;
    nh.IdTipDocumentContabil =
        ensureNoteType(con, KindCompensare, QStringLiteral("Compensare facturi"), QStringLiteral("NC"));
    nh.IdPartener = h[7];
    nh.Comment = QStringLiteral("Compensare facturi");
    const int note = NoteWriter(con).Write(nh, entries);
    // The next save finds the note to remove through this id. The IdSpatiu is stored too, as it
    // may have been taken from the first invoice.
    con.execute(QStringLiteral("update _C_AccountingNoteMaster set IdAccountingNote = :n, IdSpatiu = :s "
                               "where IdAccountingNoteMaster = :m"),
                params({{QStringLiteral("n"), note}, {QStringLiteral("s"), spatiu}, {QStringLiteral("m"), master}}));
}

} // namespace

// Ties each procedure name to its handler. The parameter names have to match those the handlers
// read with inInt, and this must run before the procedures are called by name.
void RegisterAllocationProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_AccountingNote_Alocare_Contare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)}, postAllocation));
    r.add(def("_C_AccountingNote_Alocare_Deconfirmare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
              unconfirmAllocation));
    r.add(def("_C_GetInvoices", {in("@IdPartner", FieldType::Integer), in("@IdValuta", FieldType::Integer)},
              getInvoices));
    r.add(def("_C_SaveCompensare", {in("@IdDocumentC", FieldType::Integer)}, saveCompensation));
}

// ------------------------------------------------------------------ demo

void LoadAllocationDemo(Connection& con)
{
    // Two of the demo company's suppliers and clients: the master data's
    // partners (a company without partners gets no demo here).
    QList<int> partners;
    // The order fixes who plays which part: 1001 is partners[0], which both sells and buys, and
    // 1002 is partners[1].
    for (const auto& r : con.select(QStringLiteral("select IdFirma from _Firma where IdFirma in (1001, 1002) "
                                                   "order by IdFirma"))
                             .rows)
        partners << r[0].toInt();
    if (partners.size() < 2)
        return;
    // Gives 0 for a missing account instead of throwing as accountBySymbol does, so that the demo
    // can be skipped.
    const auto account = [&](const char* symbol) {
        return con.scalar(QStringLiteral("select IdAccount from _C_Account where Symbol = :S"),
                          params({{QStringLiteral("S"), QString::fromLatin1(symbol)}}))
            .toInt();
    };
    const int supplier = account("401.00001"), customer = account("411.00001"), bank = account("5121.01");
    const int goods = account("371"), vatIn = account("4426"), vatOut = account("4427"), sales = account("707");
    if (!supplier || !customer || !bank || !goods || !vatIn || !vatOut || !sales)
        return; // a chart without these accounts gets no demo
    const int type = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                               "where Denumire = '== NC_DIVERSE =='"))
                         .toInt();
    const QDate today = con.serverTime().date();
    // The day given to a demo note is an offset from the first of the current month: 0 is the 1st
    // and 6 the 7th.
    const QDate first(today.year(), today.month(), 1);
    NoteWriter writer(con);
    const auto note = [&](int partner, const char* number, int day, QList<NoteLine> lines) {
        NoteHeader h;
        h.IdSpatiu = -1;
        h.Data = first.addDays(day);
        h.DocumentNumber = QString::fromLatin1(number);
        h.IdTipDocumentContabil = type;
        h.IdPersoana = 1;
        h.IsGenerated = 0;
        h.IdPartener = partner;
        return writer.Write(h, lines);
    };
    const auto entry = [](int debit, int credit, qint64 value) {
        NoteLine l;
        l.IdDebitAccount = debit;
        l.IdCreditAccount = credit;
        l.Value = Money::fromInt(value);
        return l;
    };
    // The first partner supplies goods and buys some too; the second buys.
    note(partners[0], "F-2001", 0, {entry(goods, supplier, 1000), entry(vatIn, supplier, 190)});
    note(partners[0], "F-2002", 2, {entry(goods, supplier, 500), entry(vatIn, supplier, 95)});
    // The payment is less than the two supplier invoices together, 1190 + 595 = 1785: once the
    // first is settled, 310 remains towards the second.
    const int payment = note(partners[0], "OP-301", 5, {entry(supplier, bank, 1500)});
    // Gives a partner with supplier invoices a customer invoice of 714 as well, which is what a
    // compensation needs.
    note(partners[0], "FC-501", 3, {entry(customer, sales, 600), entry(customer, vatOut, 114)});
    note(partners[1], "FC-502", 1, {entry(customer, sales, 2000), entry(customer, vatOut, 380)});
    note(partners[1], "FC-503", 4, {entry(customer, sales, 300), entry(customer, vatOut, 57)});
    // The 2500 received would settle FC-502, worth 2380, and 120 of the 357 on FC-503; no
    // allocation is made for it here.
    note(partners[1], "EXT-77", 6, {entry(bank, customer, 2500)});

    // One allocation of the payment, not yet confirmed: the first invoice
    // settled whole.
    const int doc = int(NextCounterId(con, QStringLiteral("DocumentFinanciar")));
    const int invoice = con.scalar(QStringLiteral("select IdAccountingNote from _C_AccountingNote_All where "
                                                  "IdSpatiu = -1 and DocumentNumber = 'F-2001'"))
                            .toInt();
    const Params p = params({{QStringLiteral("id"), doc}, {QStringLiteral("fin"), payment},
                             {QStringLiteral("p"), partners[0]}, {QStringLiteral("d"), first.addDays(5)},
                             {QStringLiteral("x"), NextCounterId(con, QStringLiteral("AlocareNote"))},
                             {QStringLiteral("doc"), invoice}, {QStringLiteral("k"), KindAlocare}});
    // 310 is what 1500 leaves after the 1190 allocated below. IsConfirmat and IsAlocat are 0, and
    // no line is marked or VAT note written, since that is the work of postAllocation.
    con.execute(QStringLiteral("insert into _DocumentFinanciar (IdSpatiu, IdDocumentFinanciar, IsAnulat, Data, "
                               "ValDocument, ValDisponibila, MomentOperare, IdOperator, IdTipDocument, IsConfirmat, "
                               "IsAlocat, IdPartener) values (-1, :id, 0, :d, 1500, 310, :d, 1, :k, 0, 0, :p)"),
                p);
    con.execute(QStringLiteral("insert into _C_AccountingNote_Alocare (IdSpatiu, IdDocumentFinanciar, "
                               "IdAccountingNoteFin) values (-1, :id, :fin)"),
                p);
    // 1190 is F-2001 in full, 1000 of goods and 190 of VAT, and has to change together with the
    // 310 above.
    con.execute(QStringLiteral("insert into _C_AccountingNote_AlocareXDoc (IdSpatiu, IdAlocare, IdDocumentFinanciar, "
                               "IdAccountingNoteDoc, ValoareAlocata) values (-1, :x, :id, :doc, 1190)"),
                p);
}

} // namespace pv::ledger
