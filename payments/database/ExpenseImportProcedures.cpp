// The database side of the expense-report import: _sp_ImportDeconturi
// takes the rows of a confirmed import document. It refuses rows that
// cannot stand as expenses (naming the row), and writes the document's
// totals from its rows; it runs at every save of a confirmed import, so it
// only ever writes what the rows say (running it again changes nothing).
#include "database/procedures/Procedures.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace expenseimport {

void importDeconturi(ProcCall& call)
{
    Connection& con = call.connection();
    const db::Params key = params({{QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))},
                                   {QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))}});
    const db::ResultSet rows = con.select(
        QStringLiteral("select No, NR_FACTURA, DATA_FACTURA, VALOARE_IESIRE_RON_inclusiv_TVA, VALOARE_PLATA_1, "
                       "DATA_PLATA_1 from _IMP_Decont where IdDocument = :d and IdSpatiu = :s order by No, IdImport"),
        key);
    if (rows.rows.isEmpty())
        throw DbError(QStringLiteral("Documentul de import nu are randuri de decont"));
    for (const auto& r : rows.rows) {
        const QString no = r[0].toString();
        if (r[1].toString().trimmed().isEmpty())
            throw DbError(QStringLiteral("Randul %1: lipseste numarul facturii (NR_FACTURA)").arg(no));
        if (r[2].isNull())
            throw DbError(QStringLiteral("Randul %1: lipseste data facturii (DATA_FACTURA)").arg(no));
        if (r[3].isNull())
            throw DbError(QStringLiteral("Randul %1: lipseste valoarea cu TVA (VALOARE_IESIRE_RON_inclusiv_TVA)").arg(no));
        if (!r[4].isNull() && r[5].isNull())
            throw DbError(QStringLiteral("Randul %1: plata nu are data (DATA_PLATA_1)").arg(no));
    }
    con.execute(QStringLiteral(
                    "update _Document set ValDocument = (select coalesce(sum(I.VALOARE_IESIRE_RON_inclusiv_TVA), 0) "
                    "from _IMP_Decont I where I.IdDocument = :d and I.IdSpatiu = :s), "
                    "ValCost = (select coalesce(sum(I.VALOARE_IESIRE_RON_fara_TVA), 0) from _IMP_Decont I "
                    "where I.IdDocument = :d and I.IdSpatiu = :s) "
                    "where IdDocument = :d and IdSpatiu = :s"),
                key);
}

} // namespace expenseimport

void RegisterExpenseImportProcedures()
{
    ProcedureRegistry::instance().add(def("_sp_ImportDeconturi",
                                          {in("@IdDocument", FieldType::Integer), in("@IdSpatiu", FieldType::Integer)},
                                          expenseimport::importDeconturi));
}

} // namespace pv::payments
