// The accounting note's stored procedures: the clean-up run by every save,
// the removal of what belongs to a note, and the copy of a note.

#include "ledger/database/NoteProcedures.h"

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

// Both key parts are read as integers from the call's "@" parameters and stored under the bare
// names, so one Params value binds the :IdSpatiu and :IdAccountingNote of the statements below.
// IdAccountingNote is always used together with IdSpatiu.
Params noteKey(ProcCall& call)
{
    return params({{QStringLiteral("IdSpatiu"), call.inInt(QStringLiteral("@IdSpatiu"))},
                   {QStringLiteral("IdAccountingNote"), call.inInt(QStringLiteral("@IdAccountingNote"))}});
}

// The lines of one note, as a sub-select of line ids.
const char* const NoteLines = "select IdAccountingNoteDetail from _C_AccountingNoteDetail "
                              "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote";

// The compensation check comes first, so a refused call has changed nothing. After it the order
// runs from the outside in: side rows, then lines, then the note's _Ex row, then its document. The
// note's row in _C_AccountingNote_All is not deleted here, and the last statement relies on that:
// it reads IdDoc from it and counts it among the users of the document. A document used by this
// note alone counts 1 and goes; one shared with a second note counts 2 and stays.
void deleteNote(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = noteKey(call);
    // Compensation lines belong to their compensation document: a note that
    // a compensation settles is not removed behind that document's back.
    if (con.scalar(QStringLiteral("select count(*) from _C_AccountingNoteMasterDetail "
                                  "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                   key)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Nota contabila este compensata! Stergeti intai compensarea."));
    // The balances of the note's month no longer hold without it.
    MarkNoteBalancesStale(con, call.inInt(QStringLiteral("@IdSpatiu")), call.inInt(QStringLiteral("@IdAccountingNote")));
    const QString lines = QString::fromLatin1(NoteLines);
    // These tables are cleared through the line ids alone, so they must be emptied while the
    // note's lines still exist; after the delete from _C_AccountingNoteDetail the sub-select would
    // find nothing and the rows would be left behind. A table name cannot be a bound value, so it
    // is put into the text from this fixed list.
    for (const char* table : {"_C_AccountingNoteDetail_Values", "_C_AccountingNoteDetail_Ex",
                              "_C_AccountingNoteDetailXCentruCost", "_C_AccountingNoteDetailSursa"})
        con.execute(QStringLiteral("delete from %1 where IdSpatiu = :IdSpatiu and IdAccountingNoteDetail in (%2)")
                        .arg(QString::fromLatin1(table), lines),
                    key);
    // A row here links two lines, a payment and an invoice, which may belong to different notes.
    // It goes when either end is a line of this note. The single arg() fills both %1 places with
    // the same sub-select.
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetail_TVA where IdSpatiu = :IdSpatiu and "
                               "(IdAccountingNoteDetailPlata in (%1) or IdAccountingNoteDetailFactura in (%1))")
                    .arg(lines),
                key);
    // Attribute rows carry the note's id themselves, so this delete does not depend on the lines
    // sub-select.
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetailXAttribute "
                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                key);
    // The lines may go only now, when nothing further down looks them up through NoteLines.
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetail "
                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                key);
    con.execute(QStringLiteral("delete from _C_AccountingNote_Ex "
                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                key);
    // The note's own document row goes with it unless a primary document
    // or another note still points at it.
    con.execute(QStringLiteral("delete from _C_Doc where IdDoc in (select N.IdDoc from _C_AccountingNote_All N "
                               "where N.IdSpatiu = :IdSpatiu and N.IdAccountingNote = :IdAccountingNote) "
                               "and not exists (select 1 from _C_DocXDocument X where X.IdDoc = _C_Doc.IdDoc) "
                               "and (select count(*) from _C_AccountingNote_All O where O.IdDoc = _C_Doc.IdDoc) <= 1"),
                key);
}

