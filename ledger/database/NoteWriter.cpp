/*
 * Turns accounting notes, given as a header with lines, into rows of the note tables on the
 * caller's connection. Lines first pass through PairNoteLines, which gives each stored line both
 * accounts and refuses entries that do not balance, and the note's date through openNoteMonth,
 * which yields the period ids. Only then are ids reserved from the counters, the row values built
 * in the order of the column lists, and the inserts sent, with the month's balances marked stale
 * in the same transaction. Write does this for one note with multi-row statements and WriteMany
 * for a series with bulk writes; both share noteRow, docRow and addLineRows, so the two paths
 * store the same columns. AppendLines adds lines to a stored note, and CheckNoteBalance rounds and
 * checks values already in the database.
 */
#include "ledger/database/NoteWriter.h"

#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/TransactionScope.h"

#include <QHash>
#include <algorithm>
#include <optional>

#include "database/procedures/Procedures.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

// The difference is passed as debit minus credit, so a positive figure in the message means the
// debits are larger. PairNoteLines and CheckNoteBalance both end here, which keeps their refusal
// text the same.
[[noreturn]] void refuseUnbalanced(Money difference)
{
    throw DbError(QStringLiteral("Nota contabila nu este echilibrata! Diferenta: %1").arg(difference.toString(4)));
}

// For optional ids held as plain int, where 0 stands for "not given": the column gets null instead
// of an id 0.
QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

// A valid date is bound as midnight of that day; an invalid one becomes null.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// Pairs one sign group of one-sided entries, in order.
void pairGroup(QList<NoteLine> debits, QList<NoteLine> credits, QList<NoteLine>& out)
{
    // Two cursors walk the lists, and each step uses up at least one entry. The lists are taken by
    // value because their amounts are counted down. Both must add up to the same total: the loop
    // stops when either list ends, and a remainder on the other side would be dropped without an
    // error. PairNoteLines checks this before calling.
    int d = 0;
    int c = 0;
    while (d < debits.size() && c < credits.size()) {
        NoteLine& de = debits[d];
        NoteLine& ce = credits[c];
        const Money a = de.Value;
        const Money b = ce.Value;
        // Takes the amount nearer to zero, whichever the sign, so neither entry changes sign when
        // it is reduced. With 100 against 60 it takes 60 and leaves 40 and 0; with -30 against -50
        // it takes -30 and leaves 0 and -20. Both lists must hold the same sign for this to work.
        const Money take = (a.raw() < 0 ? (a > b ? a : b) : (a < b ? a : b));
        // The debit entry is the template: what is not overwritten below, such as ExchangeRate,
        // Cod, Formula and ValoareBaza, comes from it. The credit entry gives its account,
        // partner, currency and journal, and its text and VAT code only where the debit entry has
        // none.
        NoteLine line = de;
        line.IdCreditAccount = ce.IdCreditAccount;
        line.IdPartenerCredit = ce.IdPartenerCredit;
        line.IdValutaCredit = ce.IdValutaCredit;
        line.IdJurnalCredit = ce.IdJurnalCredit;
        if (line.Explicatie.isEmpty())
            line.Explicatie = ce.Explicatie;
        if (line.CodTVA.isEmpty())
            line.CodTVA = ce.CodTVA;
        line.Value = take;
        // A line paired from entries has one rate and amount in currency
        // for its two sides.
        line.CreditExchangeRate = QVariant();
        line.RefCreditValue = QVariant();
        // The currency amount and the deductible value follow the part of
        // the entry that this line takes; a whole entry keeps its own.
        if (take != a) {
            line.RefValue = QVariant();
            line.ValoareDeductibila = QVariant();
            line.Splits.clear(); // shares of the whole entry do not fit a part of it
        }
        out.append(line);
        de.Value -= take;
        ce.Value -= take;
        // An entry stays current until nothing of it is left, so one large entry can spread over
        // several lines. When both reach zero together, both cursors move on.
        if (de.Value.raw() == 0)
            ++d;
        if (ce.Value.raw() == 0)
            ++c;
    }
}

} // namespace

qint64 NextCounterId(Connection& con, const QString& counter) { return NextCounterIds(con, counter, 1); }

// The caller owns the ids from the returned one up to it plus count - 1. A first value of zero or
// less is treated as a counter that could not deliver, and it throws, so no row is written under
// such an id.
qint64 NextCounterIds(Connection& con, const QString& counter, int count)
{
    const qint64 first = pv::database::procedures::takeIds(con, counter, count);
    if (first <= 0)
        throw DbError(QStringLiteral("Cannot generate Id for %1").arg(counter));
    return first;
}

