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
#include "framework/documents/database/StockModel.h"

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

namespace {

// Quantities and amounts in the fixed point of the money type.
Money amount(const QVariant& v) { return db::AmountOf(v); }
QVariant value(Money m) { return QVariant::fromValue(m); }
QString shown(Money m) { return (m < Money() ? Money() : m).toString(3); }

QString productName(Connection& con, const QVariant& produs)
{
    return con.scalar(QStringLiteral("select Nume from _Produs where IdProdus = :p"), params({{QStringLiteral("p"), produs}}))
        .toString();
}

// A stock step of one document: the elements' ids are taken from the
// counter in blocks and the document's transaction row is looked up once
// (a document of thousands of lines would otherwise pay a counter call and
// a look-up per element). Ids left over in a block are simply not used.
struct MoveScope {
    Connection& con;
    qint64 spatiu, document;
    qint64 tran = 0;
    qint64 next = 0, left = 0;
    MoveScope* previous;
    static thread_local MoveScope* current;
    MoveScope(Connection& c, qint64 s, qint64 d) : con(c), spatiu(s), document(d), previous(current) { current = this; }
    ~MoveScope() { current = previous; }
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;
};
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

// One entry: what it is, what is left of it.
struct Entry {
    qint64 id = 0;
    QVariant produs, gestiune, celula, raft, lot, bbd, furnizor;
    qint64 prim = 0;
    Money cost;
};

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
Money reservedOf(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument = 0)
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
Money freeOfEntry(Connection& con, qint64 spatiu, qint64 entry, qint64 exceptDocument = 0)
{
    const Money onHand = lockEntry(con, spatiu, entry);
    return onHand - reservedOf(con, spatiu, entry, exceptDocument);
}

// An entry a new pick of a document's line asks for, locked: whether it is
// an entry, its product, what is left of it and what reservations hold of
// it, in one statement after the lock (a line is picked at the user's pace,
// a few statements each). The document's lines marked for deletion (a line
// deleted to be picked again, gone at the next save) hold nothing any more.
struct PickedEntry {
    bool exists = false;
    QVariant produs;
    Money free;
};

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

struct Element {
    qint64 document = 0;
    QVariant line;
    int sens = 1;
    QVariant produs, gestiune, celula, raft, lot, bbd, furnizor;
    Money quantity, cost;
    qint64 orig = 0;      // 0: the element is a new entry
    qint64 prim = 0;      // 0: the element itself
    QVariant returnat;    // the element it reverses
    QVariant heldFor;     // the line of another document whose hold it took
};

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
                     Money quantity, const QVariant& returnat = QVariant(), const QVariant& heldFor = QVariant())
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
QDate documentDay(Connection& con, qint64 spatiu, qint64 document, const QVariant& given = QVariant())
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

// What a line asks for when it names no entry: the product in a location,
// and the batch, date and cell when it gives them.
struct Want {
    qint64 spatiu = 0;
    QVariant produs, gestiune, lot, bbd, celula;
    QDate day;
};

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

struct Line {
    qint64 id = 0;
    QVariant produs, gestiune, lot, bbd, celula, raft;
    Money quantity, price;
};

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

// The weighted cost of a product in a location: the value of its entries
// on hand over their quantity (0 when there is none).
struct Weighted {
    Money quantity, value;
    Money average() const { return quantity > Money() ? value / quantity : Money(); }
};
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

struct Take {
    Entry entry;
    Money quantity;
};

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

// ------------------------------------------------------------------ stock in

// An incoming line that returns goods that went out: back into the entries
// of the outgoing elements it names, at their cost, as far as they have not
// come back yet.
void returnIntoEntries(Connection& con, qint64 spatiu, qint64 document, const Line& line, const QList<qint64>& returned)
{
    Money remaining = line.quantity;
    for (const qint64 element : returned) {
        if (remaining <= Money())
            break;
        const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), element}});
        // Locked, so that a second return of the same goods waits and then
        // sees what this one took back.
        con.execute(QStringLiteral("update _ElemTranzactie set CantUV = CantUV where IdSpatiu = :s and IdElemTran = :e"), key);
        const db::ResultSet rs = con.select(QStringLiteral("select Sens, CantUV, IdElemTranOrig, Cost from _ElemTranzactie "
                                                           "where IdSpatiu = :s and IdElemTran = :e"),
                                            key);
        if (rs.isEmpty() || rs.rows[0][0].toInt() != -1)
            throw DbError(QStringLiteral("Elementul returnat %1 nu este o iesire din stoc!").arg(element));
        const Money back = amount(con.scalar(QStringLiteral("select coalesce(sum(CantUV), 0) from _ElemTranzactie "
                                                            "where IdSpatiu = :s and IdElemTranReturnat = :e and Sens = 1"),
                                             key));
        const Money left = amount(rs.rows[0][1]) - back;
        const Money q = std::min(left, remaining);
        if (q <= Money())
            continue;
        putBackIntoEntry(con, spatiu, document, line.id, readEntry(con, spatiu, rs.rows[0][2].toLongLong()), q, element,
                         amount(rs.rows[0][3]));
        remaining -= q;
    }
    if (remaining > Money())
        throw DbError(QStringLiteral("Introduceti o cantitate mai mica sau egala cu cea ramasa de returnat! (%1: ramas %2)")
                          .arg(productName(con, line.produs), shown(line.quantity - remaining)));
}

// The elements each line of a document names as the ones it reverses (a
// return's), for all its lines in one read.
QHash<qint64, QList<qint64>> returnedByLine(Connection& con, qint64 spatiu, qint64 document)
{
    QHash<qint64, QList<qint64>> out;
    for (const auto& r : con.select(QStringLiteral("select IdElemDocument, IdElemTranReturnat from _ElemReturDocumentTranzactie "
                                                   "where IdSpatiu = :s and IdElemDocument in (select IdElemDocument "
                                                   "from _ElemDocument where IdSpatiu = :s and IdDocument = :d) "
                                                   "order by IdElemDocument, IdElemTranReturnat"),
                                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
                             .rows)
        out[r[0].toLongLong()].append(r[1].toLongLong());
    return out;
}

// New entries of one document, written a table at a time (COPY on
// PostgreSQL, one prepared insert a row on SQLite) instead of two
// statements for each line: a reception of a thousand lines was otherwise
// a thousand round trips of each.
class NewEntries {
public:
    NewEntries(Connection& con, qint64 spatiu) : m_con(con), m_spatiu(spatiu) {}

    void add(const Element& e)
    {
        const qint64 id = elementId(m_con);
        const qint64 tran = transactionOf(m_con, m_spatiu, e.document);
        // The time the elements are written, as getdate() in their insert
        // would give it; read once for the document.
        if (m_now.isNull())
            m_now = m_con.serverTime();
        const QVariant lot = e.lot.isNull() ? QVariant(QString()) : QVariant(e.lot.toString().trimmed());
        m_elements.append({m_spatiu, id, tran, e.document, e.line, e.sens, e.produs, e.gestiune, e.celula, e.raft, lot,
                           e.bbd, value(e.quantity), value(e.cost), value(e.quantity * e.cost), id, e.prim ? e.prim : id,
                           e.returnat, e.furnizor, e.heldFor, m_now});
        m_stock.append({m_spatiu, id, value(e.quantity)});
    }

    void flush()
    {
        if (m_elements.isEmpty())
            return;
        m_con.insertRows(QStringLiteral("_ElemTranzactie"),
                         {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemTran"), QStringLiteral("IdTran"),
                          QStringLiteral("IdDocument"), QStringLiteral("IdElemDocument"), QStringLiteral("Sens"),
                          QStringLiteral("IdProdus"), QStringLiteral("IdGestiune"), QStringLiteral("IdCelula"),
                          QStringLiteral("IdRaft"), QStringLiteral("Lot"), QStringLiteral("BBD"), QStringLiteral("CantUV"),
                          QStringLiteral("Cost"), QStringLiteral("CostV"), QStringLiteral("IdElemTranOrig"),
                          QStringLiteral("IdElemTranPrim"), QStringLiteral("IdElemTranReturnat"),
                          QStringLiteral("IdFurnizor"), QStringLiteral("IdElemDocumentRezervat"), QStringLiteral("Data")},
                         m_elements);
        m_con.insertRows(QStringLiteral("_ElemStoc"),
                         {QStringLiteral("IdSpatiu"), QStringLiteral("IdElemTran"), QStringLiteral("CantUV")}, m_stock);
        m_elements.clear();
        m_stock.clear();
    }

private:
    Connection& m_con;
    qint64 m_spatiu;
    QVariant m_now;
    QList<QVariantList> m_elements, m_stock;
};

// _DoStocTranIn: each stock line of a confirmed incoming document makes an
// entry at its cost (the price after discount, in lei), or, when it returns
// goods that went out, goes back into their entries.
void doStocTranIn(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    MoveScope scope(con, spatiu, document);
    requireNoElements(con, spatiu, document);
    const QVariant partner = con.scalar(QStringLiteral("select IdPartener from _Document where IdSpatiu = :s and IdDocument = :d"),
                                        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    const QHash<qint64, QList<qint64>> returned = returnedByLine(con, spatiu, document);
    NewEntries entries(con, spatiu);
    for (const Line& line : stockLines(con, spatiu, document)) {
        const auto named = returned.constFind(line.id);
        if (named != returned.constEnd()) {
            entries.flush();
            returnIntoEntries(con, spatiu, document, line, *named);
            continue;
        }
        Element in;
        in.document = document;
        in.line = line.id;
        in.produs = line.produs;
        in.gestiune = line.gestiune;
        in.celula = line.celula;
        in.raft = line.raft;
        in.lot = line.lot;
        in.bbd = line.bbd;
        in.furnizor = partner;
        in.quantity = line.quantity;
        in.cost = line.price;
        entries.add(in);
    }
    entries.flush();
}

// ------------------------------------------------------------------ stock out

// An outgoing line that gives back goods that came in (a return to the
// supplier): out of the entries it names, each as far as it is free.
void takeNamedEntries(Connection& con, qint64 spatiu, qint64 document, const Line& line, const QList<qint64>& named)
{
    Money remaining = line.quantity;
    QList<Take> takes;
    con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IDSPATIU = :s and IDELEMDocument = :l"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line.id}}));
    Money free;
    for (const qint64 element : named) {
        if (remaining <= Money())
            break;
        const qint64 entryId = con.scalar(QStringLiteral("select IdElemTranOrig from _ElemTranzactie where IdSpatiu = :s "
                                                         "and IdElemTran = :e and Sens = 1"),
                                          params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), element}}))
                                   .toLongLong();
        if (entryId == 0)
            throw DbError(QStringLiteral("Elementul returnat %1 nu este o intrare in stoc!").arg(element));
        const Money available = freeOfEntry(con, spatiu, entryId, document);
        const Money q = std::min(available, remaining);
        if (q <= Money())
            continue;
        free += q;
        const Entry e = readEntry(con, spatiu, entryId);
        takeFromEntry(con, spatiu, document, line.id, e, q, element);
        takes.append({e, q});
        remaining -= q;
    }
    if (remaining > Money())
        throw DbError(shortMessage(con, line.produs, line.lot, free, line.quantity));
}

