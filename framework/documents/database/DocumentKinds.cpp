/*
 * Keeps three process-wide registries (document kinds, reversal steps and cancellation checks)
 * behind one mutex, and uses them to unconfirm or delete a document of a given kind. A kind
 * supplies the table and column names from which the statements are built, while ids and letters
 * travel as bound parameters. Deleting a confirmed document passes through unconfirming first, so
 * the steps run twice, once per Reversal value. Nothing here begins or commits a transaction: an
 * exception from a step leaves the rollback to the caller.
 */
#include "framework/documents/database/DocumentKinds.h"

#include <QList>
#include <QMutex>
#include <QRegularExpression>

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"

namespace pv::documents {

using pv::db::Connection;
using pv::db::DbError;

namespace {

// Not recursive: code that holds it must not call another function here that locks it, or the
// thread would deadlock.
QMutex& kindsMutex()
{
    static QMutex m;
    return m;
}

QList<DocumentKind>& kinds()
{
    static QList<DocumentKind> list;
    return list;
}

struct NamedStep {
    QString name;
    ReversalStep step;
};

QList<NamedStep>& steps()
{
    static QList<NamedStep> list;
    return list;
}

// Gives the form in which letters are stored and compared: " df " becomes "DF", and blank text
// becomes "D".
QString normalLetter(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    return l.isEmpty() ? QStringLiteral("D") : l;
}

// Table and column names cannot be bound as parameters and are pasted into the SQL text, hence
// this check; an empty name fails it too.
void requireIdentifier(const QString& name, const QString& letter)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Tipul de document %1: \"%2\" nu este un nume de coloana sau tabela").arg(letter, name));
}

db::Params keyOf(int idSpatiu, int idDocument)
{
    return db::params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument}});
}

} // namespace

void registerDocumentKind(const DocumentKind& kind)
{
    DocumentKind k = kind;
    k.letter = normalLetter(kind.letter);
    static const QRegularExpression letters(QStringLiteral("^[A-Z]{1,16}$"));
    if (!letters.match(k.letter).hasMatch())
        throw DbError(QStringLiteral("\"%1\" nu este o litera de tip de document").arg(kind.letter));
    // A kind that is not built has no head table and may leave its names empty; a built one must
    // supply all five.
    if (k.built())
        for (const QString& n : {k.headTable, k.keyColumn, k.linkColumn, k.dateColumn, k.tranTypeColumn})
            requireIdentifier(n, k.letter);
    QMutexLocker lock(&kindsMutex());
    for (DocumentKind& existing : kinds())
        if (existing.letter == k.letter) {
            // Replaced where it stands, so the order given by documentKindLetters does not change.
            existing = k;
            return;
        }
    kinds().append(k);
}

// Returns a copy, so the caller's kind stays usable after the lock is released, even if the letter
// is registered again.
DocumentKind documentKind(const QString& letter)
{
    const QString l = normalLetter(letter);
    QMutexLocker lock(&kindsMutex());
    for (const DocumentKind& k : kinds())
        if (k.letter == l)
            return k;
    return DocumentKind();
}

DocumentKind requireDocumentKind(const QString& letter)
{
    const DocumentKind k = documentKind(letter);
    // An empty letter can only mean an unknown kind, since normalLetter never returns a blank one.
    if (k.letter.isEmpty())
        throw DbError(QStringLiteral("Tip de document necunoscut: %1").arg(letter.trimmed()));
    if (!k.built())
        throw DbError(QStringLiteral("Contarea pentru %1 (%2) nu este disponibila: modulul lor nu este instalat!")
                          .arg(k.name, k.letter));
    return k;
}

QStringList documentKindLetters()
{
    QMutexLocker lock(&kindsMutex());
    QStringList out;
    for (const DocumentKind& k : kinds())
        out << k.letter;
    return out;
}

DocumentKind financialDocumentKind()
{
    return {QStringLiteral("DF"),
            QStringLiteral("documentele financiare"),
            QStringLiteral("_DocumentFinanciar"),
            QStringLiteral("IdDocumentFinanciar"),
            QStringLiteral("IdDocumentFinanciar"),
            QStringLiteral("Data"),
            QStringLiteral("IdTipDocument"),
            1};
}

void registerKnownDocumentKinds()
{
    registerDocumentKind({QStringLiteral("D"), QStringLiteral("documentele de stoc si comerciale"),
                          QStringLiteral("_Document"), QStringLiteral("IdDocument"), QStringLiteral("IdDocument"),
                          QStringLiteral("DataDocument"), QStringLiteral("IdTipTran"), 0});
    // Known by name until their subsystems register them built.
    struct Known {
        const char* letter;
        const char* name;
        int lockType;
    };
    const Known others[] = {{"DF", "documentele financiare", 1},
                            {"DFM", "documentele financiare master", 2},
                            {"MF", "documentele de mijloace fixe", 3},
                            {"MFM", "documentele master de mijloace fixe", 4},
                            {"L", "lunile de salarizare", 5}};
    // Only absent letters are added, so a built DF registered earlier keeps its tables, while D
    // above is replaced on each call. The lookup releases the mutex before registerDocumentKind
    // takes it.
    for (const Known& k : others)
        if (documentKind(QLatin1String(k.letter)).letter.isEmpty())
            registerDocumentKind({QLatin1String(k.letter), QLatin1String(k.name), {}, {}, {}, {}, {}, k.lockType});
}

