#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"

namespace pv::purchasing {

// The cancellations of incoming documents are kinds of the stock
// documents' cancellation family (stock/cancellations): what differs is
// data on their resources (purchasing/returns/kinds/).
void RegisterPurchaseReturnClasses()
{
    const QStringList cancellations{QStringLiteral("FacturaIntrare"), QStringLiteral("FacturaServiciiFurnizor"),
                                    QStringLiteral("ReturFacturaServiciiFurnizor")};
    for (const QString& kind : cancellations) {
        RegisterKind(QStringLiteral("TFBODocAnulare") + kind, QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDocAnulare") + kind, QStringLiteral("TFFDocAnulareIesire"));
    }
}

} // namespace pv::purchasing