// ------------------------------------------------------------------ the confirmation's stock-out, per document

// Lists of ids in statements, a chunk at a time (engines limit how many
// parameters one statement may have).
constexpr int Chunk = 50;

// Appends a parameter of a chunk (set() would look every name up among
// the thousands already there).
void put(db::Params& p, const QString& name, const QVariant& v)
{
    db::Param x;
    x.name = name;
    x.value = v;
    p.add(x);
}

QString placeholders(const QString& prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out << QLatin1Char(':') + prefix + QString::number(i - from);
    return out.join(QLatin1Char(','));
}

// The stock-out of a confirmed outgoing document, worked out for all its
// lines at once: what the lines and the lines they were made from hold,
// the entries they hold (locked), and the weighted cost of their products
// are read with a few statements per document; the lines take in order in
// memory, exactly as one line after another would; the elements, the
// entries' quantities, the reservations used up and the lines' costs are
// then written with a few statements per chunk of lines. A line that needs
// more than it holds (the rules choose entries) or that names the entries it
// returns goes the line-by-line way, after what was worked out before it is
// written, and what it changed is read again.
class DocumentStockOut {
public:
    DocumentStockOut(Connection& con, qint64 spatiu, qint64 document)
        : m_con(con), m_spatiu(spatiu), m_document(document)
    {
        readHolds();
        readEntries();
        readWeights();
    }

    Money pmp(const Line& line) const
    {
        return m_weights.value({line.produs.toLongLong(), line.gestiune.toLongLong()}).average();
    }

    // What the line holds, taken in memory; gives what is left to take.
    Money takeHeld(const Line& line, QList<Take>& takes)
    {
        Money remaining = line.quantity;
        for (const Hold& h : m_holds.value(line.id)) {
            Money& reserved = m_reserved[h.id];
            const Money q = std::min({reserved, remaining, m_onHand.value(h.entry)});
            if (q > Money()) {
                auto found = m_entries.constFind(h.entry);
                if (found == m_entries.constEnd())
                    throw DbError(QStringLiteral("Intrarea de stoc %1 nu exista!").arg(h.entry));
                const Entry& e = *found;
                m_pending.append({elementId(m_con), line.id, e, q, h.own ? QVariant() : QVariant(h.line)});
                weigh(e, m_onHand.value(h.entry), m_onHand.value(h.entry) - q);
                m_onHand[h.entry] -= q;
                takes.append({e, q});
                remaining -= q;
            }
            reserved -= q;
            if (h.own || reserved <= Money())
                m_dropped << h.id;
            else
                m_shrunk[h.id] = reserved;
        }
        return remaining;
    }

    void lineCosts(const Line& line, Money pmp, const QList<Take>& takes)
    {
        Money quantity, total;
        for (const Take& t : takes) {
            quantity += t.quantity;
            total += t.quantity * t.entry.cost;
        }
        m_costs.append({line.id, pmp, quantity > Money() ? value(total / quantity) : QVariant()});
    }

    bool names(qint64 line) const { return m_named.contains(line); }
    QList<qint64> named(qint64 line) const { return m_named.value(line); }

    // Writes what was worked out so far.
    void flush()
    {
        writeElements();
        writeReservations();
        writeCosts();
    }

    // After a line went the line-by-line way: the entries and weights as
    // the database has them now.
    void reread()
    {
        readEntries();
        readWeights();
    }

    // The links of the outgoing elements to their entries, for the whole
    // document (those the line-by-line way wrote are there already).
    void finish()
    {
        flush();
        m_con.execute(QStringLiteral("insert into _ElemTranOutXIn (IdSpatiu, IdElemTranOut, IdElemTranIn, Cant) "
                                     "select ET.IdSpatiu, ET.IdElemTran, ET.IdElemTranOrig, ET.CantUV from _ElemTranzactie ET "
                                     "where ET.IdSpatiu = :s and ET.IdDocument = :d and ET.Sens = -1 and not exists "
                                     "(select 1 from _ElemTranOutXIn X where X.IdSpatiu = ET.IdSpatiu "
                                     "and X.IdElemTranOut = ET.IdElemTran)"),
                      key());
    }

private:
    struct Hold {
        qint64 id = 0, entry = 0, line = 0;
        bool own = true;
    };
    struct Pending {
        qint64 id;
        qint64 line;
        Entry entry;
        Money quantity;
        QVariant heldFor;
    };
    struct Cost {
        qint64 line;
        Money pmp;
        QVariant cmpv;
    };

    db::Params key() const { return params({{QStringLiteral("s"), m_spatiu}, {QStringLiteral("d"), m_document}}); }
    QString lines() const
    {
        return QStringLiteral("(select IdElemDocument from _ElemDocument where IdSpatiu = :s and IdDocument = :d)");
    }

    // The lines' own reservations, then what the lines they were made from
    // hold for their document; the lines that name entries to give back.
    void readHolds()
    {
        const db::ResultSet own = m_con.select(
            QStringLiteral("select IDELEMDocument, IdRezervare, IdElemTran, Cant from _ELEMSTOCREZERVAT "
                           "where IDSPATIU = :s and MARKEDFD = 0 and IDELEMDocument in ") +
                lines() + QStringLiteral(" order by IdRezervare"),
            key());
        const db::ResultSet parents = m_con.select(
            QStringLiteral("select X.IdElemDocumentChild, R.IdRezervare, R.IdElemTran, R.Cant, R.IDELEMDocument "
                           "from _ElemDocumentXElemDocument X inner join _ELEMSTOCREZERVAT R on R.IDSPATIU = X.IdSpatiu "
                           "and R.IDELEMDocument = X.IdElemDocument where X.IdSpatiuChild = :s and R.SessionId is null "
                           "and R.MARKEDFD = 0 and X.IdElemDocumentChild in ") +
                lines() + QStringLiteral(" order by R.IdRezervare"),
            key());
        for (const auto* rs : {&own, &parents})
            for (const auto& r : rs->rows) {
                Hold h;
                h.id = r[1].toLongLong();
                h.entry = r[2].toLongLong();
                h.own = rs == &own;
                h.line = h.own ? r[0].toLongLong() : r[4].toLongLong();
                m_holds[r[0].toLongLong()].append(h);
                m_reserved.insert(h.id, amount(r[3]));
                if (!m_held.contains(h.entry))
                    m_held << h.entry;
            }
        for (const auto& r : m_con.select(QStringLiteral("select IdElemDocument, IdElemTranReturnat from "
                                                         "_ElemReturDocumentTranzactie where IdSpatiu = :s and "
                                                         "IdElemDocument in ") +
                                              lines() + QStringLiteral(" order by IdElemDocument, IdElemTranReturnat"),
                                          key())
                                 .rows)
            m_named[r[0].toLongLong()].append(r[1].toLongLong());
    }

