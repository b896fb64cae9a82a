#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/advance/BODocFinanciarAlocariAvans.h"
#include "payments/advance/FDocFinanciarAlocareAvans.h"
#include "payments/advance/BODocFinanciarPlataCentruCost.h"
#include "payments/advance/FIntroducereCentruCost.h"
#include "payments/advance/FLookupFormEx.h"
#include "payments/database/PaymentKinds.h"

namespace pv::payments {

void RegisterAdvanceClasses()
{
    RegisterClass<TFBODocFinanciarAlocariAvans>();
    RegisterClass<TFFDocFinanciarAlocareAvans>();
    RegisterClass<TFFLookupFormEx>();
    RegisterClass<TFBODocFinanciarPlataCentruCost>();
    RegisterClass<TFFIntroducereCentruCost>();
    // The family's rows on these classes.
    for (const PaymentKind& k : PaymentKinds()) {
        if (!k.boClass)
            continue;
        // A kind that is its class needs no kind of its own.
        if (QLatin1String(k.kind) != QLatin1String(k.boClass))
            RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.boClass));
        RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::payments
