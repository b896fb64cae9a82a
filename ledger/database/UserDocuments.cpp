/*
 * Turns a user-defined document into accounting notes through the models attached to its
 * definition. A call of the _C_DoNotaFrom procedure reaches MakeNotesFromDocument, which clears
 * the document's earlier notes, computes amounts and accounts model by model, and hands each
 * resulting note to WriteDocumentNote. The notes of one run share a single IdDoc, and the rows of
 * _C_DocumentXAccountingNote tie them to the document, which is how the next run finds them again.
 * The demo loader sets up one definition, its model and an unconfirmed document to try this on.
 */
#include "ledger/database/UserDocuments.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/ModelApplication.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PostingExpression.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QHash>
#include <cmath>
#include <tuple>

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

// Finds the notes through the document's cross-reference rows, so a note without such a row is
// left alone. A document with no notes passes through unchanged.
void RemoveNotesOfDocument(Connection& con, int idDocumentC)
{
    const auto key = params({{QStringLiteral("d"), idDocumentC}});
    const auto notes = con.select(QStringLiteral("select IdSpatiu, IdAccountingNote from _C_DocumentXAccountingNote "
                                                 "where IdDocumentC = :d"),
                                  key);
    for (const auto& r : notes.rows) {
        pv::db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), r[0]);
        p.set(QStringLiteral("@IdAccountingNote"), r[1]);
        con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
        // The row is deleted here by its full key, space and note number together, as both are
        // needed to name one note.
        con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"),
                    params({{QStringLiteral("s"), r[0]}, {QStringLiteral("n"), r[1]}}));
    }
    // The links go last: they are the only record used here of which notes belong to the document.
    con.execute(QStringLiteral("delete from _C_DocumentXAccountingNote where IdDocumentC = :d"), key);
}

// Writes one note and links it to the document, returning the note's id. The caller keeps idDoc
// across calls: it starts at 0, the first call fills it in, and later calls reuse it, so several
// notes end up under the same IdDoc. A non-zero idDoc skips the cross-reference step entirely.
int WriteDocumentNote(Connection& con, int idDocumentC, const PostedNote& note, int& idDoc, const QVariant& idModelContare,
                      const QVariant& idDocumentCont)
{
    if (idDoc == 0) {
        // One IdDoc for the document's notes, named by its cross-reference
        // row (the note writer makes the _C_Doc row of this id).
        const auto key = params({{QStringLiteral("d"), idDocumentC}});
        idDoc = int(NextCounterId(con, QStringLiteral("Doc")));
        // min() over no rows gives null, so null here means the document has no cross-reference
        // row yet. When one exists from an earlier run it is pointed at the new IdDoc instead of
        // adding another; with several, only the lowest is changed.
        const QVariant x = con.scalar(QStringLiteral("select min(IdDocXDoc) from _C_DocXDocument where IdDocumentC = :d"), key);
        if (x.isNull())
            con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentC, IdLocatie) "
                                       "values (:x, :doc, :s, :d, :s)"),
                        params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                                {QStringLiteral("doc"), idDoc},
                                {QStringLiteral("s"), note.idSpatiu},
                                {QStringLiteral("d"), idDocumentC}}));
        else
            con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = :doc where IdDocXDoc = :x"),
                        params({{QStringLiteral("doc"), idDoc}, {QStringLiteral("x"), x}}));
    }
    // The note comes before its link because the link row stores the id the writer returns.
    const int idNote = writeAccountingNote(con, note, idDoc);
    con.execute(QStringLiteral("insert into _C_DocumentXAccountingNote (IdSpatiu, IdAccountingNote, IdDocumentC, "
                               "IdModelContare, IdDocumentCont) values (:s, :n, :d, :m, :c)"),
                params({{QStringLiteral("s"), note.idSpatiu},
                        {QStringLiteral("n"), idNote},
                        {QStringLiteral("d"), idDocumentC},
                        {QStringLiteral("m"), idModelContare},
                        {QStringLiteral("c"), idDocumentCont}}));
    return idNote;
}

