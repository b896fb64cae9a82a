/*
 * Checks a close action before it is saved, first by the base list's rules and then by its
 * procedure name.
 */
#include "ledger/periods/BOCloseAction.h"

#include "framework/data/QivError.h"
#include "ledger/database/PeriodProcedures.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOCloseAction::BOManager_M_OnCheckMaster()
{
    TFBONomenclator::BOManager_M_OnCheckMaster();
    // Outer blanks and letter case do not count in the comparison; the field itself is not
    // rewritten.
    const QString procedure = Master()->fieldByName(QStringLiteral("ActionProcedure"))->asString().trimmed();
    if (!ledger::CloseActionProcedures().contains(procedure, Qt::CaseInsensitive))
        RaiseError(QStringLiteral("Procedura stocata aleasa nu este o procedura de inchidere de luna!"));
}

} // namespace pv

#include "moc_BOCloseAction.cpp"
