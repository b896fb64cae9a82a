#pragma once
// Posting a primary document into its accounting note by its template.
//
// A transaction type names its template (_C_MachetaContareXTipTran); the
// template names its source view (ObiectMacheta, a view of kind Tip, whose
// rows for one document carry IdSpatiu and IdDocument) and its lines say,
// as expressions over the view's columns (ledger/database/
// PostingExpression.h), which note lines the document gives. Everything is
// read with bound parameters and evaluated in the client; the view's name
// and every column an expression names are checked against the catalogue
// first.

#include <functional>

#include "platform/db/Procedures.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace pv::db {
class Connection;
}
namespace pv::documents {
struct DocumentKind;
struct DocumentRef;
enum class Reversal;
}

namespace pv::ledger {

// One cost-centre share of a posted line: the centres of the four levels
// and the percentage of the line's value it takes.
struct PostedSplit {
    QVariant idCentruCost[4];
    double procent = 100;
    bool operator==(const PostedSplit& o) const
    {
        return procent == o.procent && idCentruCost[0] == o.idCentruCost[0] && idCentruCost[1] == o.idCentruCost[1]
            && idCentruCost[2] == o.idCentruCost[2] && idCentruCost[3] == o.idCentruCost[3];
    }
};

struct PostedLine {
    QString debitSymbol, creditSymbol;
    double value = 0; // rounded to four decimals
    QString codTVA, explicatie, jurnal;
    QVariant idValutaDebit, idValutaCredit, debitExchangeRate, creditExchangeRate;
    QVariant refDebitValue, refCreditValue, idPartenerDebit, idPartenerCredit;
    QVariant baza;
    QList<PostedSplit> splits; // the template line's cost-centre lines
};

struct PostedNote {
    int idSpatiu = 0;
    QVariant idTipDocumentContabil;
    QDateTime data;
    QString documentNumber;
    QDateTime documentDate;
    QString comment;
    QVariant idPartener, idValuta, idLocatie;
    QList<PostedLine> lines;
};

// The texts of a template: its header's columns and its lines' columns,
// by lower-case column name (what the screen edits, or what is stored).
struct TemplateTexts {
    QHash<QString, QVariant> header;
    QList<QHash<QString, QVariant>> lines;
    // The cost-centre lines of the template's lines (each with its
    // "idelemmachetacontare").
    QList<QHash<QString, QVariant>> costCentres;
};

TemplateTexts readTemplate(pv::db::Connection& con, int idMachetaContare);

// Checks a template as "Valideaza macheta" does: the source is a posting
// view of the template's kind, every expression compiles against its
// columns and every line has both accounts. Throws DbError naming the first
// fault.
void ValidateTemplate(pv::db::Connection& con, const TemplateTexts& texts);

// The notes the template gives for the document, without writing anything.
// Throws DbError with a plain message for a template that cannot be used
// (source view missing or of another kind, unknown column, bad expression,
// a line without an account).
QList<PostedNote> buildNotesByTemplate(pv::db::Connection& con, int idMachetaContare, int idSpatiu, int idDocument);

// The template of the document's transaction type; 0 when it has none.
int templateOfDocument(pv::db::Connection& con, int idSpatiu, int idDocument);

// Posts the document: its earlier generated notes are removed and the notes
// of its template written, linked to the document through _C_DocXDocument
// and _C_Doc. Returns the number of notes written (0 when the document's
// transaction type has no template). Runs inside the caller's transaction
// as a savepoint of its own (a transaction of its own outside one): the new
// notes are built before the earlier ones are removed, and a posting that
// fails leaves the earlier notes as they were even when the caller goes on.
int postDocumentByTemplate(pv::db::Connection& con, int idSpatiu, int idDocument);
// The same with the document's template already known.
int postDocumentByTemplate(pv::db::Connection& con, int idSpatiu, int idDocument, int idMachetaContare);
// The same with the template's Versiune: the template compiled at that
// version is kept for the session.
int postDocumentByTemplate(pv::db::Connection& con, int idSpatiu, int idDocument, int idMachetaContare,
                           const QVariant& versiune);

// The @Flag a posting of the kind reads: for a financial document (DF) the
// given flag, which must be 100, 101, 110 or 111 (an advance adds 10, an
// allocated document 1), or, when none is given, the one its head gives;
// for other kinds the given value as it is.
QVariant postingFlag(pv::db::Connection& con, const pv::documents::DocumentKind& kind, int idSpatiu, int idDocument,
                     const QVariant& given);

// One document of a posting of many, with the @Flag its posting reads (a
// financial document's 100, 101, 110 or 111; needed for those).
struct DocumentToPost {
    int idSpatiu = 1;
    int idDocument = 0;
    QVariant flag;
};

// Posts the documents of the kind as _C_ContareDocInTran posts each of
// them, one after another (the same notes, links and ids), in set-based
// steps: their states read together, each template's source read once for
// its documents, the notes written by NoteWriter::WriteMany. A document
// that goes another way (no template, not confirmed or cancelled, notes
// already posted) is posted by _C_ContareDocInTran in its place. All or
// none: a savepoint of the caller's transaction.
void postDocumentsInTran(pv::db::Connection& con, const pv::documents::DocumentKind& kind,
                         const QList<DocumentToPost>& docs);

// Removes the generated notes of the document, all or none (a savepoint of
// its own).
void removeDocumentNotes(pv::db::Connection& con, int idSpatiu, int idDocument,
                         const QString& linkColumn = QStringLiteral("IdDocument"));

// Refuses the unconfirmation or the delete of a document dated in a closed
// month (pv::db::DbError saying which was refused: a delete when `what` is
// one or when the unconfirmation is the delete's first step). Every kind's
// reversal runs it; a kind whose delete checks other things first runs it
// before them, so that the month is what its user is told.
void RefuseClosedDocumentMonth(pv::db::Connection& con, const pv::documents::DocumentRef& doc,
                               pv::documents::Reversal what);

// Posts a document of the kind by its transaction type's template (a
// savepoint of its own), as a posting run asks for it: a document without a
// template, or whose template gives no note line, is an error naming the
// reason (and the template), never a posting of nothing; the flag as
// postingFlag reads it. Returns the notes written. With `optional` a
// document without a template or whose template gives nothing is left
// without notes (0 returned) instead.
int postDocumentOfKind(pv::db::Connection& con, const pv::documents::DocumentKind& kind, int idSpatiu, int idDocument,
                       const QVariant& flag = QVariant(), bool optional = false);

// Writes one note with its lines; returns its IdAccountingNote. Accounts are
// looked up by symbol ("Nu s-a gasit contul X" when missing).
int writeAccountingNote(pv::db::Connection& con, const PostedNote& note, int idDoc);

void registerPostingProcedures();

// A posting procedure of the documents' call (@IdSpatiu, @IdDocument, @Tip,
// @External, @Flag), as _C_ContareDocInTran and the procedures that post
// in its place take it.
pv::db::ProcedureDef postingProcedureDef(const QString& name, const std::function<void(pv::db::ProcCall&)>& body);

// The demo company's posting templates and one posted purchase invoice.
void loadPostingDemo(pv::db::Connection& con);

// One line of a posting template a demo loader writes: the condition, the
// accounts, the value and the explanation as template expressions.
struct DemoTemplateLine {
    QString conditie, debit, credit, value, explicatie;
};

// Writes a posting template over `view` (of the view's kind: 'D', 'DF', ...), tied to the
// transaction type, with its lines in order of the accounting note type
// `idTipDocumentContabil`; the head and lines name the document's partner
// when `partners`. Returns the template's id.
// The demo chart's postable account for `symbol` (the account itself, or
// its first analytic when it has analytics), quoted as a template's text.
QString DemoPostableAccount(pv::db::Connection& con, const QString& symbol);
// The accounting note type "Facturi" of the demo's invoice templates, made
// when missing.
int DemoInvoiceNoteType(pv::db::Connection& con);
int WriteDemoTemplate(pv::db::Connection& con, int idTipTran, const QString& name, int idTipDocumentContabil,
                      const QList<DemoTemplateLine>& lines,
                      const QString& view = QStringLiteral("_vw_C_Contare_D_Document"), bool partners = true);
// The templates the scripts ship name the accounts of the chart the
// company had when they ran (a new company: the standard chart's
// symbols). The demo's chart comes after them: each account a template
// line names as a quoted symbol that the chart cannot post on is pointed at
// the postable account of its nearest parent the chart has (4111 -> 411).
void FitShippedTemplatesToChart(pv::db::Connection& con);
// The demo's transaction types with a template get a primary document type
// of their own (a stock document type of the dictionary "TipDocument") when
// they have none, and every primary type whose transactions have templates
// is mapped to the accounting document type of its template's lines with
// that template, as the screens keep the two in step. Runs after the
// posting runs' demo, which makes types of its own.
void linkDemoPrimaryTypes(pv::db::Connection& con);

} // namespace pv::ledger
