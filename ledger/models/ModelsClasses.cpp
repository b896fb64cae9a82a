/*
 * Makes the business objects and screens of the posting models, posting templates, primary
 * documents and lookup fields known to the class registry, so that they can be found by name.
 */
#include "ledger/models/ModelsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/models/BODocumentPrimarContare.h"
#include "ledger/models/BOLookUpFields.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/BOModelContare.h"
#include "ledger/models/FDocumentPrimarContare.h"
#include "ledger/models/FMachetaContareEx.h"
#include "ledger/models/FModelContare.h"

namespace pv {

void RegisterLedgerModelsClasses()
{
    RegisterClass<TFBOModelContare>();
    RegisterClass<TFFModelContare>();
    RegisterClass<TFBOMachetaContareEx>();
    RegisterClass<TFFMachetaContareEx>();
    RegisterClass<TFBODocumentPrimarContare>();
    RegisterClass<TFFDocumentPrimarContare>();
    RegisterClass<TFBOLookUpFields>();
    // This screen has no class of its own: its name is registered against the general TFFMaster
    // form.
    RegisterKind(QStringLiteral("TFFLookupFields"), QStringLiteral("TFFMaster"));
}

} // namespace pv
