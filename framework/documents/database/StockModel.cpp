// The stock model (docs/stock-model.md).
//
// An entry is an incoming element (_ElemTranzactie, Sens 1, its own
// IdElemTranOrig) and its _ElemStoc row, which holds what is left of it.
// Its cost per unit never changes; what moves is the quantity. An outgoing
// element takes from one entry (IdElemTranOrig = the entry) at the entry's
// cost; a return or a cancellation writes elements that name the element
// they reverse (IdElemTranReturnat), going back into the same entry. So the
// weighted cost of a product is always the value of its entries on hand
// over their quantity, and every document can be played back exactly.
//
// Concurrency: whoever takes from or reserves an entry first writes its
// _ElemStoc row (an update that changes nothing), which on PostgreSQL locks
// it until the transaction ends and on SQLite takes the database's write
// lock; what is free is read after that write. A return locks the element it
// returns the same way, so two sessions returning the same goods are served
// one after the other and the second is told what is left.
//
// This file holds the model's entries and elements, the choice of entries
// and a document's stock lines, and registers the procedures; stock in and
// out is in StockMovements.cpp, reservations in StockHolds.cpp, the lists in
// StockReading.cpp (their shared parts: StockModelParts.h).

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

namespace model {

// Quantities and amounts in the fixed point of the money type.
Money amount(const QVariant& v) { return db::AmountOf(v); }
QVariant value(Money m) { return QVariant::fromValue(m); }
QString shown(Money m) { return (m < Money() ? Money() : m).toString(3); }

QString productName(Connection& con, const QVariant& produs)
{
    return con.scalar(QStringLiteral("select Nume from _Produs where IdProdus = :p"), params({{QStringLiteral("p"), produs}}))
        .toString();
}

thread_local MoveScope* MoveScope::current = nullptr;

qint64 elementId(Connection& con)
{
    MoveScope* scope = MoveScope::current;
    if (!scope || &scope->con != &con)
        return takeIds(con, QStringLiteral("ElemTranzactie"), 1);
    if (scope->left == 0) {
        scope->left = 64;
        scope->next = takeIds(con, QStringLiteral("ElemTranzactie"), scope->left);
    }
    --scope->left;
    return scope->next++;
}

// An entry from a row of its columns in the order IdElemTran, IdProdus,
// IdGestiune, IdCelula, IdRaft, Lot, BBD, IdFurnizor, IdElemTranPrim, Cost.
Entry entryFromRow(const QVector<QVariant>& r)
{
    Entry e;
    e.id = r[0].toLongLong();
    e.produs = r[1];
    e.gestiune = r[2];
    e.celula = r[3];
    e.raft = r[4];
    e.lot = r[5];
    e.bbd = r[6];
    e.furnizor = r[7];
    e.prim = r[8].toLongLong();
    e.cost = amount(r[9]);
    return e;
}

Entry readEntry(Connection& con, qint64 spatiu, qint64 id)
{
    const db::ResultSet rs = con.select(QStringLiteral("select IdElemTran, IdProdus, IdGestiune, IdCelula, IdRaft, Lot, BBD, "
                                                       "IdFurnizor, IdElemTranPrim, Cost from _ElemTranzactie "
                                                       "where IdSpatiu = :s and IdElemTran = :id and IdElemTranOrig = IdElemTran"),
                                        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id}}));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("Intrarea de stoc %1 nu exista!").arg(id));
    return entryFromRow(rs.rows[0]);
}

// Locks an entry for the rest of the transaction (kept prepared: a
// reservation and every line of a confirmation lock one).
void lockOnly(Connection& con, qint64 spatiu, qint64 id)
{
    con.executePrepared(QStringLiteral("update _ElemStoc set CantUV = CantUV where IdSpatiu = :s and IdElemTran = :id"),
                        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id}}));
}

