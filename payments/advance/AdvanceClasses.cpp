#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/advance/BODocFinanciarAlocariAvans.h"
#include "payments/advance/FDocFinanciarAlocareAvans.h"
#include "payments/advance/FLookupFormEx.h"
#include "payments/database/PaymentKinds.h"

namespace pv::payments {

void RegisterAdvanceClasses()
{
    RegisterClass<TFBODocFinanciarAlocariAvans>();
    RegisterClass<TFFDocFinanciarAlocareAvans>();
    RegisterClass<TFFLookupFormEx>();
    // The family's rows on these classes.
    for (const PaymentKind& k : PaymentKinds()) {
        if (!k.boClass || QLatin1String(k.boClass) != QLatin1String("TFBODocFinanciarAlocariAvans"))
            continue;
        RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.boClass));
        RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::payments
