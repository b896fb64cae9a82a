#include "cashbank/CashBankClasses.h"

#include "cashbank/expenses/BODocAngajat.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterExpenseClasses()
{
    // The employee's expense document: its own object on the incoming
    // documents' screen.
    RegisterClass<TFBODocAngajat>();
    RegisterKind(QStringLiteral("TFFDocAngajat"), QStringLiteral("TFFDocIn"));
}

} // namespace pv::cashbank