// Locks an entry for the rest of the transaction and gives what is left
// of it.
Money lockEntry(Connection& con, qint64 spatiu, qint64 id)
{
    lockOnly(con, spatiu, id);
    const db::ResultSet rs = con.selectPrepared(
        QStringLiteral("select CantUV from _ElemStoc where IdSpatiu = :s and IdElemTran = :id"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id}}));
    return rs.isEmpty() ? Money() : amount(rs.rows[0][0]);
}

void addToEntry(Connection& con, qint64 spatiu, qint64 id, Money delta)
{
    con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV + :q where IdSpatiu = :s and IdElemTran = :id"),
                params({{QStringLiteral("q"), value(delta)}, {QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id}}));
}

// What reservations hold of an entry, leaving out one document's.
Money reservedOf(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument)
{
    return amount(con.scalar(QStringLiteral("select coalesce(sum(Cant), 0) from _ELEMSTOCREZERVAT where IDSPATIU = :s "
                                            "and IdElemTran = :e and IdDocument <> :d"),
                             params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), entry},
                                     {QStringLiteral("d"), exceptDocument}})));
}

// What is free of an entry, locked first: the holds are read after the
// lock, so a reservation another session committed meanwhile is counted
// (written as one expression, `lockEntry(..) - reservedOf(..)`, the order of
// the two reads is the compiler's, and the holds were read first).
Money freeOfEntry(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument)
{
    const Money onHand = lockEntry(con, spatiu, entry);
    return onHand - reservedOf(con, spatiu, entry, exceptDocument);
}

PickedEntry lockForPick(Connection& con, qint64 spatiu, qint64 entry, qint64 document)
{
    lockOnly(con, spatiu, entry);
    const db::ResultSet rs = con.selectPrepared(
        QStringLiteral("select ET.IdProdus, coalesce(ES.CantUV, 0), coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R "
                       "where R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran "
                       "and not (R.IdDocument = :d and R.MARKEDFD = 1)), 0) "
                       "from _ElemTranzactie ET left join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                       "and ES.IdElemTran = ET.IdElemTran "
                       "where ET.IdSpatiu = :s and ET.IdElemTran = :e and ET.IdElemTranOrig = ET.IdElemTran"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), entry}, {QStringLiteral("d"), document}}));
    PickedEntry p;
    if (rs.isEmpty())
        return p;
    p.exists = true;
    p.produs = rs.rows[0][0];
    p.free = amount(rs.rows[0][1]) - amount(rs.rows[0][2]);
    return p;
}

// Whether the name parts' range can end at the last character Unicode has
// (the bound the search below puts after the typed text): a PostgreSQL
// database keeping its texts in another encoding refuses that character, and
// there the names are compared one by one. Asked once a connection.
bool partsRangeUsable(Connection& con)
{
    if (con.engine() != db::Engine::PostgreSQL)
        return true;
    static const char* const known = "pvServerEncodingUtf8";
    QVariant utf8 = con.property(known);
    if (!utf8.isValid()) {
        utf8 = con.scalar(QStringLiteral("select current_setting('server_encoding')"))
                   .toString()
                   .compare(QLatin1String("UTF8"), Qt::CaseInsensitive)
               == 0;
        con.setProperty(known, utf8);
    }
    return utf8.toBool();
}

