// Merging two partners: every column the subsystems declare as naming a
// partner moves from the source to the destination (MergeReferences.h);
// then the source and its address are deleted.
#include "masterdata/database/PartnerProcedures.h"

#include <QDate>
#include <QDateTime>

#include "masterdata/database/MergeReferences.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"

namespace pv::masterdata {

using namespace pv::db;

namespace {

void doPartnerMerge(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant source = call.in(QStringLiteral("@IdPartenerSource"));
    const QVariant destination = call.in(QStringLiteral("@IdPartenerDest"));
    if (source.isNull() || destination.isNull())
        throw DbError(QStringLiteral("Alegeti partenerii sursa si destinatie!"));
    if (source.toLongLong() == destination.toLongLong())
        throw DbError(QStringLiteral("Alegeti sursa diferita de destinatie!"));
    const Params p = params({{QStringLiteral("s"), source}, {QStringLiteral("d"), destination}});
    if (lockMasterRows(con, pv::database::MasterKind::Partner, source, destination) != 2)
        throw DbError(QStringLiteral("Partenerul sursa sau destinatie nu exista!"));
    const QVariant address = con.scalar(QStringLiteral("select IdAdresa from _Firma where IdFirma = :s"), p);
    moveMasterReferences(con, pv::database::MasterKind::Partner, source, destination);
    con.execute(QStringLiteral("delete from _Firma where IdFirma = :s"), p);
    // The source's own address goes with it, unless something still names it.
    if (!address.isNull())
        con.execute(QStringLiteral("delete from _Adresa where IdAdresa = :a "
                                   "and not exists (select 1 from _Firma where IdAdresa = :a) "
                                   "and not exists (select 1 from _PunctLucru where IdAdresa = :a)"),
            params({{QStringLiteral("a"), address}}));
}

// The register says the partner has applied split VAT since `from`, up to
// now. A period that holds that day already says so; an open period that
// begins later began in fact on that day; no period from that day on gets
// an open one. A closed period recorded after that day contradicts the
// register: the partner is left to the user. Answers whether it changed.
bool applySplitStart(Connection& con, const QVariant& partner, const QDateTime& from)
{
    const Params p = params({{QStringLiteral("f"), partner}, {QStringLiteral("d"), from}});
    if (con.scalar(QStringLiteral("select count(*) from _FirmaXTVASplit where IdFirma = :f and StartDate <= :d "
                                  "and (EndDate is null or EndDate >= :d)"),
                   p)
            .toInt()
        > 0)
        return false;
    const ResultSet later = con.select(QStringLiteral("select StartDate, EndDate from _FirmaXTVASplit "
                                                      "where IdFirma = :f and StartDate > :d order by StartDate"),
                                       p);
    if (later.rows.isEmpty()) {
        con.execute(QStringLiteral("insert into _FirmaXTVASplit (IdFirma, StartDate) values (:f, :d)"), p);
        return true;
    }
    if (later.rows.size() == 1 && later.rows.first().at(1).isNull()) {
        con.execute(QStringLiteral("update _FirmaXTVASplit set StartDate = :d where IdFirma = :f and StartDate = :s"),
                    params({{QStringLiteral("f"), partner}, {QStringLiteral("d"), from},
                            {QStringLiteral("s"), later.rows.first().at(0)}}));
        return true;
    }
    return false;
}

// The split-VAT register's results of one check (its batch) applied to the
// partners' split-VAT periods, each partner by its latest result (a row
// saved again is written again):
// - a date (the day the partner began to apply split VAT): the periods say
//   so from that day on (applySplitStart);
// - "anulata" (the registration was cancelled): the open period ends on the
//   day of the check;
// - "cod eronat" (the register does not know the code) and a partner
//   registered before ("Contribuabilul a mai fost inscris...") change
//   nothing: the code, or the history, is for the user to mend.
// Each applied result row gets SeSalveaza = 1, each one left to the user 0,
// so that the stored check says which partners it changed.
void prelucreazaSplit(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant batch = call.in(QStringLiteral("@IdLot"));
    const QDateTime today(con.serverTime().date(), QTime(0, 0));
    const ResultSet results = con.select(
        QStringLiteral("select R.IdFirmaAnafSplit, R.IdFirma, R.Rezultat from _FirmaXAnafSplit R "
                       "where R.IdLot = :l and R.IdFirmaAnafSplit = (select max(L.IdFirmaAnafSplit) "
                       "from _FirmaXAnafSplit L where L.IdLot = :l and L.IdFirma = R.IdFirma) "
                       "order by R.IdFirmaAnafSplit"),
        params({{QStringLiteral("l"), batch}}));
    for (const auto& r : results.rows) {
        const QVariant partner = r[1];
        const QString result = r[2].toString().trimmed();
        const QDate from = QDate::fromString(result, QStringLiteral("dd.MM.yyyy"));
        bool applied = false;
        if (from.isValid())
            applied = applySplitStart(con, partner, QDateTime(from, QTime(0, 0)));
        else if (result == QLatin1String("anulata")) {
            const Params p = params({{QStringLiteral("f"), partner}, {QStringLiteral("t"), today}});
            const QString open = QStringLiteral("where IdFirma = :f and EndDate is null and StartDate <= :t");
            applied = con.scalar(QStringLiteral("select count(*) from _FirmaXTVASplit ") + open, p).toInt() > 0;
            if (applied)
                con.execute(QStringLiteral("update _FirmaXTVASplit set EndDate = :t ") + open, p);
        }
        con.execute(QStringLiteral("update _FirmaXAnafSplit set SeSalveaza = :s where IdFirmaAnafSplit = :r"),
                    params({{QStringLiteral("s"), applied ? 1 : 0}, {QStringLiteral("r"), r[0]}}));
    }
}

} // namespace

void registerPartnerProcedures()
{
    ProcedureDef def;
    def.name = QStringLiteral("_DoPartnerMerge");
    def.params = {{QStringLiteral("@IdPartenerSource"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
        {QStringLiteral("@IdPartenerDest"), FieldType::Integer, ParamDirection::Input, 0, QVariant()}};
    def.body = doPartnerMerge;
    ProcedureRegistry::instance().add(def);

    ProcedureDef split;
    split.name = QStringLiteral("_sp_PrelucreazaSplit");
    split.params = {{QStringLiteral("@IdLot"), FieldType::Integer, ParamDirection::Input, 0, QVariant()}};
    split.body = prelucreazaSplit;
    ProcedureRegistry::instance().add(split);
}

} // namespace pv::masterdata