QList<Money> SplitAmount(Money total, int parts)
{
    QList<Money> shares;
    if (parts <= 0)
        return shares;
    // Integer division of the raw units cuts toward zero, and the last share takes the remainder.
    // A raw total of 10 in 3 parts gives 3, 3 and 4; -10 gives -3, -3 and -4. The shares therefore
    // add up to the total exactly, whatever the sign.
    const Money share = Money::fromRaw(total.raw() / parts);
    Money given;
    for (int i = 0; i < parts - 1; ++i) {
        shares.append(share);
        given += share;
    }
    shares.append(total - given);
    return shares;
}

QList<Money> SplitAmountByPercents(Money total, const QList<Money>& percents)
{
    // No percentages give an empty list, not one share of the whole, so a caller cannot count on a
    // last element.
    QList<Money> shares;
    if (percents.isEmpty())
        return shares;
    Money sum;
    bool equal = true;
    for (const Money& p : percents) {
        sum += p;
        equal = equal && p == percents.first();
    }
    const Money hundred = Money::fromInt(100);
    // A full 100 uses the total as it stands, so no multiplication or division can round it.
    // Otherwise only the percentages' part is shared out: 200 at 25 and 25 allocates 100, which
    // goes out as 50 and 50.
    const Money allocated = sum == hundred ? total : total * sum / hundred;
    if (equal)
        return SplitAmount(allocated, int(percents.size()));
    Money given;
    // Each share but the last is computed from the total, and the last is what remains of the
    // allocated amount. With a total of 100 at 30 and 20, allocated is 50, the first share 30 and
    // the last 50 - 30 = 20. Rounding of the earlier shares thus ends up in the last one.
    for (int i = 0; i < percents.size() - 1; ++i) {
        const Money share = total * percents[i] / hundred;
        shares.append(share);
        given += share;
    }
    shares.append(allocated - given);
    return shares;
}

QList<NoteLine> PairNoteLines(const QList<NoteLine>& lines)
{
    // The result does not keep the input order throughout: two-sided lines come first, then the
    // pairs of positive entries, then the pairs of negative ones. Line ids are later given out in
    // this order.
    QList<NoteLine> out;
    out.reserve(lines.size());
    QList<NoteLine> debitPos, creditPos, debitNeg, creditNeg;
    Money debitTotal, creditTotal;
    for (const NoteLine& l : lines) {
        // The missing account is tested before the zero value, so a line with neither account is
        // refused even when its amount is 0.
        const bool hasD = l.IdDebitAccount != 0;
        const bool hasC = l.IdCreditAccount != 0;
        if (!hasD && !hasC)
            throw DbError(QStringLiteral("Linie de nota fara cont!"));
        if (l.Value.raw() == 0 && !(hasD && hasC))
            continue; // an empty one-sided entry adds nothing to pair
        // A two-sided line balances by itself, having a single value for both accounts, so it
        // stays out of the totals. It is kept even with a value of 0.
        if (hasD && hasC) {
            out.append(l);
            continue;
        }
        if (hasD) {
            debitTotal += l.Value;
            (l.Value.raw() < 0 ? debitNeg : debitPos).append(l);
        } else {
            creditTotal += l.Value;
            (l.Value.raw() < 0 ? creditNeg : creditPos).append(l);
        }
    }
    // Checked before the sign groups, so the message shows the overall difference when the note as
    // a whole does not balance.
    if (debitTotal != creditTotal)
        refuseUnbalanced(debitTotal - creditTotal);
    // Debits of 100 and -20 against a credit of 80 agree in total, 80 to 80, but the positive
    // groups are 100 and 80 and the note is refused with 20. Once the totals and the positive sums
    // both agree, the negative sums agree as well, so they need no check of their own.
    Money dp, cp;
    for (const NoteLine& l : debitPos)
        dp += l.Value;
    for (const NoteLine& l : creditPos)
        cp += l.Value;
    // The totals agree but the signs do not pair (a storno on one side
    // only): the difference of the positive entries says by how much.
    if (dp != cp)
        refuseUnbalanced(dp - cp);
    pairGroup(debitPos, creditPos, out);
    pairGroup(debitNeg, creditNeg, out);
    return out;
}

