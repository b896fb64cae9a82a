#include "ledger/periods/PeriodClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/periods/BOCloseAction.h"
#include "ledger/periods/BOExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuFinanciar.h"

namespace pv {

void RegisterPeriodClasses()
{
    RegisterClass<TFBOExercitiuFinanciar>();
    RegisterClass<TFFExercitiuFinanciar>();
    RegisterClass<TFBOCloseAction>();
    RegisterKind(QStringLiteral("TFFCloseAction"), QStringLiteral("TFFMaster"));
}

} // namespace pv
