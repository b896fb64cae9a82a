#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/closing/BODocInchidereDocFinanciar.h"
#include "payments/closing/FAdaugareDocFinInchidere.h"
#include "payments/database/ClosingKinds.h"

namespace pv::payments {

void RegisterClosingClasses()
{
    RegisterClass<TFBODocInchidereDocFinanciar>();
    RegisterClass<TFFAdaugareDocFinInchidere>();
    for (const ClosingKind& k : ClosingKinds()) {
        RegisterKind(QString::fromLatin1(k.kind), QStringLiteral("TFBODocInchidereDocFinanciar"));
        RegisterKind(QString::fromLatin1(k.form), QStringLiteral("TFFDoc"));
    }
}

} // namespace pv::payments