namespace {

// The month of a note's date (IdPeriod and IdAccountPeriod), refused when
// the date has no month or its month is not open for the note's system: a
// note outside every month would belong to no balance and no closing.
struct NoteMonth {
    QVariant idPeriod, idAccountPeriod;
};

NoteMonth openNoteMonth(db::Connection& con, const QDate& Data, int IdAccountSystem)
{
    NoteMonth month;
    if (!Data.isValid())
        throw db::DbError(QStringLiteral("Introduceti data notei contabile!"));
    // The bounds are the day's midnight and the next one, so a StartDate stored with a time of day
    // still includes its own day. Should several periods cover the date, the one that starts first
    // is used.
    db::Params key;
    key.add({QStringLiteral("NextDay"), QDateTime(Data.addDays(1), QTime(0, 0))});
    key.add({QStringLiteral("Day"), QDateTime(Data, QTime(0, 0))});
    const db::ResultSet rows = con.selectPrepared(
        QStringLiteral("select State, coalesce(IsIFRSClosed, 0), IdPeriod, IdAccountPeriod from _C_AccountPeriod "
                       "where StartDate < :NextDay and EndDate >= :Day order by StartDate limit 1"),
        key);
    if (rows.isEmpty())
        throw db::DbError(QStringLiteral("Data %1 nu apartine niciunei perioade financiare! Definiti intai "
                                         "exercitiul financiar al datei.")
                              .arg(Data.toString(QStringLiteral("dd/MM/yyyy"))));
    // The two systems look at different columns: system 0 needs State to be exactly 1, while any
    // other system needs only IsIFRSClosed not to be 1. A null IsIFRSClosed is read as 0 and so
    // counts as open.
    const bool open = IdAccountSystem == 0 ? rows.rows[0][0].toInt() == 1 : rows.rows[0][1].toInt() != 1;
    if (!open)
        throw db::DbError(QStringLiteral("Perioada financiara a datei introduse nu este deschisa!"));
    month.idPeriod = rows.rows[0][2];
    month.idAccountPeriod = rows.rows[0][3];
    return month;
}

} // namespace

void CheckNoteMonthOpen(db::Connection& con, const QDate& Data, int IdAccountSystem)
{
    // The period ids are dropped; only the exceptions matter to the caller.
    openNoteMonth(con, Data, IdAccountSystem);
}

