#pragma once
// The database side of the user-defined accounting documents: documents of
// a kind the user defines (_C_DocumentDef) post to notes by the posting
// models linked to their definition, each element's value being the
// definition's formula over the document's fields.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

struct PostedNote;

// Makes the notes of a user-defined document (_C_DoNotaFrom): its earlier
// notes are removed first; a document that is not confirmed, or is
// cancelled, gets none. One note per linked active model that gives at least
// one line, of the document's accounting type (the model's when the
// document has none), dated `dataDocument` and numbered `nrDocument`, at the
// location `idSpatiu` (0: the first active location). The notes are linked
// through _C_DocumentXAccountingNote and share one IdDoc whose
// _C_DocXDocument row names the document. Returns the number of notes.
// Throws DbError on an unknown document, a bad formula or an account
// missing from the chart; the caller's transaction then rolls back.
int MakeNotesFromDocument(pv::db::Connection& con, int idDocumentC, const QDateTime& dataDocument,
                          const QString& nrDocument, int idSpatiu);

// Writes one note of the document `idDocumentC` and links it to the
// document (_C_DocumentXAccountingNote, and the document's _C_DocXDocument
// row naming the IdDoc its notes share; `idDoc` 0 takes a new one and
// returns it there). Returns the note's id.
int WriteDocumentNote(pv::db::Connection& con, int idDocumentC, const PostedNote& note, int& idDoc,
                      const QVariant& idModelContare, const QVariant& idDocumentCont);

// Removes the notes made from a user-defined document and their links.
void RemoveNotesOfDocument(pv::db::Connection& con, int idDocumentC);

void registerUserDocumentProcedures();

// The demo company's user-defined document "Decont cheltuieli" (a header
// field NrDecont, line fields Valoare and Explicatie), linked to the model
// "Decont cheltuieli" (628 = 542 of the lines' sum), and one unconfirmed
// expense report of two lines.
void loadUserDocumentsDemo(pv::db::Connection& con);

} // namespace pv::ledger
