/*
 * Registers the ledger's control screens, one business object and one form for each of four areas.
 * RegisterLedgerClasses calls it as its last step, after the framework and the ledger's resources
 * are set up.
 */
#include "ledger/LedgerControlClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/pharmacy/BODocumentFarmacie.h"
#include "ledger/pharmacy/FDocumentFarmacie.h"
#include "ledger/provisions/BOConstituireProvizioane.h"
#include "ledger/provisions/FConstituireProvizioane.h"
#include "ledger/tracking/BOUrmarireDocPrimar.h"
#include "ledger/tracking/FUrmarireDocPrimar.h"
#include "ledger/validations/BOValidari.h"
#include "ledger/validations/FValidari.h"

namespace pv {

void RegisterLedgerControlClasses()
{
    // Keep the pairs whole: a screen needs its business object as well as its form.
    RegisterClass<TFBOUrmarireDocPrimar>();
    RegisterClass<TFFUrmarireDocPrimar>();
    RegisterClass<TFBOConstituireProvizioane>();
    RegisterClass<TFFConstituireProvizioane>();
    RegisterClass<TFBOValidari>();
    RegisterClass<TFFValidari>();
    RegisterClass<TFBODocumentFarmacie>();
    RegisterClass<TFFDocumentFarmacie>();
}

} // namespace pv