namespace {

// noteRow builds its values by position against this list, so a column added, removed or moved
// here needs the same change there.
const QStringList NoteColumns{
    QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"), QStringLiteral("IdPeriod"),
    QStringLiteral("IdAccountPeriod"), QStringLiteral("IdAccountSystem"), QStringLiteral("Number"), QStringLiteral("Data"),
    QStringLiteral("DocumentNumber"), QStringLiteral("DocumentDate"), QStringLiteral("IdTipDocumentContabil"),
    QStringLiteral("IdPersoana"), QStringLiteral("InternalTime"), QStringLiteral("State"), QStringLiteral("IdExplicatie"),
    QStringLiteral("Comment"), QStringLiteral("IdValuta"), QStringLiteral("ExchangeRate"), QStringLiteral("IsGenerated"),
    QStringLiteral("IdPartener"), QStringLiteral("IdBanca"), QStringLiteral("IdJurnal"), QStringLiteral("IdDoc"),
    QStringLiteral("IdLocatie"), QStringLiteral("List")};
// Position of InternalTime in NoteColumns, counted from 0. Write uses it to put getdate() in that
// place, so it must follow any change in the order of the list.
constexpr int NoteTimeColumn = 11;
const QStringList DocColumns{QStringLiteral("IdDoc"), QStringLiteral("IdTipDocumentContabil"), QStringLiteral("DocumentDate"),
                             QStringLiteral("DocumentNumber")};
const QStringList NoteExColumns{QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNote"),
                                QStringLiteral("IdModelContare"), QStringLiteral("IsBlocked")};
// addLineRows fills this list and the three below it by position, so each list and its append
// there have to change together.
const QStringList DetailColumns{
    QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("IdAccountingNote"),
    QStringLiteral("CodTVA"), QStringLiteral("IdDebitAccount"), QStringLiteral("DebitValue"), QStringLiteral("IdValutaDebit"),
    QStringLiteral("DebitExchangeRate"), QStringLiteral("IdPartenerDebit"), QStringLiteral("RefDebitValue"),
    QStringLiteral("IdCreditAccount"), QStringLiteral("CreditValue"), QStringLiteral("IdValutaCredit"),
    QStringLiteral("CreditExchangeRate"), QStringLiteral("IdPartenerCredit"), QStringLiteral("RefCreditValue"),
    QStringLiteral("Explicatie"), QStringLiteral("IdJurnalDebit"), QStringLiteral("IdJurnalCredit")};
const QStringList DetailExColumns{QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("Cod"),
                                  QStringLiteral("Formula"), QStringLiteral("ValoareBaza")};
const QStringList DetailValueColumns{QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingNoteDetail"),
                                     QStringLiteral("ValoareDeductibila")};
const QStringList SplitColumns{QStringLiteral("IdSpatiu"), QStringLiteral("IdAccountingXCentruCost"),
                               QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("IdAccount"),
                               QStringLiteral("IdCentruCost1"), QStringLiteral("IdCentruCost2"),
                               QStringLiteral("IdCentruCost3"), QStringLiteral("IdCentruCost4"),
                               QStringLiteral("IdTipCheltuiala"), QStringLiteral("Valoare")};

// The rows a note's lines are stored as, in the tables' column orders above.
struct LineRows {
    // details has one row per line. extras and values get a row only for lines that carry such
    // data, and splits one row per share, so these three may be shorter or empty.
    QList<QVariantList> details, extras, values, splits;
};

void addLineRows(LineRows& out, int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& paired, qint64 firstLine,
                 qint64 firstSplit)
{
    // Line ids run on from firstLine and split ids from firstSplit without gaps. The caller must
    // have reserved paired.size() of the former and splitsOf(paired) of the latter, or the ids
    // would run into values the counter gives to someone else.
    qint64 nextSplit = firstSplit;
    for (int i = 0; i < paired.size(); ++i) {
        const NoteLine& l = paired[i];
        const qint64 idLine = firstLine + i;
        // A given currency amount wins; otherwise it is the value divided by the rate, so 500 at a
        // rate of 5 gives 100. A zero rate leaves it null instead of dividing by zero.
        QVariant ref = l.RefValue;
        if (ref.isNull() && l.ExchangeRate.raw() != 0)
            ref = QVariant::fromValue(l.Value / l.ExchangeRate);
        const QVariant value = QVariant::fromValue(l.Value);
        const QVariant rate = QVariant::fromValue(l.ExchangeRate);
        // The same value goes to the debit and the credit column, so a line written here balances
        // by construction. Currency, rate and currency amount of the credit side fall back to the
        // debit side's when null.
        out.details.append({IdSpatiu, idLine, IdAccountingNote, l.CodTVA.isEmpty() ? QVariant() : QVariant(l.CodTVA),
                            l.IdDebitAccount, value, l.IdValutaDebit, rate, l.IdPartenerDebit, ref, l.IdCreditAccount, value,
                            l.IdValutaCredit.isNull() ? l.IdValutaDebit : l.IdValutaCredit,
                            l.CreditExchangeRate.isNull() ? rate : l.CreditExchangeRate, l.IdPartenerCredit,
                            l.RefCreditValue.isNull() ? ref : l.RefCreditValue, l.Explicatie, l.IdJurnalDebit,
                            l.IdJurnalCredit});
        if (!l.Cod.isEmpty() || !l.Formula.isEmpty() || !l.ValoareBaza.isNull())
            out.extras.append({IdSpatiu, idLine, l.Cod, l.Formula, l.ValoareBaza});
        if (!l.ValoareDeductibila.isNull())
            out.values.append({IdSpatiu, idLine, l.ValoareDeductibila});
        // New split rows carry the expense kind the note's split dialog gives.
        for (const NoteSplit& sp : l.Splits)
            out.splits.append({IdSpatiu, nextSplit++, idLine, sp.IdAccount, sp.IdCentruCost[0], sp.IdCentruCost[1],
                               sp.IdCentruCost[2], sp.IdCentruCost[3], -120026, QVariant::fromValue(sp.Valoare)});
    }
}

// The statements inserting `rows` a few dozen at a time (well below the
// engines' limit on bound values), every value bound in the order the text
// names it; `literalColumn` takes the SQL `literal` in place of its values.
constexpr int BlockRows = 40;

// The name of the value of row `r` of a block, column `c` ("v3_7"), made
// once: every note writes the same few dozen names.
const QString& valueName(int r, int c)
{
    // One cache per thread, so no lock is needed. r must stay below BlockRows, which sizes the
    // outer list. A later call with a higher column can make the row grow and move, so the
    // returned reference should be used at once and not kept.
    thread_local QList<QList<QString>> names(BlockRows);
    QList<QString>& row = names[r];
    while (row.size() <= c)
        row.append(QStringLiteral("v%1_%2").arg(r).arg(row.size()));
    return row[c];
}

void appendInserts(QList<std::pair<QString, Params>>& batch, const QString& table, const QStringList& columns,
                   const QList<QVariantList>& rows, int literalColumn = -1, const QString& literal = QString())
{
    // Names restart at row 0 in each block, since each statement has its own parameters: 85 rows
    // become statements of 40, 40 and 5. With no rows the loop does not run and nothing is added
    // to the batch, so callers may pass empty lists.
    for (int from = 0; from < rows.size(); from += BlockRows) {
        const int to = std::min<int>(from + BlockRows, rows.size());
        QString text = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QStringLiteral(", ")));
        Params p;
        p.reserve((to - from) * columns.size());
        for (int r = from; r < to; ++r) {
            text += r == from ? QStringLiteral("(") : QStringLiteral(", (");
            for (int c = 0; c < columns.size(); ++c) {
                if (c > 0)
                    text += QStringLiteral(", ");
                // The literal goes into the SQL text unquoted and the row's own value for that
                // column is not bound. It has to be an SQL expression fixed in the code, not data.
                if (c == literalColumn) {
                    text += literal;
                    continue;
                }
                const QString& key = valueName(r - from, c);
                p.add({key, rows[r].value(c)});
                text += QLatin1Char(':');
                text += key;
            }
            text += QLatin1Char(')');
        }
        batch.append({text, p});
    }
}