// Works on the note as it stands in the database, so the lines must already be written when it is
// called. Only split and attribute rows are deleted; the lines themselves are not touched.
void cleanUpNote(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = noteKey(call);
    // Side rows of lines that are gone, and split rows or attribute values
    // of an account the line no longer carries.
    const QString lines = QString::fromLatin1(NoteLines);
    // A split row survives only if its IdAccount is still the debit or the credit account of its
    // line. For a line debiting account 10 and crediting 20, a split row kept for account 30 is
    // deleted, while those for 10 and 20 stay. A line with only one account filled in keeps the
    // rows of that account, because the comparison with the null side never holds.
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetailXCentruCost where IdSpatiu = :IdSpatiu and "
                               "IdAccountingNoteDetail in (%1) and not exists (select 1 from _C_AccountingNoteDetail D "
                               "where D.IdSpatiu = _C_AccountingNoteDetailXCentruCost.IdSpatiu and "
                               "D.IdAccountingNoteDetail = _C_AccountingNoteDetailXCentruCost.IdAccountingNoteDetail and "
                               "(D.IdDebitAccount = _C_AccountingNoteDetailXCentruCost.IdAccount or "
                               "D.IdCreditAccount = _C_AccountingNoteDetailXCentruCost.IdAccount))")
                    .arg(lines),
                key);
    // The same test for attribute values, but selected by the note id on the row itself instead of
    // by the note's present lines. That way it also reaches values whose line no longer exists.
    con.execute(QStringLiteral("delete from _C_AccountingNoteDetailXAttribute where IdSpatiu = :IdSpatiu and "
                               "IdAccountingNote = :IdAccountingNote and not exists (select 1 from "
                               "_C_AccountingNoteDetail D where D.IdSpatiu = _C_AccountingNoteDetailXAttribute.IdSpatiu "
                               "and D.IdAccountingNoteDetail = _C_AccountingNoteDetailXAttribute.IdAccountingNoteDetail "
                               "and (D.IdDebitAccount = _C_AccountingNoteDetailXAttribute.IdAccount or "
                               "D.IdCreditAccount = _C_AccountingNoteDetailXAttribute.IdAccount))"),
                key);
    // Runs last, once the leftover rows are out of the way.
    CheckNoteBalance(con, int(key.value(QStringLiteral("IdSpatiu")).toLongLong()),
                     int(key.value(QStringLiteral("IdAccountingNote")).toLongLong()));
}

