#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/status/BODocModificareStare.h"
#include "sales/status/FDocModificareStare.h"

namespace pv::sales {

void RegisterStatusClasses()
{
    RegisterClass<TFBODocModificareStare>();
    RegisterClass<TFFDocModificareStare>();
}

} // namespace pv::sales