// The counters a note takes its ids from, in the order Write takes them.
struct NoteIds {
    qint64 note = 0, doc = 0, firstLine = 0, firstSplit = 0;
};

int splitsOf(const QList<NoteLine>& paired)
{
    int n = 0;
    for (const NoteLine& l : paired)
        n += int(l.Splits.size());
    return n;
}

QVariantList noteRow(const NoteHeader& h, const NoteMonth& month, int idNote, qint64 idDoc, const QVariant& time)
{
    // docRow applies the same fallback, so the note and its document carry the same date when the
    // header gives none.
    const QDate docDate = h.DocumentDate.isValid() ? h.DocumentDate : h.Data;
    // A note without a number takes its own id as the number, which is why the id must be known
    // before the row is built.
    return {h.IdSpatiu, idNote, month.idPeriod, month.idAccountPeriod, h.IdAccountSystem,
            h.Number.isEmpty() ? QString::number(idNote) : h.Number, dateOrNull(h.Data), h.DocumentNumber,
            dateOrNull(docDate), nullIfZero(h.IdTipDocumentContabil), h.IdPersoana, time, h.State, h.IdExplicatie,
            h.Comment, h.IdValuta, QVariant::fromValue(h.ExchangeRate), h.IsGenerated, h.IdPartener, h.IdBanca,
            h.IdJurnal, idDoc, h.IdLocatie, 1};
}

QVariantList docRow(const NoteHeader& h, qint64 idDoc)
{
    const QDate docDate = h.DocumentDate.isValid() ? h.DocumentDate : h.Data;
    return {idDoc, nullIfZero(h.IdTipDocumentContabil), dateOrNull(docDate), h.DocumentNumber};
}

// A note written under an IdDoc it was given: the _C_Doc row is added only
// when that document has none yet.
void addGivenDoc(Connection& con, const NoteHeader& h, qint64 idDoc)
{
    // Executed at once and not queued, so when two notes of a batch name the same IdDoc, the
    // second already finds the row of the first. The id is bound under two names, one for the
    // inserted value and one for the test.
    const QVariantList d = docRow(h, idDoc);
    con.execute(QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, DocumentNumber) "
                               "select :IdDoc, :IdTip, :DocDate, :DocNo "
                               "where not exists (select 1 from _C_Doc where IdDoc = :IdDocOld)"),
                db::params({{QStringLiteral("IdDoc"), d[0]},
                            {QStringLiteral("IdTip"), d[1]},
                            {QStringLiteral("DocDate"), d[2]},
                            {QStringLiteral("DocNo"), d[3]},
                            {QStringLiteral("IdDocOld"), idDoc}}));
}

// The IdDoc the header gives; 0 (null or 0): a new one.
qint64 givenDoc(const NoteHeader& h) { return h.IdDoc.isNull() ? 0 : h.IdDoc.toLongLong(); }

