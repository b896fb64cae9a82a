// The stock model's holds (docs/stock-model.md): a line's reservation of
// entries, a document's reservations kept or released, and the sweep of the
// holds of sessions that are gone.

#include "framework/documents/database/StockModel.h"
#include "framework/documents/database/StockModelParts.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <chrono>
#include <mutex>

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/RowAmount.h"
#include "platform/db/Money.h"
#include "platform/db/Statement.h"
#include "platform/db/TransactionScope.h"

namespace pv::documents::stock {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using namespace model;

namespace {

// ------------------------------------------------------------------ reservations

// The entry the user picked, with enough of it free: locked, then held by
// one statement that reads what is free after the lock (a statement of its
// own, so it counts what another session committed while this one waited).
// False for anything else (no quantity, no entry named, too little free,
// not an entry of the line's product), which the long way finds out.
bool holdNamedEntry(ProcCall& call)
{
    const Money q = amount(call.in(QStringLiteral("@Cant")));
    const bool named = !call.isNull(QStringLiteral("@IdElemTranOrig")) && call.inInt(QStringLiteral("@IdElemTranOrig")) != 0;
    return q > Money() && named
           && holdPickedEntry(call.connection(), call.inInt(QStringLiteral("@IdSpatiu")),
                              call.inInt(QStringLiteral("@IdDocument")), call.inInt(QStringLiteral("@IdElemTranOrig")),
                              call.in(QStringLiteral("@IdProdus")), q, call.inInt(QStringLiteral("@IdElemDocument")));
}

// The long way of a reservation, inside a transaction; `swept` when the
// dead sessions' holds were swept just before, `namedTried` when the named
// entry's hold was tried already.
void reserveInTransaction(ProcCall& call, const StockRules& rules, bool swept, bool namedTried)
{
    Connection& con = call.connection();
    const Money q = amount(call.in(QStringLiteral("@Cant")));
    if (q <= Money())
        throw DbError(QStringLiteral("Introduceti o cantitate mai mare decat 0!"));
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const QVariant produs = call.in(QStringLiteral("@IdProdus"));
    QList<qint64> entries;
    const bool named = !call.isNull(QStringLiteral("@IdElemTranOrig")) && call.inInt(QStringLiteral("@IdElemTranOrig")) != 0;
    if (!namedTried && holdNamedEntry(call))
        return;
    if (named) {
        entries << call.inInt(QStringLiteral("@IdElemTranOrig"));
    } else {
        Want w{spatiu, produs, call.in(QStringLiteral("@IdGestiune")), call.in(QStringLiteral("@Lot")),
               call.in(QStringLiteral("@BBD")), call.in(QStringLiteral("@IdCelula")), documentDay(con, spatiu, document)};
        entries = candidates(con, w, rules);
    }
    Money remaining;
    QList<QPair<qint64, Money>> parts;
    auto share = [&] {
        remaining = q;
        parts.clear();
        for (const qint64 entry : entries) {
            if (remaining <= Money())
                break;
            const PickedEntry picked = lockForPick(con, spatiu, entry, document);
            // The entry the user picked must be an entry of the line's product.
            if (named && !produs.isNull()) {
                if (!picked.exists)
                    throw DbError(QStringLiteral("Intrarea de stoc %1 nu exista!").arg(entry));
                if (picked.produs.toLongLong() != produs.toLongLong())
                    throw DbError(QStringLiteral("Intrarea de stoc aleasa este a altui produs!"));
            }
            const Money part = std::min(picked.free, remaining);
            if (part > Money()) {
                parts.append({entry, part});
                remaining -= part;
            }
        }
    };
    share();
    // Short, with the sweep skipped: what a session gone since holds must
    // not refuse the line.
    if (remaining > Money() && !swept) {
        purgeDeadReservations(con);
        swept = true;
        share();
    }
    if (remaining > Money())
        throw DbError(QStringLiteral("Stoc insuficient pentru produsul %1: disponibil %2, cerut %3!")
                          .arg(productName(con, produs), shown(q - remaining), shown(q)));
    for (const auto& [entry, part] : parts)
        con.executePrepared(
            QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                           "SessionId, MARKEDFD) values (:s, :l, :d, :e, :q, :ses, 0)"),
            params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument"))},
                    {QStringLiteral("d"), document}, {QStringLiteral("e"), entry}, {QStringLiteral("q"), value(part)},
                    {QStringLiteral("ses"), con.sessionId()}}));
}

} // namespace

