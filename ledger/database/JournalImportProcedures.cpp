/*
 * Writes imported journal entries piece by piece: a note header, then its lines, then the
 * cost-centre rows of a line. The handlers share no state in memory; the caller takes the id each
 * of the first two gives back and passes it to the next, so the calls must come in that order.
 * Notes and lines are stored under IdSpatiu -1, and a split falls back to the same value.
 * Registration ties each handler to its procedure name and parameters.
 */
#include "ledger/database/JournalImportProcedures.h"

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::DbError;
using pv::db::ParamDirection;

namespace journalimport {

// Keeps a parameter that was not given as a null in the database, where reading it as a number
// could turn it into an id of 0.
QVariant nullOrValue(ProcCall& call, const char* name)
{
    const QString n = QString::fromLatin1(name);
    return call.isNull(n) ? QVariant() : call.in(n);
}

// Tries the most exact form first: a Money is taken as it is, then the value's text is parsed, and
// only text that Money rejects goes through a double. Text that is no number at all therefore ends
// as zero, not as `otherwise`, which stands for null alone.
Money moneyIn(ProcCall& call, const char* name, Money otherwise = Money())
{
    const QString n = QString::fromLatin1(name);
    if (call.isNull(n))
        return otherwise;
    const QVariant v = call.in(n);
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (const auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

// The header goes in with an empty line list, so the note has no lines until the line procedure is
// called with the id returned here. The note takes its document's number as its own.
void excelWriteNote(ProcCall& call)
{
    NoteHeader h;
    h.IdSpatiu = -1;
    h.Data = call.in(QStringLiteral("@Data")).toDate();
    h.DocumentDate = call.in(QStringLiteral("@DataDocument")).toDate();
    h.DocumentNumber = call.inString(QStringLiteral("@NumarDocument"));
    h.Number = h.DocumentNumber;
    h.IdTipDocumentContabil = int(call.inInt(QStringLiteral("@IdTipDocumentContabil")));
    h.Comment = call.inString(QStringLiteral("@Comment"));
    h.IsGenerated = 0;
    h.IdPartener = nullOrValue(call, "@IdPartener");
    // Zero or a negative id counts as no location and leaves the header's default in place.
    const qint64 location = call.inInt(QStringLiteral("@IdLocatie"));
    if (location > 0)
        h.IdLocatie = location;
    // Checked before the writer is created, so a missing or unreadable date stops the import of
    // this note with nothing written.
    if (!h.Data.isValid())
        throw DbError(QStringLiteral("Introduceti data notei contabile!"));
    NoteWriter w(call.connection());
    call.setOut(QStringLiteral("@IdAccountingnote"), w.Write(h, {}));
}

void excelWriteLine(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 note = call.inInt(QStringLiteral("@IdAccountingNote"));
    NoteLine l;
    l.IdDebitAccount = int(call.inInt(QStringLiteral("@IdDebit")));
    l.IdCreditAccount = int(call.inInt(QStringLiteral("@IdCredit")));
    // Refused before anything is appended; the message carries the note's id so that the user can
    // find the entry.
    if (l.IdDebitAccount == 0 || l.IdCreditAccount == 0)
        throw DbError(QStringLiteral("Linia notei %1 nu are contul debit sau credit!").arg(note));
    l.Value = moneyIn(call, "@Valoare");
    l.Explicatie = call.inString(QStringLiteral("@Explicatie"));
    l.CodTVA = call.inString(QStringLiteral("@CodTVA"));
    l.ExchangeRate = moneyIn(call, "@ExchangeRate", Money::fromInt(1));
    // Null and zero are kept apart here: a line without a currency amount stores null, while a
    // missing rate becomes 1.
    l.RefValue = call.isNull(QStringLiteral("@SumaValuta")) ? QVariant()
                                                             : QVariant::fromValue(moneyIn(call, "@SumaValuta"));
    l.IdValutaDebit = l.IdValutaCredit = nullOrValue(call, "@IdValuta");
    l.IdPartenerDebit = l.IdPartenerCredit = nullOrValue(call, "@IdPartener");
    // The line is appended under the IdSpatiu that excelWriteNote uses; the id lookup below
    // filters on the same value and must change with it.
    NoteWriter(con).AppendLines(-1, int(note), {l});
    // Line ids come from a counter, so the note's newest line is this one.
    call.setOut(QStringLiteral("@IdAccountingNoteDetail"),
                con.scalar(QStringLiteral("select max(IdAccountingNoteDetail) from _C_AccountingNoteDetail "
                                          "where IdSpatiu = -1 and IdAccountingNote = :n"),
                           pv::db::params({{QStringLiteral("n"), note}})));
}

// Adds one row per call and does not compare the amounts with the line's value, so making the
// splits add up is left to the caller.
void excelWriteSplit(ProcCall& call)
{
    auto& con = call.connection();
    pv::db::Params p;
    p.set(QStringLiteral("Id"), NextCounterId(con, QStringLiteral("NotaXCentruCost")));
    p.set(QStringLiteral("Sp"), call.inInt(QStringLiteral("@IdSpatiu"), -1));
    p.set(QStringLiteral("Line"), call.in(QStringLiteral("@IdAccountingNoteDetail")));
    p.set(QStringLiteral("Acc"), call.in(QStringLiteral("@IdAccount")));
    // Fills :C1 to :C4 from @IdCentruCost1 to @IdCentruCost4, with null for a centre not given.
    // The temporary byte array lives until the whole statement ends, so the pointer stays valid
    // during the call.
    for (int i = 1; i <= 4; ++i)
        p.set(QStringLiteral("C%1").arg(i), nullOrValue(call, QStringLiteral("@IdCentruCost%1").arg(i).toLatin1().constData()));
    p.set(QStringLiteral("Val"), QVariant::fromValue(moneyIn(call, "@Valoare")));
    con.execute(QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, IdAccountingXCentruCost, "
                               "IdAccountingNoteDetail, IdAccount, IdCentruCost1, IdCentruCost2, IdCentruCost3, "
                               "IdCentruCost4, IdTipCheltuiala, Valoare) values (:Sp, :Id, :Line, :Acc, :C1, :C2, :C3, "
                               ":C4, -120026, :Val)"),
                p);
}

} // namespace journalimport

void RegisterJournalImportProcedures()
{
    using namespace journalimport;
    auto& r = ProcedureRegistry::instance();
    // Declared as input and output because the handler hands the new id back through the same
    // parameter; setOut must use the name as it is spelled here.
    const auto io = [](const char* name) {
        return pv::db::ProcParamDef{QString::fromLatin1(name), FieldType::Integer, ParamDirection::InputOutput, 0, {}};
    };
    r.add(def("_C_Contare_Excel_N",
              {in("@Comment", FieldType::String, 300), in("@Data", FieldType::DateTime),
               in("@IdTipDocumentContabil", FieldType::Integer), in("@DataDocument", FieldType::DateTime),
               in("@NumarDocument", FieldType::String, 100), in("@IdLocatie", FieldType::Integer),
               in("@IdPartener", FieldType::Integer), io("@IdAccountingnote")},
              excelWriteNote));
    r.add(def("_C_Contare_Excel_EN",
              {in("@Explicatie", FieldType::String, 200), in("@Valoare", FieldType::Money),
               in("@IdDebit", FieldType::Integer), in("@IdCredit", FieldType::Integer),
               in("@IdAccountingNote", FieldType::Integer), in("@CodTVA", FieldType::String, 50),
               in("@SumaValuta", FieldType::Money), in("@ExchangeRate", FieldType::Money),
               in("@IdValuta", FieldType::Integer), in("@IdPartener", FieldType::Integer),
               io("@IdAccountingNoteDetail")},
              excelWriteLine));
    r.add(def("_C_Contare_Excel_ENXC",
              {in("@IdSpatiu", FieldType::Integer), in("@Valoare", FieldType::Money),
               in("@IdAccountingNote", FieldType::Integer), in("@IdAccountingNoteDetail", FieldType::Integer),
               in("@IdAccount", FieldType::Integer), in("@IdCentruCost1", FieldType::Integer),
               in("@IdCentruCost2", FieldType::Integer), in("@IdCentruCost3", FieldType::Integer),
               in("@IdCentruCost4", FieldType::Integer)},
              excelWriteSplit));
}

} // namespace pv::ledger