// Holds q of a picked entry for the session when that much of it is free,
// in two statements (the lock, then the hold written by a statement that
// reads what is free), which a function of the server runs in one round
// trip on PostgreSQL (a pick made line after line at the user's pace paid a
// round trip for each). Says whether it held. What is free is compared
// exactly here; the long way rounds each quantity to the fixed point first,
// which moves what is free by less than a ten-thousandth, so whenever this
// statement finds enough the long way finds enough too and would write the
// same hold.
bool holdPickedEntry(Connection& con, qint64 spatiu, qint64 document, qint64 entry, const QVariant& produs, Money q,
                     qint64 line)
{
    db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), entry}, {QStringLiteral("d"), document},
                           {QStringLiteral("l"), line}, {QStringLiteral("q"), value(q)},
                           {QStringLiteral("ses"), con.sessionId()}});
    if (con.engine() == db::Engine::PostgreSQL) {
        // The same two statements run by the server in one round trip.
        p.set(QStringLiteral("p"), produs.isNull() ? QVariant() : QVariant(produs.toLongLong()));
        return con.selectPrepared(QStringLiteral("select pv_hold_picked_entry(cast(:s as integer), cast(:e as integer), "
                                                 "cast(:d as integer), cast(:l as integer), cast(:q as numeric), "
                                                 "cast(:ses as varchar), cast(:p as integer))"),
                                  p)
                   .rows.value(0)
                   .value(0)
                   .toInt()
               == 1;
    }
    lockOnly(con, spatiu, entry);
    QString product;
    if (!produs.isNull()) {
        product = QStringLiteral(" and ET.IdProdus = :p");
        p.set(QStringLiteral("p"), produs.toLongLong());
    }
    return con.executePrepared(
               QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                              "SessionId, MARKEDFD) select ET.IdSpatiu, :l, :d, ET.IdElemTran, :q, :ses, 0 "
                              "from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                              "and ES.IdElemTran = ET.IdElemTran "
                              "where ET.IdSpatiu = :s and ET.IdElemTran = :e and ET.IdElemTranOrig = ET.IdElemTran")
                   + product
                   + QStringLiteral(" and ES.CantUV - coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R "
                                    "where R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran "
                                    "and not (R.IdDocument = :d and R.MARKEDFD = 1)), 0) >= :q"),
               p)
           == 1;
}

// The document's transaction row in an own location, made on its first
// element there. The document itself is kept in `headSpatiu`: a transfer
// to another own location makes a row of the same document there for the
// entries it brings in (document ids are unique across locations).
qint64 findOrMakeTransaction(Connection& con, qint64 spatiu, qint64 document, qint64 headSpatiu)
{
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    const QVariant found = con.scalar(QStringLiteral("select IdTran from _Tranzactie where IdSpatiu = :s and IdDocument = :d"), key);
    if (!found.isNull())
        return found.toLongLong();
    const qint64 id = takeIds(con, QStringLiteral("Tranzactie"), 1);
    db::Params p = key;
    p.set(QStringLiteral("id"), id);
    p.set(QStringLiteral("h"), headSpatiu);
    con.execute(QStringLiteral("insert into _Tranzactie (IdSpatiu, IdTran, IdDocument, IdTipTran, Data) "
                               "select :s, :id, :d, IdTipTran, coalesce(DataDocument, getdate()) from _Document "
                               "where IdSpatiu = :h and IdDocument = :d"),
                p);
    return id;
}

qint64 transactionOf(Connection& con, qint64 spatiu, qint64 document)
{
    MoveScope* scope = MoveScope::current;
    if (!scope || &scope->con != &con || scope->document != document)
        return findOrMakeTransaction(con, spatiu, document, spatiu);
    if (scope->spatiu != spatiu)
        return findOrMakeTransaction(con, spatiu, document, scope->spatiu);
    if (scope->tran == 0)
        scope->tran = findOrMakeTransaction(con, spatiu, document, spatiu);
    return scope->tran;
}

