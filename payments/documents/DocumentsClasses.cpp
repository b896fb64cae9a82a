#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/database/PaymentKinds.h"
#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciar.h"
#include "payments/documents/FIntroducere.h"

namespace pv::payments {

void RegisterDocumentsClasses()
{
    RegisterClass<TFBODocFinanciarAlocare>();
    RegisterClass<TFFDocFinanciar>();
    RegisterClass<TFFIntroducere>();
    // The family: each row's business object and screen are kinds of the
    // classes its row names.
    for (const PaymentKind& k : PaymentKinds()) {
        // A kind that is its own class needs no kind of its own.
        if (QLatin1String(k.kind) != QLatin1String(k.boClass))
            RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.boClass));
        RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::payments
