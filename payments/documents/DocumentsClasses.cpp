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
    // two classes.
    for (const PaymentKind& k : PaymentKinds()) {
        // A kind on a class of its own is registered by its folder.
        if (k.boClass)
            continue;
        RegisterKind(QString::fromLatin1(k.kind), QStringLiteral("TFBODocFinanciarAlocare"));
        RegisterKind(QString::fromLatin1(k.form), QStringLiteral("TFFDocFinanciar"));
    }
}

} // namespace pv::payments