    // The entries held: locked (the first write of each), then what is
    // left of them and what they are.
    void readEntries()
    {
        m_entries.clear();
        m_onHand.clear();
        for (int at = 0; at < m_held.size(); at += Chunk) {
            const int to = std::min<int>(m_held.size(), at + Chunk);
            db::Params p = params({{QStringLiteral("s"), m_spatiu}});
            for (int i = at; i < to; ++i)
                put(p, QStringLiteral("e") + QString::number(i - at), m_held[i]);
            const QString in = placeholders(QStringLiteral("e"), at, to);
            m_con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV where IdSpatiu = :s and IdElemTran in (%1)")
                              .arg(in),
                          p);
            for (const auto& r :
                 m_con.select(QStringLiteral("select ET.IdElemTran, ET.IdProdus, ET.IdGestiune, ET.IdCelula, ET.IdRaft, "
                                             "ET.Lot, ET.BBD, ET.IdFurnizor, ET.IdElemTranPrim, ET.Cost, ES.CantUV "
                                             "from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                                             "and ES.IdElemTran = ET.IdElemTran where ET.IdSpatiu = :s "
                                             "and ET.IdElemTranOrig = ET.IdElemTran and ET.IdElemTran in (%1)")
                                  .arg(in),
                              p)
                     .rows) {
                const Entry e = entryFromRow(r);
                m_entries.insert(e.id, e);
                m_onHand.insert(e.id, amount(r[10]));
            }
        }
    }

    // What is on hand of the lines' products in their locations:
    // quantity and value, summed by the database. Where an entry's quantity
    // or value has more decimals than four, the sums of the location are
    // made again entry by entry, each rounded as the weighted cost rounds it.
    void readWeights()
    {
        m_weights.clear();
        if (m_con.engine() == db::Engine::SQLite) {
            // The sums kept per product and location (see weighted()).
            const db::ResultSet kept = m_con.select(
                QStringLiteral("select S.IdProdus, S.IdGestiune, S.Cant, S.Valoare from (select distinct ED.IdProdus, "
                               "coalesce(ED.IdGestiune, D.IdGestiune, 1) as IdGestiune from _ElemDocument ED "
                               "inner join _Document D on D.IdSpatiu = ED.IdSpatiu and D.IdDocument = ED.IdDocument "
                               "where ED.IdSpatiu = :s and ED.IdDocument = :d) W inner join _StocGestiune S "
                               "on S.IdProdus = W.IdProdus and S.IdGestiune = W.IdGestiune and S.IdSpatiu = :s "
                               "where S.Cant <> 0 or S.Valoare <> 0"),
                key());
            for (const auto& r : kept.rows)
                m_weights.insert({r[0].toLongLong(), r[1].toLongLong()},
                                 Weighted{Money::fromRaw(r[2].toLongLong()), Money::fromRaw(r[3].toLongLong())});
            return;
        }
        const db::ResultSet rs = m_con.select(
            QStringLiteral("select W.IdProdus, W.IdGestiune, sum(ES.CantUV), sum(ES.CantUV * ET.Cost), "
                           "max(case when ES.CantUV <> round(ES.CantUV, 4) or ES.CantUV * ET.Cost <> "
                           "round(ES.CantUV * ET.Cost, 4) then 1 else 0 end) "
                           "from (select distinct ED.IdProdus, coalesce(ED.IdGestiune, D.IdGestiune, 1) as IdGestiune "
                           "from _ElemDocument ED inner join _Document D on D.IdSpatiu = ED.IdSpatiu "
                           "and D.IdDocument = ED.IdDocument where ED.IdSpatiu = :s and ED.IdDocument = :d) W "
                           "inner join _ElemTranzactie ET on ET.IdProdus = W.IdProdus and ET.IdGestiune = W.IdGestiune "
                           "inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                           "where ET.IdSpatiu = :s and ES.CantUV > 0 group by W.IdProdus, W.IdGestiune"),
            key());
        for (const auto& r : rs.rows) {
            const QPair<qint64, qint64> k{r[0].toLongLong(), r[1].toLongLong()};
            m_weights.insert(k, r[4].toInt() == 0 ? Weighted{amount(r[2]), amount(r[3])}
                                                  : weighted(m_con, m_spatiu, r[0], r[1]));
        }
    }

    // An entry of `before` on hand keeps `after`: its product's sums follow.
    void weigh(const Entry& e, Money before, Money after)
    {
        auto it = m_weights.find({e.produs.toLongLong(), e.gestiune.toLongLong()});
        if (it == m_weights.end())
            return;
        if (before > Money()) {
            it->quantity -= before;
            it->value -= before * e.cost;
        }
        if (after > Money()) {
            it->quantity += after;
            it->value += after * e.cost;
        }
    }

    void writeElements()
    {
        if (m_pending.isEmpty())
            return;
        const qint64 tran = transactionOf(m_con, m_spatiu, m_document);
        for (int at = 0; at < m_pending.size(); at += Chunk) {
            const int to = std::min<int>(m_pending.size(), at + Chunk);
            db::Params p = params({{QStringLiteral("s"), m_spatiu}, {QStringLiteral("t"), tran},
                                   {QStringLiteral("d"), m_document}});
            QStringList rows, cases, ids;
            for (int i = at; i < to; ++i) {
                const Pending& e = m_pending[i];
                const QString n = QString::number(i - at);
                rows << QStringLiteral("(:s, :id%1, :t, :d, :l%1, -1, :p%1, :g%1, :c%1, :r%1, :lot%1, :bbd%1, :q%1, :cost%1, "
                                       ":v%1, :o%1, :prim%1, null, :f%1, :held%1, getdate())")
                            .arg(n);
                put(p, QStringLiteral("id") + n, e.id);
                put(p, QStringLiteral("l") + n, e.line);
                put(p, QStringLiteral("p") + n, e.entry.produs);
                put(p, QStringLiteral("g") + n, e.entry.gestiune);
                put(p, QStringLiteral("c") + n, e.entry.celula);
                put(p, QStringLiteral("r") + n, e.entry.raft);
                put(p, QStringLiteral("lot") + n, e.entry.lot.isNull() ? QString() : e.entry.lot.toString().trimmed());
                put(p, QStringLiteral("bbd") + n, e.entry.bbd);
                put(p, QStringLiteral("q") + n, value(e.quantity));
                put(p, QStringLiteral("cost") + n, value(e.entry.cost));
                put(p, QStringLiteral("v") + n, value(e.quantity * e.entry.cost));
                put(p, QStringLiteral("o") + n, e.entry.id);
                put(p, QStringLiteral("prim") + n, e.entry.prim);
                put(p, QStringLiteral("f") + n, e.entry.furnizor);
                put(p, QStringLiteral("held") + n, e.heldFor);
            }
            m_con.execute(QStringLiteral("insert into _ElemTranzactie (IdSpatiu, IdElemTran, IdTran, IdDocument, "
                                         "IdElemDocument, Sens, IdProdus, IdGestiune, IdCelula, IdRaft, Lot, BBD, CantUV, "
                                         "Cost, CostV, IdElemTranOrig, IdElemTranPrim, IdElemTranReturnat, IdFurnizor, "
                                         "IdElemDocumentRezervat, Data) values ") +
                              rows.join(QLatin1Char(',')),
                          p);
            // The entries lose what their elements of this chunk took.
            QList<qint64> order;
            QHash<qint64, Money> taken;
            for (int i = at; i < to; ++i) {
                if (!taken.contains(m_pending[i].entry.id))
                    order << m_pending[i].entry.id;
                taken[m_pending[i].entry.id] += m_pending[i].quantity;
            }
            db::Params u = params({{QStringLiteral("s"), m_spatiu}});
            QStringList whens;
            for (int i = 0; i < order.size(); ++i) {
                const QString n = QString::number(i);
                whens << QStringLiteral("when :e%1 then cast(:q%1 as numeric(19,6))").arg(n);
                put(u, QStringLiteral("e") + n, order[i]);
                put(u, QStringLiteral("q") + n, value(taken.value(order[i])));
            }
            m_con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV - case IdElemTran %1 end where IdSpatiu = :s "
                                         "and IdElemTran in (%2)")
                              .arg(whens.join(QLatin1Char(' ')), placeholders(QStringLiteral("e"), 0, order.size())),
                          u);
        }
        m_pending.clear();
    }

    void writeReservations()
    {
        QList<qint64> dropped(m_dropped.cbegin(), m_dropped.cend());
        for (int at = 0; at < dropped.size(); at += Chunk) {
            const int to = std::min<int>(dropped.size(), at + Chunk);
            db::Params p;
            for (int i = at; i < to; ++i)
                put(p, QStringLiteral("r") + QString::number(i - at), dropped[i]);
            m_con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdRezervare in (%1)")
                              .arg(placeholders(QStringLiteral("r"), at, to)),
                          p);
        }
        for (auto it = m_shrunk.cbegin(); it != m_shrunk.cend(); ++it)
            m_con.execute(QStringLiteral("update _ELEMSTOCREZERVAT set Cant = :q where IdRezervare = :id"),
                          params({{QStringLiteral("q"), value(it.value())}, {QStringLiteral("id"), it.key()}}));
        m_dropped.clear();
        m_shrunk.clear();
    }

    void writeCosts()
    {
        for (int at = 0; at < m_costs.size(); at += Chunk) {
            const int to = std::min<int>(m_costs.size(), at + Chunk);
            db::Params p = params({{QStringLiteral("s"), m_spatiu}});
            QStringList pmps, cmpvs;
            for (int i = at; i < to; ++i) {
                const QString n = QString::number(i - at);
                pmps << QStringLiteral("when :l%1 then cast(:p%1 as numeric(19,4))").arg(n);
                cmpvs << QStringLiteral("when :l%1 then cast(:c%1 as numeric(19,4))").arg(n);
                put(p, QStringLiteral("l") + n, m_costs[i].line);
                put(p, QStringLiteral("p") + n, value(m_costs[i].pmp));
                put(p, QStringLiteral("c") + n, m_costs[i].cmpv);
            }
            m_con.execute(QStringLiteral("update _ElemDocument set PMP = case IdElemDocument %1 end, CMPV = case "
                                         "IdElemDocument %2 end where IdSpatiu = :s and IdElemDocument in (%3)")
                              .arg(pmps.join(QLatin1Char(' ')), cmpvs.join(QLatin1Char(' ')),
                                   placeholders(QStringLiteral("l"), at, to)),
                          p);
        }
        m_costs.clear();
    }

    Connection& m_con;
    qint64 m_spatiu, m_document;
    QHash<qint64, QList<Hold>> m_holds;       // line -> what it may take, in order
    QHash<qint64, Money> m_reserved;          // reservation -> what it still holds
    QList<qint64> m_held;                     // the entries held, each once
    QHash<qint64, QList<qint64>> m_named;     // line -> the elements it returns
    QHash<qint64, Entry> m_entries;
    QHash<qint64, Money> m_onHand;            // held entry -> what is left of it
    QHash<QPair<qint64, qint64>, Weighted> m_weights; // (product, location) -> what is on hand
    QList<Pending> m_pending;
    QSet<qint64> m_dropped;
    QHash<qint64, Money> m_shrunk;
    QList<Cost> m_costs;
};

