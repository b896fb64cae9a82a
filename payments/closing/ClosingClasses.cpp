#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/closing/BODocFinInchidereBO.h"
#include "payments/closing/BODocInchidereDocFinanciar.h"
#include "payments/closing/FAdaugareDocFinInchidere.h"
#include "payments/closing/FDocFinInchidereBO.h"
#include "payments/closing/FDocInchidereDocFinanciar.h"
#include "payments/database/ClosingKinds.h"

namespace pv::payments {

void RegisterClosingClasses()
{
    RegisterClass<TFBODocInchidereDocFinanciar>();
    RegisterClass<TFFAdaugareDocFinInchidere>();
    RegisterClass<TFFDocInchidereDocFinanciar>();
    // The promissory-note closings are rows of the payment family
    // (PaymentKinds) on these subclasses; their kinds are registered with
    // the family's.
    RegisterClass<TFBODocFinInchidereBO>();
    RegisterClass<TFFDocFinInchidereBO>();
    for (const ClosingKind& k : ClosingKinds()) {
        RegisterKind(QString::fromLatin1(k.kind), QStringLiteral("TFBODocInchidereDocFinanciar"));
        RegisterKind(QString::fromLatin1(k.form), QStringLiteral("TFFDocInchidereDocFinanciar"));
    }
}

} // namespace pv::payments
