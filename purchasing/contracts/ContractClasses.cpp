/*
 * Registers the supplier contracts' business object and its screen with the class registry when
 * RegisterContractClasses is called.
 */
#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/contracts/BOContractFurnizor.h"
#include "purchasing/contracts/FContractFurnizor.h"

namespace pv::purchasing {

void RegisterContractClasses()
{
    RegisterClass<TFBOContractFurnizor>();
    RegisterClass<TFFContractFurnizor>();
}

} // namespace pv::purchasing
