/*
 * Adds three payment classes to the class registry in one call; nothing here takes effect until
 * RegisterMultipleClasses runs.
 */
#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/multiple/BOPlataMultipla.h"
#include "payments/multiple/FAlegeFacturiPM.h"
#include "payments/multiple/FPlataMultipla.h"

namespace pv::payments {

void RegisterMultipleClasses()
{
    RegisterClass<TFBOPlataMultipla>();
    RegisterClass<TFFPlataMultipla>();
    RegisterClass<TFFAlegeFacturiPM>();
}

} // namespace pv::payments
