#include "d112/D112Classes.h"

#include "d112/BOD1122501Velmora.h"
#include "d112/database/D112Database.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initD112Resources() { Q_INIT_RESOURCE(d112_bo); }

namespace pv {

void RegisterD112Classes()
{
    RegisterFrameworkFormsClasses();
    RegisterD112Database();
    initD112Resources();
    RescanResources();
    RegisterClass<TFBOD1122501Velmora>();
    // The screens (d112/forms/) register their classes here.
}

} // namespace pv
