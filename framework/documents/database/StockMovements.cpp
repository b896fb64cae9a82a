// The stock model's movements (docs/stock-model.md): stock in, stock out
// (a confirmation's stock-out worked out for the whole document), transfers,
// cancellations, the document check before posting, a line's own entry and
// a document's stock given back when it is unconfirmed.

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

} // namespace

namespace model {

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

} // namespace model

namespace {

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

} // namespace

namespace model {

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

} // namespace model

namespace {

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

} // namespace

namespace model {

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

} // namespace model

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

} // namespace pv::documents::stock
