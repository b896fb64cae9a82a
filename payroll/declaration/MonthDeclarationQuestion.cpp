/*
 * Decides whether a month's D112 declaration may be filled again, by asking the server for its
 * state and, if needed, the user. The caller gets a number to pass on, or an exception that stops
 * it.
 */
#include "payroll/declaration/MonthDeclarationQuestion.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace pv::payroll {

int ConfirmMonthDeclarationRefill(int IdLunaSalariu)
{
    db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), IdLunaSalariu);
    const db::ResultSet rs = RequireProgramConnection().callProcedure(QStringLiteral("_HR_StareD112"), p);
    // No row means there is nothing to protect, so the fill goes on without replacing.
    if (rs.isEmpty())
        return 0;
    const QString blocked = rs.rows[0][rs.columnIndex(QStringLiteral("Blocat"))].toString();
    if (!blocked.isEmpty())
        RaiseError(blocked);
    if (rs.rows[0][rs.columnIndex(QStringLiteral("Modificata"))].toInt() != 1)
        return 0;
    // Any answer but Yes, closing the box included, aborts the caller.
    if (TranslatedMessageDlg(QStringLiteral("Declaratia D112 a lunii a fost modificata dupa completarea din lichidare. "
                                            "Doriti inlocuirea ei cu datele lichidarii (modificarile se pierd)?"),
                             MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
    return 1;
}

} // namespace pv::payroll
