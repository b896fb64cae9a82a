#include "ledger/database/UserDocuments.h"

#include "ledger/database/DocumentPosting.h"
#include "ledger/database/ModelApplication.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/PostingExpression.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <cmath>

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::FieldType;
using pv::db::ParamDirection;
using pv::db::ProcCall;
using pv::db::params;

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
        con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"),
                    params({{QStringLiteral("s"), r[0]}, {QStringLiteral("n"), r[1]}}));
    }
    con.execute(QStringLiteral("delete from _C_DocumentXAccountingNote where IdDocumentC = :d"), key);
}

int MakeNotesFromDocument(Connection& con, int idDocumentC, const QDateTime& dataDocument, const QString& nrDocument,
                          int idSpatiu)
{
    const auto key = params({{QStringLiteral("d"), idDocumentC}});
    const auto head = con.select(QStringLiteral("select D.IdDocumentCont, D.IdTipDocumentContabil, D.IsConfirmat, "
                                                "D.IsAnulat, F.Denumire from _C_Document D "
                                                "left join _C_DocumentDef F on F.IdDocumentCont = D.IdDocumentCont "
                                                "where D.IdDocumentC = :d"),
                                 key);
    if (head.isEmpty())
        throw DbError(QStringLiteral("Documentul %1 nu exista!").arg(idDocumentC));
    RemoveNotesOfDocument(con, idDocumentC);
    const auto& h = head.rows[0];
    if (h[2].toInt() != 1 || h[3].toInt() == 1)
        return 0;
    const int idDocumentCont = h[0].toInt();
    if (idDocumentCont == 0)
        throw DbError(QStringLiteral("Documentul nu are definitie!"));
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
    const auto models = con.select(QStringLiteral("select M.IdModelContare, M.IdTipDocumentContabil "
                                                  "from _C_DocumentDefXModelContare X inner join _C_ModelContare M "
                                                  "on M.IdModelContare = X.IdModelContare "
                                                  "where X.IdDocumentCont = :c and M.IsActiv = 1 order by M.IdModelContare"),
                                   params({{QStringLiteral("c"), idDocumentCont}}));
    int idDoc = 0;
    int written = 0;
    for (const auto& m : models.rows) {
        PostedNote note;
        note.idSpatiu = idSpatiu;
        note.idLocatie = idSpatiu;
        note.idTipDocumentContabil = h[1].isNull() ? m[1] : h[1];
        note.data = dataDocument;
        note.documentDate = dataDocument;
        note.documentNumber = nrDocument;
        note.comment = h[4].toString();
        for (const ModelLine& l : RecalculateFromDefinition(con, m[0].toInt(), idDocumentCont, doc, idSpatiu, QVariant())) {
            if (l.suma.isNull() || valueText(l.suma).trimmed().isEmpty())
                continue;
            bool ok = false;
            const double value = valueText(l.suma).toDouble(&ok);
            if (!ok)
                throw DbError(QStringLiteral("Valoarea %1 nu este numerica").arg(valueText(l.suma)));
            if (std::round(value * 10000.0) == 0)
                continue;
            if (l.debit.trimmed().isEmpty() || l.credit.trimmed().isEmpty())
                throw DbError(QStringLiteral("Elementul %1 al modelului nu are ambele conturi!").arg(l.idElemModelContare));
            PostedLine pl;
            pl.debitSymbol = l.debit.trimmed();
            pl.creditSymbol = l.credit.trimmed();
            pl.value = std::round(value * 10000.0) / 10000.0;
            pl.codTVA = valueText(l.codTVA);
            note.lines << pl;
        }
        if (note.lines.isEmpty())
            continue;
        if (idDoc == 0) {
            // One IdDoc for the document's notes, named by its cross-reference
            // row (the note writer makes the _C_Doc row of this id).
            idDoc = int(NextCounterId(con, QStringLiteral("Doc")));
            const QVariant x = con.scalar(QStringLiteral("select min(IdDocXDoc) from _C_DocXDocument where IdDocumentC = :d"), key);
            if (x.isNull())
                con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdDoc, IdSpatiu, IdDocumentC, IdLocatie) "
                                           "values (:x, :doc, :s, :d, :s)"),
                            params({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("_C_DocXDocument"))},
                                    {QStringLiteral("doc"), idDoc},
                                    {QStringLiteral("s"), idSpatiu},
                                    {QStringLiteral("d"), idDocumentC}}));
            else
                con.execute(QStringLiteral("update _C_DocXDocument set IdDoc = :doc where IdDocXDoc = :x"),
                            params({{QStringLiteral("doc"), idDoc}, {QStringLiteral("x"), x}}));
        }
        const int idNote = writeAccountingNote(con, note, idDoc);
        con.execute(QStringLiteral("insert into _C_DocumentXAccountingNote (IdSpatiu, IdAccountingNote, IdDocumentC, "
                                   "IdModelContare, IdDocumentCont) values (:s, :n, :d, :m, :c)"),
                    params({{QStringLiteral("s"), idSpatiu},
                            {QStringLiteral("n"), idNote},
                            {QStringLiteral("d"), idDocumentC},
                            {QStringLiteral("m"), m[0]},
                            {QStringLiteral("c"), idDocumentCont}}));
        ++written;
    }
    return written;
}

namespace {

void doNotaFrom(ProcCall& call)
{
    const int n = MakeNotesFromDocument(call.connection(), int(call.inInt(QStringLiteral("@IdDocumentC"))),
                                        call.in(QStringLiteral("@DataDocument")).toDateTime(),
                                        call.inString(QStringLiteral("@NrDocument")),
                                        int(call.inInt(QStringLiteral("@IdSpatiu"), 0)));
    call.setReturnValue(n);
}

} // namespace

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

} // namespace pv::ledger