qint64 writeElement(Connection& con, qint64 spatiu, const Element& e)
{
    const qint64 id = elementId(con);
    const qint64 tran = transactionOf(con, spatiu, e.document);
    // Kept prepared: a document's stock step writes an element per line.
    con.executePrepared(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, IdElemDocument, Sens, "
                               "IdProdus, IdGestiune, IdCelula, IdRaft, Lot, BBD, CantUV, Cost, CostV, IdElemTranOrig, "
                               "IdElemTranPrim, IdElemTranReturnat, IdFurnizor, IdElemDocumentRezervat, Data) values (:s, :id, :t, :d, "
                               ":l, :sens, :p, :g, :c, :r, :lot, :bbd, :q, :cost, :v, :orig, :prim, :ret, :f, :held, "
                               "getdate())"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id}, {QStringLiteral("t"), tran},
                        {QStringLiteral("d"), e.document}, {QStringLiteral("l"), e.line},
                        {QStringLiteral("sens"), e.sens}, {QStringLiteral("p"), e.produs},
                        {QStringLiteral("g"), e.gestiune}, {QStringLiteral("c"), e.celula},
                        {QStringLiteral("r"), e.raft},
                        {QStringLiteral("lot"), e.lot.isNull() ? QString() : e.lot.toString().trimmed()},
                        {QStringLiteral("bbd"), e.bbd}, {QStringLiteral("q"), value(e.quantity)},
                        {QStringLiteral("cost"), value(e.cost)}, {QStringLiteral("v"), value(e.quantity * e.cost)},
                        {QStringLiteral("orig"), e.orig ? e.orig : id}, {QStringLiteral("prim"), e.prim ? e.prim : id},
                        {QStringLiteral("ret"), e.returnat}, {QStringLiteral("f"), e.furnizor},
                        {QStringLiteral("held"), e.heldFor}}));
    if (e.orig == 0)
        con.executePrepared(QStringLiteral("insert into _ElemStoc (IdSpatiu, IdElemTran, CantUV) values (:s, :id, :q)"),
                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("id"), id},
                            {QStringLiteral("q"), value(e.quantity)}}));
    return id;
}

// An outgoing element taking `quantity` of an entry.
qint64 takeFromEntry(Connection& con, qint64 spatiu, qint64 document, const QVariant& line, const Entry& entry,
                     Money quantity, const QVariant& returnat, const QVariant& heldFor)
{
    Element out;
    out.document = document;
    out.line = line;
    out.sens = -1;
    out.produs = entry.produs;
    out.gestiune = entry.gestiune;
    out.celula = entry.celula;
    out.raft = entry.raft;
    out.lot = entry.lot;
    out.bbd = entry.bbd;
    out.furnizor = entry.furnizor;
    out.quantity = quantity;
    out.cost = entry.cost;
    out.orig = entry.id;
    out.prim = entry.prim;
    out.returnat = returnat;
    out.heldFor = heldFor;
    const qint64 id = writeElement(con, spatiu, out);
    addToEntry(con, spatiu, entry.id, -quantity);
    con.execute(QStringLiteral("insert into _ElemTranOutXIn (IdSpatiu, IdElemTranOut, IdElemTranIn, Cant) "
                               "values (:s, :o, :i, :q)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("o"), id}, {QStringLiteral("i"), entry.id},
                        {QStringLiteral("q"), value(quantity)}}));
    return id;
}

// An incoming element putting `quantity` back into an entry.
qint64 putBackIntoEntry(Connection& con, qint64 spatiu, qint64 document, const QVariant& line, const Entry& entry,
                        Money quantity, const QVariant& returnat, Money cost)
{
    Element in;
    in.document = document;
    in.line = line;
    in.sens = 1;
    in.produs = entry.produs;
    in.gestiune = entry.gestiune;
    in.celula = entry.celula;
    in.raft = entry.raft;
    in.lot = entry.lot;
    in.bbd = entry.bbd;
    in.furnizor = entry.furnizor;
    in.quantity = quantity;
    in.cost = cost;
    in.orig = entry.id;
    in.prim = entry.prim;
    in.returnat = returnat;
    lockEntry(con, spatiu, entry.id);
    const qint64 id = writeElement(con, spatiu, in);
    addToEntry(con, spatiu, entry.id, quantity);
    return id;
}

// ------------------------------------------------------------------ choosing entries