void throwOnMissingIds(const QList<QPair<QString, qint64>>& counters, const QList<qint64>& ids)
{
    // ids runs parallel to counters, and the failing counter is named by the shared index.
    for (int i = 0; i < ids.size(); ++i)
        if (ids[i] <= 0 && counters[i].second > 0)
            throw DbError(QStringLiteral("Cannot generate Id for %1").arg(counters[i].first));
}

} // namespace

int NoteWriter::Write(const NoteHeader& h, const QList<NoteLine>& lines)
{
    // Pairing and the month check both come before the transaction and the counters, so a refused
    // note uses up no ids.
    const QList<NoteLine> paired = PairNoteLines(lines);
    // The month is read once: its check and the note's period ids.
    const NoteMonth month = openNoteMonth(m_con, h.Data, h.IdAccountSystem);
    // Inside the caller's transaction the note is part of its work (a
    // failure is the caller's to roll back); alone it is a transaction.
    std::optional<db::TransactionScope> tran;
    if (!m_con.inTransaction())
        tran.emplace(m_con);

    qint64 idDoc = givenDoc(h);
    // Every id the note needs in one counter step: the note's, its document's
    // when it has none, its lines' and their splits'.
    const int splitCount = splitsOf(paired);
    // The order of the entries fixes where each id is found below: the note first, then the
    // document, the lines and the splits, each present only when needed.
    QList<QPair<QString, qint64>> counters{{QStringLiteral("_NotaContabila"), 1}};
    if (idDoc == 0)
        counters.append({QStringLiteral("Doc"), 1});
    if (!paired.isEmpty())
        counters.append({QStringLiteral("_NotaContabilaDetail"), paired.size()});
    if (splitCount > 0)
        counters.append({QStringLiteral("NotaXCentruCost"), splitCount});
    const QList<qint64> ids = pv::database::procedures::takeIdsOfCounters(m_con, counters);
    throwOnMissingIds(counters, ids);
    const int idNote = int(ids[0]);
    const bool newDoc = idDoc == 0;
    // The position depends on whether a document id was asked for: ids[2] with a new document,
    // ids[1] with a given one. Splits come last when there are any, so ids.last() finds them in
    // both cases.
    const qint64 firstLine = paired.isEmpty() ? 0 : ids[newDoc ? 2 : 1];
    const qint64 firstSplit = splitCount > 0 ? ids.last() : 0;
    // The note's inserts go together after its ids are known.
    Batch batch;
    if (newDoc) {
        idDoc = ids[1];
        appendInserts(batch, QStringLiteral("_C_Doc"), DocColumns, {docRow(h, idDoc)});
    } else {
        addGivenDoc(m_con, h, idDoc);
    }
    appendInserts(batch, QStringLiteral("_C_AccountingNote_All"), NoteColumns,
                  {noteRow(h, month, idNote, idDoc, QVariant())}, NoteTimeColumn, QStringLiteral("getdate()"));
    appendInserts(batch, QStringLiteral("_C_AccountingNote_Ex"), NoteExColumns,
                  {{h.IdSpatiu, idNote, h.IdModelContare, 0}});
    insertLines(batch, h.IdSpatiu, idNote, paired, firstLine, firstSplit);
    // The month's balances marked stale with the note, in the same round trip.
    if (auto mark = BalancesStaleMark(h.Data, h.IdAccountSystem); !mark.first.isEmpty())
        batch.append(std::move(mark));
    m_con.executePreparedBatch(batch);
    if (tran)
        tran->commit();
    // Set only after the inserts have succeeded, so after a failure LastIdDoc still answers for
    // the note before.
    m_lastIdDoc = idDoc;
    return idNote;
}

