#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/other/BODocFinanciarAlocari.h"
#include "payments/other/BODocFinanciarAlte.h"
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
    // _ElemDictionar, a resource of the nomenclatures' family.
    RegisterKind(QStringLiteral("TFBOExplicatieAlteFin"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFFExplicatieAlteFin"), QStringLiteral("TFFMaster"));
}

} // namespace pv::payments
