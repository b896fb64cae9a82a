// _C_DoDocumentStatus (@IdSpatiu, @IdDocument): a confirmed status-change
// document gives each of its invoices its new status. The invoices are
// locked and their status checked inside the save: an invoice whose status
// another document changed since it was picked (its status is no longer
// the line's old one) is refused by name, so two documents never switch
// the same invoice on the same old status.
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::database::procedures::def;
using pv::database::procedures::documentKeyParams;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::ProcCall;
using pv::db::params;

namespace statusdb {

void doDocumentStatus(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}});
    const QVariant state = con.scalar(QStringLiteral("select IsConfirmat * 10 + coalesce(IsAnulat, 0) from _Document "
                                                     "where IdSpatiu = :s and IdDocument = :d"),
                                      key);
    if (state.isNull())
        throw DbError(QStringLiteral("Documentul nu exista!"));
    if (state.toInt() != 10)
        return;
    const db::ResultSet lines = con.select(
        QStringLiteral("select S.IdSpatiuChild, S.IdDocumentChild, S.OldStatus, S.NewStatus, C.NumarDocument, "
                       "C.IsConfirmat, coalesce(C.IsAnulat, 0) from _DocumentStatusChange S "
                       "inner join _Document C on C.IdSpatiu = S.IdSpatiuChild and C.IdDocument = S.IdDocumentChild "
                       "where S.IdSpatiu = :s and S.IdDocument = :d order by S.IdDocumentChild"),
        key);
    for (const auto& l : lines.rows) {
        const auto invoice = params({{QStringLiteral("s"), l[0]}, {QStringLiteral("d"), l[1]}, {QStringLiteral("n"), l[3]}});
        // The invoice's head locked until the save ends.
        con.execute(QStringLiteral("update _Document set IdDocument = IdDocument where IdSpatiu = :s and IdDocument = :d"),
                    invoice);
        if (l[5].toInt() != 1 || l[6].toInt() == 1)
            throw DbError(QStringLiteral("Factura %1 nu este confirmata sau este anulata!").arg(l[4].toString()));
        const QVariant now = con.scalar(QStringLiteral("select Status from _DocumentStatus where IdSpatiu = :s and "
                                                       "IdDocument = :d"),
                                        invoice);
        if (now.toString().trimmed() != l[2].toString().trimmed())
            throw DbError(QStringLiteral("Starea facturii %1 a fost modificata intre timp (acum %2); alegeti-o din nou!")
                              .arg(l[4].toString(), now.isNull() ? QStringLiteral("fara stare") : now.toString()));
        if (now.isNull())
            con.execute(QStringLiteral("insert into _DocumentStatus (IdSpatiu, IdDocument, Status) values (:s, :d, :n)"),
                        invoice);
        else
            con.execute(QStringLiteral("update _DocumentStatus set Status = :n where IdSpatiu = :s and IdDocument = :d"),
                        invoice);
    }
}

} // namespace statusdb

void RegisterStatusChangeProcedures()
{
    db::ProcedureRegistry::instance().add(def("_C_DoDocumentStatus", documentKeyParams(), statusdb::doDocumentStatus));
}

} // namespace pv::sales
