#include "cashbank/CashBankClasses.h"

#include "cashbank/bank/BOExtrasBanca.h"
#include "cashbank/bank/BOExtrasBancaNota.h"
#include "cashbank/bank/FExtrasBanca.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterBankClasses()
{
    RegisterClass<TFBOExtrasBancaNota>();
    RegisterClass<TFFExtrasBanca>();
    RegisterKind(QStringLiteral("TFBOOperatiuniBancare"), QStringLiteral("TFBONomenclator"));
    RegisterKind(QStringLiteral("TFFOperatiuniBancare"), QStringLiteral("TFFMaster"));
    // The statement over the financial-document master: made by name only.
    RegisterClass<TFBOExtrasBanca>();
}

} // namespace pv::cashbank
