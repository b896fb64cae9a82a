// The regularisation of invoices through accounting notes: the payment
// notes that still have an amount to allocate (_C_GetDocumenteAlocare),
// the invoice notes of the partner, currency and side of one of them
// (_C_GetDocAlocare), and the confirmation (_C_SaveRegularizare), which
// checks the allocation and writes the regularisation's note.
#include <QDate>

#include "cashbank/database/StoredAmounts.h"
#include "cashbank/database/CashBankProcedureGroups.h"
#include "database/procedures/Procedures.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace regularisation {

// The same value serves as the IdTipDocument that saveRegularisation looks for in _C_Document and
// as the IdTipDocumentContabil of the note it writes, so changing it affects both the lookup and
// the stored notes.
constexpr int KindRegularizare = -120008;


void notesToAllocate(ProcCall& call)
{
    // Notes are matched on IdSpatiu and IdAccountingNote together. The left joins keep a note
    // whose type or partner row is absent, with empty names. A null currency is returned as 0 and
    // a null rate as 1. Notes with a rest of zero or below are left out.
    call.resultFromQuery(QStringLiteral(
        "select V.IdSpatiu, V.IdAccountingNote, V.Valoare, V.DeAlocat as Disponibil, T.Denumire as TipDocument, "
        "N.DocumentNumber, N.DocumentDate, N.IdPartener, F.Nume as Partener, coalesce(N.IdValuta, 0) as IdValuta, "
        "coalesce(N.ExchangeRate, 1) as ExchangeRate, N.IdTipDocumentContabil "
        "from _vw_C_AccountingNoteValDeAlocat V "
        "inner join _C_AccountingNote N on N.IdSpatiu = V.IdSpatiu and N.IdAccountingNote = V.IdAccountingNote "
        "left join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil "
        "left join _Firma F on F.IdFirma = N.IdPartener "
        "where V.DeAlocat > 0 "
        "order by F.Nume, N.DocumentDate, N.DocumentNumber, V.IdAccountingNote"));
}

// The invoices of the partner and currency on the side of the note being
// allocated (a customer's collection settles customer invoices, a payment
// to a supplier supplier invoices); both sides when no note is named.
void invoicesOfNote(ProcCall& call)
{
    // The note number is passed with call.in, not inInt, so that a null reaches the query and
    // switches the side condition off; a 0 would count as a named note. Invoices with a negative
    // rest are listed too, since the test is only for a rest other than zero.
    call.resultFromQuery(
        QStringLiteral(
            "select V.Valoare, V.ValoareAlocata as Alocat, V.ValoareNealocata as Disponibil, V.IdTipDocumentContabil, "
            "V.TipDocument, V.DocumentNumber, V.DocumentDate, V.IdSpatiu, V.IdAccountingNote, V.IdAccount, V.TipCont "
            "from _vw_FacturiAlocare V "
            "where V.IdPartener = :p and V.IdValuta = :v and V.ValoareNealocata <> 0 "
            "and (cast(:n as integer) is null or V.Sens in (select P.Sens from _vw_C_NotaPartenerTip P "
            "where P.Tip = 'P' and P.IdSpatiu = :s and P.IdAccountingNote = :n)) "
            "order by V.DocumentDate, V.DocumentNumber, V.IdAccountingNote"),
        params({{QStringLiteral("p"), call.inInt(QStringLiteral("@IdPartner"))},
                {QStringLiteral("v"), call.inInt(QStringLiteral("@IdValuta"))},
                {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("n"), call.in(QStringLiteral("@IdAccountingNote"))}}));
}

// Adds the note type on first use and returns its id. The insert is conditional, so later calls
// leave an existing row as it is, even if its name or active flag was changed.
int ensureNoteType(Connection& con)
{
    con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                               "select :id, 'NC', 'Regularizare facturi', 1 where not exists (select 1 from "
                               "_C_TipDocumentContabil where IdTipDocumentContabil = :id)"),
                params({{QStringLiteral("id"), KindRegularizare}}));
    return KindRegularizare;
}

