#include "framework/data/ClassRegistry.h"
#include "payments/loans/BOContracteImprumut.h"
#include "payments/loans/FContracteImprumut.h"

namespace pv::payments {

// Loan contracts and their instalments.
void RegisterLoansClasses()
{
    RegisterClass<TFBOContracteImprumut>();
    RegisterClass<TFFContracteImprumut>();
}

} // namespace pv::payments