// Rebuilds the document's notes from scratch and returns how many were written, so repeating the
// call replaces notes and does not add to them. The date and number put on the notes are the
// caller's, not those read from the document row. An idSpatiu of 0 asks for a default location.
int MakeNotesFromDocument(Connection& con, int idDocumentC, const QDateTime& dataDocument, const QString& nrDocument,
                          int idSpatiu)
{
    const auto key = params({{QStringLiteral("d"), idDocumentC}});
    const auto head = con.select(QStringLiteral("select D.IdDocumentCont, D.IdTipDocumentContabil, D.IsConfirmat, "
                                                "D.IsAnulat, F.Denumire from _C_Document D "
                                                "left join _C_DocumentDef F on F.IdDocumentCont = D.IdDocumentCont "
                                                "where D.IdDocumentC = :d"),
                                 key);
    // Checked before the removal, so an unknown id changes nothing.
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(idDocumentC));
    // Runs before the state check on purpose of order: a document that is no longer confirmed, or
    // has been cancelled, must lose its old notes even though it gets no new ones.
    RemoveNotesOfDocument(con, idDocumentC);
    const auto& h = head.rows[0];
    // A null flag reads as 0, so a null IsConfirmat counts as not confirmed and a null IsAnulat as
    // not cancelled.
    if (h[2].toInt() != 1 || h[3].toInt() == 1)
        return 0;
    const int idDocumentCont = h[0].toInt();
    if (idDocumentCont == 0)
        throw DbError(QStringLiteral("Documentul nu are definitie!"));
    // Takes the lowest active location, or 1 when none is active.
    if (idSpatiu == 0)
        idSpatiu = con.scalar(QStringLiteral("select coalesce(min(IdSpatiu), 1) from _Locatie where IsActiv = 1")).toInt();

    // The document's values are read under the version its definition has
    // now: a field added since then is simply empty.
    ModelDocumentValues doc = ReadModelDocument(con, idDocumentC);
    doc.idDocumentDefVersion = con
                                   .scalar(QStringLiteral("select IdDocumentDefVersion from _C_DocumentDef "
                                                          "where IdDocumentCont = :c"),
                                           params({{QStringLiteral("c"), idDocumentCont}}))
                                   .toInt();
    // Only active models count, in id order, which also fixes the order in which notes are
    // written. With no model the function returns 0.
    const auto models = con.select(QStringLiteral("select M.IdModelContare, M.IdTipDocumentContabil "
                                                  "from _C_DocumentDefXModelContare X inner join _C_ModelContare M "
                                                  "on M.IdModelContare = X.IdModelContare "
                                                  "where X.IdDocumentCont = :c and M.IsActiv = 1 order by M.IdModelContare"),
                                   params({{QStringLiteral("c"), idDocumentCont}}));
    // Declared outside the loop so that the first note written sets it and the following models
    // reuse it.
    int idDoc = 0;
    int written = 0;
    for (const auto& m : models.rows) {
        PostedNote note;
        note.idSpatiu = idSpatiu;
        note.idLocatie = idSpatiu;
        // The document's own accounting type wins; the model's is used only when the document has
        // none.
        note.idTipDocumentContabil = h[1].isNull() ? m[1] : h[1];
        note.data = dataDocument;
        note.documentDate = dataDocument;
        note.documentNumber = nrDocument;
        note.comment = h[4].toString();
        for (const ModelLine& l : RecalculateFromDefinition(con, m[0].toInt(), idDocumentCont, doc, idSpatiu, QVariant())) {
            // An element without an amount is left out of the note and is not treated as an error.
            if (l.suma.isNull() || valueText(l.suma).trimmed().isEmpty())
                continue;
            bool ok = false;
            const double value = valueText(l.suma).toDouble(&ok);
            if (!ok)
                throw DbError(QStringLiteral("Valoarea %1 nu este numerica").arg(valueText(l.suma)));
            // Drops amounts that vanish at four decimals: 0.00004 becomes 0.4 and rounds to 0,
            // while 0.00006 becomes 0.6, rounds to 1 and stays. Since this precedes the account
            // check, a zero line may lack accounts without stopping the run.
            if (std::round(value * 10000.0) == 0)
                continue;
            if (l.debit.trimmed().isEmpty() || l.credit.trimmed().isEmpty())
                throw DbError(QStringLiteral("Elementul %1 al modelului nu are ambele conturi!").arg(l.idElemModelContare));
            PostedLine pl;
            pl.debitSymbol = l.debit.trimmed();
            pl.creditSymbol = l.credit.trimmed();
            // Rounds to four decimals, so 12.34567 is kept as 12.3457; a negative amount keeps its
            // sign.
            pl.value = std::round(value * 10000.0) / 10000.0;
            pl.codTVA = valueText(l.codTVA);
            note.lines << pl;
        }
        // A model whose lines were all skipped gives no note, draws no IdDoc and is not counted.
        if (note.lines.isEmpty())
            continue;
        // The model and definition ids go into the link row, recording what each note was made
        // from.
        WriteDocumentNote(con, idDocumentC, note, idDoc, m[0], idDocumentCont);
        ++written;
    }
    return written;
}