// Copies in three stages: the header through NoteWriter, which yields the new note id, then each
// line under a new line id, then that line's side rows pointing at the new ids. The side rows
// copied are those of _Ex, _Values, XAttribute and XCentruCost; rows of
// _C_AccountingNoteDetail_TVA and _C_AccountingNoteDetailSursa are not.
void cloneNote(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = noteKey(call);
    // A missing or unreadable @data gives an invalid QDate, which is the signal further down to
    // keep the source note's date.
    const QDate day = call.in(QStringLiteral("@data")).toDate();
    const auto src = con.select(QStringLiteral("select * from _C_AccountingNote_All "
                                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                                key);
    // Stops before anything is written; the col() reads below all take row 0 and need it to be
    // there.
    if (src.isEmpty())
        throw DbError(QStringLiteral("Nota contabila nu exista!"));
    const auto col = [&](const char* name) { return src.value(0, QString::fromLatin1(name)); };

    NoteHeader h;
    h.IdSpatiu = int(key.value(QStringLiteral("IdSpatiu")).toLongLong());
    // With @data 5 March both the note date and the document date of the copy become 5 March;
    // without it both take the source's Data. The source's own DocumentDate is not carried over in
    // either case.
    h.Data = day.isValid() ? day : col("Data").toDate();
    h.DocumentNumber = col("DocumentNumber").toString();
    h.DocumentDate = h.Data;
    h.IdTipDocumentContabil = col("IdTipDocumentContabil").toInt();
    // The copy is the work of whoever asks for it, when someone is logged in.
    const QVariant user = con.scalar(QStringLiteral("select IdUser from _ConnectedUsers where SessionId = :S"),
                                     params({{QStringLiteral("S"), con.sessionId()}}));
    // When the session lookup gives null, the copy keeps the source note's person.
    h.IdPersoana = user.isNull() ? col("IdPersoana") : user;
    // State and IsGenerated start at 0 whatever the source holds; they are not copied.
    h.State = 0;
    h.IdAccountSystem = col("IdAccountSystem").toInt();
    h.IdPartener = col("IdPartener");
    h.IdValuta = col("IdValuta");
    // The rate is the source's even when @data moves the copy to another day. Text that Money
    // cannot parse counts as a rate of 1.
    h.ExchangeRate = Money::parse(col("ExchangeRate").toString()).value_or(Money::fromInt(1));
    h.IsGenerated = 0;
    h.IdLocatie = col("IdLocatie");
    h.IdExplicatie = col("IdExplicatie");
    h.IdJurnal = col("IdJurnal");
    h.IdBanca = col("IdBanca");
    h.Comment = col("Comment").toString();
    // The model is kept in _C_AccountingNote_Ex, not in the row loaded into src, hence the
    // separate read.
    h.IdModelContare = con.scalar(QStringLiteral("select IdModelContare from _C_AccountingNote_Ex "
                                                 "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                                  key);
    NoteWriter writer(con);
    // Only the header is written here, with an empty second argument; the loop below inserts the
    // lines straight into the tables and needs this id for :NewNote.
    const int idNew = writer.Write(h, {});
    const Params newKey = params({{QStringLiteral("IdSpatiu"), h.IdSpatiu}, {QStringLiteral("New"), idNew}});

    // The lines with their side rows, each under a new id.
    const auto lines = con.select(QStringLiteral("select IdAccountingNoteDetail from _C_AccountingNoteDetail "
                                                 "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote "
                                                 "order by IdAccountingNoteDetail"),
                                  key);
    // Lines are taken in ascending id order, so new ids are drawn from the counter in the source's
    // order.
    for (const auto& row : lines.rows) {
        const qint64 oldLine = row[0].toLongLong();
        const qint64 newLine = NextCounterId(con, QStringLiteral("_NotaContabilaDetail"));
        // For the statements that name all four placeholders. Those without :NewNote build a
        // smaller set, so the bound names match the statement text.
        const Params lk = params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                                  {QStringLiteral("Old"), oldLine},
                                  {QStringLiteral("NewLine"), newLine},
                                  {QStringLiteral("NewNote"), idNew}});
        // The row is copied inside the database, with only the line id and the note id replaced.
        // The two column lists pair up by position, so a column added to one must be added at the
        // same place in the other. Values, currencies and rates are taken over unchanged, not
        // recomputed for a new date.
        con.execute(QStringLiteral(
                        "insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                        "CodTVA, ModelCompId, IdDebitAccount, DebitValue, IdValutaDebit, DebitExchangeRate, "
                        "IdPartenerDebit, RefDebitValue, IdCreditAccount, CreditValue, IdValutaCredit, "
                        "CreditExchangeRate, IdPartenerCredit, RefCreditValue, Explicatie, IdJurnalDebit, "
                        "IdJurnalCredit) select IdSpatiu, :NewLine, :NewNote, CodTVA, ModelCompId, IdDebitAccount, "
                        "DebitValue, IdValutaDebit, DebitExchangeRate, IdPartenerDebit, RefDebitValue, "
                        "IdCreditAccount, CreditValue, IdValutaCredit, CreditExchangeRate, IdPartenerCredit, "
                        "RefCreditValue, Explicatie, IdJurnalDebit, IdJurnalCredit from _C_AccountingNoteDetail "
                        "where IdSpatiu = :IdSpatiu and IdAccountingNoteDetail = :Old"),
                    lk);
        // A line without an _Ex row simply selects nothing and gets none in the copy; the same
        // holds for the _Values and attribute inserts that follow.
        con.execute(QStringLiteral("insert into _C_AccountingNoteDetail_Ex (IdSpatiu, IdAccountingNoteDetail, Cod, "
                                   "Formula, ValoareBaza, IdAccountingNoteDetailMaster, Jurnal) select IdSpatiu, "
                                   ":NewLine, Cod, Formula, ValoareBaza, IdAccountingNoteDetailMaster, Jurnal from "
                                   "_C_AccountingNoteDetail_Ex where IdSpatiu = :IdSpatiu and IdAccountingNoteDetail = "
                                   ":Old"),
                    params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                            {QStringLiteral("Old"), oldLine},
                            {QStringLiteral("NewLine"), newLine}}));
        con.execute(QStringLiteral("insert into _C_AccountingNoteDetail_Values (IdSpatiu, IdAccountingNoteDetail, "
                                   "ValoareDeductibila) select IdSpatiu, :NewLine, ValoareDeductibila from "
                                   "_C_AccountingNoteDetail_Values where IdSpatiu = :IdSpatiu and "
                                   "IdAccountingNoteDetail = :Old"),
                    params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                            {QStringLiteral("Old"), oldLine},
                            {QStringLiteral("NewLine"), newLine}}));
        // Attribute rows hold both the line id and the note id, so both are replaced.
        con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXAttribute (IdAccount, IdAttribute, IdSpatiu, "
                                   "IdAccountingNoteDetail, Value, IdAccountingNote) select IdAccount, IdAttribute, "
                                   "IdSpatiu, :NewLine, Value, :NewNote from _C_AccountingNoteDetailXAttribute where "
                                   "IdSpatiu = :IdSpatiu and IdAccountingNoteDetail = :Old"),
                    lk);
        // Split rows have an id of their own, and a line can have several. Their ids are listed
        // first so that each can be given a new one, which a single insert-select over the line
        // would not do.
        const auto splits = con.select(QStringLiteral("select IdAccountingXCentruCost from "
                                                      "_C_AccountingNoteDetailXCentruCost where IdSpatiu = :IdSpatiu "
                                                      "and IdAccountingNoteDetail = :Old order by "
                                                      "IdAccountingXCentruCost"),
                                       params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                                               {QStringLiteral("Old"), oldLine}}));
        // Each pass draws one id from the NotaXCentruCost counter. A line with splits 40 and 41
        // thus gives two rows with two new ids, both pointing at newLine; the accounts, cost
        // centres and amounts stay the same.
        for (const auto& s : splits.rows)
            con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, "
                                       "IdAccountingXCentruCost, IdAccountingNoteDetail, IdAccount, IdCentruCost1, "
                                       "IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Valoare, "
                                       "NrComanda, Explicatie) select IdSpatiu, :NewSplit, :NewLine, IdAccount, "
                                       "IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, "
                                       "Valoare, NrComanda, Explicatie from _C_AccountingNoteDetailXCentruCost where "
                                       "IdSpatiu = :IdSpatiu and IdAccountingXCentruCost = :OldSplit"),
                        params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                                {QStringLiteral("NewSplit"), NextCounterId(con, QStringLiteral("NotaXCentruCost"))},
                                {QStringLiteral("NewLine"), newLine},
                                {QStringLiteral("OldSplit"), s[0]}}));
    }
    // Called only after the last line and side row are in, since until then the copy is
    // incomplete.
    CheckNoteBalance(con, h.IdSpatiu, idNew);
    Q_UNUSED(newKey);
    // Set at the very end, so a call that throws on the way does not hand out an id.
    call.setOut(QStringLiteral("@IdAccountingNoteNew"), idNew);
}

} // namespace

