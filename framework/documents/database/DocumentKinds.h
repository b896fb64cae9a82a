#pragma once
// The kinds of documents the database side knows by their posting letter
// (the @Tip of _C_ContareDocInTran): D stock and commercial documents, DF
// financial documents, DFM their masters, MF and MFM fixed-asset documents
// and their masters, L salary months.
//
// A kind names its head table, the key column of the head, the column of
// _C_DocXDocument that links its rows to their notes, its date and its
// transaction type. Every letter is known here by name from the start; a
// letter whose subsystem is not built yet has no head table, and whatever
// asks for it (the posting, unconfirming, deleting) is refused with the
// kind's name instead of reading another kind's document with the same id.
// A subsystem that builds its documents registers its kind under its letter
// when its procedures are registered (a letter registered again replaces
// the one before).
//
// Unconfirming and deleting a document of any kind run the registered
// reversal steps in the caller's transaction (the ledger removes the notes
// and refuses a closed month; the stock model gives back its movements and
// reservations): a step that throws rolls the whole change back.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace pv::db {
class Connection;
}

namespace pv::documents {

struct DocumentKind {
    QString letter;       // "D", "DF", ...
    QString name;         // "documentele de stoc": what a refusal names
    QString headTable;    // "_Document"; empty while the kind is not built
    QString keyColumn;    // "IdDocument"
    QString linkColumn;   // the column of _C_DocXDocument: "IdDocument"
    QString dateColumn;   // "DataDocument"
    QString tranTypeColumn; // the column whose value names the template
    // The @IdTipDocument of its locks (_LockDocument), so that documents of
    // two kinds with the same id never hold each other's lock.
    int lockType = 0;
    bool built() const { return !headTable.isEmpty(); }
};

// Adds the kind, or replaces the one of the same letter (letters are
// matched without case). The names must be identifiers of the schema: they
// become part of statements.
void registerDocumentKind(const DocumentKind& kind);
// The kind of the letter ("D" for an empty letter); throws DbError for a
// letter nobody knows ("Tip de document necunoscut: X") and for a kind
// that is not built ("Contarea pentru <name> nu este disponibila: ...").
DocumentKind requireDocumentKind(const QString& letter);
// The kind of the letter, built or not; a kind with an empty letter when
// unknown.
DocumentKind documentKind(const QString& letter);
QStringList documentKindLetters();
// The financial documents' kind (DF): head _DocumentFinanciar keyed by
// IdDocumentFinanciar, dated by Data, its template by IdTipDocument, locks
// of type 1. The base class of its documents is the framework's
// (TFBODocFinanciar); the side that makes the head table registers it built
// (the ledger, which owns _DocumentFinanciar), so a database without that
// table refuses the letter by name instead of failing on a missing table.
DocumentKind financialDocumentKind();
// The letters and names every program knows, none built but D (run by the
// documents' side when its procedures are registered; a subsystem's kind
// registered before stays).
void registerKnownDocumentKinds();

struct DocumentRef {
    DocumentRef() = default;
    DocumentRef(DocumentKind kind, int idSpatiu, int idDocument, bool deleting = false)
        : kind(std::move(kind)), idSpatiu(idSpatiu), idDocument(idDocument), deleting(deleting)
    {
    }
    DocumentKind kind;
    int idSpatiu = 0;
    int idDocument = 0;
    // An unconfirmation that is the first step of the document's deletion:
    // a step that refuses it says the delete is refused.
    bool deleting = false;
};

enum class Reversal { Unconfirm, Delete };

// The word a refusal of a reversal ends with: "sterge" for a delete (or the
// unconfirmation that begins one), "deconfirma" for an unconfirmation, so
// that a user who asked for a delete is told the delete is refused.
QString reversalVerb(const DocumentRef& doc, Reversal what);

using ReversalStep = std::function<void(pv::db::Connection&, const DocumentRef&, Reversal)>;

// Adds a reversal step, or replaces the one of the same name; steps run in
// the order they were first registered.
void registerReversalStep(const QString& name, const ReversalStep& step);
void unregisterReversalStep(const QString& name);
void runReversalSteps(pv::db::Connection& con, const DocumentRef& doc, Reversal what);

// Checks that may refuse the cancellation of a confirmed document (the
// cancelled document's key), run by the cancellations' own checks inside
// their save: a side whose rows still stand on the document refuses it
// there, as its reversal step refuses an unconfirmation.
using CancellationCheck = std::function<void(pv::db::Connection&, int idSpatiu, int idDocument)>;
void registerCancellationCheck(const QString& name, const CancellationCheck& check);
void runCancellationChecks(pv::db::Connection& con, int idSpatiu, int idDocument);

// The life of a document of any built kind on the database side, in the
// caller's transaction: unconfirming runs the reversal steps, sets
// IsConfirmat 0 and clears DataConfirmare (a document that is missing or
// not confirmed is an error); deleting runs the steps (a confirmed document
// is unconfirmed first), removes its _C_DocXDocument row, its links to
// other documents and its head. A kind's own rows (lines and side rows)
// go in OwnRows, which runs after the steps and before the head: every
// step still sees the document's lines and removes its rows of them.
void unconfirmDocumentOfKind(pv::db::Connection& con, const DocumentKind& kind, int idSpatiu, int idDocument,
                             bool deleting = false);
void deleteDocumentOfKind(pv::db::Connection& con, const DocumentKind& kind, int idSpatiu, int idDocument,
                          const std::function<void()>& OwnRows = {});

} // namespace pv::documents
