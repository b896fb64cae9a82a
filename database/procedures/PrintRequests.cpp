// Picking documents: one that is not annulled per document.
#include "database/procedures/Procedures.h"

namespace pv::database::procedures {

namespace {

// _DocumentTiparireAdd: records a picking request for (@IdSpatiu,
// @IdDocument, @IdTipTran) issued by @IdPersoanaEmitere at @Data. A picking
// of the document that is not annulled (Stare 'A') refuses it. The unique
// index on the valid pickings decides, so two sessions asking at once
// cannot both get one.
void addDocumentTiparire(ProcCall& call)
{
    auto& con = call.connection();
    const int inserted = con.execute(
        QStringLiteral("insert into _DocumentTiparire (IdSpatiu, IdDocument, IdTipTran, IdPersoanaEmitere, "
                       "DataEmitere, Stare) values (:s, :d, :t, :p, :dt, 'E') on conflict do nothing"),
        params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))},
                {QStringLiteral("t"), call.in(QStringLiteral("@IdTipTran"))},
                {QStringLiteral("p"), call.in(QStringLiteral("@IdPersoanaEmitere"))},
                {QStringLiteral("dt"), call.in(QStringLiteral("@Data"))}}));
    if (inserted == 0)
        throw pv::db::DbError(QStringLiteral("Exista un picking valid sau deja confirmat"));
}

} // namespace

void registerPrintRequests()
{
    ProcedureDef d;
    d.name = QStringLiteral("_DocumentTiparireAdd");
    d.params = {{QStringLiteral("@IdSpatiu"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@IdDocument"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@IdTipTran"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@IdPersoanaEmitere"), FieldType::Integer, ParamDirection::Input, 0, {}},
                {QStringLiteral("@Data"), FieldType::DateTime, ParamDirection::Input, 0, {}}};
    d.body = addDocumentTiparire;
    ProcedureRegistry::instance().add(d);
}

} // namespace pv::database::procedures
