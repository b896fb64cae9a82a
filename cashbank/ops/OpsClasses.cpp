/*
 * Registers the business objects and screens of the cash and bank operations with the class
 * registry. RegisterClass takes a C++ class, while RegisterKind pairs a further name with the name
 * of the class that serves it. This lets several document kinds share one object and one screen.
 */
#include "cashbank/CashBankClasses.h"

#include "cashbank/ops/BODocFinanciarAvansDecontare.h"
#include "cashbank/ops/BODocFinanciarPropriu.h"
#include "cashbank/ops/FDocFinanciarAvansDecontare.h"
#include "cashbank/ops/BODocFinanciarTransfer.h"
#include "cashbank/ops/FDocFinanciarPropriu.h"
#include "cashbank/ops/FDocFinanciarTransfer.h"
#include "cashbank/ops/FTipPlataSalariat.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterOpsClasses()
{
    RegisterClass<TFBODocFinanciarTransferBanca>();
    RegisterClass<TFBODocFinanciarTransferCasa>();
    RegisterClass<TFBODocFinanciarPropriuDepunere>();
    RegisterClass<TFFDocFinanciarTransfer>();
    RegisterClass<TFFDocFinanciarPropriuDepunere>();
    RegisterKind(QStringLiteral("TFFDocFinanciarTransferBanca"), QStringLiteral("TFFDocFinanciarTransfer"));
    RegisterKind(QStringLiteral("TFFDocFinanciarTransferCasa"), QStringLiteral("TFFDocFinanciarTransfer"));
    RegisterClass<TFBODocFinanciarAvansDecontare>();
    RegisterClass<TFFDocFinanciarAvansDecontare>();
    // Own bank operations and the employees' advance documents: kinds of
    // one object and one screen.
    RegisterClass<TFBODocFinanciarPropriu>();
    RegisterClass<TFFDocFinanciarPropriu>();
    // The compiler joins adjacent literals, so "Propriu" "Dobanda" is the single entry
    // PropriuDobanda, which gives the names TFBODocFinanciarPropriuDobanda and
    // TFFDocFinanciarPropriuDobanda. For the same reason a comma dropped between two kinds would
    // merge them without an error.
    for (const char* kind : {"Propriu" "Dobanda", "Propriu" "Comision", "Propriu" "Retragere", "PlataAvansDecontare",
                             "PlataAvansDecontareDiferenta",
                             "IncasareRestDecontare", "PlataAngajat"}) {
        RegisterKind(QStringLiteral("TFBODocFinanciar") + QLatin1String(kind), QStringLiteral("TFBODocFinanciarPropriu"));
        RegisterKind(QStringLiteral("TFFDocFinanciar") + QLatin1String(kind), QStringLiteral("TFFDocFinanciarPropriu"));
    }
    // The object is a kind of a general class, while its screen has a class of its own.
    RegisterKind(QStringLiteral("TFBOTipPlataSalariat"), QStringLiteral("TFBONomenclatorElem"));
    RegisterClass<TFFTipPlataSalariat>();
}

} // namespace pv::cashbank
