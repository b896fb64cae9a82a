#include "assets/AssetsClasses.h"

#include "assets/investments/BOInvestitie.h"
#include "assets/investments/BOPVInvestitie.h"
#include "assets/investments/FInvestitie.h"
#include "framework/data/ClassRegistry.h"

namespace pv::assets {

void RegisterInvestmentsClasses()
{
    RegisterClass<TFBOInvestitie>();
    RegisterClass<TFFInvestitie>();
    RegisterClass<TFBOPVInvestitie>();
    RegisterKind(QStringLiteral("TFFPVInvestitie"), QStringLiteral("TFFDocIn"));
}

} // namespace pv::assets
