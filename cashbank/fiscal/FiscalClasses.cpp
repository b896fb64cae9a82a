#include "cashbank/CashBankClasses.h"

#include "cashbank/fiscal/BODocFinanciarPlataAlteDoc.h"
#include "cashbank/fiscal/BODocMultipluBonFiscal.h"
#include "cashbank/fiscal/FDocMultipluBonFiscal.h"
#include "cashbank/fiscal/FDocFinanciarPlataAlteDoc.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterFiscalClasses()
{
    // The payments of fiscal papers by cash and by bank: kinds of one
    // object and one screen.
    RegisterClass<TFBODocFinanciarPlataAlteDoc>();
    RegisterClass<TFFDocFinanciarPlataAlteDoc>();
    // A settlement's fiscal receipts in one grid.
    RegisterClass<TFBODocMultipluBonFiscal>();
    RegisterClass<TFFDocMultipluBonFiscal>();
    for (const char* kind : {"Cash", "Banca"}) {
        RegisterKind(QStringLiteral("TFBODocFinanciarPlataAlteDoc") + QLatin1String(kind), QStringLiteral("TFBODocFinanciarPlataAlteDoc"));
        RegisterKind(QStringLiteral("TFFDocFinanciarPlataAlteDoc") + QLatin1String(kind), QStringLiteral("TFFDocFinanciarPlataAlteDoc"));
    }
}

} // namespace pv::cashbank
