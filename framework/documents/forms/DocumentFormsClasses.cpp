#include "framework/documents/forms/DocumentFormsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/documents/forms/FDoc.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/documents/forms/FNavigareDocumente.h"

namespace pv {

void RegisterDocumentFormsClasses()
{
    RegisterClass<TFFDoc>();
    RegisterClass<TFFDocIn>();
    RegisterClass<TFFDocOut>();
    RegisterClass<TFFAttributeDocumentView>();
    // The article picker of invoice lines, shared by purchasing and sales.
    RegisterClass<TFFFacturaIntrareAlteProdus>();
    // The period allocation of an invoice line, for the documents' forms.
    RegisterClass<TFFFacturaAlocarePerioada>();
    // The dictionary's document map opens it by this name.
    RegisterClass<TFFNavigareDocumente>();
}

} // namespace pv
