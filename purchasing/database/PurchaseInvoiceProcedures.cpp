// The database side of the supplier invoices and their family.
#include "purchasing/database/PurchasingProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"

namespace pv::purchasing {

using namespace pv::database::procedures;

namespace {

// _C_ContareDocInTranFacturaIntrare: an incoming invoice (and a NIR, which
// receives what an invoice billed) is posted as the documents' posting of
// its kind; the ledger's templates tell the kinds apart by their type.
void postIncomingInvoice(ProcCall& call)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    p.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    p.set(QStringLiteral("@Tip"), call.isNull(QStringLiteral("@Tip")) ? QStringLiteral("D") : call.inString(QStringLiteral("@Tip")));
    p.set(QStringLiteral("@External"), call.in(QStringLiteral("@External")));
    call.connection().callProcedure(QStringLiteral("_C_ContareDocInTran"), p);
}

} // namespace

void RegisterPurchaseInvoiceProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_C_ContareDocInTranFacturaIntrare",
              {in("@IdSpatiu", FieldType::Integer), in("@IdDocument", FieldType::Integer), in("@Tip", FieldType::String, 16),
               in("@External", FieldType::SmallInt)},
              postIncomingInvoice));
}

void LoadPurchaseInvoiceDemo(pv::db::Connection&) {}

} // namespace pv::purchasing
