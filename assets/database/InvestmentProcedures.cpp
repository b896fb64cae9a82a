// The server side of the investments in fixed assets. A confirmed
// investment reception PV charges its lines to open investments (state code
// A): each line's cost is its quantity x unit price, exactly. A finished
// investment (state code T) puts on its card, through a new history row,
// what its confirmed costs add up to beyond what it has already put there,
// and depreciates that amount in a straight line over its own duration (or,
// without one, over the card's months still to depreciate after the end
// date), month ends from the month after the end date, beside the card's
// programmed schedule. Applying it again adds only what the costs grew by.
// What it adds moves from the works in progress (231) to the card's asset
// account, in a note of its own.
#include "assets/database/AssetsProcedureGroups.h"

#include <QDate>

#include "assets/database/CardRows.h"
#include "database/procedures/Procedures.h"
#include "ledger/database/DocumentPosting.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets {

namespace investments {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;
using pv::db::ProcCall;

using cardrows::MoneyOf;

void chargeLines(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const auto lines = con.select(
        QStringLiteral("select E.IdElemDocument, E.CantDoc, E.PretDoc, X.IdInvestitie, I.Denumire, S.Cod "
                       "from _ElemDocument E "
                       "left join _MF_InvestitieXElemDocument X on X.IdSpatiu = E.IdSpatiu and X.IdElemDocument = E.IdElemDocument "
                       "left join _MF_Investitie I on I.IdSpatiu = X.IdSpatiu and I.IdInvestitie = X.IdInvestitie "
                       "left join _ElemDictionar S on S.IdElemDic = I.IdStare "
                       "where E.IdSpatiu = :s and E.IdDocument = :d order by E.IdElemDocument"),
        cardrows::Key(spatiu, "d", document));
    for (const auto& r : lines.rows) {
        if (r[3].isNull())
            throw DbError(QStringLiteral("Linia documentului nu are investitie!"));
        if (r[5].toString() != QLatin1String("A"))
            throw DbError(QStringLiteral("Investitia %1 nu mai primeste costuri!").arg(r[4].toString()));
        Params p = cardrows::Key(spatiu, "l", r[0]);
        p.set(QStringLiteral("v"), QVariant::fromValue(MoneyOf(r[1]) * MoneyOf(r[2])));
        con.execute(QStringLiteral("update _MF_InvestitieXElemDocument set Valoare = :v where IdSpatiu = :s and IdElemDocument = :l"), p);
    }
}

// amount / n rounded to the cent, halves to the even cent.
Money centsOfShare(Money amount, qint64 n)
{
    const __int128 num = amount.raw();
    const __int128 den = static_cast<__int128>(n) * 100;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    return Money::fromRaw(static_cast<qint64>(q * 100));
}

QDate monthEnd(const QDate& d) { return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1); }