namespace {

// Adapts the procedure call to MakeNotesFromDocument. The return value is the number of notes
// written; failures leave as exceptions, not as a special value. Omitting @IdSpatiu gives 0 and so
// the default location.
void doNotaFrom(ProcCall& call)
{
    const int n = MakeNotesFromDocument(call.connection(), int(call.inInt(QStringLiteral("@IdDocumentC"))),
                                        call.in(QStringLiteral("@DataDocument")).toDateTime(),
                                        call.inString(QStringLiteral("@NrDocument")),
                                        int(call.inInt(QStringLiteral("@IdSpatiu"), 0)));
    call.setReturnValue(n);
}

} // namespace

// Makes doNotaFrom callable by name. The parameter names must match those the body reads.
void registerUserDocumentProcedures()
{
    pv::db::ProcedureDef def;
    def.name = QStringLiteral("_C_DoNotaFrom");
    def.params = {{QStringLiteral("@IdDocumentC"), FieldType::Integer, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@DataDocument"), FieldType::DateTime, ParamDirection::Input, 0, {}},
                  {QStringLiteral("@NrDocument"), FieldType::String, ParamDirection::Input, 100, {}},
                  {QStringLiteral("@IdSpatiu"), FieldType::Integer, ParamDirection::Input, 0, 0}};
    def.body = doNotaFrom;
    pv::db::ProcedureRegistry::instance().add(def);
}

// Builds a complete working example, each id drawn before the rows that refer to it. Only the
// accounting type is looked up and reused; everything else is inserted anew on every call.
void loadUserDocumentsDemo(Connection& con)
{
    auto next = [&](const char* counter) { return int(NextCounterId(con, QString::fromLatin1(counter))); };
    QVariant type = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                              "where Denumire = 'Deconturi'"));
    if (type.isNull()) {
        type = next("TipDocumentContabil");
        con.execute(QStringLiteral("insert into _C_TipDocumentContabil (IdTipDocumentContabil, TipDoc, Denumire, IsActiv) "
                                   "values (:id, 'NC', 'Deconturi', 1)"),
                    params({{QStringLiteral("id"), type}}));
    }
    const int definition = next("DocumentDef");
    // The definition row names this version as its current one, and the fields and the demo
    // document are stored under the same version.
    const int version = next("DocumentDefVersion");
    con.execute(QStringLiteral("insert into _C_DocumentDef (IdDocumentCont, Denumire, IsActiv, IdDocumentDefVersion) "
                               "values (:d, 'Decont cheltuieli', 1, :v)"),
                params({{QStringLiteral("d"), definition}, {QStringLiteral("v"), version}}));
    QHash<QString, int> field;
    // The last value is IsMultiplu: 0 for the report number, which is filled once in the header,
    // and 1 for the amount and explanation, which repeat on each line.
    for (const auto& [cod, nume, tip, multiplu] :
         {std::tuple{"NrDecont", "Numar decont", "varchar", 0}, std::tuple{"Valoare", "Valoare", "numeric", 1},
          std::tuple{"Explicatie", "Explicatie", "varchar", 1}}) {
        const int id = next("FieldCont");
        field.insert(QLatin1String(cod), id);
        con.execute(QStringLiteral("insert into _C_DocumentDefField (IdField, IdDocumentDefVersion, Tip, Nume, Cod, "
                                   "IsMultiplu, IsMandatory, Lungime) values (:f, :v, :t, :n, :c, :m, 0, 100)"),
                    params({{QStringLiteral("f"), id},
                            {QStringLiteral("v"), version},
                            {QStringLiteral("t"), QLatin1String(tip)},
                            {QStringLiteral("n"), QLatin1String(nume)},
                            {QStringLiteral("c"), QLatin1String(cod)},
                            {QStringLiteral("m"), multiplu}}));
    }
    const int model = next("ModelContare");
    con.execute(QStringLiteral("insert into _C_ModelContare (IdModelContare, Denumire, IsActiv, IdTipDocumentContabil, "
                               "HasFields) values (:m, 'Decont cheltuieli', 1, :t, 0)"),
                params({{QStringLiteral("m"), model}, {QStringLiteral("t"), type}}));
    // The element carries both account symbols, as MakeNotesFromDocument refuses a non-zero amount
    // lacking either.
    const int element = next("ElemModelContare");
    con.execute(QStringLiteral("insert into _C_ElemModelContare (IdElemModelContare, IdModelContare, "
                               "DebitAccountSymbol, CreditAccountSymbol, Explicatie) values (:e, :m, '628', '542', "
                               "'Decont cheltuieli')"),
                params({{QStringLiteral("e"), element}, {QStringLiteral("m"), model}}));
    con.execute(QStringLiteral("insert into _C_DocumentFieldXElement (IdElemModelContare) values (:e)"),
                params({{QStringLiteral("e"), element}}));
    // Without this link the query for the definition's models would find nothing and confirming
    // the document would write no note.
    con.execute(QStringLiteral("insert into _C_DocumentDefXModelContare (IdDocumentCont, IdModelContare) values (:d, :m)"),
                params({{QStringLiteral("d"), definition}, {QStringLiteral("m"), model}}));
    // The formula adds the amount field over the document's lines: for the demo lines below, 120 +
    // 85.5 = 205.5 in a single note line.
    con.execute(QStringLiteral("insert into _C_DocumentDefXElemModel (IdDocumentCont, IdElemModelContare, Formula) "
                               "values (:d, :e, 'sum(Valoare)')"),
                params({{QStringLiteral("d"), definition}, {QStringLiteral("e"), element}}));
    // One expense report, not confirmed yet: confirming it makes its note.
    const int document = next("DocumentC");
    con.execute(QStringLiteral("insert into _C_Document (IdDocumentC, IdDocumentCont, Data, Numar, IsAnulat, IsConfirmat, "
                               "IdTipDocumentContabil, IdDocumentDefVersion) values (:c, :d, :data, '1', 0, 0, :t, :v)"),
                params({{QStringLiteral("c"), document},
                        {QStringLiteral("d"), definition},
                        {QStringLiteral("data"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                        {QStringLiteral("t"), type},
                        {QStringLiteral("v"), version}}));
    // Values are keyed by the field codes in lower case, "nrdecont" for NrDecont, and amounts are
    // text with a decimal point.
    ModelDocumentValues values;
    values.idDocumentDefVersion = version;
    values.header.insert(QStringLiteral("nrdecont"), QStringLiteral("D-1"));
    values.lines = {{{QStringLiteral("valoare"), QStringLiteral("120")}, {QStringLiteral("explicatie"), QStringLiteral("Taxi")}},
                    {{QStringLiteral("valoare"), QStringLiteral("85.5")},
                     {QStringLiteral("explicatie"), QStringLiteral("Parcare")}}};
    WriteModelDocument(con, document, values);
}

} // namespace pv::ledger
