/*
 * Creates dated versions of a centre tree and recomputes the dotted code paths of the cost
 * centres. One routine serves both trees: a VersionedTree names the tables and columns, and
 * createNewTree builds its SQL from that description. It checks the new start date, cuts the old
 * version's range, copies the old rows under the new version's id and then lets markCurrent choose
 * the current version. Copied rows bring their CodTotal along unchanged; updatePath is the step
 * that recomputes it, for the cost centres alone. The demo loader runs that step by its procedure
 * name, so the procedures have to be registered first.
 */
#include "ledger/database/CostCentreTree.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteWriter.h"
#include "platform/db/Connection.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace {

// A tree kept in dated versions: every version holds its own copy of each
// centre. The cost centres and the budget centres are two such trees.
struct VersionedTree {
    const char* versions;     // the versions' table
    const char* history;      // one row per centre and version
    const char* centres;      // one row per centre, written when it is made
    // Split at a comma and one space by createNewTree, which uses each piece both as column name
    // and as bind name, so the separator must stay exactly that.
    const char* columns;      // the columns copied into a version
    // Matched to the list above by position, not by name: both need the same length and order.
    const char* firstColumns; // the same read from the centres' table
    const char* rowKey;       // the history's own key column, or nullptr
    const char* counter;      // the versions' counter
};

// The two lists differ in their fourth entry: the centres' IdParinte is written to the history's
// IdP, so in a first version IdP and IdParinte both hold the parent. Later versions copy IdP as it
// stands in the old one.
const VersionedTree CostCentres{
    "_C_CentruCostVersiune", "_C_CentruCostIstoric", "_C_CentruCost",
    "IdCentruCost, Name, Cod, IdP, IdTipCheltuiala, IsActiv, IdTipCentruCost, IdGestiune, IdParinte, CodIntern, "
    "CodTotal, DataModifParinte",
    "IdCentruCost, Name, Cod, IdParinte, IdTipCheltuiala, IsActiv, IdTipCentruCost, IdGestiune, IdParinte, "
    "CodIntern, CodTotal, DataModifParinte",
    "IdCentruCostIstoric", "CentruCostVersiune"};

// No row key here, so the insert names only the version and the copied columns.
const VersionedTree BudgetCentres{
    "_C_CentruBugetVersiune", "_C_CentruBugetIstoric", "_C_CentruBuget",
    "IdCentruBuget, Name, IsActiv, IdTipCentruBuget, IdParinte, Cod, CodIntern, CodTotal, DataModifParinte",
    "IdCentruBuget, Name, IsActiv, IdTipCentruBuget, IdParinte, Cod, CodIntern, CodTotal, DataModifParinte",
    nullptr, "CentruBugetVersiune"};

// Goes by the start dates alone: the latest start on or before today wins, and the highest id
// among equal starts. With versions starting on 01/01 and 01/07, a day in March picks the first.
// It has to run after the new version's row is inserted, or that version could not be chosen.
void markCurrent(Connection& con, const VersionedTree& t)
{
    const QString versions = QLatin1String(t.versions);
    // Starts are stored at midnight, so a version that starts today already counts.
    const QDateTime today(con.serverTime().date(), QTime(0, 0));
    QVariant current = con.scalar(QStringLiteral("select max(IdVersiune) from %1 where DataInceput = "
                                                 "(select max(DataInceput) from %1 where DataInceput <= :t)")
                                      .arg(versions),
                                  params({{QStringLiteral("t"), today}}));
    // Nothing has started yet: the version with the latest start of all is taken. In an empty
    // table this stays null and the update below finds no row.
    if (current.isNull())
        current = con.scalar(QStringLiteral("select max(IdVersiune) from %1 where DataInceput = "
                                            "(select max(DataInceput) from %1)")
                                 .arg(versions));
    // One statement sets the chosen row and clears the others, so two versions are never left
    // current together.
    con.execute(QStringLiteral("update %1 set IsCurrent = case when IdVersiune = :v then 1 else 0 end").arg(versions),
                params({{QStringLiteral("v"), current}}));
}

