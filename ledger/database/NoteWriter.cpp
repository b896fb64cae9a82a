#include "ledger/database/NoteWriter.h"

#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/TransactionScope.h"

#include <algorithm>
#include <optional>

#include "database/procedures/Procedures.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

[[noreturn]] void refuseUnbalanced(Money difference)
{
    throw DbError(QStringLiteral("Nota contabila nu este echilibrata! Diferenta: %1").arg(difference.toString(4)));
}

QVariant nullIfZero(int v) { return v == 0 ? QVariant() : QVariant(v); }

QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// Pairs one sign group of one-sided entries, in order.
void pairGroup(QList<NoteLine> debits, QList<NoteLine> credits, QList<NoteLine>& out)
{
    int d = 0;
    int c = 0;
    while (d < debits.size() && c < credits.size()) {
        NoteLine& de = debits[d];
        NoteLine& ce = credits[c];
        const Money a = de.Value;
        const Money b = ce.Value;
        const Money take = (a.raw() < 0 ? (a > b ? a : b) : (a < b ? a : b));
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
        if (de.Value.raw() == 0)
            ++d;
        if (ce.Value.raw() == 0)
            ++c;
    }
}

} // namespace

qint64 NextCounterId(Connection& con, const QString& counter) { return NextCounterIds(con, counter, 1); }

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
    const Money allocated = sum == hundred ? total : total * sum / hundred;
    if (equal)
        return SplitAmount(allocated, int(percents.size()));
    Money given;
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
    QList<NoteLine> out;
    QList<NoteLine> debitPos, creditPos, debitNeg, creditNeg;
    Money debitTotal, creditTotal;
    for (const NoteLine& l : lines) {
        const bool hasD = l.IdDebitAccount != 0;
        const bool hasC = l.IdCreditAccount != 0;
        if (!hasD && !hasC)
            throw DbError(QStringLiteral("Linie de nota fara cont!"));
        if (l.Value.raw() == 0 && !(hasD && hasC))
            continue; // an empty one-sided entry adds nothing to pair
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
    if (debitTotal != creditTotal)
        refuseUnbalanced(debitTotal - creditTotal);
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
    openNoteMonth(con, Data, IdAccountSystem);
}