namespace {

// The lines of the note aliased `n` whose debit or credit account has
// analytics at the note's date (A is the account): the from-and-where of a
// sub-select over the note.
QString analyticAccountsOf(const QString& n)
{
    // Account systems are matched only as zero or non-zero: a note of system 2 accepts an account
    // of system 3, but not one of system 0. The attribute period is half open, so a row from 1
    // January to 1 February covers 31 January and not 1 February. The left join keeps accounts
    // with no row for the date, and coalesce then falls back on the account's own HasAnalitics; a
    // dated value, when there is one, takes precedence.
    return QStringLiteral(
               "from _C_AccountingNoteDetail L "
               "inner join _C_AccountAll A on (A.IdAccount = L.IdDebitAccount or A.IdAccount = L.IdCreditAccount) "
               "and (case when A.IdAccountSystem = 0 then 0 else 1 end) = "
               "(case when %1.IdAccountSystem = 0 then 0 else 1 end) "
               "left join _C_Account_Attribute AT on AT.IdAccount = A.IdAccount and AT.DataStart <= %1.Data "
               "and %1.Data < AT.DataEnd "
               "where L.IdSpatiu = %1.IdSpatiu and L.IdAccountingNote = %1.IdAccountingNote "
               "and coalesce(AT.HasAnalitics, A.HasAnalitics) > 0")
        .arg(n);
}

} // namespace