// _DoStocTranOut: each stock line of a confirmed outgoing document takes
// its quantity (first what it holds, then what the lines it was made from
// hold, then the entries the rules choose), or, when it returns goods that
// came in, from the entries it names; worked out for the whole document at
// once (DocumentStockOut).
void doStocTranOut(ProcCall& call, const StockRules& rules)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    MoveScope scope(con, spatiu, document);
    requireNoElements(con, spatiu, document);
    purgeDeadReservations(con);
    const QList<Line> lines = stockLines(con, spatiu, document);
    DocumentStockOut out(con, spatiu, document);
    for (const Line& line : lines) {
        if (out.names(line.id)) {
            out.flush();
            takeNamedEntries(con, spatiu, document, line, out.named(line.id));
            out.reread();
            continue;
        }
        const Money pmp = out.pmp(line);
        QList<Take> takes;
        const Money remaining = out.takeHeld(line, takes);
        if (remaining > Money()) {
            out.flush();
            takes += takeByRules(con, spatiu, document, line, remaining, rules);
            out.reread();
        }
        out.lineCosts(line, pmp, takes);
    }
    out.finish();
}

// The own location a transfer line's goods go to: the document's own when
// the line names none (or 0), else the one it names, which must be an own
// location.
qint64 destinationOf(Connection& con, qint64 spatiu, const QVariant& named)
{
    if (named.isNull() || named.toLongLong() == 0 || named.toLongLong() == spatiu)
        return spatiu;
    if (con.scalar(QStringLiteral("select count(*) from _PunctLucruPropriu where IdSpatiu = :l"),
                   params({{QStringLiteral("l"), named}}))
            .toInt() == 0)
        throw DbError(QStringLiteral("Locatia noua %1 nu este o locatie proprie!").arg(named.toString()));
    return named.toLongLong();
}

// The own locations other than its own where a document's transfer lines
// brought goods in (their _ElemPV rows name them).
QList<qint64> otherDestinations(Connection& con, qint64 spatiu, qint64 document)
{
    QList<qint64> out;
    for (const auto& r : con.select(QStringLiteral("select distinct PV.IdLocatieNou from _ElemPV PV "
                                                   "inner join _ElemDocument ED on ED.IdSpatiu = PV.IdSpatiu "
                                                   "and ED.IdElemDocument = PV.IdElemDocument "
                                                   "where ED.IdSpatiu = :s and ED.IdDocument = :d "
                                                   "and PV.IdLocatieNou is not null and PV.IdLocatieNou <> 0 "
                                                   "and PV.IdLocatieNou <> :s"),
                                    params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}))
                             .rows)
        out << r[0].toLongLong();
    return out;
}

// _DoStocTransfer: each stock line takes its quantity as an outgoing line
// does and puts it, entry by entry and at the same cost, into new entries
// that differ by what its _ElemPV row names: another location, cell, shelf
// (or responsible person), batch, best-before date or product, and another
// own location (IdLocatieNou), where the new entries are kept under that
// location's key with a transaction row of the document there.
void doStocTransfer(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    MoveScope scope(con, spatiu, document);
    requireNoElements(con, spatiu, document);
    purgeDeadReservations(con);
    for (const Line& line : stockLines(con, spatiu, document)) {
        const db::ResultSet pv = con.select(QStringLiteral("select IdGestiuneNou, IdCelulaNoua, IdRaftNou, LotNou, BBDNou, "
                                                           "IdProdusNou, IdLocatieNou from _ElemPV where IdSpatiu = :s "
                                                           "and IdElemDocument = :l"),
                                            params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line.id}}));
        const QVector<QVariant> to = pv.isEmpty() ? QVector<QVariant>(7) : pv.rows[0];
        const qint64 where = destinationOf(con, spatiu, to[6]);
        const Money pmp = weighted(con, spatiu, line.produs, line.gestiune).average();
        const QList<Take> takes = takeForLine(con, spatiu, document, line, DefaultRules);
        writeLineCosts(con, spatiu, line, pmp, takes);
        for (const Take& t : takes) {
            Element in;
            in.document = document;
            in.line = line.id;
            in.produs = to[5].isNull() ? t.entry.produs : to[5];
            in.gestiune = to[0].isNull() ? t.entry.gestiune : to[0];
            // A cell is a place of one own location: in another one the
            // goods stand where the line says, else in none yet.
            in.celula = !to[1].isNull() ? to[1] : where == spatiu ? t.entry.celula : QVariant();
            in.raft = to[2].isNull() ? t.entry.raft : to[2];
            in.lot = to[3].isNull() ? t.entry.lot : to[3];
            in.bbd = to[4].isNull() ? t.entry.bbd : to[4];
            in.furnizor = t.entry.furnizor;
            in.quantity = t.quantity;
            in.cost = t.entry.cost;
            in.prim = t.entry.prim;
            writeElement(con, where, in);
        }
    }
}

// _DoStocAnulare: the cancellation (the document of @IdDocument, whose
// _AnulareDocument row names the cancelled one) reverses the cancelled
// document's elements: what went out and has not come back goes back into
// its entries; what came in comes out again, refused when it is no longer
// free. The cancelled document's transaction is marked cancelled.
void doStocAnulare(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    MoveScope scope(con, spatiu, document);
    requireNoElements(con, spatiu, document);
    const QVariant cancelled = con.scalar(QStringLiteral("select IdDocumentAnulat from _AnulareDocument "
                                                         "where IdSpatiu = :s and IdDocument = :d"),
                                          params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}}));
    if (cancelled.isNull())
        throw DbError(QStringLiteral("Alegeti documentul anulat!"));
    const db::ResultSet elements = con.select(
        QStringLiteral("select IdElemTran, Sens, CantUV, IdElemTranOrig, Cost, IdProdus, Lot from _ElemTranzactie "
                       "where IdSpatiu = :s and IdDocument = :d order by IdElemTran"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), cancelled}}));
    for (const auto& r : elements.rows) {
        const qint64 element = r[0].toLongLong();
        const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), element}});
        con.execute(QStringLiteral("update _ElemTranzactie set CantUV = CantUV where IdSpatiu = :s and IdElemTran = :e"), key);
        const Money reversed = amount(con.scalar(QStringLiteral("select coalesce(sum(CantUV), 0) from _ElemTranzactie "
                                                                "where IdSpatiu = :s and IdElemTranReturnat = :e"),
                                                 key));
        const Money left = amount(r[2]) - reversed;
        if (left <= Money())
            continue;
        const Entry entry = readEntry(con, spatiu, r[3].toLongLong());
        if (r[1].toInt() == -1) {
            putBackIntoEntry(con, spatiu, document, QVariant(), entry, left, element, amount(r[4]));
        } else {
            const Money free = freeOfEntry(con, spatiu, entry.id);
            if (free < left)
                throw DbError(QStringLiteral("Marfa intrata cu documentul anulat a fost consumata: %1")
                                  .arg(shortMessage(con, r[5], r[6], free, left)));
            takeFromEntry(con, spatiu, document, QVariant(), entry, left, element);
        }
    }
    transactionOf(con, spatiu, document);
    con.execute(QStringLiteral("update _Tranzactie set IsAnulata = 1 where IdSpatiu = :s and IdDocument = :d"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), cancelled}}));
}

