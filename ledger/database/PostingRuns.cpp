/*
 * Offers documents that still need accounting notes, posts runs of them, and undoes posted runs.
 * postRun and unpostRun hold the steps shared by both kinds of run, while a RunKind supplies the
 * tables, the line query and the callbacks that differ. A run's Result column moves from Definire
 * to Contat when posting succeeds and back when it is un-posted, and both directions check it
 * before they start. Posting is all or nothing: each line is tried in its own scope, but one
 * failed line rolls back the whole run. Line messages and the run's log are written after that
 * transaction has ended, so they outlive a rollback.
 */
#include "ledger/database/PostingRuns.h"

#include <QDate>
#include <QDateTime>
#include <functional>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/UserDocuments.h"
#include "platform/db/Progress.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/TransactionScope.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::TransactionScope;

namespace {

// These two texts are stored in the Result column of the run's header and compared with what is
// read back, so changing one here would cut off the runs already saved with it.
const QString Definire = QStringLiteral("Definire");
const QString Contat = QStringLiteral("Contat");

// ------------------------------------------------------------ candidates

enum class ColumnKind { Date, Number };

// One column the filter may use: name is what the filter text says, expression is what goes into
// the SQL. The text a caller sends is looked up here and never reaches the statement itself, which
// is why a new filter column needs an entry in the table below.
struct KnownColumn {
    const char* name;
    const char* expression;
    ColumnKind kind;
};

const KnownColumn CandidateColumns[] = {
    {"Data", "D.Data", ColumnKind::Date},
    {"IdTipDocument", "D.IdTipDocument", ColumnKind::Number},
};

// Matches without regard to case and gives null for a column that is not in the table.
// ParseRunConditions turns that null into an error; conditionSql relies on it having done so and
// does not check again.
const KnownColumn* knownColumn(const QString& name)
{
    for (const KnownColumn& c : CandidateColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The operators a filter may use. conditionSql puts the operator of a number condition into the
// SQL as it stands, so this list is what keeps other text out of the statement. The entries are in
// lower case because ParseRunConditions lowers the operator before looking it up.
const QStringList& knownOperands()
{
    static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">="),
                                    QStringLiteral("is null")};
    return ops;
}

// The condition on one known column, its value bound as :<p> (and :<p>e,
// the next day, for dates: a date stands for the whole day).
QString conditionSql(const RunCondition& c, const QString& p, Params& binds)
{
    const KnownColumn* col = knownColumn(c.column);
    const QString e = QString::fromLatin1(col->expression);
    // This test has to come before the value is touched: an "is null" condition carries no value,
    // and it binds no parameter.
    if (c.op == QLatin1String("is null"))
        return e + QStringLiteral(" is null");
    if (col->kind == ColumnKind::Number) {
        binds.set(p, c.value.toLongLong());
        return QStringLiteral("%1 %2 :%3").arg(e, c.op, p);
    }
    // For 5 March the two binds are 5 March 00:00 and 6 March 00:00. "=" then means from the first
    // up to but not including the second, so a document of 5 March 14:30 matches. For the same
    // reason "<=" compares with the next midnight using "<", and ">" starts at the next midnight
    // using ">=".
    const QDate day = c.value.toDate();
    binds.set(p, QDateTime(day, QTime(0, 0)));
    binds.set(p + QLatin1Char('e'), QDateTime(day.addDays(1), QTime(0, 0)));
    const QString from = QLatin1Char(':') + p, to = QLatin1Char(':') + p + QLatin1Char('e');
    if (c.op == QLatin1String("="))
        return QStringLiteral("(%1 >= %2 and %1 < %3)").arg(e, from, to);
    if (c.op == QLatin1String("<>"))
        return QStringLiteral("(%1 < %2 or %1 >= %3)").arg(e, from, to);
    if (c.op == QLatin1String("<"))
        return QStringLiteral("%1 < %2").arg(e, from);
    if (c.op == QLatin1String("<="))
        return QStringLiteral("%1 < %2").arg(e, to);
    if (c.op == QLatin1String(">"))
        return QStringLiteral("%1 >= %2").arg(e, to);
    // What is left here is ">=", since every other operator in knownOperands has returned above. A
    // new operator would need its own branch before this line, or dates would treat it as ">=".
    return QStringLiteral("%1 >= %2").arg(e, from);
}

// Lists the documents a new run can take. The filter is parsed before the query is built, so a bad
// filter raises its error and nothing is read; an empty filter adds no condition.
void getDocContare(ProcCall& call)
{
    Params binds;
    QString where;
    // Numbers the binds f0, f1 and so on, so that two conditions on the same column, such as a
    // date from and a date to, keep separate values. Dates also take the same name with an "e" at
    // the end.
    int n = 0;
    for (const RunCondition& c : ParseRunConditions(call.inString(QStringLiteral("@Filter"))))
        where += QStringLiteral(" and ") + conditionSql(c, QStringLiteral("f%1").arg(n++), binds);
    // Unposted: no note carries the document's IdDoc. A stock document is
    // offered once confirmed and while not cancelled. Only documents of a
    // primary type whose posting flag is set are offered: a document whose
    // kind has no primary type has nothing that says runs post it.
    call.resultFromQuery(
        QStringLiteral("select D.IdDocXDoc, D.IdDoc, D.IdSpatiu, D.IdDocumentFinanciar, D.IdDocument, D.IdDocumentMF, "
                       "D.IdDocumentC, D.IdLocatie, D.IdDocumentFinanciarMaster, D.Numar, D.Data, D.IdTipDocument, "
                       "E.Nume as TipDocument, D.IdDocumentMFMaster, T.SeContabilizeaza, D.IdAlocare "
                       "from _vw_C_DocXDocumentContare D "
                       "left join _C_TipDocPrimar T on T.IdElemDic = D.IdTipDocument "
                       "left join _ElemDictionar E on E.IdElemDic = D.IdTipDocument "
                       "where not exists (select 1 from _C_AccountingNote_All N where N.IdDoc = D.IdDoc) "
                       "and T.SeContabilizeaza = 1 "
                       "and coalesce(D.IsAnulat, 0) = 0 "
                       "and ((D.IdDocument is null and D.IdDocumentFinanciar is null) or D.IsConfirmat = 1)%1 "
                       "order by D.Data, D.IdDocXDoc")
            .arg(where),
        binds);
}

// ------------------------------------------------------------ the runs

struct LineResult {
    // Holds IdContare and the line's key columns under their column names. writeLine copies it as
    // the binds of its update, so the names must be the placeholders used there.
    Params key;      // the line's key in its table
    QString message; // empty: posted
    int notes = 0;
};

// What differs between the two kinds of run.
struct RunKind {
    // This name is put straight into the SQL of runState, setRunState and the claim in postRun, so
    // it must be a constant of the program. The table needs the columns IdContare and Result.
    QString header;     // _C_ContareDoc or _C_Contare
    // The callbacks read the row by position, so adding or moving a column in this query means
    // changing every row index in post and name as well.
    QString linesSql;   // the run's lines, key columns first (:IdContare)
    // The first keyColumns values of a row are paired with keyNames in order; the two must agree
    // in number and order, or messages would be written to the wrong line.
    int keyColumns;     // how many leading columns are the line's key
    QStringList keyNames;
    // Posts one line (inside its own savepoint); returns the notes written
    // or throws DbError with the line's message.
    std::function<int(Connection&, qint64 run, const QVector<QVariant>& row)> post;
    // The document of a line as the run's log names it.
    std::function<QString(const QVector<QVariant>& row)> name;
    // Writes a line's message.
    std::function<void(Connection&, const LineResult&, bool error, const QString& text)> writeLine;
    // Removes the run's notes (inside the un-posting's savepoint).
    std::function<void(Connection&, qint64 run)> unpost;
};

Params runKey(qint64 run) { return params({{QStringLiteral("IdContare"), run}}); }

// Adds one entry to the run's history. The meaning of rows depends on the caller: the notes
// written for a successful posting, 0 for a cancelled or empty one, and the number of lines for an
// un-posting. An empty error is stored as null, and a long one is cut to 1000 characters.
void writeRunLog(Connection& con, qint64 run, const QString& log, const QString& error, int rows)
{
    con.execute(QStringLiteral("insert into _C_ContareLog (IdContareLog, IdContare, Data, Log, Error, Rows) "
                               "values (:id, :IdContare, :d, :l, :e, :r)"),
                params({{QStringLiteral("id"), NextCounterId(con, QStringLiteral("ContareLog"))},
                        {QStringLiteral("IdContare"), run},
                        {QStringLiteral("d"), con.serverTime()},
                        {QStringLiteral("l"), log},
                        {QStringLiteral("e"), error.isEmpty() ? QVariant() : QVariant(error.left(1000))},
                        {QStringLiteral("r"), rows}}));
}

// Reads the state as it is now and throws when the run does not exist, so the callers need no
// check of their own for an unknown number.
QString runState(Connection& con, const RunKind& kind, qint64 run)
{
    const auto r = con.select(QStringLiteral("select Result from %1 where IdContare = :IdContare").arg(kind.header),
                              runKey(run));
    if (r.isEmpty())
        throw DbError(QStringLiteral("Contarea %1 nu exista!").arg(run));
    return r.rows[0][0].toString();
}

void setRunState(Connection& con, const RunKind& kind, qint64 run, const QString& state)
{
    Params p = runKey(run);
    p.set(QStringLiteral("s"), state);
    con.execute(QStringLiteral("update %1 set Result = :s where IdContare = :IdContare").arg(kind.header), p);
}

// The refusal of a run that is no longer being defined: posted meanwhile
// (by another session too) or in any other state.
[[noreturn]] void refuseNotInDefinition(const QString& state, qint64 run)
{
    if (state == Contat)
        throw DbError(QStringLiteral("Contarea %1 a fost deja contata!").arg(run));
    throw DbError(QStringLiteral("Contarea %1 nu mai este in definire!").arg(run));
}

// Posts every line of a run or none. A line's DbError is kept as that line's message and the loop
// goes on, so the user sees all the faulty documents at once instead of one per attempt. The
// return value is the number of failed lines; 0 also covers a run without lines, which stays in
// definition.
void postRun(ProcCall& call, const RunKind& kind)
{
    Connection& con = call.connection();
    const qint64 run = call.inInt(QStringLiteral("@IdContare"));
    // A quick refusal before a transaction is opened. The state can still change between this read
    // and the claim below, so this test does not replace the claim.
    if (const QString state = runState(con, kind, run); state != Definire)
        refuseNotInDefinition(state, run);
    QList<LineResult> results;
    int failed = 0, notes = 0;
    QString firstError;
    pv::db::ResultSet lines;
    {
        // Any other error than a line's own leaves through both scopes,
        // which take the session back to where it was.
        TransactionScope all(con);
        // The run is claimed before anything else is written: a second
        // session posting the same run waits here until the first is done
        // and then finds it posted, instead of posting its documents again.
        Params claim = runKey(run);
        claim.set(QStringLiteral("s"), Definire);
        // Setting Result to itself changes no data; the update is there for its row lock and its
        // row count. A count of 0 means that the run left Definire after the first check, and the
        // state is read again so that the refusal says which case it is.
        if (con.execute(QStringLiteral("update %1 set Result = Result where IdContare = :IdContare and Result = :s")
                            .arg(kind.header),
                        claim)
            == 0)
            refuseNotInDefinition(runState(con, kind, run), run);
        // The lines are read after the claim, so their "already posted" counts include what a
        // session that held the run before has written.
        lines = con.select(kind.linesSql, runKey(run));
        // One step per document, for the window that shows how far it has got.
        int done = 0;
        for (const auto& row : lines.rows) {
            // Reports the documents finished so far, before the next one starts: with 3 lines the
            // calls give 0, 1 and 2 of 3, and the call after the loop gives 3 of 3.
            pv::db::ReportProgress(done++, lines.rowCount());
            LineResult r;
            r.key.set(QStringLiteral("IdContare"), run);
            for (int i = 0; i < kind.keyColumns; ++i)
                r.key.set(kind.keyNames[i], row[i]);
            try {
                // Leaving this scope without commit undoes what the failed line had written so
                // far, so the next line starts from a clean state within the same outer
                // transaction.
                TransactionScope one(con);
                r.notes = kind.post(con, run, row);
                one.commit();
            } catch (const DbError& e) {
                // Only DbError counts as a line's own failure. Any other exception passes on and
                // ends the whole run without line messages.
                r.message = e.message();
            }
            // The line says its own document; the run's log names it.
            if (!r.message.isEmpty() && failed++ == 0)
                firstError = kind.name(row) + QStringLiteral(": ") + r.message;
            notes += r.notes;
            results << r;
        }
        pv::db::ReportProgress(done, lines.rowCount());
        // One failure also takes back the notes of the lines that succeeded. With 1 bad document
        // out of 10, the other 9 get the "Necontat" message below and the run can be posted again
        // once the bad one is put right.
        if (failed > 0) {
            all.rollback();
        } else {
            // Posted with its notes in one step: the run is never seen
            // "Definire" with its documents posted.
            if (!lines.isEmpty())
                setRunState(con, kind, run, Contat);
            all.commit();
        }
    }
    // These updates must stay outside the transaction above: inside it, the rollback of a failed
    // run would also wipe out the messages that explain the failure.
    for (const LineResult& r : results) {
        if (!r.message.isEmpty())
            kind.writeLine(con, r, true, r.message);
        else if (failed > 0)
            kind.writeLine(con, r, false, QStringLiteral("Necontat: contarea a fost anulata din cauza erorilor"));
        else
            kind.writeLine(con, r, false, QStringLiteral("Contat (%1 note contabile)").arg(r.notes));
    }
    if (lines.isEmpty()) {
        writeRunLog(con, run, QStringLiteral("Contarea nu are documente"), QString(), 0);
    } else if (failed > 0) {
        writeRunLog(con, run, QStringLiteral("Contare anulata: %1 din %2 documente cu erori").arg(failed).arg(lines.rowCount()),
                    firstError, 0);
    } else {
        writeRunLog(con, run, QStringLiteral("Contare terminata: %1 documente").arg(lines.rowCount()), QString(), notes);
    }
    call.setReturnValue(failed);
}

// Takes a posted run back to definition. Unlike postRun it reports a refusal through @Mesaj and
// the return code: 0 for done, 1 when the run is not posted, 2 when removing the notes failed. A
// run number that does not exist still throws, from runState.
void unpostRun(ProcCall& call, const RunKind& kind)
{
    Connection& con = call.connection();
    const qint64 run = call.inInt(QStringLiteral("@IdContare"));
    auto refuse = [&](int code, const QString& text) {
        // The cut at 2000 matches the size that mesaj() declares for the parameter.
        call.setOut(QStringLiteral("@Mesaj"), text.left(2000));
        call.setReturnValue(code);
    };
    if (runState(con, kind, run) != Contat)
        return refuse(1, QStringLiteral("Contarea %1 nu este contata!").arg(run));
    try {
        // The run's notes are removed together: if one removal throws, the scope is left without
        // commit, and the notes, line messages and state remain as they were.
        TransactionScope tran(con);
        kind.unpost(con, run);
        tran.commit();
    } catch (const DbError& e) {
        return refuse(2, e.message());
    }
    // The line query is used here just for the key columns, so that every line can be marked
    // "Decontat" in place of its posting message.
    const auto lines = con.select(kind.linesSql, runKey(run));
    for (const auto& row : lines.rows) {
        LineResult r;
        r.key.set(QStringLiteral("IdContare"), run);
        for (int i = 0; i < kind.keyColumns; ++i)
            r.key.set(kind.keyNames[i], row[i]);
        kind.writeLine(con, r, false, QStringLiteral("Decontat"));
    }
    writeRunLog(con, run, QStringLiteral("Decontare terminata"), QString(), lines.rowCount());
    setRunState(con, kind, run, Definire);
    call.setOut(QStringLiteral("@Mesaj"), QString());
    call.setReturnValue(0);
}

// ------------------------------------------------------------ primary documents

QString documentName(const QVariant& number, const QVariant& date)
{
    QString name = QStringLiteral("Documentul ") + (number.toString().trimmed().isEmpty()
                                                        ? QStringLiteral("fara numar")
                                                        : number.toString().trimmed());
    if (!date.isNull())
        name += QStringLiteral(" din ") + date.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return name;
}

// Posts one primary document according to which of its id columns is filled: stock first, then
// financial, then IdDocumentC. The un-posting in primaryKind tests them in the same order, and the
// two must stay in step so that a document's notes are removed by the way they were made.
int postPrimaryLine(Connection& con, const QVector<QVariant>& row)
{
    // IdDocXDoc, exists, IdSpatiu, IdDocument, IdDocumentC, Numar, Data,
    // IsConfirmat, IsAnulat, posted, IdDocumentFinanciar
    if (row[1].isNull())
        throw DbError(QStringLiteral("Documentul nu mai exista!"));
    // The count comes from linesSql, which looks for notes with the document's IdDoc. It catches a
    // document that was posted by another route after it was put in this run.
    if (row[9].toInt() > 0)
        throw DbError(QStringLiteral("Documentul este deja contat!"));
    int n = 0;
    const bool stock = !row[3].isNull();
    if (stock || !row[10].isNull()) {
        // Null columns read as 0 here, so a document with no confirmation value is refused, while
        // one with no cancellation value passes.
        if (row[7].toInt() != 1 || row[8].toInt() != 0)
            throw DbError(QStringLiteral("Documentul nu este confirmat sau este anulat!"));
        // A template that gives nothing is an error of its own, with its
        // reason: a run never counts such a document as posted.
        n = postDocumentOfKind(con, documents::requireDocumentKind(stock ? QStringLiteral("D") : QStringLiteral("DF")),
                               row[2].toInt(), (stock ? row[3] : row[10]).toInt());
    } else if (!row[4].isNull()) {
        n = MakeNotesFromDocument(con, row[4].toInt(), row[6].toDateTime(), row[5].toString(), row[2].toInt());
    } else {
        throw DbError(QStringLiteral("Documentul nu se contabilizeaza prin contare!"));
    }
    // Writing no notes counts as a failure of the line; otherwise the document would be shown as
    // posted and the run marked Contat with nothing behind it.
    if (n == 0)
        throw DbError(QStringLiteral("Documentul nu are nimic de contat: nu este confirmat, este anulat sau modelele "
                                     "lui nu dau nicio linie de nota!"));
    return n;
}

RunKind primaryKind()
{
    RunKind k;
    k.header = QStringLiteral("_C_ContareDoc");
    // The left join keeps a line whose document is no longer in the view. Its second column is
    // then null, which postPrimaryLine reports as an error, where an inner join would drop the
    // line without a word.
    k.linesSql = QStringLiteral(
        "select L.IdDocXDoc, D.IdDocXDoc, D.IdSpatiu, D.IdDocument, D.IdDocumentC, D.Numar, D.Data, D.IsConfirmat, "
        "D.IsAnulat, (select count(*) from _C_AccountingNote_All N where N.IdDoc = D.IdDoc), D.IdDocumentFinanciar "
        "from _C_ElemContareDoc L left join _vw_C_DocXDocumentContare D on D.IdDocXDoc = L.IdDocXDoc "
        "where L.IdContare = :IdContare order by L.IdDocXDoc");
    k.keyColumns = 1;
    k.keyNames = {QStringLiteral("IdDocXDoc")};
    // The run number is not used, because un-posting finds the documents through the run's lines.
    // Transferred documents need it for their log.
    k.post = [](Connection& con, qint64, const QVector<QVariant>& row) { return postPrimaryLine(con, row); };
    k.name = [](const QVector<QVariant>& row) { return documentName(row[5], row[6]); };
    k.writeLine = [](Connection& con, const LineResult& r, bool error, const QString& text) {
        Params p = r.key;
        p.set(QStringLiteral("l"), text.left(1000));
        p.set(QStringLiteral("e"), error ? 1 : 0);
        con.execute(QStringLiteral("update _C_ElemContareDoc set Log = :l, IsError = :e "
                                   "where IdContare = :IdContare and IdDocXDoc = :IdDocXDoc"),
                    p);
    };
    // Works from the run's lines and removes the notes of each document by its id. The else-if
    // chain follows the order of postPrimaryLine, so a document with several ids filled is treated
    // as the kind it was posted as.
    k.unpost = [](Connection& con, qint64 run) {
        const auto docs = con.select(QStringLiteral("select D.IdSpatiu, D.IdDocument, D.IdDocumentC, D.IdDocumentFinanciar "
                                                    "from _C_ElemContareDoc L inner join _C_DocXDocument D "
                                                    "on D.IdDocXDoc = L.IdDocXDoc where L.IdContare = :IdContare "
                                                    "order by L.IdDocXDoc"),
                                     runKey(run));
        for (const auto& d : docs.rows) {
            if (!d[1].isNull())
                removeDocumentNotes(con, d[0].toInt(), d[1].toInt());
            else if (!d[3].isNull())
                removeDocumentNotes(con, d[0].toInt(), d[3].toInt(), QStringLiteral("IdDocumentFinanciar"));
            else if (!d[2].isNull())
                RemoveNotesOfDocument(con, d[2].toInt());
        }
    };
    return k;
}

// ------------------------------------------------------------ transferred documents

// An amount as read (money comes as pv::Money), as a number.
double amount(const QVariant& v)
{
    if (v.canConvert<pv::Money>() && v.metaType() == QMetaType::fromType<pv::Money>())
        return v.value<pv::Money>().toDouble();
    return v.toDouble();
}

// Builds one note from a transferred document: a line for the base and, when there is any, a line
// for the VAT, both against the same credit account. The accounts come from the document type's
// row in _C_ContareTransferCont. All refusals come before the first write.
int postTransferLine(Connection& con, qint64 run, const QVector<QVariant>& row)
{
    // IdSpatiuS, IdDocumentS, IdTransfer, exists, logged, NrDocument,
    // DataDocument, DataContabila, Descriere, IdPartener, ValDocument,
    // ValBazaImp, ContDebit, ContCredit, ContTVA, IdTipDocumentContabil
    if (row[3].isNull())
        throw DbError(QStringLiteral("Documentul transferat nu mai exista!"));
    // The count is of rows in _XTransferLog for this document, which is the record of its posting.
    // The insert below adds that row and un-posting deletes it.
    if (row[4].toInt() > 0)
        throw DbError(QStringLiteral("Documentul este deja contat!"));
    if (row[12].isNull() || row[13].isNull())
        throw DbError(QStringLiteral("Tipul documentului nu are conturi de contare!"));
    // A note without an accounting document type would be missing from
    // the notes' list and viewer.
    if (row[15].isNull())
        throw DbError(QStringLiteral("Tipul documentului nu are tip de document contabil!"));
    const double total = amount(row[10]);
    // Without a taxable base the whole amount counts as base, so the VAT comes out as 0 and no
    // account for it is needed.
    const double base = row[11].isNull() ? total : amount(row[11]);
    // The difference of two doubles can carry a tiny remainder, so it is rounded to 4 decimals: a
    // total of 121.1 and a base of 100 give 21.1. This also makes equal amounts give exactly 0,
    // which the test on vat below depends on.
    const double vat = qRound64((total - base) * 10000) / 10000.0;
    PostedNote note;
    note.idSpatiu = row[0].toInt();
    note.idTipDocumentContabil = row[15];
    // The accounting date decides the note's date when it is given; the document's own date stands
    // in otherwise and is kept separately in documentDate.
    note.data = row[7].isNull() ? row[6].toDateTime() : row[7].toDateTime();
    note.documentNumber = row[5].toString();
    note.documentDate = row[6].toDateTime();
    note.comment = row[8].toString();
    note.idPartener = row[9];
    PostedLine l;
    l.debitSymbol = row[12].toString();
    l.creditSymbol = row[13].toString();
    l.value = base;
    l.explicatie = row[8].toString();
    l.idPartenerDebit = l.idPartenerCredit = row[9];
    if (l.value != 0)
        note.lines << l;
    if (vat != 0) {
        // The VAT account is asked for just when there is VAT to post, so document types without
        // VAT can leave it empty.
        if (row[14].isNull())
            throw DbError(QStringLiteral("Tipul documentului nu are cont de TVA!"));
        // The same line object is used again: the credit account and both partners carry over from
        // the base line, and the debit account, value and explanation are replaced. The base line
        // was copied into the note before this, so it does not change.
        l.debitSymbol = row[14].toString();
        l.value = vat;
        l.explicatie = QStringLiteral("TVA");
        note.lines << l;
    }
    if (note.lines.isEmpty())
        throw DbError(QStringLiteral("Documentul nu are nimic de contat: valoarea si TVA-ul lui sunt zero!"));
    const qint64 idDoc = NextCounterId(con, QStringLiteral("Doc"));
    writeAccountingNote(con, note, int(idDoc));
    // Ties the document to the run and to the new note's document id. Un-posting finds the notes
    // through this row, and a later run refuses the document because of it, so it has to be
    // written in the same scope as the note.
    con.execute(QStringLiteral("insert into _XTransferLog (IdSpatiuS, IdDocumentS, IdTransfer, IdContare, IdDocumentD, "
                               "Data) values (:s, :d, :t, :r, :doc, :now)"),
                params({{QStringLiteral("s"), row[0]},
                        {QStringLiteral("d"), row[1]},
                        {QStringLiteral("t"), row[2]},
                        {QStringLiteral("r"), run},
                        {QStringLiteral("doc"), idDoc},
                        {QStringLiteral("now"), con.serverTime()}}));
    return 1;
}

RunKind transferKind()
{
    RunKind k;
    k.header = QStringLiteral("_C_Contare");
    // The left joins keep lines whose transfer or account row is missing. The null in T.IdTransfer
    // or in the C columns then becomes a message on the line in postTransferLine.
    k.linesSql = QStringLiteral(
        "select L.IdSpatiuS, L.IdDocumentS, L.IdTransfer, T.IdTransfer, "
        "(select count(*) from _XTransferLog X where X.IdSpatiuS = L.IdSpatiuS and X.IdDocumentS = L.IdDocumentS "
        "and X.IdTransfer = L.IdTransfer), T.NrDocument, T.DataDocument, T.DataContabila, T.Descriere, T.IdPartener, "
        "T.ValDocument, T.ValBazaImp, C.ContDebit, C.ContCredit, C.ContTVA, C.IdTipDocumentContabil "
        "from _C_ElemContare L left join _XTransferDoc T on T.IdSpatiuS = L.IdSpatiuS "
        "and T.IdDocumentS = L.IdDocumentS and T.IdTransfer = L.IdTransfer "
        "left join _C_ContareTransferCont C on C.IdTipDocument = T.IdTipDocument "
        "where L.IdContare = :IdContare order by L.IdSpatiuS, L.IdDocumentS, L.IdTransfer");
    k.keyColumns = 3;
    k.keyNames = {QStringLiteral("IdSpatiuS"), QStringLiteral("IdDocumentS"), QStringLiteral("IdTransfer")};
    k.name = [](const QVector<QVariant>& row) { return documentName(row[5], row[6]); };
    k.post = postTransferLine;
    k.writeLine = [](Connection& con, const LineResult& r, bool error, const QString& text) {
        Params p = r.key;
        // This table's update has no error flag, unlike the primary one, so a failed line is told
        // apart by the "Eroare: " prefix. The prefix counts towards the 1000 characters.
        p.set(QStringLiteral("m"), (error ? QStringLiteral("Eroare: ") + text : text).left(1000));
        con.execute(QStringLiteral("update _C_ElemContare set Mesaj = :m where IdContare = :IdContare and "
                                   "IdSpatiuS = :IdSpatiuS and IdDocumentS = :IdDocumentS and IdTransfer = :IdTransfer"),
                    p);
    };
    // Finds the notes through _XTransferLog, so the log rows must be deleted last; without them
    // the notes could not be traced to the run. Deleting them is also what allows the documents to
    // be posted again.
    k.unpost = [](Connection& con, qint64 run) {
        const auto notes = con.select(QStringLiteral("select N.IdSpatiu, N.IdAccountingNote from _C_AccountingNote_All N "
                                                     "inner join _XTransferLog X on X.IdDocumentD = N.IdDoc "
                                                     "where X.IdContare = :IdContare order by N.IdAccountingNote"),
                                      runKey(run));
        for (const auto& n : notes.rows) {
            Params p;
            p.set(QStringLiteral("@IdSpatiu"), n[0]);
            p.set(QStringLiteral("@IdAccountingNote"), n[1]);
            con.callProcedure(QStringLiteral("_C_Delete_AccountingNote"), p);
            con.execute(QStringLiteral("delete from _C_AccountingNote_All where IdSpatiu = :s and IdAccountingNote = :n"),
                        params({{QStringLiteral("s"), n[0]}, {QStringLiteral("n"), n[1]}}));
        }
        con.execute(QStringLiteral("delete from _XTransferLog where IdContare = :IdContare"), runKey(run));
    };
    return k;
}

// Built on first use and kept until the program ends, so the registered procedures can pass it by
// reference on every call.
const RunKind& primary()
{
    static const RunKind k = primaryKind();
    return k;
}

const RunKind& transfer()
{
    static const RunKind k = transferKind();
    return k;
}

pv::db::ProcParamDef mesaj()
{
    return {QStringLiteral("@Mesaj"), FieldType::String, ParamDirection::InputOutput, 2000, QString()};
}

} // namespace

