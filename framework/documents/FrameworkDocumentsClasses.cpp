/*
 * Makes the document classes known to the class registry in one call, after the form classes, the
 * database part and the resources they may build on.
 */
#include "framework/documents/FrameworkDocumentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/documents/BODoc.h"
#include "framework/documents/BODocFinanciar.h"
#include "framework/documents/BODocIn.h"
#include "framework/documents/BODocOut.h"
#include "framework/documents/BODocServ.h"
#include "framework/documents/FStocOut.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "framework/documents/forms/DocumentFormsClasses.h"
#include "framework/forms/FrameworkFormsClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initFrameworkDocumentsResources() { Q_INIT_RESOURCE(framework_documents_bo); }

namespace pv {

void RegisterFrameworkDocumentsClasses()
{
    RegisterFrameworkFormsClasses();
    RegisterDocumentsDatabase();
    // Q_INIT_RESOURCE makes resources that sit in a static library visible to Qt. The rescan on
    // the next line has to follow it, or it would run before they are there.
    initFrameworkDocumentsResources();
    RescanResources();
    RegisterClass<TFBODoc>();
    RegisterClass<TFBODocServ>();
    RegisterClass<TFBODocIn>();
    RegisterClass<TFBODocOut>();
    RegisterClass<TFBODocFinanciar>();
    RegisterClass<TFFStocOut>();
    RegisterDocumentFormsClasses();
}

} // namespace pv