// _CheckDocToTran: a document's stock checked. Before it moved, every
// stock line must find its quantity (its own reservations, or what is free
// of the entries that fit); after, every line must have moved exactly its
// quantity. A short line stops the save naming product, batch, what is there
// and what is needed.
void checkDocToTran(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 document = call.inInt(QStringLiteral("@IdDocument"));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    const bool moved = con.scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d"),
                                  key)
                           .toInt() > 0;
    purgeDeadReservations(con);
    for (const Line& line : stockLines(con, spatiu, document)) {
        const db::Params lk = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line.id}});
        if (moved) {
            // What left its location (a transfer's new entries are its
            // other half, not counted).
            const Money went = amount(con.scalar(QStringLiteral("select coalesce(sum(CantUV), 0) from _ElemTranzactie "
                                                                "where IdSpatiu = :s and IdElemDocument = :l and Sens = -1"),
                                                 lk));
            const Money came = amount(con.scalar(QStringLiteral("select coalesce(sum(CantUV), 0) from _ElemTranzactie "
                                                                "where IdSpatiu = :s and IdElemDocument = :l and Sens = 1"),
                                                 lk));
            if (went != line.quantity && came != line.quantity)
                throw DbError(shortMessage(con, line.produs, line.lot, std::max(went, came), line.quantity));
            continue;
        }
        // The entries the line holds and those that fit it, each counted
        // once with what other documents do not hold of it, plus what the
        // lines it was made from hold for it (an order's hold is the
        // invoice's to take).
        QList<qint64> entries;
        for (const auto& r : con.select(QStringLiteral("select distinct IdElemTran from _ELEMSTOCREZERVAT "
                                                       "where IDSPATIU = :s and IDELEMDocument = :l and MARKEDFD = 0"),
                                        lk)
                                 .rows)
            entries << r[0].toLongLong();
        QHash<qint64, Money> parentHeld;
        for (const auto& r : con.select(QStringLiteral("select R.IdElemTran, R.Cant from _ElemDocumentXElemDocument X "
                                                       "inner join _ELEMSTOCREZERVAT R on R.IDSPATIU = X.IdSpatiu "
                                                       "and R.IDELEMDocument = X.IdElemDocument "
                                                       "where X.IdSpatiuChild = :s and X.IdElemDocumentChild = :l "
                                                       "and R.SessionId is null and R.MARKEDFD = 0"),
                                        lk)
                                 .rows) {
            const qint64 entry = r[0].toLongLong();
            if (!entries.contains(entry))
                entries << entry;
            parentHeld[entry] += amount(r[1]);
        }
        Want w{spatiu, line.produs, line.gestiune, line.lot, line.bbd, line.celula, documentDay(con, spatiu, document)};
        for (const qint64 entry : candidates(con, w, DefaultRules))
            if (!entries.contains(entry))
                entries << entry;
        Money found;
        for (const qint64 entry : entries) {
            const Money onHand = amount(con.scalar(QStringLiteral("select CantUV from _ElemStoc where IdSpatiu = :s "
                                                                  "and IdElemTran = :e"),
                                                   params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), entry}})));
            const Money free = std::min(onHand, onHand - reservedOf(con, spatiu, entry, document) + parentHeld.value(entry));
            if (free > Money())
                found += free;
        }
        if (found < line.quantity)
            throw DbError(shortMessage(con, line.produs, line.lot, found, line.quantity));
    }
}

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

// ------------------------------------------------------------------ lists

// The columns of a stock list, in order. The free quantity is shown twice:
// once as itself, once as the quantity a pick takes by default.
const int ListFreeColumn = 14;

// The entries of a list statement that gives each entry's quantity and holds
// (the list's columns without the two free ones), with what is free worked
// out in the money type: the entries with nothing free are left out and the
// free quantity is shown in its two columns. The rows go on to the reader as
// the statement gives them.
class FreeEntriesCursor : public db::RowCursor {
public:
    explicit FreeEntriesCursor(std::unique_ptr<db::RowCursor> entries) : m_entries(std::move(entries))
    {
        for (int i = 0; i < m_entries->columnCount(); ++i) {
            if (i == ListFreeColumn) {
                m_columns.append({QStringLiteral("Disponibil"), FieldType::Money, 0});
                m_columns.append({QStringLiteral("CantUV"), FieldType::Money, 0});
            }
            m_columns.append(m_entries->column(i));
        }
    }

    int columnCount() const override { return int(m_columns.size()); }
    const db::ResultColumn& column(int i) const override { return m_columns[i]; }

    bool next() override
    {
        // The quantity and the holds are taken once a row in their stored
        // form (no QVariant each) and handed on from here.
        while (m_entries->next()) {
            m_entries->takeStored(ListFreeColumn - 2, m_onHand);
            m_entries->takeStored(ListFreeColumn - 1, m_held);
            m_free = amountOf(m_onHand, ListFreeColumn - 2) - amountOf(m_held, ListFreeColumn - 1);
            if (m_free > Money())
                return true;
        }
        return false;
    }

    QVariant value(int i) const override
    {
        if (isFree(i))
            return pv::documents::stock::value(m_free);
        if (isTaken(i))
            return taken(i).kind == db::StoredValue::Kind::Null ? QVariant()
                                                                : pv::documents::stock::value(amountOf(taken(i), i));
        return m_entries->value(entryColumn(i));
    }

    void takeStored(int i, db::StoredValue& out) override
    {
        if (isTaken(i)) {
            out = taken(i);
            return;
        }
        if (!isFree(i)) {
            m_entries->takeStored(entryColumn(i), out);
            return;
        }
        out.kind = db::StoredValue::Kind::Int;
        out.i = m_free.raw();
    }

private:
    static bool isFree(int i) { return i == ListFreeColumn || i == ListFreeColumn + 1; }
    static bool isTaken(int i) { return i == ListFreeColumn - 2 || i == ListFreeColumn - 1; }
    static int entryColumn(int i) { return i < ListFreeColumn ? i : i - 2; }
    const db::StoredValue& taken(int i) const { return i == ListFreeColumn - 2 ? m_onHand : m_held; }

    // A stored value of one of the entries' columns as an amount.
    Money amountOf(const db::StoredValue& v, int column) const
    {
        switch (v.kind) {
        case db::StoredValue::Kind::Null: return Money();
        case db::StoredValue::Kind::Int:
            return m_entries->column(column).type == FieldType::Money ? Money::fromRaw(v.i) : Money::fromInt(v.i);
        case db::StoredValue::Kind::Real: return Money::fromDouble(v.d);
        case db::StoredValue::Kind::Text: return amount(QVariant(v.text));
        case db::StoredValue::Kind::Variant: return amount(v.variant);
        }
        return Money();
    }

    std::unique_ptr<db::RowCursor> m_entries;
    QList<db::ResultColumn> m_columns;
    db::StoredValue m_onHand, m_held;
    Money m_free;
};

// A narrowed list on SQLite (a name typed, one product again), read at each
// name typed: the entries are joined to what they need in one flat
// statement, each entry's holds summed once, and what is free worked out
// here in the money type. Filtered by the engine, the holds' sum was made
// once for the filter and once for each of the three columns that show it,
// or the rows had to go through a subquery fenced off for that; either was
// a third of the list's time. The order is the engine's, as before.
void narrowedListSqlite(ProcCall& call, const QString& where, const db::Params& p, const QString& held,
                        const StockRules& rules)
{
    Connection& con = call.connection();
    const QString order = rules.choice == BatchChoice::EarliestExpiry
                              ? QStringLiteral("P.Nume, ET.IdGestiune, case when ET.BBD is null then 1 else 0 end, ET.BBD, "
                                               "ET.IdElemTran")
                              : QStringLiteral("P.Nume, ET.IdGestiune, ET.IdElemTran");
    const QString sql =
        QStringLiteral("select ET.IdElemTran as IdElemTranOrig, ET.IdSpatiu, ET.IdGestiune, G.Nume as Gestiune, ET.IdProdus, "
                       "P.Nume as Produs, P.CodProdus as Cod, ET.Lot, ET.BBD, ET.IdCelula, C.NumeAlfa as Celula, ET.IdRaft, "
                       "ES.CantUV as Stoc, ")
        + held
        + QStringLiteral(" as Rezervat, ET.Cost, ET.Data as DataDocument, P.PretVanzare, P.PretAmanuntMax as PretAmanunt, "
                         "P.PretRidicata from _ElemTranzactie ET inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                         "and ES.IdElemTran = ET.IdElemTran inner join _Produs P on P.IdProdus = ET.IdProdus "
                         "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
                         "left join _Celula C on C.IdSpatiu = ET.IdSpatiu and C.IdCelula = ET.IdCelula where ES.CantUV > 0")
        + where + QStringLiteral(" order by ") + order;
    // The holds' sum is an amount: told so, each value is read once in its
    // type instead of every row being read ahead to find the column's type.
    call.setResultCursor(std::make_unique<FreeEntriesCursor>(
        con.openCursor(sql, p, {{QStringLiteral("stoc"), FieldType::Money}, {QStringLiteral("rezervat"), FieldType::Money}})));
}

