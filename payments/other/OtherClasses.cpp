#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/other/BODocFinanciarAlocari.h"
#include "payments/other/BODocFinanciarAlte.h"
#include "payments/other/BOExplicatieAlteFin.h"
#include "payments/other/FExplicatieAlteFin.h"
#include "payments/other/FDocFinanciarAlocari.h"
#include "payments/other/FDocFinanciarAlte.h"

namespace pv::payments {

void RegisterOtherClasses()
{
    // The other payments and collections and the later allocation; their
    // kinds are rows of the family, registered with the others.
    RegisterClass<TFBODocFinanciarAlte>();
    RegisterClass<TFFDocFinanciarAlte>();
    RegisterClass<TFBODocFinanciarAlocari>();
    RegisterClass<TFFDocFinanciarAlocari>();
    // The explanations of the other financial documents: a dictionary of
    // _ElemDictionar, its accounts chosen with the account picker.
    RegisterClass<TFBOExplicatieAlteFin>();
    RegisterClass<TFFExplicatieAlteFin>();
}

} // namespace pv::payments
