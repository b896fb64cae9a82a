#include "cashbank/CashBankClasses.h"

#include "cashbank/ops/BODocFinanciarTransfer.h"
#include "cashbank/ops/FDocFinanciarTransfer.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterOpsClasses()
{
    RegisterClass<TFBODocFinanciarTransferBanca>();
    RegisterClass<TFBODocFinanciarTransferCasa>();
    RegisterClass<TFBODocFinanciarPropriuDepunere>();
    RegisterClass<TFFDocFinanciarTransfer>();
    RegisterClass<TFFDocFinanciarPropriuDepunere>();
    RegisterKind(QStringLiteral("TFFDocFinanciarTransferBanca"), QStringLiteral("TFFDocFinanciarTransfer"));
    RegisterKind(QStringLiteral("TFFDocFinanciarTransferCasa"), QStringLiteral("TFFDocFinanciarTransfer"));
}

} // namespace pv::cashbank
