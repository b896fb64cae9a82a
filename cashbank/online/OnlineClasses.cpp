/*
 * Registers the online payment batch and its form with the class registry, in one call.
 */
#include "cashbank/CashBankClasses.h"

#include "cashbank/online/BOPlataOnline.h"
#include "cashbank/online/FPlataOnline.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterOnlineClasses()
{
    RegisterClass<TFBOPlataOnline>();
    RegisterClass<TFFPlataOnline>();
}

} // namespace pv::cashbank