// Writes one filter line as column, operator and value parted by tabs, the form ParseRunConditions
// reads. A null value still leaves its tab, as in "Data", "is null" and an empty third part,
// because the parser insists on three parts. Dates are written as yyyyMMdd, so the text does not
// depend on the locale.
QString RunConditionText(const QString& column, const QString& op, const QVariant& value)
{
    QString v;
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        v = value.toDate().toString(QStringLiteral("yyyyMMdd"));
    else if (!value.isNull())
        v = value.toString();
    return column + QLatin1Char('\t') + op.trimmed() + QLatin1Char('\t') + v;
}

// Turns filter text into conditions that conditionSql can use without further checks: a known
// column in its own spelling, a permitted operator, and a value of the column's type. One bad line
// refuses the whole filter, since leaving it out would offer more documents than were asked for.
QList<RunCondition> ParseRunConditions(const QString& text)
{
    QList<RunCondition> out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            throw DbError(QStringLiteral("Filtru gresit: %1").arg(line));
        const KnownColumn* col = knownColumn(parts[0].trimmed());
        if (!col)
            throw DbError(QStringLiteral("Filtru gresit: coloana %1 nu se poate filtra").arg(parts[0]));
        RunCondition c;
        c.column = QString::fromLatin1(col->name);
        c.op = parts[1].trimmed().toLower();
        if (!knownOperands().contains(c.op))
            throw DbError(QStringLiteral("Filtru gresit: operatorul %1 nu este permis").arg(parts[1]));
        // The third part is ignored for "is null" and the value stays null. For the other
        // operators an empty value fails the conversion and is refused.
        if (c.op != QLatin1String("is null")) {
            const QString v = parts[2].trimmed();
            bool ok = false;
            if (col->kind == ColumnKind::Date) {
                const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
                ok = d.isValid();
                c.value = d;
            } else {
                c.value = v.toLongLong(&ok);
            }
            if (!ok)
                throw DbError(QStringLiteral("Filtru gresit: valoarea %1 nu se potriveste coloanei %2").arg(v, c.column));
        }
        out << c;
    }
    return out;
}

// Makes the runs callable by procedure name. Each kind of run has a procedure to post and one to
// un-post, which differ in the RunKind they pass; the un-posting ones also take @Mesaj for the
// reason of a refusal.
void registerPostingRunProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_getDocContare", {in("@Filter", FieldType::String, 1000)}, getDocContare));
    const QList<pv::db::ProcParamDef> run = {in("@IdContare", FieldType::LargeInt)};
    r.add(def("_C_ConteazaDocPrimar", run, [](ProcCall& c) { postRun(c, primary()); }));
    r.add(def("_C_Conteaza", run, [](ProcCall& c) { postRun(c, transfer()); }));
    r.add(def("_C_DeConteazaPrimare", run + QList<pv::db::ProcParamDef>{mesaj()},
              [](ProcCall& c) { unpostRun(c, primary()); }));
    r.add(def("_C_DeConteaza", run + QList<pv::db::ProcParamDef>{mesaj()}, [](ProcCall& c) { unpostRun(c, transfer()); }));
}

} // namespace pv::ledger