// A stock list: one row per entry with something free, by product name (a
// part of it; empty or % for all). Listing one document's product again
// (@IsModif 1: a line deleted to be picked again) counts what the
// document's deleted lines hold as free; what its other lines hold stays
// held.
void stockList(ProcCall& call, const StockRules& rules)
{
    Connection& con = call.connection();
    purgeDeadReservationsNowAndThen(con);
    QString name = call.inString(QStringLiteral("@Nume")).trimmed();
    if (name == QLatin1String("%"))
        name.clear();
    const bool modif = call.inInt(QStringLiteral("@IsModif"), 0) == 1;
    db::Params p = params({{QStringLiteral("doc"), modif ? call.inInt(QStringLiteral("@IdDocument")) : qint64(0)}});
    QString where;
    if (!call.isNull(QStringLiteral("@IdGestiune"))) {
        where += QStringLiteral(" and ET.IdGestiune = :g");
        p.set(QStringLiteral("g"), call.inInt(QStringLiteral("@IdGestiune")));
    }
    // A name narrows the entries to its products first: they are reached by
    // the product index instead of every entry being joined to its product.
    // SQLite's like ignores the case of ASCII letters and leaves the others
    // as they are, which is what its upper does: comparing without upper
    // finds the same products at a third of the cost.
    const bool oneProduct = modif && !call.isNull(QStringLiteral("@IdProdus"));
    // On PostgreSQL a name that finds one product lists that product's
    // entries by its key: that statement's plan is the same for every
    // product, so the server keeps one plan for it, where the statement with
    // the name search was planned again for every name typed (the planning
    // took about as long as the list). The name is looked up first, in a
    // statement of its own; its pattern is worked out once (a plan kept for
    // any name would otherwise upper-case the name again for every product),
    // and compared with the names as the server keeps them upper-cased.
    //
    // The names compared are first narrowed by the parts of the names kept
    // beside the products (_ProdusNumeParte: the names that contain the
    // typed text are those with a part that starts with it, found by an
    // index): comparing every product's name was most of a narrowed list's
    // time. A text with like's wildcards is compared with every name, and so
    // is a text of one or two letters, which is in most names anyway.
    const bool byParts = name.size() >= 3 && !name.contains(QLatin1Char('%')) && !name.contains(QLatin1Char('_'))
                         && partsRangeUsable(con);
    const QString parts =
        !byParts ? QString()
        : con.engine() == db::Engine::SQLite
            ? QStringLiteral("PN.Nume in (select NP.Nume from _ProdusNumeParte NP where (NP.Parte >= substr(upper(:n), 1, 32) "
                             "and NP.Parte < substr(upper(:n), 1, 32) || char(1114111)) or NP.Parte = '') and ")
            : QStringLiteral("PN.Nume in (select NP.Nume from _ProdusNumeParte NP where NP.Parte >= substr(upper(:n), 1, 32) "
                             "and NP.Parte < substr(upper(:n), 1, 32) || chr(1114111)) and ");
    QVariant namedProduct;
    if (byParts && !oneProduct && con.engine() == db::Engine::SQLite) {
        // On SQLite too a name that finds one product lists it by its key:
        // the product is then one row, its name the same on every entry, and
        // the entries come in the list's order from the product's index with
        // no sort. Found among several products, the entries had to be read
        // whole and sorted by the product's name.
        //
        // The names' parts are joined to the products rather than gathered
        // into a list first (which SQLite builds as a table of its own at
        // every call), and the long names' empty part read as a second
        // range. A name holding the text twice comes twice: two rows, and
        // the list then takes the way for several products, with the same
        // result. A text the parts cannot find (short, or with wildcards) is
        // compared with every name once, by the list itself, as before.
        const db::ResultSet named = con.selectPrepared(
            QStringLiteral("select PN.IdProdus from _ProdusNumeParte NP cross join _Produs PN on PN.Nume = NP.Nume "
                           "where NP.Parte >= substr(upper(:n), 1, 32) and NP.Parte < substr(upper(:n), 1, 32) || char(1114111) "
                           "and PN.Nume like '%' || :n || '%' union all "
                           "select PN.IdProdus from _ProdusNumeParte NP cross join _Produs PN on PN.Nume = NP.Nume "
                           "where NP.Parte = '' and PN.Nume like '%' || :n || '%' limit 2"),
            params({{QStringLiteral("n"), name}}));
        if (named.rows.size() == 1)
            namedProduct = named.rows.first().value(0);
    }
    // Kept prepared, the PostgreSQL lookup is planned once for every name, so
    // the plan is fixed here: the names whose parts start with the text
    // first (the values hidden from the planner, which would otherwise plan
    // each name anew), then each of those products by its name.
    const bool lookUpByName = !name.isEmpty() && !oneProduct && con.engine() == db::Engine::PostgreSQL;
    const QString lookup =
        !lookUpByName ? QString()
        : byParts     ? QStringLiteral("select L.IdProdus from (select distinct NP.Nume from _ProdusNumeParte NP "
                                       "where NP.Parte >= (select substr(upper(:n), 1, 32)) "
                                       "and NP.Parte < (select substr(upper(:n), 1, 32) || chr(1114111)) offset 0) N "
                                       "cross join lateral (select PN.IdProdus, PN.NumeMajuscule from _Produs PN "
                                       "where PN.Nume = N.Nume offset 0) L "
                                       "where L.NumeMajuscule like (select '%' || upper(:n) || '%') limit 2")
                      : QStringLiteral("select PN.IdProdus from _Produs PN "
                                       "where PN.NumeMajuscule like (select '%' || upper(:n) || '%') limit 2");
    // The name's condition, kept apart: on PostgreSQL the list first asks
    // for the one product the lookup finds (below).
    QString named;
    if (!namedProduct.isNull()) {
        named = QStringLiteral(" and ET.IdProdus = :p");
        p.set(QStringLiteral("p"), namedProduct);
    } else if (!name.isEmpty()) {
        named = con.engine() == db::Engine::SQLite
                    ? QStringLiteral(" and ET.IdProdus in (select PN.IdProdus from _Produs PN where ") + parts
                          + QStringLiteral("PN.Nume like '%' || :n || '%')")
                    : QStringLiteral(" and ET.IdProdus in (select PN.IdProdus from _Produs PN where ") + parts
                          + QStringLiteral("PN.NumeMajuscule like '%' || upper(:n) || '%')");
        p.set(QStringLiteral("n"), name);
    }
    if (oneProduct) {
        where += QStringLiteral(" and ET.IdProdus = :p");
        p.set(QStringLiteral("p"), call.inInt(QStringLiteral("@IdProdus")));
    }
    if (rules.minDaysToExpiry > 0) {
        const QDate day = documentDay(con, 0, 0, call.in(QStringLiteral("@Date")));
        where += QStringLiteral(" and (ET.BBD is null or ET.BBD >= :limit)");
        p.set(QStringLiteral("limit"), QDateTime(day.addDays(rules.minDaysToExpiry), QTime(0, 0)));
    }
    const QString order = rules.choice == BatchChoice::EarliestExpiry
                              ? QStringLiteral("Produs, IdGestiune, case when BBD is null then 1 else 0 end, BBD, "
                                               "IdElemTranOrig")
                              : QStringLiteral("Produs, IdGestiune, IdElemTranOrig");
    // What reservations hold of each entry listed. A narrowed list (a name,
    // one product) reads it per entry through the reservations' entry index;
    // the whole list sums the reservations once and joins them (reading
    // every reservation for each of a few entries, or probing the index for
    // each of a hundred thousand, costs more).
    const QString heldWhere = QStringLiteral("not (R.IdDocument = :doc and R.MARKEDFD = 1)");
    const bool narrowed = !name.isEmpty() || oneProduct;
    const QString held = narrowed ? QStringLiteral("coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R "
                                                   "where R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran and ")
                                        + heldWhere + QStringLiteral("), 0)")
                                  : QStringLiteral("coalesce(R.Rezervat, 0)");
    // A narrowed list on PostgreSQL reaches each listed entry's quantity by
    // its key too: a join lets the server hash every entry's quantity (a
    // hundred thousand rows) for the fifty of one product when its
    // statistics are behind. A lateral read of one row is never turned into
    // such a join, and reads each quantity once, where a subquery read it
    // twice (the column and the filter). SQLite joins by the key anyway.
    const bool stockByKey = narrowed && con.engine() != db::Engine::SQLite;
    const QString stock = QStringLiteral("ES.CantUV");
    const QString stockJoin = stockByKey ? QStringLiteral("cross join lateral (select ES.CantUV from _ElemStoc ES "
                                                          "where ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                                                          "limit 1) ES ")
                                         : QStringLiteral("inner join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                                                          "and ES.IdElemTran = ET.IdElemTran ");
    // The narrowed list's quantities are worked out once per entry: without
    // the fence the engines fold the inner select into the outer one and
    // evaluate each quantity's subquery once per use (four times a row).
    const QString fence = !narrowed                              ? QString()
                          : con.engine() == db::Engine::SQLite ? QStringLiteral(" limit -1")
                                                                 : QStringLiteral(" offset 0");
    if (narrowed && con.engine() == db::Engine::SQLite) {
        narrowedListSqlite(call, where + named, p, held, rules);
        return;
    }
    const QString heldJoin = narrowed ? QString()
                                      : QStringLiteral("left join (select R.IDSPATIU, R.IdElemTran, sum(R.Cant) as Rezervat "
                                                       "from _ELEMSTOCREZERVAT R where ")
                                            + heldWhere
                                            + QStringLiteral(" group by R.IDSPATIU, R.IdElemTran) R "
                                                             "on R.IDSPATIU = ET.IdSpatiu and R.IdElemTran = ET.IdElemTran ");
    const auto listFor = [&](const QString& conditions) -> QString {
        return QStringLiteral("select IdElemTranOrig, IdSpatiu, IdGestiune, Gestiune, IdProdus, Produs, Cod, Lot, BBD, IdCelula, "
                       "Celula, IdRaft, Stoc, Rezervat, Stoc - Rezervat as Disponibil, Stoc - Rezervat as CantUV, Cost, "
                       "DataDocument, PretVanzare, PretAmanunt, PretRidicata from ("
                       "select ET.IdElemTran as IdElemTranOrig, ET.IdSpatiu, ET.IdGestiune, G.Nume as Gestiune, ET.IdProdus, "
                       "P.Nume as Produs, P.CodProdus as Cod, ET.Lot, ET.BBD, ET.IdCelula, C.NumeAlfa as Celula, ET.IdRaft, ") +
            stock + QStringLiteral(" as Stoc, ") +
            held +
            QStringLiteral(" as Rezervat, ET.Cost, ET.Data as DataDocument, P.PretVanzare, P.PretAmanuntMax as PretAmanunt, "
                           "P.PretRidicata from _ElemTranzactie ET ") +
            stockJoin +
            QStringLiteral("inner join _Produs P on P.IdProdus = ET.IdProdus "
                           "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
                           "left join _Celula C on C.IdSpatiu = ET.IdSpatiu and C.IdCelula = ET.IdCelula ") +
            heldJoin + QStringLiteral("where ") + stock + QStringLiteral(" > 0") + conditions + fence +
            QStringLiteral(") L where Stoc - Rezervat > 0 order by ") + order;
    };
    if (narrowed && con.engine() == db::Engine::PostgreSQL) {
        // A narrowed list is read at each name typed and after each line
        // picked: kept prepared, it is planned once per session (planning
        // its text took as long as running it).
        if (lookUpByName) {
            // The product the name finds, looked up by the list itself when
            // it finds one (a round trip less at each name typed); only a
            // list that comes back empty asks whether the name found several
            // products, which are then listed by the name.
            std::unique_ptr<db::RowCursor> one = con.openPreparedCursor(
                listFor(where
                        + QStringLiteral(" and ET.IdProdus = (select case when count(*) = 1 then min(N1.IdProdus) end "
                                         "from (")
                        + lookup + QStringLiteral(") N1)")),
                p);
            if (one->rowCountHint() > 0
                || con.selectPrepared(lookup, params({{QStringLiteral("n"), name}})).rows.size() < 2) {
                call.setResultCursor(std::move(one));
                return;
            }
        }
        call.setResultCursor(con.openPreparedCursor(listFor(where + named), p));
        return;
    }
    const QString sql = listFor(where + named);
    if (narrowed || con.engine() != db::Engine::SQLite) {
        call.resultFromQuery(sql, p);
        return;
    }
    // The whole list on SQLite: its computed quantities are amounts. Told
    // so, the cursor types each value as it reads it, instead of reading
    // every row ahead as SQLite gives it to find their types and then typing
    // each value again (twice the values for a hundred thousand rows).
    db::Statement st(con, sql);
    st.setColumnTypeHints({{QStringLiteral("stoc"), FieldType::Money},
                           {QStringLiteral("rezervat"), FieldType::Money},
                           {QStringLiteral("disponibil"), FieldType::Money},
                           {QStringLiteral("cantuv"), FieldType::Money}});
    call.setResult(db::readAllRows(*st.run(p)));
}

// _StocPMP: the weighted cost of a product (in one location when
// @IdGestiune is given): quantity on hand, its value and their ratio.
void stocPMP(ProcCall& call)
{
    Connection& con = call.connection();
    const Weighted w = weighted(con, call.in(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdProdus")),
                                call.in(QStringLiteral("@IdGestiune")));
    db::ResultSet rs;
    rs.columns.append({QStringLiteral("Cant"), FieldType::Money, 0});
    rs.columns.append({QStringLiteral("Valoare"), FieldType::Money, 0});
    rs.columns.append({QStringLiteral("PMP"), FieldType::Money, 0});
    rs.rows.append({value(w.quantity), value(w.value), value(w.average())});
    call.setResult(std::move(rs));
}

// _StocReturDocument: what of a confirmed document can still be returned,
// one row per element: for goods that went out, what has not come back;
// for goods that came in, what is left of them, free.
void stocReturDocument(ProcCall& call)
{
    call.resultFromQuery(
        QStringLiteral("select ET.IdElemTran, ET.IdElemDocument, ET.IdProdus, P.Nume as Produs, ET.IdGestiune, "
                       "G.Nume as Gestiune, ET.IdCelula, ET.Lot, ET.BBD, ET.CantUV, ET.Cost, ET.IdElemTranOrig, "
                       "ET.CantUV - coalesce(B.Inapoi, 0) as CantRamasa, ED.PretCuDisc, ED.PretFaraDisc, ED.ProcTVA, "
                       "ED.ProcDisc, ED.PretAmanunt, ED.PretRidicata "
                       "from _ElemTranzactie ET inner join _Produs P on P.IdProdus = ET.IdProdus "
                       "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
                       "left join _ElemDocument ED on ED.IdSpatiu = ET.IdSpatiu and ED.IdElemDocument = ET.IdElemDocument "
                       "left join (select IdSpatiu, IdElemTranReturnat, sum(CantUV) as Inapoi from _ElemTranzactie "
                       "where IdElemTranReturnat is not null group by IdSpatiu, IdElemTranReturnat) B "
                       "on B.IdSpatiu = ET.IdSpatiu and B.IdElemTranReturnat = ET.IdElemTran "
                       "where ET.IdSpatiu = :s and ET.IdDocument = :d and ET.IdElemTranReturnat is null "
                       "and ET.CantUV - coalesce(B.Inapoi, 0) > 0 order by P.Nume, ET.IdElemTran"),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}}));
}