int NoteWriter::Write(const NoteHeader& h, const QList<NoteLine>& lines)
{
    const QList<NoteLine> paired = PairNoteLines(lines);
    // The month is read once: its check and the note's period ids.
    const NoteMonth month = openNoteMonth(m_con, h.Data, h.IdAccountSystem);
    // Inside the caller's transaction the note is part of its work (a
    // failure is the caller's to roll back); alone it is a transaction.
    std::optional<db::TransactionScope> tran;
    if (!m_con.inTransaction())
        tran.emplace(m_con);

    const QDate docDate = h.DocumentDate.isValid() ? h.DocumentDate : h.Data;
    qint64 idDoc = h.IdDoc.isNull() ? 0 : h.IdDoc.toLongLong();
    // Every id the note needs in one counter step: the note's, its document's
    // when it has none, its lines' and their splits'.
    int splitCount = 0;
    for (const NoteLine& l : paired)
        splitCount += int(l.Splits.size());
    QList<QPair<QString, qint64>> counters{{QStringLiteral("_NotaContabila"), 1}};
    if (idDoc == 0)
        counters.append({QStringLiteral("Doc"), 1});
    if (!paired.isEmpty())
        counters.append({QStringLiteral("_NotaContabilaDetail"), paired.size()});
    if (splitCount > 0)
        counters.append({QStringLiteral("NotaXCentruCost"), splitCount});
    const QList<qint64> ids = pv::database::procedures::takeIdsOfCounters(m_con, counters);
    for (int i = 0; i < ids.size(); ++i)
        if (ids[i] <= 0)
            throw DbError(QStringLiteral("Cannot generate Id for %1").arg(counters[i].first));
    const int idNote = int(ids[0]);
    const bool newDoc = idDoc == 0;
    const qint64 firstLine = paired.isEmpty() ? 0 : ids[newDoc ? 2 : 1];
    const qint64 firstSplit = splitCount > 0 ? ids.last() : 0;
    // The note's inserts go together after its ids are known.
    Batch batch;
    Params doc;
    doc.set(QStringLiteral("IdTip"), nullIfZero(h.IdTipDocumentContabil));
    doc.set(QStringLiteral("DocDate"), dateOrNull(docDate));
    doc.set(QStringLiteral("DocNo"), h.DocumentNumber);
    if (newDoc) {
        idDoc = ids[1];
        doc.set(QStringLiteral("IdDoc"), idDoc);
        batch.append({QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, "
                                     "DocumentNumber) values (:IdDoc, :IdTip, :DocDate, :DocNo)"),
                      doc});
    } else {
        doc.set(QStringLiteral("IdDoc"), idDoc);
        m_con.execute(QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, DocumentNumber) "
                                     "select :IdDoc, :IdTip, :DocDate, :DocNo "
                                     "where not exists (select 1 from _C_Doc where IdDoc = :IdDocOld)"),
                      [&] {
                          Params p = doc;
                          p.set(QStringLiteral("IdDocOld"), idDoc);
                          return p;
                      }());
    }

    // The values in the order the statement names them (each a distinct
    // name), so that binding them finds each in its place.
    Params p;
    p.add({QStringLiteral("IdSpatiu"), h.IdSpatiu});
    p.add({QStringLiteral("IdAccountingNote"), idNote});
    p.add({QStringLiteral("IdPeriod"), month.idPeriod});
    p.add({QStringLiteral("IdAccountPeriod"), month.idAccountPeriod});
    p.add({QStringLiteral("IdAccountSystem"), h.IdAccountSystem});
    p.add({QStringLiteral("Number"), h.Number.isEmpty() ? QString::number(idNote) : h.Number});
    p.add({QStringLiteral("Data"), dateOrNull(h.Data)});
    p.add({QStringLiteral("DocumentNumber"), h.DocumentNumber});
    p.add({QStringLiteral("DocumentDate"), dateOrNull(docDate)});
    p.add({QStringLiteral("IdTipDocumentContabil"), nullIfZero(h.IdTipDocumentContabil)});
    p.add({QStringLiteral("IdPersoana"), h.IdPersoana});
    p.add({QStringLiteral("State"), h.State});
    p.add({QStringLiteral("IdExplicatie"), h.IdExplicatie});
    p.add({QStringLiteral("Comment"), h.Comment});
    p.add({QStringLiteral("IdValuta"), h.IdValuta});
    p.add({QStringLiteral("ExchangeRate"), QVariant::fromValue(h.ExchangeRate)});
    p.add({QStringLiteral("IsGenerated"), h.IsGenerated});
    p.add({QStringLiteral("IdPartener"), h.IdPartener});
    p.add({QStringLiteral("IdBanca"), h.IdBanca});
    p.add({QStringLiteral("IdJurnal"), h.IdJurnal});
    p.add({QStringLiteral("IdDoc"), idDoc});
    p.add({QStringLiteral("IdLocatie"), h.IdLocatie});
    batch.append({
        QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdPeriod, IdAccountPeriod, "
                       "IdAccountSystem, Number, Data, DocumentNumber, DocumentDate, IdTipDocumentContabil, IdPersoana, "
                       "InternalTime, State, IdExplicatie, Comment, IdValuta, ExchangeRate, IsGenerated, IdPartener, "
                       "IdBanca, IdJurnal, IdDoc, IdLocatie, List) values (:IdSpatiu, :IdAccountingNote, :IdPeriod, "
                       ":IdAccountPeriod, :IdAccountSystem, :Number, :Data, :DocumentNumber, :DocumentDate, "
                       ":IdTipDocumentContabil, :IdPersoana, getdate(), :State, :IdExplicatie, :Comment, :IdValuta, "
                       ":ExchangeRate, :IsGenerated, :IdPartener, :IdBanca, :IdJurnal, :IdDoc, :IdLocatie, 1)"),
        p});
    batch.append({QStringLiteral("insert into _C_AccountingNote_Ex (IdSpatiu, IdAccountingNote, IdModelContare, "
                                 "IsBlocked) values (:IdSpatiu, :IdAccountingNote, :IdModelContare, 0)"),
                  db::params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                              {QStringLiteral("IdAccountingNote"), idNote},
                              {QStringLiteral("IdModelContare"), h.IdModelContare}})});
    insertLines(batch, h.IdSpatiu, idNote, paired, firstLine, firstSplit);
    m_con.executePreparedBatch(batch);
    MarkBalancesStale(m_con, h.Data, h.IdAccountSystem);
    if (tran)
        tran->commit();
    m_lastIdDoc = idDoc;
    return idNote;
}