void applyFinished(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 investment = call.inInt(QStringLiteral("@IdInvestitie"));
    const Params ik = cardrows::Key(spatiu, "i", investment);
    const auto inv = con.select(QStringLiteral("select I.IdFisaMF, I.DataTerminare, coalesce(I.DurataAmortizare, 0), "
                                               "I.ValoareAplicata, S.Cod, I.Denumire from _MF_Investitie I "
                                               "left join _ElemDictionar S on S.IdElemDic = I.IdStare "
                                               "where I.IdSpatiu = :s and I.IdInvestitie = :i"),
                                ik);
    if (inv.isEmpty())
        throw DbError(QStringLiteral("Investitia nu exista!"));
    const auto& row = inv.rows[0];
    if (row[4].toString() != QLatin1String("T"))
        throw DbError(QStringLiteral("Investitia %1 nu este terminata!").arg(row[5].toString()));
    const qint64 card = row[0].toLongLong();
    const QVariant endValue = row[1];
    const QDate end = endValue.typeId() == QMetaType::QDate ? endValue.toDate() : endValue.toDateTime().date();
    if (!end.isValid())
        throw DbError(QStringLiteral("Introduceti data de finalizare a investitiei!"));
    // The costs of the confirmed, not cancelled documents, added here in
    // fixed point (an aggregate's type differs between the engines).
    Money total;
    const auto costs = con.select(QStringLiteral("select X.Valoare from _MF_InvestitieXElemDocument X "
                                                 "join _ElemDocument E on E.IdSpatiu = X.IdSpatiu and E.IdElemDocument = X.IdElemDocument "
                                                 "join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
                                                 "where X.IdSpatiu = :s and X.IdInvestitie = :i and D.IsConfirmat = 1 and D.IsAnulat = 0"),
                                  ik);
    for (const auto& c : costs.rows)
        total += MoneyOf(c[0]);
    const Money delta = total - MoneyOf(row[3]);
    if (delta == Money())
        return;

    // The months the added value is depreciated over.
    Params after = cardrows::Key(spatiu, "f", card);
    after.set(QStringLiteral("e"), end);
    qint64 months = row[2].toLongLong();
    if (months <= 0)
        months = con.scalar(QStringLiteral("select count(*) from _MF_AmortizareProgramata where IdSpatiu = :s and IdFisaMF = :f "
                                           "and IdDocumentMF is null and Data > :e"),
                            after)
                     .toLongLong();
    if (months <= 0)
        throw DbError(QStringLiteral("Nu a mai ramas nicio luna de amortizat pentru investitia %1!").arg(row[5].toString()));

    // The card's new row: the values grow by the amount.
    const qint64 old = cardrows::CurrentHistory(con, spatiu, card);
    const qint64 fresh = cardrows::NewRowFrom(con, spatiu, old);
    const Money monthly = centsOfShare(delta, months);
    QDate day = monthEnd(end.addMonths(1));
    QDate last;
    for (qint64 i = 0; i < months; ++i, day = monthEnd(QDate(day.year(), day.month(), 1).addMonths(1))) {
        const Money amount = i == months - 1 ? delta - monthly * (months - 1) : monthly;
        Params p = cardrows::Key(spatiu, "f", card);
        p.set(QStringLiteral("d"), day);
        p.set(QStringLiteral("a"), QVariant::fromValue(amount));
        const auto held = con.select(QStringLiteral("select IdDocumentMF from _MF_AmortizareProgramata "
                                                    "where IdSpatiu = :s and IdFisaMF = :f and Data = :d"),
                                     p);
        if (held.isEmpty())
            con.execute(QStringLiteral("insert into _MF_AmortizareProgramata (IdSpatiu, IdFisaMF, Data, Amortizare) "
                                       "values (:s, :f, :d, :a)"),
                        p);
        else if (held.rows[0][0].isNull())
            con.execute(QStringLiteral("update _MF_AmortizareProgramata set Amortizare = Amortizare + :a "
                                       "where IdSpatiu = :s and IdFisaMF = :f and Data = :d"),
                        p);
        else
            throw DbError(QStringLiteral("Luna %1 a fisei este deja amortizata!").arg(day.toString(QStringLiteral("dd.MM.yyyy"))));
        last = day;
    }
    Params h = cardrows::Key(spatiu, "h", fresh);
    h.set(QStringLiteral("v"), QVariant::fromValue(delta));
    h.set(QStringLiteral("e"), last);
    con.execute(QStringLiteral("update _MF_FisaIstoric set EnterValue = coalesce(EnterValue, 0) + :v, "
                               "InitialValue = coalesce(InitialValue, 0) + :v, CurrentValue = coalesce(CurrentValue, 0) + :v, "
                               "DateEndAmort = case when DateEndAmort is null or DateEndAmort < :e then :e else DateEndAmort end "
                               "where IdSpatiu = :s and IdFisaIstoric = :h"),
                h);
    cardrows::MakeCurrent(con, spatiu, card, fresh);

    // The amount leaves the works in progress for the card's asset account
    // (the card's own, else its class's, else its kind's).
    const QVariant assetAccount = con.scalar(
        QStringLiteral("select coalesce(X.IdContMF, C.ContMF, I.ContMF) from _MF_FisaIstoric O "
                       "left join _MF_FisaEx X on X.IdSpatiu = O.IdSpatiu and X.IdFisaMF = O.IdFisaMF and X.IdFisaIstoric = O.IdFisaIstoric "
                       "left join _MF_Clasa C on C.IdClasaMF = O.IdClasaMF "
                       "left join _MF_ConturiImplicite I on I.IsObiectInventar = coalesce(O.IsObiectInventar, 0) "
                       "where O.IdSpatiu = :s and O.IdFisaIstoric = :h"),
        cardrows::Key(spatiu, "h", fresh));
    const QVariant inProgress = con.scalar(QStringLiteral("select min(Symbol) from _C_Account where coalesce(HasAnalitics, 0) = 0 "
                                                          "and (Symbol = '231' or Symbol like '231.%')"));
    ledger::PostedNote note;
    note.idSpatiu = int(spatiu);
    note.idTipDocumentContabil = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil "
                                                           "where Denumire = 'Mijloace fixe'"));
    if (note.idTipDocumentContabil.isNull())
        note.idTipDocumentContabil = con.scalar(QStringLiteral("select min(IdTipDocumentContabil) from _C_TipDocumentContabil"));
    // Booked the day the finished investment is recorded, on the document
    // of its end date.
    note.data = QDateTime(con.serverTime().date(), QTime());
    note.documentDate = end.startOfDay();
    note.documentNumber = QStringLiteral("INV%1").arg(investment);
    note.comment = QStringLiteral("Investitie ") + row[5].toString();
    ledger::PostedLine line;
    line.debitSymbol = assetAccount.isNull() ? QStringLiteral("2131") : assetAccount.toString();
    line.creditSymbol = inProgress.isNull() ? QStringLiteral("231") : inProgress.toString();
    line.value = delta.toDouble();
    line.explicatie = note.comment;
    note.lines << line;
    ledger::writeAccountingNote(con, note, 0);

    Params done = ik;
    done.set(QStringLiteral("v"), QVariant::fromValue(total));
    con.execute(QStringLiteral("update _MF_Investitie set ValoareAplicata = :v where IdSpatiu = :s and IdInvestitie = :i"), done);
}

} // namespace investments

void RegisterInvestmentProcedures()
{
    using namespace pv::database::procedures;
    auto& r = ProcedureRegistry::instance();
    r.add(def("_sp_MF_DoInvestment", {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer)},
              investments::chargeLines));
    r.add(def("_sp_MF_DoInvestmentPeriod", {in("@IdSpatiu", FieldType::Integer), in("@IdInvestitie", FieldType::Integer)},
              investments::applyFinished));
}

} // namespace pv::assets