QList<db::ProcParamDef> stockOutParams()
{
    return {in("@IdGestiune", FieldType::Integer), in("@BBD", FieldType::DateTime), in("@Lot", FieldType::String, 20),
            in("@IdProdus", FieldType::Integer),   in("@IdCelula", FieldType::Integer), in("@Cant", FieldType::Float),
            in("@IdSpatiu", FieldType::Integer),   in("@IdElemDocument", FieldType::Integer),
            in("@IdDocument", FieldType::Integer), in("@Cost", FieldType::Float), in("@IdRaft", FieldType::Integer),
            in("@IdElemTranOrig", FieldType::Integer)};
}

} // namespace

void addLineEntry(Connection& con, qint64 spatiu, qint64 document, qint64 line, Money cost)
{
    MoveScope scope(con, spatiu, document);
    const db::ResultSet rs = con.select(
        QStringLiteral("select ED.IdProdus, coalesce(ED.IdGestiune, D.IdGestiune, 1), ED.IdCelula, ED.IdRaft, ED.Lot, ED.BBD, "
                       "ED.Cant, D.IdPartener from _ElemDocument ED inner join _Document D on D.IdSpatiu = ED.IdSpatiu "
                       "and D.IdDocument = ED.IdDocument where ED.IdSpatiu = :s and ED.IdDocument = :d "
                       "and ED.IdElemDocument = :l"),
        params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}, {QStringLiteral("l"), line}}));
    if (rs.isEmpty())
        throw DbError(QStringLiteral("Linia %1 nu este a documentului!").arg(line));
    const auto& r = rs.rows[0];
    Element in;
    in.document = document;
    in.line = line;
    in.produs = r[0];
    in.gestiune = r[1];
    in.celula = r[2];
    in.raft = r[3];
    in.lot = r[4];
    in.bbd = r[5];
    in.quantity = amount(r[6]);
    in.furnizor = r[7];
    in.cost = cost;
    if (in.quantity <= Money())
        throw DbError(QStringLiteral("Introduceti o cantitate mai mare decat 0!"));
    writeElement(con, spatiu, in);
}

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

namespace {

// Gives a saved document's line back the hold it had of an entry: added to
// its reservation of that entry, or a reservation of its own again when it
// was used up. A line that is gone, of a document that is gone or
// cancelled, or whose hold was released has nothing to hold.
void restoreHold(Connection& con, qint64 spatiu, qint64 line, qint64 entry, Money quantity)
{
    const db::Params lk = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}});
    const db::ResultSet doc = con.select(QStringLiteral("select D.IdDocument from _ElemDocument ED "
                                                        "inner join _Document D on D.IdSpatiu = ED.IdSpatiu "
                                                        "and D.IdDocument = ED.IdDocument "
                                                        "where ED.IdSpatiu = :s and ED.IdElemDocument = :l "
                                                        "and coalesce(D.IsAnulat, 0) = 0 and not exists (select 1 "
                                                        "from _ElemDocumentRezervareEliberata L where L.IdSpatiu = ED.IdSpatiu "
                                                        "and L.IdElemDocument = ED.IdElemDocument)"),
                                         lk);
    if (doc.isEmpty())
        return;
    db::Params p = lk;
    p.set(QStringLiteral("e"), entry);
    const QVariant held = con.scalar(QStringLiteral("select min(IdRezervare) from _ELEMSTOCREZERVAT where IDSPATIU = :s "
                                                    "and IDELEMDocument = :l and IdElemTran = :e and SessionId is null "
                                                    "and MARKEDFD = 0"),
                                     p);
    if (!held.isNull()) {
        con.execute(QStringLiteral("update _ELEMSTOCREZERVAT set Cant = Cant + :q where IdRezervare = :id"),
                    params({{QStringLiteral("q"), value(quantity)}, {QStringLiteral("id"), held}}));
        return;
    }
    con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                               "SessionId, MARKEDFD) values (:s, :l, :d, :e, :q, null, 0)"),
                params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}, {QStringLiteral("d"), doc.rows[0][0]},
                        {QStringLiteral("e"), entry}, {QStringLiteral("q"), value(quantity)}}));
}

const QString Consumed = QStringLiteral("Stocul intrat cu acest document a fost consumat; documentul nu se poate deconfirma!");