namespace model {

// Reserves a line's quantity for this session: all of it from the named
// entry, else from the entries the rules choose, or nothing at all. Inside
// the caller's transaction when there is one, else in one of its own. On
// PostgreSQL the named entry's hold, one statement, needs none (a statement
// is atomic by itself): a line picked in the list then costs no begin and no
// commit, two round trips; only a hold that fails takes the long way in a
// transaction.
void reserve(ProcCall& call, const StockRules& rules)
{
    Connection& con = call.connection();
    const bool swept = purgeDeadReservationsNowAndThen(con);
    if (con.transLevel() > 0) {
        reserveInTransaction(call, rules, swept, false);
        return;
    }
    const bool triedAlone = con.engine() == db::Engine::PostgreSQL;
    if (triedAlone && holdNamedEntry(call))
        return;
    db::TransactionScope tran(con);
    reserveInTransaction(call, rules, swept, triedAlone);
    tran.commit();
}

// _StocRezervareDocument: a saved document keeps its lines' reservations
// (a client order): they stop being the session's and outlive it, until
// the document is invoiced, cancelled, deleted or released.
void rezervareDocument(ProcCall& call)
{
    call.connection().execute(QStringLiteral("update _ELEMSTOCREZERVAT set SessionId = null where IDSPATIU = :s "
                                             "and IdDocument = :d and MARKEDFD = 0"),
                              params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                                      {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}}));
}

// _StocEliberareRezervare: a document's reservations given up (one line's
// when @IdElemDocument is given). The lines are marked released, so that
// what an invoice took of their hold before does not come back to them when
// the invoice is unconfirmed or deleted.
void eliberareRezervare(ProcCall& call)
{
    Connection& con = call.connection();
    db::Params p = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                           {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    const bool oneLine = !call.isNull(QStringLiteral("@IdElemDocument"));
    if (oneLine)
        p.set(QStringLiteral("l"), call.inInt(QStringLiteral("@IdElemDocument")));
    db::Params mark = p;
    mark.set(QStringLiteral("t"), QDateTime::currentDateTime());
    con.execute(QStringLiteral("insert into _ElemDocumentRezervareEliberata (IdSpatiu, IdElemDocument, IdDocument, "
                               "DataEliberare) select ED.IdSpatiu, ED.IdElemDocument, ED.IdDocument, :t "
                               "from _ElemDocument ED where ED.IdSpatiu = :s and ED.IdDocument = :d%1 "
                               "and not exists (select 1 from _ElemDocumentRezervareEliberata L "
                               "where L.IdSpatiu = ED.IdSpatiu and L.IdElemDocument = ED.IdElemDocument)")
                    .arg(oneLine ? QStringLiteral(" and ED.IdElemDocument = :l") : QString()),
                mark);
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IdDocument = :d%1")
                    .arg(oneLine ? QStringLiteral(" and IDELEMDocument = :l") : QString()),
                p);
}

QList<db::ProcParamDef> stockOutParams()
{
    return {in("@IdGestiune", FieldType::Integer), in("@BBD", FieldType::DateTime), in("@Lot", FieldType::String, 20),
            in("@IdProdus", FieldType::Integer),   in("@IdCelula", FieldType::Integer), in("@Cant", FieldType::Float),
            in("@IdSpatiu", FieldType::Integer),   in("@IdElemDocument", FieldType::Integer),
            in("@IdDocument", FieldType::Integer), in("@Cost", FieldType::Float), in("@IdRaft", FieldType::Integer),
            in("@IdElemTranOrig", FieldType::Integer)};
}

} // namespace model

namespace {

// When each session last swept and whether it found then reservations of
// other sessions (whose end the next sweep must not miss).
struct LastSweep {
    std::chrono::steady_clock::time_point at;
    bool othersHeld = true;
};
std::mutex lastSweepsMutex;
QHash<QString, LastSweep> lastSweeps;

void rememberSweep(const QString& session, bool othersHeld)
{
    std::lock_guard<std::mutex> lock(lastSweepsMutex);
    lastSweeps.insert(session, {std::chrono::steady_clock::now(), othersHeld});
}

} // namespace

bool purgeDeadReservationsNowAndThen(Connection& con)
{
    {
        std::lock_guard<std::mutex> lock(lastSweepsMutex);
        const auto last = lastSweeps.constFind(con.sessionId());
        if (last != lastSweeps.constEnd() && !last->othersHeld
            && std::chrono::steady_clock::now() - last->at < std::chrono::milliseconds(100))
            return false;
    }
    purgeDeadReservations(con);
    return true;
}

void purgeDeadReservations(Connection& con)
{
    // The distinct sessions by a walk of the session index, one step per
    // session (a plain distinct reads every reservation, and this runs
    // before every list and every reservation).
    const db::ResultSet sessions =
        con.select(QStringLiteral("with recursive S (SessionId) as ("
                                  "select min(SessionId) from _ELEMSTOCREZERVAT where SessionId is not null "
                                  "union all select (select min(R.SessionId) from _ELEMSTOCREZERVAT R "
                                  "where R.SessionId > S.SessionId) from S where S.SessionId is not null) "
                                  "select SessionId from S where SessionId is not null"));
    bool othersHeld = false;
    for (const auto& row : sessions.rows) {
        const QString session = row[0].toString();
        if (session == con.sessionId())
            continue;
        if (con.isSessionAlive(session))
            othersHeld = true;
        else
            con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where SessionId = :s"),
                        params({{QStringLiteral("s"), session}}));
    }
    rememberSweep(con.sessionId(), othersHeld);
}

} // namespace pv::documents::stock
