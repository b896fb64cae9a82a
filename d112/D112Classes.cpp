#include "d112/D112Classes.h"

#include "d112/BOD112XMLtoCSV.h"
#include "d112/D112Versions.h"
#include "d112/database/D112Database.h"
#include "d112/file/DeclarationLayouts.h"
#include "d112/import/CsvLayouts.h"
#include "d112/import/FImportD112CSV.h"
#include "d112/import/FXMLtoCSV.h"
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
    pv::d112::installDeclarationLayouts();
    pv::d112::installCsvLayouts();
    initD112Resources();
    RescanResources();
    // Every version's business object and screen, 2025's among them.
    pv::d112::RegisterD112Versions();
    // The vehicles' module the program makes at start-up.
    RegisterClass<TFBOD112XMLtoCSV>();
    RegisterClass<TFFImportD112CSV>();
    RegisterClass<TFFXMLtoCSV>();
}

} // namespace pv
