#pragma once
// Writes accounting notes from C++ (the posting procedures, the note's own
// procedures), on the caller's connection and inside its transaction.
//
// A note is a header with lines; a line carries one debit account, one
// credit account and one value. Callers may also give one-sided entries
// (a debit account alone, or a credit account alone): the writer pairs them
// into lines in the order given, so "371 100 + 4426 19 = 401 119" becomes
// the lines 371 / 401 100 and 4426 / 401 19. Every amount is a Money, that
// is rounded to the fourth decimal; a note whose debit and credit totals
// differ is refused with the difference and nothing of it is written.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

struct NoteHeader {
    int IdSpatiu = -1;
    QDate Data;                      // accounting date (periods are taken from it)
    QString Number;
    QString DocumentNumber;
    QDate DocumentDate;              // empty: the accounting date
    int IdTipDocumentContabil = 0;
    QVariant IdPersoana;             // operator; null for notes the database makes
    int State = 0;                   // 0 Generata, 1 Validata, -1 Anulata, -2 preview
    int IdAccountSystem = 0;
    QVariant IdPartener;
    QVariant IdValuta;
    Money ExchangeRate = Money::fromInt(1);
    int IsGenerated = 1;
    QVariant IdLocatie;
    QVariant IdDoc;                  // null: a new _C_Doc row from the counter "Doc"
    QVariant IdModelContare;
    QVariant IdExplicatie;
    QVariant IdJurnal;
    QVariant IdBanca;
    QString Comment;
};

// A share of a line's account on cost centres (one per level, null where
// the level is not given).
struct NoteSplit {
    int IdAccount = 0;
    QVariant IdCentruCost[4];
    Money Valoare;
};

struct NoteLine {
    int IdDebitAccount = 0;          // 0 with a credit account: a credit entry
    int IdCreditAccount = 0;         // 0 with a debit account: a debit entry
    Money Value;
    QString CodTVA;
    QString Explicatie;
    QString Cod;
    QString Formula;
    QVariant IdPartenerDebit;
    QVariant IdPartenerCredit;
    QVariant IdValutaDebit;
    QVariant IdValutaCredit;
    Money ExchangeRate = Money::fromInt(1);
    QVariant RefValue;               // amount in currency; null: Value / ExchangeRate
    // The credit side's rate and amount in currency where they differ from
    // the debit side's (a copied line keeps both); null: the debit side's.
    QVariant CreditExchangeRate;
    QVariant RefCreditValue;
    QVariant ValoareBaza;
    QVariant ValoareDeductibila;     // null: Value
    QVariant IdJurnalDebit;
    QVariant IdJurnalCredit;
    QList<NoteSplit> Splits;         // written to the note's split table
};

// The next value of a named counter (_GetNextId); 0 is refused with
// "Cannot generate Id for <name>".
qint64 NextCounterId(pv::db::Connection& con, const QString& counter);
// `count` consecutive values of the counter taken in one step; returns the
// first of them.
qint64 NextCounterIds(pv::db::Connection& con, const QString& counter, int count);

// Splits `total` into `parts` shares that add up to it exactly: every share
// is total / parts rounded to the fourth decimal, the last one takes what
// the rounding left over.
QList<Money> SplitAmount(Money total, int parts);

// Shares `total` by percentages (each 0..100, together at most 100): the
// shares add up exactly to total x their sum / 100, the last one taking the
// rounding; equal percentages are shared with SplitAmount.
QList<Money> SplitAmountByPercents(Money total, const QList<Money>& percents);

// The lines the writer stores for `lines`: two-sided lines as they are,
// one-sided entries paired in order (positive amounts with positive, negative
// with negative). Throws pv::db::DbError "Nota contabila nu este echilibrata!
// Diferenta: <debit - credit>" when the entries do not balance, and
// "Linie de nota fara cont!" for a line without any account.
QList<NoteLine> PairNoteLines(const QList<NoteLine>& lines);

// Refuses a note dated in a month that is not open: a statutory note
// (IdAccountSystem 0) needs the month open (State 1), an IFRS note a month
// that is not IFRS-closed. Throws pv::db::DbError "Perioada financiara a
// datei introduse nu este deschisa!", and for a date outside every month
// "Data dd/mm/yyyy nu apartine niciunei perioade financiare! ..." (a missing
// date: "Introduceti data notei contabile!"). Write runs it before anything
// is written.
void CheckNoteMonthOpen(pv::db::Connection& con, const QDate& Data, int IdAccountSystem);

// One note of a batch (NoteWriter::WriteMany): its header and lines;
// `sameDocAsPrevious` gives it the IdDoc of the note before it in the batch
// (a document's further notes), with no _C_Doc row of its own.
struct NoteToWrite {
    NoteHeader header;
    QList<NoteLine> lines;
    bool sameDocAsPrevious = false;
};

struct WrittenNote {
    int idAccountingNote = 0;
    qint64 idDoc = 0;
};

class NoteWriter {
public:
    explicit NoteWriter(pv::db::Connection& con) : m_con(con) {}

    // Writes one balanced note and returns its IdAccountingNote. Runs on the
    // caller's transaction (a note refused for its balance writes nothing; a
    // database failure part-way is the caller's to roll back); outside one it
    // opens its own, so a refused or failed note leaves nothing behind.
    int Write(const NoteHeader& header, const QList<NoteLine>& lines);

    // Writes many notes as Write writes each of them, in order (the same
    // rows, the same ids from the counters), in set-based steps: the notes'
    // checks first, every id in one counter step, each table's rows in one
    // bulk write, each month read and marked once. All or none (a savepoint
    // of the caller's transaction, or a transaction of its own).
    QList<WrittenNote> WriteMany(const QList<NoteToWrite>& notes);

    // Adds lines to an existing note (pairing and the balance check as
    // above; the new lines must balance among themselves).
    void AppendLines(int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& lines);

    // The IdDoc of the note last written (the header's, or the one taken
    // for it when the header had none).
    qint64 LastIdDoc() const { return m_lastIdDoc; }

private:
    // The inserts of a note, sent together (one round trip on PostgreSQL).
    using Batch = QList<std::pair<QString, pv::db::Params>>;
    // Adds the inserts of the lines and their splits to `batch`. Ids of the
    // lines and their splits: taken here when 0 is given.
    void insertLines(Batch& batch, int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& paired,
                     qint64 firstLine = 0, qint64 firstSplit = 0);
    pv::db::Connection& m_con;
    qint64 m_lastIdDoc = 0;
};

// Rounds the stored values of a note's lines to the fourth decimal, makes
// every credit value equal its debit value and refuses a note whose totals
// still differ (the text of PairNoteLines). What _CleanUpAccountingNote runs.
void CheckNoteBalance(pv::db::Connection& con, int IdSpatiu, int IdAccountingNote);

} // namespace pv::ledger