void NoteWriter::AppendLines(int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& lines)
{
    const QList<NoteLine> paired = PairNoteLines(lines);
    db::TransactionScope tran(m_con);
    Batch batch;
    insertLines(batch, IdSpatiu, IdAccountingNote, paired);
    m_con.executePreparedBatch(batch);
    MarkNoteBalancesStale(m_con, IdSpatiu, IdAccountingNote);
    tran.commit();
}

namespace {

// The columns of a note line as the writer fills them.
const QStringList DetailColumns{
    QStringLiteral("IdSpatiu"),         QStringLiteral("IdAccountingNoteDetail"), QStringLiteral("IdAccountingNote"),
    QStringLiteral("CodTVA"),           QStringLiteral("IdDebitAccount"),         QStringLiteral("DebitValue"),
    QStringLiteral("IdValutaDebit"),    QStringLiteral("DebitExchangeRate"),      QStringLiteral("IdPartenerDebit"),
    QStringLiteral("RefDebitValue"),    QStringLiteral("IdCreditAccount"),        QStringLiteral("CreditValue"),
    QStringLiteral("IdValutaCredit"),   QStringLiteral("CreditExchangeRate"),     QStringLiteral("IdPartenerCredit"),
    QStringLiteral("RefCreditValue"),   QStringLiteral("Explicatie"),             QStringLiteral("IdJurnalDebit"),
    QStringLiteral("IdJurnalCredit")};

} // namespace

