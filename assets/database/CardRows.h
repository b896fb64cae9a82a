#pragma once
// What the fixed-asset procedures share about a card and its history rows:
// the columns they have in common, the key parameters of a row, and a new
// id from its counter.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/RowAmount.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Params.h"

namespace pv::assets::cardrows {

// The columns a card shares with its history rows.
inline const char* const Columns[] = {
    "NrInventar", "SerieInventar", "Denumire", "Cod", "IdDepartament", "IdPersoanaResponsabil", "IdStareUtilizare",
    "IdStare", "ProcentUzura", "IsObiectInventar", "IdGrupaMF", "IdClasaMF", "DurataFunc", "DurataReala",
    "DateBeginAmort", "DateEndAmort", "IdElemDocumentIntrare", "IdElemTran", "IdGestiune", "IdLocatie", "EnterValue",
    "InitialValue", "CurrentValue", "Cant", "IdTipAmortizare", "DateTehnice", "IdCentruCost", "IdCentruCost2",
    "IdCategorieProduse"};

inline QString ColumnList()
{
    QStringList l;
    for (const char* c : Columns)
        l << QString::fromLatin1(c);
    return l.join(QStringLiteral(", "));
}

// The parameters of a row's key: the location as "s", the id as `name`.
inline db::Params Key(qint64 spatiu, const char* name, const QVariant& value)
{
    db::Params p;
    p.set(QStringLiteral("s"), spatiu);
    p.set(QString::fromLatin1(name), value);
    return p;
}

// A new id from the counter `counter` (_GetNextId); none is an error.
inline qint64 NextId(db::Connection& con, const QString& counter)
{
    db::Params p;
    p.set(QStringLiteral("@Nume"), counter);
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    const qint64 id = p.value(QStringLiteral("@NextId")).toLongLong();
    if (id == 0)
        throw db::DbError(QStringLiteral("Cannot generate Id for %1").arg(counter));
    return id;
}

// An amount read from a row (null: nothing; an aggregate SQLite gives as a
// plain number read from its text).
inline Money MoneyOf(const QVariant& v) { return db::AmountOf(v); }

// The current history row of a card; a missing card is an error.
inline qint64 CurrentHistory(db::Connection& con, qint64 spatiu, qint64 card)
{
    const QVariant h = con.scalar(QStringLiteral("select IdFisaIstoric from _MF_Fisa where IdSpatiu = :s and IdFisaMF = :f"),
                                  Key(spatiu, "f", card));
    if (h.isNull())
        throw db::DbError(QStringLiteral("Fisa mijlocului fix nu exista!"));
    return h.toLongLong();
}

// A card as the messages name it: "name (inventory number)".
inline QString Label(db::Connection& con, qint64 spatiu, qint64 card)
{
    return con.scalar(QStringLiteral("select Denumire || ' (' || coalesce(cast(NrInventar as varchar(20)), '') || ')' "
                                     "from _MF_Fisa where IdSpatiu = :s and IdFisaMF = :f"),
                      Key(spatiu, "f", card))
        .toString();
}

// A copy of a history row under a new id.
inline void CopyRow(db::Connection& con, qint64 spatiu, qint64 from, qint64 to)
{
    db::Params p = Key(spatiu, "f", from);
    p.set(QStringLiteral("t"), to);
    con.execute(QStringLiteral("insert into _MF_FisaIstoric (IdSpatiu, IdFisaIstoric, IdFisaMF, %1) "
                               "select IdSpatiu, :t, IdFisaMF, %1 from _MF_FisaIstoric where IdSpatiu = :s and IdFisaIstoric = :f")
                    .arg(ColumnList()),
                p);
}

// The new row takes the accounts of the old one when it has none.
inline void CarryAccounts(db::Connection& con, qint64 spatiu, qint64 from, qint64 to)
{
    db::Params p = Key(spatiu, "f", from);
    p.set(QStringLiteral("t"), to);
    con.execute(QStringLiteral("insert into _MF_FisaEx (IdSpatiu, IdFisaMF, IdFisaIstoric, IdContMF, IdContAmort, IdContChelt, "
                               "IdContCheltNed, PragDeduct) select IdSpatiu, IdFisaMF, :t, IdContMF, IdContAmort, IdContChelt, "
                               "IdContCheltNed, PragDeduct from _MF_FisaEx X where IdSpatiu = :s and IdFisaIstoric = :f "
                               "and not exists (select 1 from _MF_FisaEx Y where Y.IdSpatiu = X.IdSpatiu "
                               "and Y.IdFisaIstoric = :t)"),
                p);
}

// A new history row of the card, a copy of `from` with its accounts; its id.
inline qint64 NewRowFrom(db::Connection& con, qint64 spatiu, qint64 from)
{
    const qint64 fresh = NextId(con, QStringLiteral("_MF_FisaIstoric"));
    CopyRow(con, spatiu, from, fresh);
    CarryAccounts(con, spatiu, from, fresh);
    return fresh;
}

// The card takes the values of one of its history rows and points at it.
inline void MakeCurrent(db::Connection& con, qint64 spatiu, qint64 card, qint64 history)
{
    QStringList sets;
    for (const char* c : Columns)
        sets << QStringLiteral("%1 = (select H.%1 from _MF_FisaIstoric H where H.IdSpatiu = :s and H.IdFisaIstoric = :h)")
                    .arg(QString::fromLatin1(c));
    db::Params p = Key(spatiu, "f", card);
    p.set(QStringLiteral("h"), history);
    con.execute(QStringLiteral("update _MF_Fisa set IdFisaIstoric = :h, %1 where IdSpatiu = :s and IdFisaMF = :f")
                    .arg(sets.join(QStringLiteral(", "))),
                p);
}

} // namespace pv::assets::cardrows
