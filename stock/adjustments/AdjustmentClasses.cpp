#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/adjustments/BODocBonConsum.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/adjustments/BODocPVCompunere.h"
#include "stock/adjustments/BODocPVCorectieIntrare.h"
#include "stock/adjustments/FBonAlocarePerioada.h"
#include "stock/adjustments/FDocBonConsum.h"
#include "stock/adjustments/FDocPV.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv::stock {

void RegisterAdjustmentClasses()
{
    RegisterClass<TFBODocPV>();
    RegisterClass<TFBODocBonConsum>();
    RegisterClass<TFBODocPVMarfaDeteriorata>();
    RegisterClass<TFBODocPVCompunere>();
    RegisterClass<TFBODocAvizIesire>();
    RegisterClass<TFBODocPVCorectieIntrare>();
    RegisterClass<TFFDocPV>();
    RegisterClass<TFFDocBonConsum>();
    RegisterClass<TFFBonAlocarePerioada>();
    // The family: each row's business object and screen are kinds of the
    // classes the row names (a row whose behaviour is a class of its own is
    // that class).
    for (const AdjustmentKind& k : AdjustmentKinds()) {
        if (qstrcmp(k.kind, k.cls) != 0)
            RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.cls));
        if (qstrcmp(k.form, k.formClass) != 0)
            RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::stock