QList<WrittenNote> NoteWriter::WriteMany(const QList<NoteToWrite>& notes)
{
    QList<WrittenNote> written;
    if (notes.isEmpty())
        return written;
    // Every note is checked before anything is written: its balance and its
    // month, each month read once.
    QList<QList<NoteLine>> paired;
    QList<NoteMonth> months;
    // The key is the exact date with the account system, so notes of the same day and system share
    // one lookup.
    QHash<QPair<QDate, int>, NoteMonth> monthOf;
    qint64 newDocs = 0, lineCount = 0, splitCount = 0;
    for (const NoteToWrite& n : notes) {
        // Tested before this note is appended, so an empty list means the first note, which has no
        // predecessor and counts as having its own document. The write loop makes the same choice
        // with i > 0; the two must agree, or the ids reserved for "Doc" would not match those
        // used.
        const bool shared = n.sameDocAsPrevious && !paired.isEmpty();
        paired.append(PairNoteLines(n.lines));
        const QPair<QDate, int> key{n.header.Data, n.header.IdAccountSystem};
        auto it = monthOf.constFind(key);
        if (it == monthOf.constEnd())
            it = monthOf.insert(key, openNoteMonth(m_con, n.header.Data, n.header.IdAccountSystem));
        months.append(*it);
        if (!shared && givenDoc(n.header) == 0)
            ++newDocs;
        lineCount += paired.last().size();
        splitCount += splitsOf(paired.last());
    }
    db::TransactionScope tran(m_con);
    const QList<QPair<QString, qint64>> counters{{QStringLiteral("_NotaContabila"), notes.size()},
                                                 {QStringLiteral("Doc"), newDocs},
                                                 {QStringLiteral("_NotaContabilaDetail"), lineCount},
                                                 {QStringLiteral("NotaXCentruCost"), splitCount}};
    // Counters with nothing to take are left out of the request, so every first id that comes back
    // must be a real one. Their missing entries in next do no harm, as ids are drawn only for what
    // was counted.
    QList<QPair<QString, qint64>> taken;
    for (const auto& c : counters)
        if (c.second > 0)
            taken.append(c);
    const QList<qint64> firsts = pv::database::procedures::takeIdsOfCounters(m_con, taken);
    throwOnMissingIds(taken, firsts);
    QHash<QString, qint64> next;
    for (int i = 0; i < taken.size(); ++i)
        next.insert(taken[i].first, firsts[i]);

    // Read once, so all notes of the batch carry the same InternalTime.
    const QVariant time = m_con.serverTime();
    QList<QVariantList> docs, heads, extras;
    LineRows lines;
    // Sized once for the whole batch: growing it by exact steps note by note
    // copied every row written so far each time.
    docs.reserve(notes.size());
    heads.reserve(notes.size());
    extras.reserve(notes.size());
    lines.details.reserve(lineCount);
    qint64 idDoc = 0;
    for (int i = 0; i < notes.size(); ++i) {
        const NoteHeader& h = notes[i].header;
        const int idNote = int(next[QStringLiteral("_NotaContabila")]++);
        if (notes[i].sameDocAsPrevious && i > 0) {
            // idDoc stays the previous note's.
        } else if (givenDoc(h) == 0) {
            idDoc = next[QStringLiteral("Doc")]++;
            docs.append(docRow(h, idDoc));
        } else {
            idDoc = givenDoc(h);
            addGivenDoc(m_con, h, idDoc);
        }
        heads.append(noteRow(h, months[i], idNote, idDoc, time));
        extras.append({h.IdSpatiu, idNote, h.IdModelContare, 0});
        // The start is read before the counter moves on by the note's line count. From 501, a note
        // of 2 lines gets 501 and 502, and a next one of 3 lines starts at 503.
        const qint64 firstLine = paired[i].isEmpty() ? 0 : next[QStringLiteral("_NotaContabilaDetail")];
        next[QStringLiteral("_NotaContabilaDetail")] += paired[i].size();
        const int splits = splitsOf(paired[i]);
        const qint64 firstSplit = splits > 0 ? next[QStringLiteral("NotaXCentruCost")] : 0;
        next[QStringLiteral("NotaXCentruCost")] += splits;
        addLineRows(lines, h.IdSpatiu, idNote, paired[i], firstLine, firstSplit);
        written.append({idNote, idDoc});
    }
    // Documents and note headers go in before the lines, extras and splits that refer to their
    // ids.
    m_con.insertRows(QStringLiteral("_C_Doc"), DocColumns, docs);
    m_con.insertRows(QStringLiteral("_C_AccountingNote_All"), NoteColumns, heads);
    m_con.insertRows(QStringLiteral("_C_AccountingNote_Ex"), NoteExColumns, extras);
    m_con.insertRows(QStringLiteral("_C_AccountingNoteDetail"), DetailColumns, lines.details);
    m_con.insertRows(QStringLiteral("_C_AccountingNoteDetail_Ex"), DetailExColumns, lines.extras);
    m_con.insertRows(QStringLiteral("_C_AccountingNoteDetail_Values"), DetailValueColumns, lines.values);
    m_con.insertRows(QStringLiteral("_C_AccountingNoteDetailXCentruCost"), SplitColumns, lines.splits);
    // Each month is marked once, in the order the notes first name it (the
    // marks Write would leave).
    QList<QPair<QDate, int>> marked;
    for (const NoteToWrite& n : notes) {
        // Days are reduced to the first of their month and all nonzero systems to 1, so two notes
        // of system 0 on the 3rd and the 20th of a month cause one mark.
        const QPair<QDate, int> key{QDate(n.header.Data.year(), n.header.Data.month(), 1),
                                    n.header.IdAccountSystem == 0 ? 0 : 1};
        if (marked.contains(key))
            continue;
        marked.append(key);
        MarkBalancesStale(m_con, n.header.Data, n.header.IdAccountSystem);
    }
    tran.commit();
    if (!written.isEmpty())
        m_lastIdDoc = written.last().idDoc;
    return written;
}

