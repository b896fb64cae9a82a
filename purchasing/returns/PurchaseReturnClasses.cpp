#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/returns/BODocReturFurnizor.h"
#include "purchasing/returns/BOReturFurnizorAviz.h"
#include "purchasing/returns/FReturFurnizorAviz.h"
#include "purchasing/returns/FDocReturFurnizor.h"

namespace pv::purchasing {

// The cancellations of incoming documents are kinds of the stock
// documents' cancellation family (stock/cancellations): what differs is
// data on their resources (purchasing/returns/kinds/); the returns to the
// supplier are kinds of their own family.
void RegisterPurchaseReturnClasses()
{
    const QStringList cancellations{QStringLiteral("FacturaIntrare"), QStringLiteral("FacturaServiciiFurnizor"),
                                    QStringLiteral("ReturFacturaServiciiFurnizor")};
    for (const QString& kind : cancellations) {
        RegisterKind(QStringLiteral("TFBODocAnulare") + kind, QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDocAnulare") + kind, QStringLiteral("TFFDocAnulareIesire"));
    }
    // The returns to the supplier: one family, its kinds' resources.
    RegisterClass<TFBODocReturFurnizor>();
    RegisterClass<TFFDocReturFurnizor>();
    const QStringList returns{QStringLiteral("DocReturFacturaFurnizor"), QStringLiteral("DocAvizReturFacturaFurnizor"),
                              QStringLiteral("DocReturAvizIntrare"), QStringLiteral("DocReturFacturaServiciiFurnizor")};
    for (const QString& kind : returns) {
        RegisterKind(QStringLiteral("TFBO") + kind, QStringLiteral("TFBODocReturFurnizor"));
        RegisterKind(QStringLiteral("TFF") + kind, QStringLiteral("TFFDocReturFurnizor"));
    }
    // The return invoice made from a return note copies the note; it moves no stock.
    RegisterClass<TFBOReturFurnizorAviz>();
    RegisterClass<TFFReturFurnizorAviz>();
}

} // namespace pv::purchasing
