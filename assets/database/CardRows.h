#pragma once
// What the fixed-asset procedures share about a card and its history rows:
// the columns they have in common, the key parameters of a row, and a new
// id from its counter.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"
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

} // namespace pv::assets::cardrows