void NoteWriter::AppendLines(int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& lines)
{
    const QList<NoteLine> paired = PairNoteLines(lines);
    db::TransactionScope tran(m_con);
    Batch batch;
    // No ids are passed, so insertLines draws them from the counters itself, inside this
    // transaction.
    insertLines(batch, IdSpatiu, IdAccountingNote, paired);
    m_con.executePreparedBatch(batch);
    MarkNoteBalancesStale(m_con, IdSpatiu, IdAccountingNote);
    tran.commit();
}

void NoteWriter::insertLines(Batch& batch, int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& paired,
                             qint64 firstLine, qint64 firstSplit)
{
    // Returns before touching a counter, so a note without lines takes no line ids.
    if (paired.isEmpty())
        return;
    // The lines' ids in one block: one counter step for the whole note.
    if (firstLine == 0)
        firstLine = NextCounterIds(m_con, QStringLiteral("_NotaContabilaDetail"), paired.size());
    const int splits = splitsOf(paired);
    if (splits > 0 && firstSplit == 0)
        firstSplit = NextCounterIds(m_con, QStringLiteral("NotaXCentruCost"), splits);
    LineRows rows;
    addLineRows(rows, IdSpatiu, IdAccountingNote, paired, firstLine, firstSplit);
    // A note of many lines sends its lines by the bulk writer (COPY on
    // PostgreSQL, one prepared insert per row on SQLite) instead of
    // statements of 40 rows of bound values that are parsed one by one.
    if (rows.details.size() >= 200)
        m_con.insertRows(QStringLiteral("_C_AccountingNoteDetail"), DetailColumns, rows.details);
    else
        appendInserts(batch, QStringLiteral("_C_AccountingNoteDetail"), DetailColumns, rows.details);
    // These rows wait in the batch whatever the number of lines. From 200 lines on, the detail
    // rows have already been written at this point, ahead of everything still queued, so the
    // caller needs a transaction around both.
    appendInserts(batch, QStringLiteral("_C_AccountingNoteDetail_Ex"), DetailExColumns, rows.extras);
    appendInserts(batch, QStringLiteral("_C_AccountingNoteDetail_Values"), DetailValueColumns, rows.values);
    appendInserts(batch, QStringLiteral("_C_AccountingNoteDetailXCentruCost"), SplitColumns, rows.splits);
}

void CheckNoteBalance(Connection& con, int IdSpatiu, int IdAccountingNote)
{
    const Params key = db::params({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                   {QStringLiteral("IdAccountingNote"), IdAccountingNote}});
    // Debit and credit are rounded each on its own, line by line, and before the sums are read, so
    // the check compares what is really stored. The rounding has already been done when a
    // difference is refused; undoing it is up to the caller's transaction.
    con.execute(QStringLiteral("update _C_AccountingNoteDetail set DebitValue = round(DebitValue, 4), "
                               "CreditValue = round(CreditValue, 4) "
                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                key);
    const auto rs = con.select(QStringLiteral("select coalesce(sum(DebitValue), 0), coalesce(sum(CreditValue), 0) "
                                              "from _C_AccountingNoteDetail "
                                              "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                               key);
    // A sum may arrive as Money or as another type. The text form is tried first, and the double
    // serves only when the text does not parse.
    const auto money = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
    };
    // For a note without lines coalesce makes both sums 0, so it passes.
    const Money debit = money(rs.rows[0][0]);
    const Money credit = money(rs.rows[0][1]);
    if (debit != credit)
        refuseUnbalanced(debit - credit);
}

} // namespace pv::ledger
