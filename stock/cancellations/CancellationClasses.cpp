#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "stock/cancellations/FDocAnulareIesire.h"

namespace pv::stock {

// The cancellation kinds: one business object and one screen each, which
// differ only in their resources (stock/cancellations/kinds/).
void RegisterCancellationClasses()
{
    RegisterClass<TFBODocAnulareIesire>();
    RegisterClass<TFFDocAnulareIesire>();
    const QStringList cancellations{QStringLiteral("FacturaClient"), QStringLiteral("AvizIesire"),
                                    QStringLiteral("AvizRetur"),     QStringLiteral("AvizMostre"),
                                    QStringLiteral("AvizProtocol"),  QStringLiteral("BonConsum")};
    for (const QString& kind : cancellations) {
        RegisterKind(QStringLiteral("TFBODocAnulare") + kind, QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDocAnulare") + kind, QStringLiteral("TFFDocAnulareIesire"));
    }
}

} // namespace pv::stock
