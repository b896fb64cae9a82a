/*
 * Registers the business objects and forms of the cash desk screens with the class registry, in
 * pairs of one business object and its form, through a single call that has to run before the
 * registry is asked for any of them.
 */
#include "cashbank/CashBankClasses.h"

#include "cashbank/cash/BOCasa.h"
#include "cashbank/cash/BOCasaMonetar.h"
#include "cashbank/cash/BORegistruCasa.h"
#include "cashbank/cash/BORegistruCasaNota.h"
#include "cashbank/cash/FCasa.h"
#include "cashbank/cash/FCasaMonetar.h"
#include "cashbank/cash/FRegistruCasa.h"
#include "cashbank/cash/FRegistruCasaNota.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterCashClasses()
{
    RegisterClass<TFBOCasa>();
    RegisterClass<TFFCasa>();
    RegisterClass<TFBORegistruCasaNota>();
    RegisterClass<TFFRegistruCasaNota>();
    RegisterClass<TFBORegistruCasa>();
    RegisterClass<TFFRegistruCasa>();
    RegisterClass<TFBOCasaMonetar>();
    RegisterClass<TFFCasaMonetar>();
}

} // namespace pv::cashbank