// Takes out the entries a document made in a location (its elements there
// that are entries of their own), a few statements for the whole document:
// each goes only as it came, nothing taken from it by another document,
// nothing held of it and all of it on hand, else nothing goes. The entries
// are locked first and checked after the lock. What the document's own
// outgoing elements took from them counts as back already: they are played
// back in the same step.
void dropOwnEntries(Connection& con, qint64 spatiu, qint64 document)
{
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    const QString own = QStringLiteral("(select IdElemTran from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d "
                                       "and Sens = 1 and IdElemTranOrig = IdElemTran)");
    con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV where IdSpatiu = :s and IdElemTran in ") + own, key);
    const int used =
        con.scalar(QStringLiteral("select count(*) from _ElemTranzactie ET left join _ElemStoc ES on ES.IdSpatiu = ET.IdSpatiu "
                                  "and ES.IdElemTran = ET.IdElemTran where ET.IdSpatiu = :s and ET.IdDocument = :d "
                                  "and ET.Sens = 1 and ET.IdElemTranOrig = ET.IdElemTran and ("
                                  "round(coalesce(ES.CantUV, 0) - ET.CantUV, 6) <> 0 "
                                  "or exists (select 1 from _ElemTranzactie O where O.IdSpatiu = ET.IdSpatiu "
                                  "and O.IdElemTranOrig = ET.IdElemTran and O.IdElemTran <> ET.IdElemTran "
                                  "and not (O.IdDocument = :d and O.Sens = -1)) "
                                  "or coalesce((select sum(R.Cant) from _ELEMSTOCREZERVAT R where R.IDSPATIU = ET.IdSpatiu "
                                  "and R.IdElemTran = ET.IdElemTran and R.IdDocument <> 0), 0) > 0)"),
                   key)
            .toInt();
    if (used > 0)
        throw DbError(Consumed);
    con.execute(QStringLiteral("delete from _ElemStoc where IdSpatiu = :s and IdElemTran in ") + own, key);
}

// The entries a transfer made in another own location go as they came:
// nothing taken from them, nothing held of them, else the document stays
// confirmed.
void reverseEntriesElsewhere(Connection& con, qint64 spatiu, qint64 document)
{
    for (const qint64 other : otherDestinations(con, spatiu, document)) {
        const db::Params key = params({{QStringLiteral("s"), other}, {QStringLiteral("d"), document}});
        if (con.scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d "
                                      "and not (Sens = 1 and IdElemTranOrig = IdElemTran)"),
                       key)
                .toInt() > 0)
            throw DbError(QStringLiteral("Documentul are in locatia %1 miscari pe care nu le poate deconfirma!").arg(other));
        dropOwnEntries(con, other, document);
        con.execute(QStringLiteral("delete from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d"), key);
        con.execute(QStringLiteral("delete from _Tranzactie where IdSpatiu = :s and IdDocument = :d"), key);
    }
}

} // namespace

void reverseDocumentStock(Connection& con, qint64 spatiu, qint64 document)
{
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
    reverseEntriesElsewhere(con, spatiu, document);
    const db::ResultSet elements = con.select(
        QStringLiteral("select IdElemTran, Sens, CantUV, IdElemTranOrig, IdElemDocument, IdElemTranReturnat, IdProdus, Lot, "
                       "IdElemDocumentRezervat from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d "
                       "order by IdElemTran desc"),
        key);
    if (elements.isEmpty() && con.scalar(QStringLiteral("select count(*) from _StocMiscare where IdSpatiu = :s "
                                                         "and IdDocument = :d"),
                                         key)
                                      .toInt() > 0)
        throw DbError(QStringLiteral("Documentul a miscat stocul inainte de evidenta pe intrari; nu se poate deconfirma!"));
    // The lines get back, as this session's reservations, what they took;
    // what they took from another document's hold (an order's) goes back
    // to that document's line.
    QHash<QPair<qint64, qint64>, Money> giveBack, holdBack;
    QList<QPair<qint64, qint64>> order, holdOrder;
    // A document whose elements only took from entries or made entries of
    // their own (every kind but a return into entries) goes back with a few
    // statements per chunk of entries: each entry taken from gets back what
    // all its elements took, then the entries the document made go, checked
    // together.
    bool plain = true;
    bool madeEntries = false;
    for (const auto& r : elements.rows) {
        const bool own = r[1].toInt() == 1 && r[3].toLongLong() == r[0].toLongLong();
        plain = plain && (r[1].toInt() == -1 || own);
        madeEntries = madeEntries || own;
    }
    QList<qint64> entriesBack;
    QHash<qint64, Money> back;
    for (const auto& r : elements.rows) {
        const qint64 element = r[0].toLongLong();
        const int sens = r[1].toInt();
        const Money q = amount(r[2]);
        const qint64 entry = r[3].toLongLong();
        const db::Params ek = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("e"), element}});
        if (sens == -1) {
            if (plain) {
                if (!back.contains(entry))
                    entriesBack << entry;
                back[entry] += q;
            } else {
                lockEntry(con, spatiu, entry);
                addToEntry(con, spatiu, entry, q);
                con.execute(QStringLiteral("delete from _ElemTranOutXIn where IdSpatiu = :s and IdElemTranOut = :e"), ek);
            }
            if (r[5].isNull() && !r[8].isNull()) {
                const QPair<qint64, qint64> k{r[8].toLongLong(), entry};
                if (!holdBack.contains(k))
                    holdOrder.append(k);
                holdBack[k] += q;
            } else if (r[5].isNull() && !r[4].isNull()) {
                const QPair<qint64, qint64> k{r[4].toLongLong(), entry};
                if (!giveBack.contains(k))
                    order.append(k);
                giveBack[k] += q;
            }
        } else if (entry == element) {
            if (plain)
                continue;
            // An entry of its own: it goes only as it came.
            const Money onHand = lockEntry(con, spatiu, entry);
            const int others = con.scalar(QStringLiteral("select count(*) from _ElemTranzactie where IdSpatiu = :s "
                                                         "and IdElemTranOrig = :e and IdElemTran <> :e"),
                                          ek)
                                   .toInt();
            if (others > 0 || onHand != q || reservedOf(con, spatiu, entry) > Money())
                throw DbError(Consumed);
            con.execute(QStringLiteral("delete from _ElemStoc where IdSpatiu = :s and IdElemTran = :e"), ek);
        } else {
            const Money free = freeOfEntry(con, spatiu, entry);
            if (free < q)
                throw DbError(Consumed);
            addToEntry(con, spatiu, entry, -q);
        }
        if (!plain)
            con.execute(QStringLiteral("delete from _ElemTranzactie where IdSpatiu = :s and IdElemTran = :e"), ek);
    }
    if (plain) {
        for (int at = 0; at < entriesBack.size(); at += Chunk) {
            const int to = std::min<int>(entriesBack.size(), at + Chunk);
            db::Params u = params({{QStringLiteral("s"), spatiu}});
            QStringList whens;
            for (int i = at; i < to; ++i) {
                const QString n = QString::number(i - at);
                whens << QStringLiteral("when :e%1 then cast(:q%1 as numeric(19,6))").arg(n);
                put(u, QStringLiteral("e") + n, entriesBack[i]);
                put(u, QStringLiteral("q") + n, value(back.value(entriesBack[i])));
            }
            con.execute(QStringLiteral("update _ElemStoc set CantUV = CantUV + case IdElemTran %1 end where IdSpatiu = :s "
                                       "and IdElemTran in (%2)")
                            .arg(whens.join(QLatin1Char(' ')), placeholders(QStringLiteral("e"), at, to)),
                        u);
        }
        if (!entriesBack.isEmpty())
            con.execute(QStringLiteral("delete from _ElemTranOutXIn where IdSpatiu = :s and IdElemTranOut in (select "
                                       "IdElemTran from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d)"),
                        key);
        if (madeEntries)
            dropOwnEntries(con, spatiu, document);
        con.execute(QStringLiteral("delete from _ElemTranzactie where IdSpatiu = :s and IdDocument = :d"), key);
    }
    for (int at = 0; at < order.size(); at += Chunk) {
        const int to = std::min<int>(order.size(), at + Chunk);
        db::Params p = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document},
                               {QStringLiteral("ses"), con.sessionId()}});
        QStringList rows;
        for (int i = at; i < to; ++i) {
            const QString n = QString::number(i - at);
            rows << QStringLiteral("(:s, :l%1, :d, :e%1, :q%1, :ses, 0)").arg(n);
            put(p, QStringLiteral("l") + n, order[i].first);
            put(p, QStringLiteral("e") + n, order[i].second);
            put(p, QStringLiteral("q") + n, value(giveBack.value(order[i])));
        }
        con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IDSPATIU, IDELEMDocument, IdDocument, IdElemTran, Cant, "
                                   "SessionId, MARKEDFD) values ") +
                        rows.join(QLatin1Char(',')),
                    p);
    }
    for (const auto& k : holdOrder)
        restoreHold(con, spatiu, k.first, k.second, holdBack.value(k));
    // A cancellation played back: the document it cancelled stands again.
    con.execute(QStringLiteral("update _Tranzactie set IsAnulata = 0 where IdSpatiu = :s and IdDocument in "
                               "(select IdDocumentAnulat from _AnulareDocument where IdSpatiu = :s and IdDocument = :d)"),
                key);
    con.execute(QStringLiteral("delete from _Tranzactie where IdSpatiu = :s and IdDocument = :d"), key);
    con.execute(QStringLiteral("update _ElemDocument set CMPV = null where IdSpatiu = :s and IdDocument = :d"), key);
}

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
