/*
 * Makes the business objects and screens of the cancellations and returns known by name. The kinds
 * without code of their own are names bound to a shared class, so adding one means extending a
 * list here, not writing a class.
 */
#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/cancellations/BODocAnulareIesire.h"
#include "stock/cancellations/BODocReturFacturaClient.h"
#include "stock/cancellations/BODocReturIesire.h"
#include "stock/cancellations/FDocAnulareIesire.h"
#include "stock/cancellations/FDocReturFacturaClient.h"
#include "stock/cancellations/FDocReturIesire.h"

namespace pv::stock {

// The cancellation and return kinds: one business object and one screen
// each, which differ only in their resources (stock/cancellations/kinds/).
void RegisterCancellationClasses()
{
    // The loops below refer to these classes by text, so renaming a class means changing those
    // strings too; the compiler does not notice a mismatch.
    RegisterClass<TFBODocAnulareIesire>();
    RegisterClass<TFFDocAnulareIesire>();
    const QStringList cancellations{QStringLiteral("FacturaClient"), QStringLiteral("AvizIesire"),
                                    QStringLiteral("AvizRetur"),     QStringLiteral("AvizMostre"),
                                    QStringLiteral("AvizProtocol"),  QStringLiteral("BonConsum")};
    // For "BonConsum" this binds TFBODocAnulareBonConsum to TFBODocAnulareIesire, and
    // TFFDocAnulareBonConsum to its screen.
    for (const QString& kind : cancellations) {
        RegisterKind(QStringLiteral("TFBODocAnulare") + kind, QStringLiteral("TFBODocAnulareIesire"));
        RegisterKind(QStringLiteral("TFFDocAnulare") + kind, QStringLiteral("TFFDocAnulareIesire"));
    }
    RegisterClass<TFBODocReturIesire>();
    RegisterClass<TFFDocReturIesire>();
    // The client invoice return is a credit invoice: classes of its own.
    RegisterClass<TFBODocReturFacturaClient>();
    RegisterClass<TFFDocReturFacturaClient>();
    // FacturaClient is left out because its own classes, registered above, already carry the names
    // the loop would build.
    const QStringList returns{QStringLiteral("AvizIesire"), QStringLiteral("AvizMostre"),
                              QStringLiteral("AvizProtocol"), QStringLiteral("BonConsum")};
    for (const QString& kind : returns) {
        RegisterKind(QStringLiteral("TFBODocRetur") + kind, QStringLiteral("TFBODocReturIesire"));
        RegisterKind(QStringLiteral("TFFDocRetur") + kind, QStringLiteral("TFFDocReturIesire"));
    }
}

} // namespace pv::stock