void registerReversalStep(const QString& name, const ReversalStep& step)
{
    QMutexLocker lock(&kindsMutex());
    // A replaced step keeps its place in the running order.
    for (NamedStep& s : steps())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) {
            s.step = step;
            return;
        }
    steps().append({name, step});
}

void unregisterReversalStep(const QString& name)
{
    QMutexLocker lock(&kindsMutex());
    steps().removeIf([&](const NamedStep& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QString reversalVerb(const DocumentRef& doc, Reversal what)
{
    return what == Reversal::Delete || doc.deleting ? QStringLiteral("sterge") : QStringLiteral("deconfirma");
}

void runReversalSteps(Connection& con, const DocumentRef& doc, Reversal what)
{
    // The steps run on a copy with the mutex released: a step may call documentKind or register
    // another step without deadlock, and a change made meanwhile takes effect at the next run.
    QList<NamedStep> copy;
    {
        QMutexLocker lock(&kindsMutex());
        copy = steps();
    }
    for (const NamedStep& s : copy)
        s.step(con, doc, what);
}

namespace {
struct NamedCheck {
    QString name;
    CancellationCheck check;
};

QList<NamedCheck>& cancellationChecks()
{
    static QList<NamedCheck> list;
    return list;
}
} // namespace

void registerCancellationCheck(const QString& name, const CancellationCheck& check)
{
    QMutexLocker lock(&kindsMutex());
    for (NamedCheck& c : cancellationChecks())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
            c.check = check;
            return;
        }
    cancellationChecks().append({name, check});
}

void runCancellationChecks(Connection& con, int idSpatiu, int idDocument)
{
    QList<NamedCheck> copy;
    {
        QMutexLocker lock(&kindsMutex());
        copy = cancellationChecks();
    }
    for (const NamedCheck& c : copy)
        c.check(con, idSpatiu, idDocument);
}

void unconfirmDocumentOfKind(Connection& con, const DocumentKind& kind, int idSpatiu, int idDocument, bool deleting)
{
    if (!kind.built())
        requireDocumentKind(kind.letter);
    const QString where = QStringLiteral(" where IdSpatiu = :s and %1 = :d").arg(kind.keyColumn);
    // Checked before the steps, so that a document already unconfirmed does not have its effects
    // reversed a second time.
    pv::database::procedures::requireConfirmedDocument(con, idSpatiu, idDocument, kind.headTable, kind.keyColumn);
    // The steps run while the head still reads as confirmed; the flags are cleared after them.
    runReversalSteps(con, {kind, idSpatiu, idDocument, deleting}, Reversal::Unconfirm);
    con.execute(QStringLiteral("update %1 set IsConfirmat = 0, DataConfirmare = null").arg(kind.headTable) + where,
                keyOf(idSpatiu, idDocument));
    // The letter keeps apart equal ids of different kinds: unconfirming DF 7 leaves the queued
    // posting of D 7.
    db::Params q = keyOf(idSpatiu, idDocument);
    q.set(QStringLiteral("t"), kind.letter);
    con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :d and Tip = :t"), q);
}

void deleteDocumentOfKind(Connection& con, const DocumentKind& kind, int idSpatiu, int idDocument,
                          const std::function<void()>& OwnRows)
{
    if (!kind.built())
        requireDocumentKind(kind.letter);
    const QString where = QStringLiteral(" where IdSpatiu = :s and %1 = :d").arg(kind.keyColumn);
    const QVariant confirmed =
        con.scalar(QStringLiteral("select IsConfirmat from %1").arg(kind.headTable) + where, keyOf(idSpatiu, idDocument));
    if (confirmed.isNull())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    // Passing true makes reversalVerb answer "sterge" in the steps of this unconfirmation.
    if (confirmed.toInt() == 1)
        unconfirmDocumentOfKind(con, kind, idSpatiu, idDocument, true);
    runReversalSteps(con, {kind, idSpatiu, idDocument, true}, Reversal::Delete);
    if (OwnRows)
        OwnRows();
    // A document that was not confirmed skipped the same cleanup in unconfirmDocumentOfKind and
    // may still be queued.
    db::Params q = keyOf(idSpatiu, idDocument);
    q.set(QStringLiteral("t"), kind.letter);
    con.execute(QStringLiteral("delete from _C_ContareInAsteptare where IdSpatiu = :s and IdDocument = :d and Tip = :t"), q);
    // The link table has its own column name, linkColumn, so the shared condition on keyColumn is
    // not used here.
    con.execute(QStringLiteral("delete from _C_DocXDocument where IdSpatiu = :s and %1 = :d").arg(kind.linkColumn),
                keyOf(idSpatiu, idDocument));
    con.execute(QStringLiteral("delete from %1").arg(kind.headTable) + where, keyOf(idSpatiu, idDocument));
}

} // namespace pv::documents
