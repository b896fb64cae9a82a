// Merging two partners: every row that names the source partner (as the
// partner of a document, a note, a work point, an account or a period)
// moves to the destination (MergeReferences.h); then the source and its
// address are deleted.
#include "masterdata/database/PartnerProcedures.h"

#include <QDate>
#include <QDateTime>

#include "masterdata/database/MergeReferences.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"

namespace pv::masterdata {

using namespace pv::db;

const char* const PartnerKeyColumns[4] = {"IdFirma", "IdPartener", "IdPartenerDebit", "IdPartenerCredit"};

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
    if (con.scalar(QStringLiteral("select count(*) from _Firma where IdFirma = :s or IdFirma = :d"), p).toInt() != 2)
        throw DbError(QStringLiteral("Partenerul sursa sau destinatie nu exista!"));
    const QVariant address = con.scalar(QStringLiteral("select IdAdresa from _Firma where IdFirma = :s"), p);
    for (const char* column : PartnerKeyColumns)
        moveKeyReferences(con, QString::fromLatin1(column), QStringLiteral("_Firma"), source, destination);
    con.execute(QStringLiteral("delete from _Firma where IdFirma = :s"), p);
    // The source's own address goes with it, unless something still names it.
    if (!address.isNull())
        con.execute(QStringLiteral("delete from _Adresa where IdAdresa = :a "
                                   "and not exists (select 1 from _Firma where IdAdresa = :a) "
                                   "and not exists (select 1 from _PunctLucru where IdAdresa = :a)"),
            params({{QStringLiteral("a"), address}}));
}

// The split-VAT register's results of one check (its batch) applied to the
// partners' split-VAT periods: a date (the day the partner began to apply
// split VAT) opens a period from that day unless one already covers it; a
// cancelled registration ends the open period today. Other results (a
// wrong code, a partner registered before) change nothing: the user looks
// at those by hand.
void prelucreazaSplit(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant batch = call.in(QStringLiteral("@IdLot"));
    const QDateTime today(con.serverTime().date(), QTime(0, 0));
    const ResultSet results =
        con.select(QStringLiteral("select IdFirma, Rezultat from _FirmaXAnafSplit "
                                  "where IdLot = :l and Rezultat is not null order by IdFirmaAnafSplit"),
            params({{QStringLiteral("l"), batch}}));
    for (const auto& r : results.rows) {
        const QVariant partner = r[0];
        const QString result = r[1].toString().trimmed();
        const QDate from = QDate::fromString(result, QStringLiteral("dd.MM.yyyy"));
        if (from.isValid()) {
            const QDateTime start(from, QTime(0, 0));
            con.execute(QStringLiteral("insert into _FirmaXTVASplit (IdFirma, StartDate) select :f, :d "
                                       "where not exists (select 1 from _FirmaXTVASplit where IdFirma = :f "
                                       "and StartDate <= :d and (EndDate is null or EndDate >= :d))"),
                params({{QStringLiteral("f"), partner}, {QStringLiteral("d"), start}}));
        } else if (result == QLatin1String("anulata")) {
            con.execute(QStringLiteral("update _FirmaXTVASplit set EndDate = :t "
                                       "where IdFirma = :f and EndDate is null and StartDate <= :t"),
                params({{QStringLiteral("f"), partner}, {QStringLiteral("t"), today}}));
        }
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
