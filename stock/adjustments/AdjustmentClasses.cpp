#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/adjustments/FDocPV.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv::stock {

void RegisterAdjustmentClasses()
{
    RegisterClass<TFBODocPV>();
    RegisterClass<TFFDocPV>();
    // The family: each row's business object and screen are kinds of the
    // classes the row names.
    for (const AdjustmentKind& k : AdjustmentKinds()) {
        if (!IsClassRegistered(QString::fromLatin1(k.cls)))
            continue;
        RegisterKind(QString::fromLatin1(k.kind), QString::fromLatin1(k.cls));
        RegisterKind(QString::fromLatin1(k.form), QString::fromLatin1(k.formClass));
    }
}

} // namespace pv::stock