void NoteWriter::insertLines(Batch& batch, int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& paired,
                             qint64 firstLine, qint64 firstSplit)
{
    if (paired.isEmpty())
        return;
    // The lines' ids in one block: one counter step for the whole note.
    if (firstLine == 0)
        firstLine = NextCounterIds(m_con, QStringLiteral("_NotaContabilaDetail"), paired.size());
    // The lines go in by a few statements of many rows each; a block stays
    // well below the engines' limit on bound values.
    constexpr int BlockRows = 40;
    // A note of many lines sends its lines by the bulk writer (COPY on
    // PostgreSQL, one prepared insert per row on SQLite) instead of
    // statements of 40 rows of bound values that are parsed one by one.
    const bool bulk = paired.size() >= 200;
    QList<QVariantList> bulkRows;
    for (int from = 0; from < paired.size(); from += BlockRows) {
        const int to = std::min<int>(from + BlockRows, paired.size());
        QStringList rows, exRows, valueRows;
        Params p, ex, values;
        p.add({QStringLiteral("IdSpatiu"), IdSpatiu});
        ex.add({QStringLiteral("IdSpatiu"), IdSpatiu});
        values.add({QStringLiteral("IdSpatiu"), IdSpatiu});
        for (int i = from; i < to; ++i) {
            const NoteLine& l = paired[i];
            const qint64 idLine = firstLine + i;
            QVariant ref = l.RefValue;
            if (ref.isNull() && l.ExchangeRate.raw() != 0)
                ref = QVariant::fromValue(l.Value / l.ExchangeRate);
            const QString n = QString::number(i);
            auto bind = [&](Params& target, const char* name, const QVariant& v) -> QString {
                const QString key = QLatin1String(name) + n;
                target.add({key, v});
                return QLatin1Char(':') + key;
            };
            // The values go in the order the statement first names them
            // (the note's id after the first line's), so that binding takes
            // each at its place.
            auto noteMark = [&] {
                if (i == from)
                    p.add({QStringLiteral("IdNote"), IdAccountingNote});
                return QStringLiteral(":IdNote");
            };
            const QVariant value = QVariant::fromValue(l.Value);
            const QVariant rate = QVariant::fromValue(l.ExchangeRate);
            if (bulk)
                bulkRows.append({IdSpatiu, idLine, IdAccountingNote, l.CodTVA.isEmpty() ? QVariant() : QVariant(l.CodTVA),
                                 l.IdDebitAccount, value, l.IdValutaDebit, rate, l.IdPartenerDebit, ref, l.IdCreditAccount,
                                 value, l.IdValutaCredit.isNull() ? l.IdValutaDebit : l.IdValutaCredit,
                                 l.CreditExchangeRate.isNull() ? rate : l.CreditExchangeRate, l.IdPartenerCredit,
                                 l.RefCreditValue.isNull() ? ref : l.RefCreditValue, l.Explicatie, l.IdJurnalDebit,
                                 l.IdJurnalCredit});
            const QStringList cells = bulk ? QStringList() : QStringList{
                QStringLiteral(":IdSpatiu"), bind(p, "IdLine", idLine), noteMark(),
                bind(p, "CodTVA", l.CodTVA.isEmpty() ? QVariant() : QVariant(l.CodTVA)),
                bind(p, "IdD", l.IdDebitAccount), bind(p, "Val", value), bind(p, "VD", l.IdValutaDebit),
                bind(p, "Rate", rate), bind(p, "PD", l.IdPartenerDebit), bind(p, "Ref", ref),
                bind(p, "IdC", l.IdCreditAccount), QStringLiteral(":Val") + n,
                bind(p, "VC", l.IdValutaCredit.isNull() ? l.IdValutaDebit : l.IdValutaCredit),
                l.CreditExchangeRate.isNull() ? QStringLiteral(":Rate") + n : bind(p, "CRate", l.CreditExchangeRate),
                bind(p, "PC", l.IdPartenerCredit),
                l.RefCreditValue.isNull() ? QStringLiteral(":Ref") + n : bind(p, "CRef", l.RefCreditValue),
                bind(p, "Explicatie", l.Explicatie), bind(p, "JD", l.IdJurnalDebit), bind(p, "JC", l.IdJurnalCredit)};
            if (!bulk)
                rows << QLatin1Char('(') + cells.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (!l.Cod.isEmpty() || !l.Formula.isEmpty() || !l.ValoareBaza.isNull())
                exRows << QStringLiteral("(:IdSpatiu, %1, %2, %3, %4)")
                              .arg(bind(ex, "IdLine", idLine), bind(ex, "Cod", l.Cod), bind(ex, "Formula", l.Formula),
                                   bind(ex, "Baza", l.ValoareBaza));
            if (!l.ValoareDeductibila.isNull())
                valueRows << QStringLiteral("(:IdSpatiu, %1, %2)")
                                 .arg(bind(values, "IdLine", idLine), bind(values, "Ded", l.ValoareDeductibila));
        }
        if (!bulk)
            batch.append({QStringLiteral("insert into _C_AccountingNoteDetail (%1) values ").arg(DetailColumns.join(QStringLiteral(", ")))
                              + rows.join(QStringLiteral(", ")),
                          p});
        if (!exRows.isEmpty())
            batch.append({QStringLiteral("insert into _C_AccountingNoteDetail_Ex (IdSpatiu, IdAccountingNoteDetail, Cod, "
                                         "Formula, ValoareBaza) values ")
                              + exRows.join(QStringLiteral(", ")),
                          ex});
        if (!valueRows.isEmpty())
            batch.append({QStringLiteral("insert into _C_AccountingNoteDetail_Values (IdSpatiu, IdAccountingNoteDetail, "
                                         "ValoareDeductibila) values ")
                              + valueRows.join(QStringLiteral(", ")),
                          values});
    }
    if (bulk)
        m_con.insertRows(QStringLiteral("_C_AccountingNoteDetail"), DetailColumns, bulkRows);
    insertSplits(batch, IdSpatiu, paired, firstLine, firstSplit);
}

