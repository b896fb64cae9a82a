/*
 * Registers the leasing contracts' business object and screen with the class registry, in a single
 * call.
 */
#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/leasing/BOContracteLeasing.h"
#include "purchasing/leasing/FContracteLeasing.h"

namespace pv::purchasing {

void RegisterLeasingClasses()
{
    RegisterClass<TFBOContracteLeasing>();
    RegisterClass<TFFContracteLeasing>();
}

} // namespace pv::purchasing