// The copy is made row by row because a history with a key of its own needs a fresh key for each
// row. The old version's rows are only read; of the old version itself only the end date changes.
void createNewTree(ProcCall& call, const VersionedTree& t)
{
    Connection& con = call.connection();
    const QString versions = QLatin1String(t.versions);
    const QString history = QLatin1String(t.history);
    const QVariant old = call.in(QStringLiteral("@IdVersiuneOld"));
    // The time of day is dropped, so that ranges meet at midnight. A missing date gives an invalid
    // value and is refused before a counter value is used.
    const QDateTime start(call.in(QStringLiteral("@DataNou")).toDateTime().date(), QTime(0, 0));
    if (!start.isValid())
        throw DbError(QStringLiteral("Alegeti data noii versiuni!"));
    const qint64 id = NextCounterId(con, QLatin1String(t.counter));
    QVariant end;
    // Null and 0 both mean that there is no old version; the choice of source rows below repeats
    // the same test.
    if (!old.isNull() && old.toLongLong() != 0) {
        const auto o = con.select(QStringLiteral("select DataInceput, DataSfarsit from %1 where IdVersiune = :v").arg(versions),
                                  params({{QStringLiteral("v"), old}}));
        if (o.isEmpty())
            throw DbError(QStringLiteral("Versiunea %1 nu exista!").arg(old.toString()));
        const QDateTime oldStart = o.rows[0][0].toDateTime();
        end = o.rows[0][1];
        // Both bounds are refused, as either would leave one of the two versions with an empty
        // range. A null end is an open range and sets no upper limit.
        if (start <= oldStart || (!end.isNull() && start >= end.toDateTime()))
            throw DbError(QStringLiteral("Noua versiune trebuie sa inceapa in intervalul versiunii din care se deriva!"));
        // The new start becomes the old end. An old version from 01/01 to 01/07 split at 01/04
        // runs from 01/01 to 01/04, and the new one from 01/04 to 01/07.
        con.execute(QStringLiteral("update %1 set DataSfarsit = :d where IdVersiune = :v").arg(versions),
                    params({{QStringLiteral("d"), start}, {QStringLiteral("v"), old}}));
    } else if (con.scalar(QStringLiteral("select count(*) from %1").arg(versions)).toInt() > 0) {
        // Only the very first version may do without an old one; a second such version could
        // overlap the ranges already there.
        throw DbError(QStringLiteral("Alegeti o versiune din care sa creati noua versiune!"));
    }
    // Inserted as not current; markCurrent decides that at the end, on both ways out of the
    // routine.
    con.execute(QStringLiteral("insert into %1 (IdVersiune, DataInceput, DataSfarsit, IdOperator, IsCurrent) "
                               "values (:v, :s, :e, null, 0)")
                    .arg(versions),
                params({{QStringLiteral("v"), id}, {QStringLiteral("s"), start}, {QStringLiteral("e"), end}}));
    const QString cols = QLatin1String(t.columns);
    const auto rows = (old.isNull() || old.toLongLong() == 0)
        ? con.select(QStringLiteral("select %1 from %2 order by 1").arg(QLatin1String(t.firstColumns), QLatin1String(t.centres)))
        : con.select(QStringLiteral("select %1 from %2 where IdVersiune = :v order by 1").arg(cols, history),
                     params({{QStringLiteral("v"), old}}));
    // An empty tree still gives a valid version, so the flag and the out parameter are set here as
    // well.
    if (rows.isEmpty()) {
        markCurrent(con, t);
        call.setOut(QStringLiteral("@IdVersiune"), id);
        return;
    }
    const QString rowKey = t.rowKey ? QLatin1String(t.rowKey) : QString();
    // Keys continue from the highest one in the whole history, not just in the old version, since
    // the key runs across versions.
    qint64 next = rowKey.isEmpty()
        ? 0
        : con.scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(rowKey, history)).toLongLong();
    const QStringList names = cols.split(QStringLiteral(", "));
    QStringList binds;
    for (const QString& n : names)
        binds << QLatin1Char(':') + n;
    const QString insert = rowKey.isEmpty()
        ? QStringLiteral("insert into %1 (IdVersiune, %2) values (:IdVersiune, %3)")
              .arg(history, cols, binds.join(QStringLiteral(", ")))
        : QStringLiteral("insert into %1 (%2, IdVersiune, %3) values (:%2, :IdVersiune, %4)")
              .arg(history, rowKey, cols, binds.join(QStringLiteral(", ")));
    for (const auto& r : rows.rows) {
        Params p;
        if (!rowKey.isEmpty())
            p.set(rowKey, ++next);
        p.set(QStringLiteral("IdVersiune"), id);
        // The row's values are in the order of the names, whichever of the two selects above read
        // them.
        for (int i = 0; i < names.size(); ++i)
            p.set(names[i], r[i]);
        con.execute(insert, p);
    }
    markCurrent(con, t);
    call.setOut(QStringLiteral("@IdVersiune"), id);
}

// Climbs from each centre to its root through an in-memory map, so the stored CodTotal of a parent
// is never used and the order of the rows does not matter.
void updatePath(ProcCall& call)
{
    Connection& con = call.connection();
    const auto rows = con.select(QStringLiteral("select IdCentruCostIstoric, IdVersiune, IdCentruCost, IdParinte, Cod, Name, "
                                                "CodTotal from _C_CentruCostIstoric order by IdVersiune, IdCentruCost"));
    struct Node {
        qint64 row;
        QVariant parent;
        QString own, total;
    };
    // The version is part of the key because the same centre may have another parent or code in
    // another version.
    QHash<QString, Node> nodes; // "version/id"
    for (const auto& r : rows.rows) {
        // A code of blanks counts as missing and gives way to the name.
        const QString own = r[4].toString().trimmed().isEmpty() ? r[5].toString() : r[4].toString();
        nodes.insert(r[1].toString() + QLatin1Char('/') + r[2].toString(),
                     Node{r[0].toLongLong(), r[3], own, r[6].toString()});
    }
    for (const auto& r : rows.rows) {
        const QString version = r[1].toString() + QLatin1Char('/');
        QStringList path;
        QString key = version + r[2].toString();
        // A parent missing from the version, or a cycle, ends the climb.
        for (int guard = 0; guard < 100 && nodes.contains(key); ++guard) {
            const Node& n = nodes[key];
            path.prepend(n.own);
            if (n.parent.isNull() || n.parent.toLongLong() == 0)
                break;
            key = version + n.parent.toString();
        }
        // The climb puts each ancestor in front, so Atelier mecanic (AM) under Productie (PR)
        // gives PR.AM.
        const QString total = path.join(QLatin1Char('.'));
        // Rows whose path is already right are not written again.
        if (total != r[6].toString())
            con.execute(QStringLiteral("update _C_CentruCostIstoric set CodTotal = :t where IdCentruCostIstoric = :r"),
                        params({{QStringLiteral("t"), total.left(4000)}, {QStringLiteral("r"), r[0]}}));
    }
}

} // namespace

