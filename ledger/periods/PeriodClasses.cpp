/*
 * Makes the business objects and forms of the financial years known to the class registry, in one
 * call.
 */
#include "ledger/periods/PeriodClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/periods/BOCloseAction.h"
#include "ledger/periods/BOExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuFinClose.h"
#include "ledger/periods/FExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuModificare.h"
#include "ledger/periods/FSoldCont.h"

namespace pv {

void RegisterPeriodClasses()
{
    RegisterClass<TFBOExercitiuFinanciar>();
    RegisterClass<TFFExercitiuFinanciar>();
    RegisterClass<TFFExercitiuModificare>();
    RegisterClass<TFFExercitiuFinClose>();
    RegisterClass<TFFSoldCont>();
    RegisterClass<TFFSoldContPartener>();
    RegisterClass<TFBOCloseAction>();
    // This kind is registered by name, with TFFMaster as the second name, and not from a C++ type
    // as the classes above are.
    RegisterKind(QStringLiteral("TFFCloseAction"), QStringLiteral("TFFMaster"));
}

} // namespace pv
