// The organisation chart's procedures: the nodes of a version, removing a
// node with its subtree, a new version copied from another, and removing a
// version.
#include <QDate>

#include "payroll/database/PayrollDatabase.h"
#include "platform/db/Connection.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Procedures.h"

namespace pv {

using namespace pv::db;

namespace {

// The parameter for the answer is set to null beforehand and read back from the same list after
// the call, so the list must outlive the call.
QVariant nextId(Connection& con, const QString& counter)
{
    Params p;
    p.set(QStringLiteral("@Nume"), counter);
    p.set(QStringLiteral("@NextId"), QVariant());
    con.callProcedure(QStringLiteral("_GetNextId"), p);
    return p.value(QStringLiteral("@NextId"));
}

// _HR_GetFunctiuni: the nodes of the version with their internal function.
void getFunctiuni(ProcCall& call)
{
    // The inner join leaves out nodes whose function is not in the dictionary. A null version
    // matches nothing and gives an empty result.
    call.resultFromQuery(
        QStringLiteral("select F.IdFunctiuni, F.IdParinte, F.IdElemDic, F.IdVersiune, F.ImageIndex, E.Nume, E.Cod, "
                       "E.Alte, E.IdDic, E.IsActiv "
                       "from _HR_Functiuni F inner join _ElemDictionar E on E.IdElemDic = F.IdElemDic "
                       "where F.IdVersiune = :v order by F.IdParinte, E.Nume"),
        params({{QStringLiteral("v"), call.in(QStringLiteral("@IdVersiune"))}}));
}

// _HR_DeleteFunctiuni: the node and every node under it.
void deleteFunctiuni(ProcCall& call)
{
    Connection& con = call.connection();
    // A queue of nodes still to remove: with 10 over 11 over 12 it holds 10, then 11, then 12.
    // Each node's children are queued before it is deleted, as they can be found only through its
    // id. Since visited nodes are gone from the table, the walk ends even if parents formed a
    // loop. A null id removes nothing.
    QList<QVariant> pending{call.in(QStringLiteral("@IdFunctiuni"))};
    while (!pending.isEmpty()) {
        const QVariant id = pending.takeFirst();
        const ResultSet children =
            con.select(QStringLiteral("select IdFunctiuni from _HR_Functiuni where IdParinte = :id"),
                params({{QStringLiteral("id"), id}}));
        for (const auto& row : children.rows)
            pending << row[0];
        con.execute(
            QStringLiteral("delete from _HR_Functiuni where IdFunctiuni = :id"), params({{QStringLiteral("id"), id}}));
    }
}

// _HR_AddFunctiuniVersiune: a new current version from today, holding a
// copy of the nodes of @IdVersiune (none when null); the current version
// ends the day before.
void addVersiune(ProcCall& call)
{
    Connection& con = call.connection();
    // The day comes from the database so that all workstations agree; the local date is used only
    // if the answer is not a valid date.
    const QDate today = con.scalar(QStringLiteral("select getdate()")).toDate();
    const QDateTime start(today.isValid() ? today : QDate::currentDate(), QTime());
    // Ends the open current version the day before: a new version starting on 10 March closes the
    // old one on 9 March.
    con.execute(QStringLiteral("update _HR_FunctiuniVersiune set IsCurrent = 0, DataSfarsit = :e "
                               "where IsCurrent = 1 and DataSfarsit is null"),
        params({{QStringLiteral("e"), start.addDays(-1)}}));
    // Catches current versions that already had an end date, which the update above passes over;
    // they lose the mark but keep their date. Both updates must precede the insert, or the new
    // version would lose its own mark.
    con.execute(QStringLiteral("update _HR_FunctiuniVersiune set IsCurrent = 0 where IsCurrent = 1"));
    const QVariant version = nextId(con, QStringLiteral("_HR_FunctiuniVersiune"));
    con.execute(QStringLiteral("insert into _HR_FunctiuniVersiune (IdVersiune, DataInceput, DataSfarsit, IsCurrent) "
                               "values (:v, :s, null, 1)"),
        params({{QStringLiteral("v"), version}, {QStringLiteral("s"), start}}));
    const QVariant from = call.in(QStringLiteral("@IdVersiune"));
    // With no source version the new one stays empty, but it is already the current one.
    if (from.isNull())
        return;
    // Copy the tree, parents before children, mapping old ids to new ones.
    QHash<qint64, QVariant> newIds;
    // The null entry stands for the parent of the top nodes. The levels hold old ids, and newIds
    // translates them: if 1 over 2 is copied as 11 and 12, the first round inserts 11 without a
    // parent, and the second finds 2 under 1 and inserts 12 under 11.
    QList<QVariant> level{QVariant()};
    while (!level.isEmpty()) {
        QList<QVariant> next;
        for (const QVariant& parent : level) {
            // Two statements are needed because in SQL a comparison with null by = is never true,
            // so the top nodes would not be found.
            const ResultSet nodes = con.select(parent.isNull()
                    ? QStringLiteral("select IdFunctiuni, IdElemDic, ImageIndex from _HR_Functiuni "
                                     "where IdVersiune = :v and IdParinte is null")
                    : QStringLiteral("select IdFunctiuni, IdElemDic, ImageIndex from _HR_Functiuni "
                                     "where IdVersiune = :v and IdParinte = :p"),
                params({{QStringLiteral("v"), from}, {QStringLiteral("p"), parent}}));
            for (const auto& row : nodes.rows) {
                const QVariant id = nextId(con, QStringLiteral("_HR_Functiuni"));
                newIds.insert(row[0].toLongLong(), id);
                con.execute(QStringLiteral("insert into _HR_Functiuni (IdFunctiuni, IdParinte, IdElemDic, IdVersiune, "
                                           "ImageIndex) values (:id, :p, :e, :v, :i)"),
                    params({{QStringLiteral("id"), id},
                        {QStringLiteral("p"), parent.isNull() ? QVariant() : newIds.value(parent.toLongLong())},
                        {QStringLiteral("e"), row[1]}, {QStringLiteral("v"), version}, {QStringLiteral("i"), row[2]}}));
                // The old id is passed on, since the next round looks for children in the source
                // version; the new id would find none there.
                next << row[0];
            }
        }
        level = next;
    }
}

// _HR_DeleteVersiune: the version and its nodes; when it was the current
// one, the latest remaining version becomes current and open-ended.
void deleteVersiune(ProcCall& call)
{
    Connection& con = call.connection();
    const Params key = params({{QStringLiteral("v"), call.in(QStringLiteral("@IdVersiune"))}});
    // Must be read before the version is deleted. A version that does not exist gives null, which
    // counts as not current, so nothing else changes.
    const bool wasCurrent =
        con.scalar(QStringLiteral("select IsCurrent from _HR_FunctiuniVersiune where IdVersiune = :v"), key).toInt()
        == 1;
    con.execute(QStringLiteral("delete from _HR_Functiuni where IdVersiune = :v"), key);
    con.execute(QStringLiteral("delete from _HR_FunctiuniVersiune where IdVersiune = :v"), key);
    if (!wasCurrent)
        return;
    // The latest start date wins, and the higher id decides between equal dates. The result is
    // null when the deleted version was the last one.
    const QVariant latest = con.scalar(QStringLiteral(
        "select IdVersiune from _HR_FunctiuniVersiune order by DataInceput desc, IdVersiune desc limit 1"));
    // Clearing the end date reopens the version, so the next call of _HR_AddFunctiuniVersiune
    // finds it as open and can close it.
    if (!latest.isNull())
        con.execute(
            QStringLiteral("update _HR_FunctiuniVersiune set IsCurrent = 1, DataSfarsit = null where IdVersiune = :v"),
            params({{QStringLiteral("v"), latest}}));
}

} // namespace

// Each handler reads its argument by the name declared here, so a parameter renamed in one place
// must be renamed in the other.
void registerHrProcedures()
{
    using pv::database::procedures::def;
    using pv::database::procedures::in;
    ProcedureRegistry& r = ProcedureRegistry::instance();
    r.add(def("_HR_GetFunctiuni", {in("@IdVersiune", FieldType::Integer)}, getFunctiuni));
    r.add(def("_HR_DeleteFunctiuni", {in("@IdFunctiuni", FieldType::Integer)}, deleteFunctiuni));
    r.add(def("_HR_AddFunctiuniVersiune", {in("@IdVersiune", FieldType::Integer)}, addVersiune));
    r.add(def("_HR_DeleteVersiune", {in("@IdVersiune", FieldType::Integer)}, deleteVersiune));
}

} // namespace pv