// Gives a condition to embed in a larger query, with no placeholders to bind. The alias must name
// a source with IdSpatiu, IdAccountingNote, IdAccountSystem and Data. It goes into the text as it
// is, so it must come from code, and it must not be L, A or AT, which the sub-select uses for its
// own tables.
QString NoteHasAnalyticAccountSql(const QString& noteAlias)
{
    return QStringLiteral("exists (select 1 %1)").arg(analyticAccountsOf(noteAlias));
}

// First means the smallest symbol, not the first line: a note whose analytic accounts are 5121 and
// 401 gives 401 whichever line comes first. With no such account min() is null and the result is
// an empty string.
QString FirstAnalyticAccountOfNote(Connection& con, int IdSpatiu, int IdAccountingNote)
{
    return con
        .scalar(QStringLiteral("select (select min(A.Symbol) %1) from _C_AccountingNote_All N "
                               "where N.IdSpatiu = :S and N.IdAccountingNote = :Id")
                    .arg(analyticAccountsOf(QStringLiteral("N"))),
                params({{QStringLiteral("S"), IdSpatiu}, {QStringLiteral("Id"), IdAccountingNote}}))
        .toString();
}

// Binds the procedure names to the functions above. The parameter names declared here must match
// those the functions read through call.inInt, call.in and call.setOut.
void RegisterNoteProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_Delete_AccountingNote",
              {in("@IdSpatiu", FieldType::Integer), in("@IdAccountingNote", FieldType::Integer)}, deleteNote));
    r.add(def("_CleanUpAccountingNote",
              {in("@IdSpatiu", FieldType::Integer), in("@IdAccountingNote", FieldType::Integer)}, cleanUpNote));
    // The last parameter is spelled out in full because it is InputOutput: it carries the new
    // note's id that cloneNote sets back to the caller.
    ProcedureDef clone = def("_C_CloneazaNota",
                             {in("@IdSpatiu", FieldType::Integer), in("@IdAccountingNote", FieldType::Integer),
                              in("@data", FieldType::DateTime),
                              {QStringLiteral("@IdAccountingNoteNew"), FieldType::Integer, ParamDirection::InputOutput,
                               0, {}}},
                             cloneNote);
    // Registered under the plain name before clone.name is changed below; the second add then
    // offers the same parameters and function under the numbered name.
    r.add(clone);
    // The name the screens call it by, with its procedure number.
    clone.name = QStringLiteral("_C_CloneazaNota;1");
    r.add(clone);
}

} // namespace pv::ledger
