// The stock model's reading (docs/stock-model.md): the stock lists the
// pickers show, the weighted cost of a product and what a document can
// still return.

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
    // At most the entries' rows (those with nothing free are left out).
    int rowCountHint() const override { return m_entries->rowCountHint(); }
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

// A narrowed list (a name typed, one product again), read at each name
// typed: the entries are joined to what they need in one flat statement, each
// entry's holds summed once, and what is free worked out here in the money
// type (FreeEntriesCursor). Filtered by the engine, the holds' sum was made
// once for the filter and once for each of the three columns that show it,
// or the rows had to go through a subquery fenced off for that; either was
// a third of the list's time on SQLite, and on PostgreSQL the fenced
// subquery's scan and the two free columns sent as text were a seventh of
// it. The order is the engine's, as before. `stockJoin` reaches each entry's
// quantity (as ES.CantUV).
QString narrowedListSql(const QString& where, const QString& held, const QString& stockJoin, const StockRules& rules)
{
    const QString order = rules.choice == BatchChoice::EarliestExpiry
                              ? QStringLiteral("P.Nume, ET.IdGestiune, case when ET.BBD is null then 1 else 0 end, ET.BBD, "
                                               "ET.IdElemTran")
                              : QStringLiteral("P.Nume, ET.IdGestiune, ET.IdElemTran");
    return QStringLiteral("select ET.IdElemTran as IdElemTranOrig, ET.IdSpatiu, ET.IdGestiune, G.Nume as Gestiune, ET.IdProdus, "
                          "P.Nume as Produs, P.CodProdus as Cod, ET.Lot, ET.BBD, ET.IdCelula, C.NumeAlfa as Celula, ET.IdRaft, "
                          "ES.CantUV as Stoc, ")
           + held
           + QStringLiteral(" as Rezervat, ET.Cost, ET.Data as DataDocument, P.PretVanzare, P.PretAmanuntMax as PretAmanunt, "
                            "P.PretRidicata from _ElemTranzactie ET ")
           + stockJoin
           + QStringLiteral("inner join _Produs P on P.IdProdus = ET.IdProdus "
                            "left join _Gestiune G on G.IdGestiune = ET.IdGestiune "
                            "left join _Celula C on C.IdSpatiu = ET.IdSpatiu and C.IdCelula = ET.IdCelula where ES.CantUV > 0")
           + where + QStringLiteral(" order by ") + order;
}

} // namespace

namespace model {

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
    if (narrowed && con.engine() == db::Engine::SQLite) {
        // The holds' sum is an amount: told so, each value is read once in
        // its type instead of every row being read ahead to find the
        // column's type.
        call.setResultCursor(std::make_unique<FreeEntriesCursor>(
            con.openCursor(narrowedListSql(where + named, held, stockJoin, rules), p,
                           {{QStringLiteral("stoc"), FieldType::Money}, {QStringLiteral("rezervat"), FieldType::Money}})));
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
            heldJoin + QStringLiteral("where ") + stock + QStringLiteral(" > 0") + conditions +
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
                narrowedListSql(where
                                    + QStringLiteral(" and ET.IdProdus = (select case when count(*) = 1 then "
                                                     "min(N1.IdProdus) end from (")
                                    + lookup + QStringLiteral(") N1)"),
                                held, stockJoin, rules),
                p);
            if (one->rowCountHint() > 0
                || con.selectPrepared(lookup, params({{QStringLiteral("n"), name}})).rows.size() < 2) {
                call.setResultCursor(std::make_unique<FreeEntriesCursor>(std::move(one)));
                return;
            }
        }
        call.setResultCursor(
            std::make_unique<FreeEntriesCursor>(con.openPreparedCursor(narrowedListSql(where + named, held, stockJoin, rules), p)));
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

} // namespace model

} // namespace pv::documents::stock
