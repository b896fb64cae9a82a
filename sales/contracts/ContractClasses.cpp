/*
 * One call to RegisterContractClasses puts TFBOContractClient and TFFContractClient into the
 * framework's class registry.
 */
#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/contracts/BOContractClient.h"
#include "sales/contracts/FContractClient.h"

namespace pv::sales {

void RegisterContractClasses()
{
    RegisterClass<TFBOContractClient>();
    RegisterClass<TFFContractClient>();
}

} // namespace pv::sales