// The document's day, for the expiry window (today's when it has none).
QDate documentDay(Connection& con, qint64 spatiu, qint64 document, const QVariant& given)
{
    QDate day = given.toDate();
    if (!day.isValid() && document != 0)
        day = con.scalar(QStringLiteral("select DataDocument from _Document where IdSpatiu = :s and IdDocument = :d"),
                         params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
                  .toDate();
    if (!day.isValid())
        day = con.serverTime().date();
    return day;
}

// The entries with something on hand that fit, in the order the rules
// take them.
QList<qint64> candidates(Connection& con, const Want& w, const StockRules& rules)
{
    db::Params p = params({{QStringLiteral("s"), w.spatiu}, {QStringLiteral("p"), w.produs},
                           {QStringLiteral("g"), w.gestiune.isNull() ? QVariant(1) : w.gestiune}});
    QString sql = QStringLiteral("select ET.IdElemTran from _ElemTranzactie ET inner join _ElemStoc ES "
                                 "on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                                 "where ET.IdSpatiu = :s and ET.IdProdus = :p and ET.IdGestiune = :g and ES.CantUV > 0");
    if (!w.lot.isNull() && !w.lot.toString().trimmed().isEmpty()) {
        sql += QStringLiteral(" and ET.Lot = :lot");
        p.set(QStringLiteral("lot"), w.lot.toString().trimmed());
    }
    if (!w.bbd.isNull() && w.bbd.toDateTime().isValid()) {
        sql += QStringLiteral(" and ET.BBD = :bbd");
        p.set(QStringLiteral("bbd"), w.bbd);
    }
    if (!w.celula.isNull()) {
        sql += QStringLiteral(" and ET.IdCelula = :c");
        p.set(QStringLiteral("c"), w.celula);
    }
    if (rules.minDaysToExpiry > 0) {
        sql += QStringLiteral(" and (ET.BBD is null or ET.BBD >= :limit)");
        p.set(QStringLiteral("limit"), QDateTime(w.day.addDays(rules.minDaysToExpiry), QTime(0, 0)));
    }
    sql += rules.choice == BatchChoice::EarliestExpiry
               ? QStringLiteral(" order by case when ET.BBD is null then 1 else 0 end, ET.BBD, ET.IdElemTran")
               : QStringLiteral(" order by ET.IdElemTran");
    QList<qint64> out;
    for (const auto& r : con.select(sql, p).rows)
        out << r[0].toLongLong();
    return out;
}

QString shortMessage(Connection& con, const QVariant& produs, const QVariant& lot, Money free, Money wanted)
{
    QString what = productName(con, produs);
    if (!lot.isNull() && !lot.toString().trimmed().isEmpty())
        what += QStringLiteral(", lot ") + lot.toString().trimmed();
    return QStringLiteral("Stoc insuficient pentru produsul %1: disponibil %2, necesar %3!")
        .arg(what, shown(free), shown(wanted));
}

// ------------------------------------------------------------------ the document's lines

// The lines that move stock: a stocked product (not a service or an
// intangible), a quantity, not marked as kept out of stock.
QList<Line> stockLines(Connection& con, qint64 spatiu, qint64 document)
{
    const db::ResultSet rs = con.select(
        QStringLiteral("select ED.IdElemDocument, ED.IdProdus, coalesce(ED.IdGestiune, D.IdGestiune, 1), ED.Lot, ED.BBD, "
                       "ED.IdCelula, ED.IdRaft, ED.Cant, coalesce(ED.PretCuDisc, ED.PretDoc, 0), D.Curs, D.IdValuta "
                       "from _ElemDocument ED inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument "
                       "inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and ED.Cant is not null and ED.Cant <> 0 "
                       "and coalesce(ED.IsNotStock, 0) = 0 and coalesce(P.IsServici, 0) = 0 "
                       "and coalesce(P.IsNecorporala, 0) = 0 order by ED.IdElemDocument"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    const QVariant ron = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON'"));
    QList<Line> out;
    for (const auto& r : rs.rows) {
        Line l;
        l.id = r[0].toLongLong();
        l.produs = r[1];
        l.gestiune = r[2];
        l.lot = r[3];
        l.bbd = r[4];
        l.celula = r[5];
        l.raft = r[6];
        l.quantity = amount(r[7]);
        l.price = amount(r[8]);
        // A price in another currency is a cost in lei at the head's rate.
        const Money rate = amount(r[9]);
        if (rate > Money() && !r[10].isNull() && (ron.isNull() || r[10].toLongLong() != ron.toLongLong()))
            l.price = l.price * rate;
        if (l.quantity < Money())
            throw DbError(QStringLiteral("Cantitatea produsului %1 este negativa: documentul nu poate misca stocul!")
                              .arg(productName(con, l.produs)));
        out << l;
    }
    return out;
}

void requireNoElements(Connection& con, qint64 spatiu, qint64 document)
{
    if (con.scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d"),
                   params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
            .toInt() > 0)
        throw DbError(QStringLiteral("Documentul are deja miscari de stoc!"));
}

// On SQLite the sums are kept per product and location (_StocGestiune, in
// ten-thousandths: each entry's quantity and value rounded as below) and
// read from there instead of from every entry of the product.
Weighted weighted(Connection& con, const QVariant& spatiu, const QVariant& produs, const QVariant& gestiune)
{
    db::Params p = params({{QStringLiteral("p"), produs}});
    if (con.engine() == db::Engine::SQLite) {
        QString sql = QStringLiteral("select coalesce(sum(Cant), 0), coalesce(sum(Valoare), 0) from _StocGestiune "
                                     "where IdProdus = :p");
        if (!gestiune.isNull()) {
            sql += QStringLiteral(" and IdGestiune = :g");
            p.set(QStringLiteral("g"), gestiune);
        }
        if (!spatiu.isNull()) {
            sql += QStringLiteral(" and IdSpatiu = :s");
            p.set(QStringLiteral("s"), spatiu);
        }
        const db::ResultSet rs = con.select(sql, p);
        return {Money::fromRaw(rs.rows.first().value(0).toLongLong()), Money::fromRaw(rs.rows.first().value(1).toLongLong())};
    }
    QString sql = QStringLiteral("select ES.CantUV, ET.Cost from _ElemTranzactie ET inner join _ElemStoc ES "
                                 "on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                                 "where ET.IdProdus = :p and ES.CantUV > 0");
    if (!spatiu.isNull()) {
        sql += QStringLiteral(" and ET.IdSpatiu = :s");
        p.set(QStringLiteral("s"), spatiu);
    }
    if (!gestiune.isNull()) {
        sql += QStringLiteral(" and ET.IdGestiune = :g");
        p.set(QStringLiteral("g"), gestiune);
    }
    Weighted w;
    for (const auto& r : con.select(sql, p).rows) {
        const Money q = amount(r[0]);
        w.quantity += q;
        w.value += q * amount(r[1]);
    }
    return w;
}

// Takes `remaining` of a line from the entries the rules choose, each as
// far as it is free; short stock stops the whole save.
QList<Take> takeByRules(Connection& con, qint64 spatiu, qint64 document, const Line& line, Money remaining,
                        const StockRules& rules)
{
    QList<Take> takes;
    Want w{spatiu, line.produs, line.gestiune, line.lot, line.bbd, line.celula, documentDay(con, spatiu, document)};
    Money free;
    for (const qint64 entry : candidates(con, w, rules)) {
        if (remaining <= Money())
            break;
        const Money available = freeOfEntry(con, spatiu, entry, document);
        const Money q = std::min(available, remaining);
        if (q > Money()) {
            free += q;
            const Entry e = readEntry(con, spatiu, entry);
            takeFromEntry(con, spatiu, document, line.id, e, q);
            takes.append({e, q});
            remaining -= q;
        }
    }
    if (remaining > Money())
        throw DbError(shortMessage(con, line.produs, line.lot, free, free + remaining));
    return takes;
}

// Takes a line's quantity: first what the line itself holds (used up),
// then what the parent lines it was made from hold for their document (an
// order's reservations, given up by what is taken), then the entries the
// rules choose, each as far as it is free. Short stock stops the whole save.
QList<Take> takeForLine(Connection& con, qint64 spatiu, qint64 document, const Line& line, const StockRules& rules)
{
    QList<Take> takes;
    Money remaining = line.quantity;
    auto take = [&](qint64 entryId, Money q, const QVariant& heldFor = QVariant()) {
        const Entry e = readEntry(con, spatiu, entryId);
        takeFromEntry(con, spatiu, document, line.id, e, q, QVariant(), heldFor);
        takes.append({e, q});
        remaining -= q;
    };
    const db::Params lineKey = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line.id}});
    // The line's own reservations, then its parents' held by their
    // document (two indexed reads: one with an "or" would scan them all).
    db::ResultSet held = con.select(QStringLiteral("select IdRezervare, IdElemTran, Cant, 1, IDELEMDocument "
                                                   "from _ELEMSTOCREZERVAT where IDSPATIU = :s and IDELEMDocument = :l "
                                                   "and MARKEDFD = 0 order by IdRezervare"),
                                    lineKey);
    held.rows += con.select(QStringLiteral("select R.IdRezervare, R.IdElemTran, R.Cant, 0, R.IDELEMDocument "
                                           "from _ElemDocumentXElemDocument X "
                                           "inner join _ELEMSTOCREZERVAT R on R.IDSPATIU = X.IdSpatiu "
                                           "and R.IDELEMDocument = X.IdElemDocument "
                                           "where X.IdSpatiuChild = :s and X.IdElemDocumentChild = :l "
                                           "and R.SessionId is null and R.MARKEDFD = 0 order by R.IdRezervare"),
                            lineKey)
                     .rows;
    for (const auto& r : held.rows) {
        const qint64 entry = r[1].toLongLong();
        const Money reserved = amount(r[2]);
        const bool own = r[3].toInt() == 1;
        const Money onHand = lockEntry(con, spatiu, entry);
        const Money q = std::min({reserved, remaining, onHand});
        if (q > Money())
            take(entry, q, own ? QVariant() : r[4]);
        const db::Params id = params({{QStringLiteral("id"), r[0]}, {QStringLiteral("q"), value(reserved - q)}});
        if (own || reserved - q <= Money())
            con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdRezervare = :id"), id);
        else
            con.execute(QStringLiteral("update _ELEMSTOCREZERVAT set Cant = :q where IdRezervare = :id"), id);
    }
    if (remaining > Money())
        takes += takeByRules(con, spatiu, document, line, remaining, rules);
    return takes;
}

// Writes on an outgoing line the weighted cost of its product before it
// took (PMP) and the weighted cost of what it took (CMPV).
void writeLineCosts(Connection& con, qint64 spatiu, const Line& line, Money pmp, const QList<Take>& takes)
{
    Money quantity, total;
    for (const Take& t : takes) {
        quantity += t.quantity;
        total += t.quantity * t.entry.cost;
    }
    con.execute(QStringLiteral("update _ElemDocument set PMP = :pmp, CMPV = :cmpv where IdSpatiu = :s and IdElemDocument = :l"),
                params({{QStringLiteral("pmp"), value(pmp)},
                        {QStringLiteral("cmpv"), quantity > Money() ? value(total / quantity) : QVariant()},
                        {QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line.id}}));
}

const StockRules DefaultRules;

} // namespace model

namespace {

// A kind's own stock procedure: the model's step with the kind's rules.
void addWithRules(const QString& name, QList<db::ProcParamDef> params, std::function<void(ProcCall&)> body,
                  bool ownTransaction = true)
{
    db::ProcedureDef d;
    d.name = name;
    d.params = std::move(params);
    d.body = std::move(body);
    d.ownTransaction = ownTransaction;
    ProcedureRegistry::instance().add(d);
}

} // namespace

void registerStockList(const QString& name, StockRules rules)
{
    addWithRules(name,
                 {in("@Nume", FieldType::String, 100), in("@IdGestiune", FieldType::Integer),
                  in("@IsModif", FieldType::Integer), in("@IdProdus", FieldType::Integer),
                  in("@IdDocument", FieldType::Integer), in("@Date", FieldType::DateTime)},
                 [rules](ProcCall& call) { stockList(call, rules); },
                 // A list reads; the sweep of dead sessions' holds it may run
                 // deletes what no one holds any more, a statement that
                 // stands alone. It is read at every name typed in a picker.
                 false);
}

void registerStockTranOut(const QString& name, StockRules rules)
{
    addWithRules(name, documentKeyParams(), [rules](ProcCall& call) { doStocTranOut(call, rules); });
}

// A reservation opens the transaction it needs itself (see reserve).
void registerStockOut(const QString& name, StockRules rules)
{
    addWithRules(name, stockOutParams(), [rules](ProcCall& call) { reserve(call, rules); }, false);
}

void registerStockProcedures()
{
    // A stock document unconfirmed or deleted gives its stock back in the
    // same transaction as the rest of its life (its notes, its links); once
    // deleted, nothing it held stays held.
    registerReversalStep(QStringLiteral("stock movements"), [](Connection& con, const DocumentRef& doc, Reversal what) {
        if (doc.kind.letter != QLatin1String("D"))
            return;
        if (what == Reversal::Unconfirm)
            reverseDocumentStock(con, doc.idSpatiu, doc.idDocument);
        else
            con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IdDocument = :d"),
                        params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}));
    });
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DoStocTranIn", documentKeyParams(), doStocTranIn));
    registerStockTranOut(QStringLiteral("_DoStocTranOut"), StockRules());
    r.add(def("_DoStocTransfer", documentKeyParams(), doStocTransfer));
    r.add(def("_DoStocAnulare", documentKeyParams(), doStocAnulare));
    r.add(def("_CheckDocToTran", documentKeyParams(), checkDocToTran));
    r.add(def("_StocRezervareDocument", documentKeyParams(), rezervareDocument));
    r.add(def("_StocEliberareRezervare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer),
               in("@IdElemDocument", FieldType::Integer)},
              eliberareRezervare));
    r.add(def("_StocPMP", {in("@IdProdus", FieldType::Integer), in("@IdGestiune", FieldType::Integer),
                           in("@IdSpatiu", FieldType::Integer)},
              stocPMP));
    r.add(def("_StocReturDocument", documentKeyParams(), stocReturDocument));
    registerStockList(QStringLiteral("_StocPVLotBBD"), StockRules());
    registerStockOut(QStringLiteral("_StocOut"), StockRules());
    // The outgoing base's reservation, with its parameters by name.
    ProcedureDef reserveStock = def("ReserveStock",
              {in("@IdSpatiu", FieldType::Integer), in("@IdElemDocument", FieldType::Integer),
               in("@IdDocument", FieldType::Integer), in("@IdGestiune", FieldType::Integer),
               in("@IdProdus", FieldType::Integer), in("@Lot", FieldType::String, 20), in("@BBD", FieldType::DateTime),
               in("@Cant", FieldType::Float), in("@IdCelula", FieldType::Integer), in("@IdRaft", FieldType::Integer),
               in("@IdElemTranOrig", FieldType::Integer)},
              [](ProcCall& call) { reserve(call, StockRules()); });
    reserveStock.ownTransaction = false; // it opens the one it needs (see reserve)
    r.add(reserveStock);
}

} // namespace pv::documents::stock
