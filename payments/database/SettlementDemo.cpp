// The demo's part of the settlements: the posting template of a payment's
// reversing document (the payment's lines, which its negative value turns
// round). The kinds of the family get theirs with the family's templates.
#include "ledger/database/DocumentPosting.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::payments {

void LoadSettlementDemo(pv::db::Connection& con)
{
    if (con.scalar(QStringLiteral("select count(*) from _C_MachetaContareXTipTran where IdTipTran = :t"),
                   db::params({{QStringLiteral("t"), TipStornarePlata}}))
            .toInt()
        > 0)
        return;
    const QString money = moneyAccountOf(con, "5121");
    const QString partner = ledger::DemoPostableAccount(con, QString::fromLatin1(PaymentSideOf('O').partnerAccount));
    ledger::WriteDemoTemplate(con, TipStornarePlata, QStringLiteral("Stornare plata"), ledger::DemoInvoiceNoteType(con),
                              {{QString(), partner, money, QStringLiteral("ValoareFaraDif"), QStringLiteral("'Stornare plata'")}},
                              QStringLiteral("_vw_C_Contare_DF_PlataIncasare"));
    ledger::linkDemoPrimaryTypes(con);
}

} // namespace pv::payments
