/*
 * Registers the business object and screens for defining document types, then calls
 * RegisterDocCustomClasses for the documents made from them.
 */
#include "ledger/userdocs/UserDocsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/userdocs/BOTipDocumentCustom.h"
#include "ledger/userdocs/FCustomMenu.h"
#include "ledger/userdocs/FDocCustom.h"
#include "ledger/userdocs/FTipDocumentCustom.h"

namespace pv {

void RegisterUserDocsClasses()
{
    RegisterClass<TFBOTipDocumentCustom>();
    RegisterClass<TFFTipDocumentCustom>();
    RegisterClass<TFFCustomMenu>();
    RegisterDocCustomClasses();
}

} // namespace pv
