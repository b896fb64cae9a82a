/*
 * Gives the shared cost centre window its own object name and inherits the rest.
 */
#include "payments/documents/FDocFinanciarCentruCost.h"

namespace pv {

TFFDocFinanciarCentruCost::TFFDocFinanciarCentruCost(QObject* owner) : TFFCentreCost(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarCentruCost"));
}

} // namespace pv

#include "moc_FDocFinanciarCentruCost.cpp"
