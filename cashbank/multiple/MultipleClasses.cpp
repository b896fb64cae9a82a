#include "cashbank/CashBankClasses.h"

#include "cashbank/multiple/BODocMultiplu.h"
#include "cashbank/multiple/FDocMultiplu.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterMultipleClasses()
{
    RegisterClass<TFBODocMultiplu>();
    RegisterClass<TFBODocMultipluBanca>();
    RegisterClass<TFFDocMultiplu>();
    // The bank kinds: one object and one grid, each with its resource.
    for (const char* kind : {"Comision", "Dobanda", "Retragere"}) {
        RegisterKind(QStringLiteral("TFBODocMultiplu") + QLatin1String(kind), QStringLiteral("TFBODocMultipluBanca"));
        RegisterKind(QStringLiteral("TFFDocMultiplu") + QLatin1String(kind), QStringLiteral("TFFDocMultiplu"));
    }
}

} // namespace pv::cashbank
