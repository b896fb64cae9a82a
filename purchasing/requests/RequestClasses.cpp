#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/requests/BOCerereAchizitie.h"

namespace pv::purchasing {

void RegisterRequestClasses()
{
    RegisterClass<TFBOCerereAchizitie>();
    RegisterKind(QStringLiteral("TFFCerereAchizitie"), QStringLiteral("TFFDocIn"));
}

} // namespace pv::purchasing
