#include "ledger/database/NoteWriter.h"

#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/TransactionScope.h"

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
        // The currency amount and the deductible value follow the part of
        // the entry that this line takes; a whole entry keeps its own.
        if (take != a) {
            line.RefValue = QVariant();
            line.ValoareDeductibila = QVariant();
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

qint64 NextCounterId(Connection& con, const QString& counter)
{
    Params p;
    p.set(QStringLiteral("@Nume"), counter);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    const qint64 id = p.byName(QStringLiteral("@NextId")).value.toLongLong();
    if (id == 0)
        throw DbError(QStringLiteral("Cannot generate Id for %1").arg(counter));
    return id;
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

int NoteWriter::Write(const NoteHeader& h, const QList<NoteLine>& lines)
{
    const QList<NoteLine> paired = PairNoteLines(lines);
    db::TransactionScope tran(m_con);

    const int idNote = int(NextCounterId(m_con, QStringLiteral("_NotaContabila")));
    const QDate docDate = h.DocumentDate.isValid() ? h.DocumentDate : h.Data;
    qint64 idDoc = h.IdDoc.isNull() ? 0 : h.IdDoc.toLongLong();
    Params doc;
    doc.set(QStringLiteral("IdTip"), nullIfZero(h.IdTipDocumentContabil));
    doc.set(QStringLiteral("DocDate"), dateOrNull(docDate));
    doc.set(QStringLiteral("DocNo"), h.DocumentNumber);
    if (idDoc == 0) {
        idDoc = NextCounterId(m_con, QStringLiteral("Doc"));
        doc.set(QStringLiteral("IdDoc"), idDoc);
        m_con.execute(QStringLiteral("insert into _C_Doc (IdDoc, IdTipDocumentContabil, DocumentDate, DocumentNumber) "
                                     "values (:IdDoc, :IdTip, :DocDate, :DocNo)"),
                      doc);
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

    QVariant idPeriod, idAccountPeriod;
    if (h.Data.isValid()) {
        const auto per = m_con.select(
            QStringLiteral("select IdPeriod, IdAccountPeriod from _C_AccountPeriod "
                           "where StartDate < :NextDay and EndDate >= :Day order by StartDate limit 1"),
            db::params({{QStringLiteral("Day"), QDateTime(h.Data, QTime(0, 0))},
                        {QStringLiteral("NextDay"), QDateTime(h.Data.addDays(1), QTime(0, 0))}}));
        if (!per.isEmpty()) {
            idPeriod = per.rows[0][0];
            idAccountPeriod = per.rows[0][1];
        }
    }

    Params p;
    p.set(QStringLiteral("IdSpatiu"), h.IdSpatiu);
    p.set(QStringLiteral("IdAccountingNote"), idNote);
    p.set(QStringLiteral("IdPeriod"), idPeriod);
    p.set(QStringLiteral("IdAccountPeriod"), idAccountPeriod);
    p.set(QStringLiteral("IdAccountSystem"), h.IdAccountSystem);
    p.set(QStringLiteral("Number"), h.Number.isEmpty() ? QString::number(idNote) : h.Number);
    p.set(QStringLiteral("Data"), dateOrNull(h.Data));
    p.set(QStringLiteral("DocumentNumber"), h.DocumentNumber);
    p.set(QStringLiteral("DocumentDate"), dateOrNull(docDate));
    p.set(QStringLiteral("IdTipDocumentContabil"), nullIfZero(h.IdTipDocumentContabil));
    p.set(QStringLiteral("IdPersoana"), h.IdPersoana);
    p.set(QStringLiteral("InternalTime"), m_con.serverTime());
    p.set(QStringLiteral("State"), h.State);
    p.set(QStringLiteral("IdExplicatie"), h.IdExplicatie);
    p.set(QStringLiteral("Comment"), h.Comment);
    p.set(QStringLiteral("IdValuta"), h.IdValuta);
    p.set(QStringLiteral("ExchangeRate"), QVariant::fromValue(h.ExchangeRate));
    p.set(QStringLiteral("IsGenerated"), h.IsGenerated);
    p.set(QStringLiteral("IdPartener"), h.IdPartener);
    p.set(QStringLiteral("IdBanca"), h.IdBanca);
    p.set(QStringLiteral("IdJurnal"), h.IdJurnal);
    p.set(QStringLiteral("IdDoc"), idDoc);
    p.set(QStringLiteral("IdLocatie"), h.IdLocatie);
    m_con.execute(
        QStringLiteral("insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdPeriod, IdAccountPeriod, "
                       "IdAccountSystem, Number, Data, DocumentNumber, DocumentDate, IdTipDocumentContabil, IdPersoana, "
                       "InternalTime, State, IdExplicatie, Comment, IdValuta, ExchangeRate, IsGenerated, IdPartener, "
                       "IdBanca, IdJurnal, IdDoc, IdLocatie, List) values (:IdSpatiu, :IdAccountingNote, :IdPeriod, "
                       ":IdAccountPeriod, :IdAccountSystem, :Number, :Data, :DocumentNumber, :DocumentDate, "
                       ":IdTipDocumentContabil, :IdPersoana, :InternalTime, :State, :IdExplicatie, :Comment, :IdValuta, "
                       ":ExchangeRate, :IsGenerated, :IdPartener, :IdBanca, :IdJurnal, :IdDoc, :IdLocatie, 1)"),
        p);
    m_con.execute(QStringLiteral("insert into _C_AccountingNote_Ex (IdSpatiu, IdAccountingNote, IdModelContare, IsBlocked) "
                                 "values (:IdSpatiu, :IdAccountingNote, :IdModelContare, 0)"),
                  db::params({{QStringLiteral("IdSpatiu"), h.IdSpatiu},
                              {QStringLiteral("IdAccountingNote"), idNote},
                              {QStringLiteral("IdModelContare"), h.IdModelContare}}));
    insertLines(h.IdSpatiu, idNote, paired);
    tran.commit();
    return idNote;
}

void NoteWriter::AppendLines(int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& lines)
{
    const QList<NoteLine> paired = PairNoteLines(lines);
    db::TransactionScope tran(m_con);
    insertLines(IdSpatiu, IdAccountingNote, paired);
    tran.commit();
}

void NoteWriter::insertLines(int IdSpatiu, int IdAccountingNote, const QList<NoteLine>& paired)
{
    for (const NoteLine& l : paired) {
        const qint64 idLine = NextCounterId(m_con, QStringLiteral("_NotaContabilaDetail"));
        QVariant ref = l.RefValue;
        if (ref.isNull() && l.ExchangeRate.raw() != 0)
            ref = QVariant::fromValue(l.Value / l.ExchangeRate);
        Params p;
        p.set(QStringLiteral("IdSpatiu"), IdSpatiu);
        p.set(QStringLiteral("IdLine"), idLine);
        p.set(QStringLiteral("IdNote"), IdAccountingNote);
        p.set(QStringLiteral("CodTVA"), l.CodTVA.isEmpty() ? QVariant() : QVariant(l.CodTVA));
        p.set(QStringLiteral("IdD"), l.IdDebitAccount);
        p.set(QStringLiteral("Val"), QVariant::fromValue(l.Value));
        p.set(QStringLiteral("ValC"), QVariant::fromValue(l.Value));
        p.set(QStringLiteral("VD"), l.IdValutaDebit);
        p.set(QStringLiteral("VC"), l.IdValutaCredit.isNull() ? l.IdValutaDebit : l.IdValutaCredit);
        p.set(QStringLiteral("RateD"), QVariant::fromValue(l.ExchangeRate));
        p.set(QStringLiteral("RateC"), QVariant::fromValue(l.ExchangeRate));
        p.set(QStringLiteral("PD"), l.IdPartenerDebit);
        p.set(QStringLiteral("PC"), l.IdPartenerCredit);
        p.set(QStringLiteral("RefD"), ref);
        p.set(QStringLiteral("RefC"), ref);
        p.set(QStringLiteral("IdC"), l.IdCreditAccount);
        p.set(QStringLiteral("Explicatie"), l.Explicatie);
        p.set(QStringLiteral("JD"), l.IdJurnalDebit);
        p.set(QStringLiteral("JC"), l.IdJurnalCredit);
        m_con.execute(
            QStringLiteral("insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, "
                           "CodTVA, IdDebitAccount, DebitValue, IdValutaDebit, DebitExchangeRate, IdPartenerDebit, "
                           "RefDebitValue, IdCreditAccount, CreditValue, IdValutaCredit, CreditExchangeRate, "
                           "IdPartenerCredit, RefCreditValue, Explicatie, IdJurnalDebit, IdJurnalCredit) values "
                           "(:IdSpatiu, :IdLine, :IdNote, :CodTVA, :IdD, :Val, :VD, :RateD, :PD, :RefD, :IdC, :ValC, "
                           ":VC, :RateC, :PC, :RefC, :Explicatie, :JD, :JC)"),
            p);
        if (!l.Cod.isEmpty() || !l.Formula.isEmpty() || !l.ValoareBaza.isNull())
            m_con.execute(QStringLiteral("insert into _C_AccountingNoteDetail_Ex (IdSpatiu, IdAccountingNoteDetail, Cod, "
                                         "Formula, ValoareBaza) values (:IdSpatiu, :IdLine, :Cod, :Formula, :Baza)"),
                          db::params({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                      {QStringLiteral("IdLine"), idLine},
                                      {QStringLiteral("Cod"), l.Cod},
                                      {QStringLiteral("Formula"), l.Formula},
                                      {QStringLiteral("Baza"), l.ValoareBaza}}));
        if (!l.ValoareDeductibila.isNull())
            m_con.execute(QStringLiteral("insert into _C_AccountingNoteDetail_Values (IdSpatiu, IdAccountingNoteDetail, "
                                         "ValoareDeductibila) values (:IdSpatiu, :IdLine, :Ded)"),
                          db::params({{QStringLiteral("IdSpatiu"), IdSpatiu},
                                      {QStringLiteral("IdLine"), idLine},
                                      {QStringLiteral("Ded"), l.ValoareDeductibila}}));
    }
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