// Works from the stored document alone: it removes the note of an earlier confirmation, stops if
// the document is not currently confirmed, checks the note and every invoice line, and only then
// writes the new note and its link. A failed check throws after the removal has already run, and
// no transaction is opened here, so the caller has to provide one for the removal to be undone and
// for the row lock to last.
void saveRegularisation(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 idDoc = call.inInt(QStringLiteral("@IdDocumentC"));
    // The columns are read by position below, h[0] to h[9], so a change to this list has to be
    // carried through the whole function. The inner joins mean that a document without its master
    // or _C_Regularizare row gives the same error as one that does not exist or is of another
    // kind.
    const auto head = con.select(QStringLiteral("select A.IdAccountingNoteMaster, A.IdSpatiu, A.IdAccountingNote, "
                                                "coalesce(D.IsAnulat, 0), coalesce(D.IsConfirmat, 0), D.Data, D.Numar, "
                                                "R.IdPartener, coalesce(R.IdValuta, 0), R.ExchangeRate "
                                                "from _C_Document D "
                                                "inner join _C_AccountingNoteMaster A on A.IdDocumentC = D.IdDocumentC "
                                                "inner join _C_Regularizare R on R.IdAccountingNoteMaster = "
                                                "A.IdAccountingNoteMaster "
                                                "where D.IdDocumentC = :d and D.IdTipDocument = :k"),
                                 params({{QStringLiteral("d"), idDoc}, {QStringLiteral("k"), KindRegularizare}}));
    if (head.isEmpty())
        throw DbError(QStringLiteral("Regularizarea nu exista!"));
    const auto& h = head.rows[0];
    const int master = h[0].toInt();
    const int spatiu = h[1].toInt();
    // What an earlier confirmation wrote goes first: the note is written
    // anew from the lines as they are now.
    const QVariant link = con.scalar(QStringLiteral("select min(IdDocXDoc) from _C_DocXDocument where IdDocumentC = :d"),
                                     params({{QStringLiteral("d"), idDoc}}));
    // Stays null on a first confirmation. On a later one it holds the IdDoc of the existing link,
    // which is handed to the new note so that the link still points to it.
    QVariant linkDoc;
    if (!link.isNull()) {
        linkDoc = con.scalar(QStringLiteral("select IdDoc from _C_DocXDocument where IdDocXDoc = :x"),
                             params({{QStringLiteral("x"), link}}));
        ledger::removeDocumentNotes(con, spatiu, int(idDoc), QStringLiteral("IdDocumentC"));
    }
    // The test comes after the removal on purpose: saving a document that has been cancelled or is
    // no longer confirmed takes its note away and writes none.
    if (h[3].toInt() != 0 || h[4].toInt() != 1)
        return; // cancelled or not confirmed: no note
    // Checked only for a confirmed document, so a draft may be saved before a note is chosen.
    if (h[2].isNull())
        throw DbError(QStringLiteral("Alegeti un document!"));

    // The note's row lock first: a second regularisation of the same note
    // confirmed meanwhile waits here, then reads what the first took.
    con.execute(QStringLiteral("update _C_AccountingNote_All set List = List where IdSpatiu = :s and IdAccountingNote = :n"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), h[2]}}));
    // The note being allocated: its side and the partner account it moved.
    const auto note = con.select(
        QStringLiteral("select P.Sens, P.IdPartener, P.IdValuta, P.DocumentNumber, "
                       "(select max(case when P.Sens = 'C' then D.IdCreditAccount else D.IdDebitAccount end) "
                       " from _C_AccountingNoteDetail D "
                       " left join _C_AccountAll CD on CD.IdAccount = D.IdDebitAccount "
                       " left join _C_AccountAll CC on CC.IdAccount = D.IdCreditAccount "
                       " where D.IdSpatiu = P.IdSpatiu and D.IdAccountingNote = P.IdAccountingNote and "
                       " ((P.Sens = 'C' and (CC.Symbol like '411%' or CC.Symbol like '418%')) or "
                       "  (P.Sens = 'F' and (CD.Symbol like '401%' or CD.Symbol like '404%' or CD.Symbol like '408%')))), "
                       "V.DeAlocat, V.Valoare "
                       "from _vw_C_NotaPartenerTip P "
                       "inner join _vw_C_AccountingNoteValDeAlocat V on V.IdSpatiu = P.IdSpatiu "
                       "and V.IdAccountingNote = P.IdAccountingNote "
                       "where P.Tip = 'P' and P.IdSpatiu = :s and P.IdAccountingNote = :n"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), h[2]}}));
    // No row comes back when the chosen note is not of Tip 'P' in the partner view, or has no row
    // in the view of amounts to allocate.
    if (note.isEmpty())
        throw DbError(QStringLiteral("Documentul de alocat nu este o plata sau o incasare a unui partener!"));
    const auto& n = note.rows[0];
    const bool customer = n[0].toString() == QLatin1String("C");
    // A missing currency is 0 on both sides of the comparison: the header query coalesces it, and
    // toInt turns a null into 0.
    if (n[1].toInt() != h[7].toInt() || n[2].toInt() != h[8].toInt())
        throw DbError(QStringLiteral("Partenerul sau valuta regularizarii difera de ale documentului de alocat!"));
    // The account is null when no line of the note credits a 411 or 418 account (side C) or debits
    // a 401, 404 or 408 account (side F). If several lines match, the highest account id is taken.
    if (n[4].isNull())
        throw DbError(QStringLiteral("Documentul %1 nu are cont de partener!").arg(n[3].toString()));
    // The view counts this regularisation's lines (it is confirmed now): a
    // negative rest means the note is allocated beyond its value.
    if (StoredAmount(n[5]) < Money())
        throw DbError(QStringLiteral("Nu puteti confirma pentru ca ati supraalocat!"));

    // The left join keeps a line whose note is not in the invoice view; its view columns are null
    // and the loop refuses it. An inner join would drop it silently and confirm the rest.
    const auto lines = con.select(QStringLiteral("select MD.Valoare, MD.IdAccount, V.IdPartener, V.IdValuta, V.Sens, "
                                                 "V.ValoareNealocata, V.DocumentNumber "
                                                 "from _C_AccountingNoteMasterDetail MD "
                                                 "left join _vw_FacturiAlocare V on V.IdSpatiu = MD.IdSpatiu "
                                                 "and V.IdAccountingNote = MD.IdAccountingNote "
                                                 "where MD.IdAccountingNoteMaster = :m "
                                                 "order by MD.IdSpatiu, MD.IdAccountingNote"),
                                  params({{QStringLiteral("m"), master}}));
    if (lines.isEmpty())
        throw DbError(QStringLiteral("Nu puteti confirma fara facturi!"));
    // A missing rate counts as 1, while a stored zero or negative rate is refused.
    const Money rate = h[9].isNull() ? Money::fromInt(1) : StoredAmount(h[9]);
    if (rate <= Money())
        throw DbError(QStringLiteral("Introduceti un curs pozitiv!"));
    QList<ledger::NoteLine> entries;
    for (const auto& r : lines.rows) {
        const Money value = StoredAmount(r[0]);
        const QString number = r[6].toString();
        // A null partner marks a line with no match in the invoice view. The side must equal the
        // note's, because the accounts below are placed by the note's side alone.
        if (r[2].isNull() || r[2].toInt() != h[7].toInt() || r[3].toInt() != h[8].toInt()
            || r[4].toString() != n[0].toString())
            throw DbError(QStringLiteral("Documentul %1 nu este o factura a partenerului in valuta regularizarii!")
                              .arg(number));
        if (value <= Money())
            throw DbError(QStringLiteral("Valoarea regularizata a documentului %1 trebuie sa fie pozitiva!").arg(number));
        // The rest is compared with zero, not with the value, which relies on the view having
        // already deducted this line. With 200 left on an invoice, regularising 200 leaves 0 and
        // passes, while 250 leaves -50 and is refused.
        if (StoredAmount(r[5]) < Money())
            throw DbError(QStringLiteral("Valoarea regularizata depaseste restul documentului %1!").arg(number));
        if (r[1].isNull())
            throw DbError(QStringLiteral("Documentul %1 nu are cont de partener!").arg(number));
        // The amount leaves the account the note moved and settles the
        // invoice's account: a customer's invoice is credited, a supplier's
        // debited.
        ledger::NoteLine e;
        // If the note moved account 10 and the invoice stands on account 20, a customer's entry
        // debits 10 and credits 20, a supplier's debits 20 and credits 10.
        e.IdDebitAccount = customer ? n[4].toInt() : r[1].toInt();
        e.IdCreditAccount = customer ? r[1].toInt() : n[4].toInt();
        // Both sides carry the same partner, so the entry moves the amount between accounts
        // without changing the partner's total.
        e.IdPartenerDebit = h[7];
        e.IdPartenerCredit = h[7];
        // Each line is converted and rounded by itself: 33.33 at a rate of 4.9765 is 165.866745,
        // stored as 165.87. Three such lines post 497.61, though their sum converted at once would
        // give 497.60.
        e.Value = (value * rate).rounded(2);
        e.Explicatie = QStringLiteral("Regularizare %1 - %2").arg(n[3].toString(), number);
        entries << e;
    }

    QString number = h[6].toString();
    // A number is drawn only after all the checks, so a refused confirmation does not reach the
    // counter. It is stored on the document, and a later confirmation uses it again.
    if (number.trimmed().isEmpty()) {
        number = QString::number(ledger::NextCounterId(con, QStringLiteral("NrRegularizare")));
        con.execute(QStringLiteral("update _C_Document set Numar = :n where IdDocumentC = :d"),
                    params({{QStringLiteral("n"), number}, {QStringLiteral("d"), idDoc}}));
    }
    ledger::NoteHeader nh;
    nh.IdSpatiu = spatiu;
    // Without a valid document date the note takes the database server's date, not that of the
    // local machine.
    nh.Data = h[5].toDate().isValid() ? h[5].toDate() : con.serverTime().date();
    nh.DocumentNumber = number;
    // The type row is ensured before the note that refers to it is written.
    nh.IdTipDocumentContabil = ensureNoteType(con);
    nh.IdPartener = h[7];
    nh.IdDoc = linkDoc;
    nh.Comment = QStringLiteral("Regularizare facturi");
    const int written = ledger::NoteWriter(con).Write(nh, entries);
    // Only a first confirmation adds the link. Its IdDoc is read back from the note just written,
    // and the next save finds the link by IdDocumentC and so knows there is a note to remove.
    if (link.isNull()) {
        const QVariant doc = con.scalar(QStringLiteral("select IdDoc from _C_AccountingNote_All where IdSpatiu = :s and "
                                                       "IdAccountingNote = :n"),
                                        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("n"), written}}));
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentC, IdLocatie) "
                                   "values (:x, :doc, :s, :d, :s)"),
                    params({{QStringLiteral("x"), ledger::NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                            {QStringLiteral("doc"), doc},
                            {QStringLiteral("s"), spatiu},
                            {QStringLiteral("d"), idDoc}}));
    }
}

} // namespace regularisation

// Ties the procedure names to their handlers. The parameter names declared here must match the
// strings the handlers read.
void RegisterRegularisationProcedures()
{
    using namespace regularisation;
    using FT = FieldType;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_GetDocumenteAlocare", {}, notesToAllocate));
    r.add(def("_C_GetDocAlocare",
              {in("@IdPartner", FT::Integer), in("@IdValuta", FT::Integer), in("@IdTipDocumentContabilMaster", FT::Integer),
               in("@IdSpatiu", FT::Integer), in("@IdAccountingNote", FT::Integer)},
              invoicesOfNote));
    // Only the document's id is passed, so its header, lines and confirmed flag must already be
    // stored when this is called.
    r.add(def("_C_SaveRegularizare", {in("@IdDocumentC", FT::Integer)}, saveRegularisation));
}

} // namespace pv::cashbank
