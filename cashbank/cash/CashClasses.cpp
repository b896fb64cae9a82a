#include "cashbank/CashBankClasses.h"

namespace pv::cashbank {

void RegisterCashClasses() {}

} // namespace pv::cashbank