void NoteWriter::insertSplits(Batch& batch, int IdSpatiu, const QList<NoteLine>& paired, qint64 firstLine,
                              qint64 firstSplit)
{
    int count = 0;
    for (const NoteLine& l : paired)
        count += int(l.Splits.size());
    if (count == 0)
        return;
    qint64 nextSplit = firstSplit != 0 ? firstSplit : NextCounterIds(m_con, QStringLiteral("NotaXCentruCost"), count);
    QStringList rows;
    Params p;
    p.add({QStringLiteral("IdSpatiu"), IdSpatiu});
    // New split rows carry the expense kind the note's split dialog gives.
    p.add({QStringLiteral("Kind"), -120026});
    auto flush = [&] {
        if (rows.isEmpty())
            return;
        batch.append({QStringLiteral("insert into _C_AccountingNoteDetailXCentruCost (IdSpatiu, "
                                     "IdAccountingXCentruCost, IdAccountingNoteDetail, IdAccount, IdCentruCost1, "
                                     "IdCentruCost2, IdCentruCost3, IdCentruCost4, IdTipCheltuiala, Valoare) values ")
                          + rows.join(QStringLiteral(", ")),
                      p});
        rows.clear();
        p = db::params({{QStringLiteral("IdSpatiu"), IdSpatiu}, {QStringLiteral("Kind"), -120026}});
    };
    for (int i = 0; i < paired.size(); ++i) {
        for (const NoteSplit& sp : paired[i].Splits) {
            const QString n = QString::number(rows.size());
            auto bind = [&](const char* name, const QVariant& v) -> QString {
                const QString key = QLatin1String(name) + n;
                p.add({key, v});
                return QLatin1Char(':') + key;
            };
            rows << QStringLiteral("(:IdSpatiu, %1, %2, %3, %4, %5, %6, %7, :Kind, %8)")
                        .arg(bind("Id", nextSplit++), bind("Line", firstLine + i), bind("Acc", sp.IdAccount),
                             bind("C1", sp.IdCentruCost[0]), bind("C2", sp.IdCentruCost[1]),
                             bind("C3", sp.IdCentruCost[2]), bind("C4", sp.IdCentruCost[3]),
                             bind("Val", QVariant::fromValue(sp.Valoare)));
            if (rows.size() >= 40)
                flush();
        }
    }
    flush();
}

void CheckNoteBalance(Connection& con, int IdSpatiu, int IdAccountingNote)
{
    const Params key = db::params({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                   {QStringLiteral("IdAccountingNote"), IdAccountingNote}});
    con.execute(QStringLiteral("update _C_AccountingNoteDetail set DebitValue = round(DebitValue, 4), "
                               "CreditValue = round(CreditValue, 4) "
                               "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                key);
    const auto rs = con.select(QStringLiteral("select coalesce(sum(DebitValue), 0), coalesce(sum(CreditValue), 0) "
                                              "from _C_AccountingNoteDetail "
                                              "where IdSpatiu = :IdSpatiu and IdAccountingNote = :IdAccountingNote"),
                               key);
    const auto money = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>();
        return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
    };
    const Money debit = money(rs.rows[0][0]);
    const Money credit = money(rs.rows[0][1]);
    if (debit != credit)
        refuseUnbalanced(debit - credit);
}

} // namespace pv::ledger
