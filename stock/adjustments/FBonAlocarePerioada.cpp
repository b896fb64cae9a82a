/*
 * Reuses the inherited period-allocation dialog, giving it only its own object name and window
 * title.
 */
#include "stock/adjustments/FBonAlocarePerioada.h"

namespace pv {

TFFBonAlocarePerioada::TFFBonAlocarePerioada(QObject* owner) : TFFFacturaAlocarePerioada(owner)
{
    setObjectName(QStringLiteral("FFBonAlocarePerioada"));
    setWindowTitle(QStringLiteral("Alocare cheltuiala pe perioada (Elemente)"));
}

} // namespace pv

#include "moc_FBonAlocarePerioada.cpp"
