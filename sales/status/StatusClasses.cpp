/*
 * Registers the business objects and forms of the two status screens in the class registry, which
 * must happen before they are asked for there.
 */
#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/status/BODocModificareStare.h"
#include "sales/status/BODocumentTransfer.h"
#include "sales/status/FDocModificareStare.h"
#include "sales/status/FDocumentTransfer.h"

namespace pv::sales {

void RegisterStatusClasses()
{
    RegisterClass<TFBODocModificareStare>();
    RegisterClass<TFFDocModificareStare>();
    RegisterClass<TFBODocumentTransfer>();
    RegisterClass<TFFDocumentTransfer>();
}

} // namespace pv::sales
