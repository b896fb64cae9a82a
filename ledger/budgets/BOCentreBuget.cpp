#include "ledger/budgets/BOCentreBuget.h"

namespace pv {

const TFBOArboreCentre::TreeNames& TFBOCentreBuget::Names() const
{
    static const TreeNames names{
        QStringLiteral("IdCentruBuget"), QStringLiteral("IdTipCentruBuget"), QStringLiteral("TipCentruBuget"),
        QStringLiteral("CentruBuget"), QStringLiteral("_C_CentruBuget"), QStringLiteral("_C_CentruBugetIstoric"),
        QStringLiteral("_C_CentruBugetVersiune"), QStringLiteral("_C_CreateNewCBTree"),
        QStringLiteral("Introduceti tipul centrului de Buget!"), QStringLiteral("Introduceti centrul de buget!"),
        QStringLiteral("Nu puteti sterge deoarece centrul de Buget are copii!"), QString()};
    return names;
}

} // namespace pv
