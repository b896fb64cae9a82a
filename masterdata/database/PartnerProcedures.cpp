// Merging two partners: every row that names the source partner (as the
// partner of a document, a note, a work point, an account or a period)
// moves to the destination (MergeReferences.h); then the source and its
// address are deleted.
#include "masterdata/database/PartnerProcedures.h"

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

} // namespace

void registerPartnerProcedures()
{
    ProcedureDef def;
    def.name = QStringLiteral("_DoPartnerMerge");
    def.params = {{QStringLiteral("@IdPartenerSource"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                  {QStringLiteral("@IdPartenerDest"), FieldType::Integer, ParamDirection::Input, 0, QVariant()}};
    def.body = doPartnerMerge;
    ProcedureRegistry::instance().add(def);
}

} // namespace pv::masterdata