void RegisterCostCentreProcedures()
{
    auto& r = ProcedureRegistry::instance();
    for (const auto& [name, tree] : {std::pair{"_C_CreateNewCCTree", &CostCentres},
                                     std::pair{"_C_CreateNewCBTree", &BudgetCentres}}) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain
        // pointer. It stays valid because both descriptions are static.
        const VersionedTree* t = tree;
        r.add(def(name,
                  {in("@IdVersiuneOld", FieldType::Integer), in("@DataNou", FieldType::DateTime),
                   {QStringLiteral("@IdVersiune"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}},
                  [t](ProcCall& call) { createNewTree(call, *t); }));
    }
    r.add(def("spUpdatePath", {}, updatePath));
}

void LoadCostCentreDemo(Connection& con)
{
    // A type of its own (no document level, so documents and notes do not
    // ask for it) with keys well above those a company starts with.
    const int tip = 9001, version = 9001;
    con.execute(QStringLiteral("insert into _C_TipCentruCost (IdTipCentruCost, Name, IsActiv) "
                               "values (:t, 'Departamente', 1)"),
                params({{QStringLiteral("t"), tip}}));
    // No end date is given, so the version is open and can later be split at any day after its
    // start.
    con.execute(QStringLiteral("insert into _C_CentruCostVersiune (IdVersiune, DataInceput, IsCurrent) "
                               "values (:v, :d, 1)"),
                params({{QStringLiteral("v"), version},
                        {QStringLiteral("d"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}}));
    // The expense types, which are also the cost types of the cost centres
    // (an inactive one is no cost type).
    con.execute(QStringLiteral("insert into _Dictionar (IdDic, Nume) select -700, 'TipCheltuiala' "
                               "where not exists (select 1 from _Dictionar where IdDic = -700)"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values "
                               "(-70101, 'Cheltuieli directe', -700, 1, 'CD'), "
                               "(-70102, 'Cheltuieli indirecte', -700, 1, 'CI'), "
                               "(-70103, 'Cheltuieli vechi', -700, 0, 'CV')"));
    struct Centre {
        int id;
        const char* name;
        const char* cod;
        int parent;
        int expense;
    };
    // A parent of 0 is stored as null, which makes the centre a root.
    for (const Centre& c : {Centre{9101, "Productie", "PR", 0, -70101}, Centre{9102, "Atelier mecanic", "AM", 9101, -70101},
                            Centre{9103, "Vopsitorie", "VO", 9101, -70101}, Centre{9104, "Administrativ", "AD", 0, -70102}}) {
        const auto p = params({{QStringLiteral("id"), c.id},
                               {QStringLiteral("t"), tip},
                               {QStringLiteral("v"), version},
                               {QStringLiteral("n"), QString::fromLatin1(c.name)},
                               {QStringLiteral("c"), QString::fromLatin1(c.cod)},
                               {QStringLiteral("p"), c.parent == 0 ? QVariant() : QVariant(c.parent)},
                               {QStringLiteral("e"), c.expense},
                               {QStringLiteral("ci"), QString::number(c.expense)}});
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, IdTipCentruCost, Name, IsActiv, Cod, "
                                   "IdParinte, IdP, IdTipCheltuiala, CodIntern) values (:id, :t, :n, 1, :c, :p, :p, :e, :ci)"),
                    p);
        // The centre's id also serves as the history key, which works because the demo has a
        // single version.
        con.execute(QStringLiteral("insert into _C_CentruCostIstoric (IdCentruCostIstoric, IdCentruCost, IdVersiune, "
                                   "Name, Cod, IdP, IsActiv, IdTipCentruCost, IdParinte, IdTipCheltuiala, CodIntern) "
                                   "values (:id, :id, :v, :n, :c, :p, 1, :t, :p, :e, :ci)"),
                    p);
    }
    Params none;
    // The inserts leave CodTotal out; this fills it in the history with PR, PR.AM, PR.VO and AD.
    con.callProcedure(QStringLiteral("spUpdatePath"), none);
}

} // namespace pv::ledger
