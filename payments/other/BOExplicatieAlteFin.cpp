/*
 * Hands the current explanation row to the shared account picker, which works on its Cod field.
 */
#include "payments/other/BOExplicatieAlteFin.h"

#include "masterdata/common/AccountChoice.h"

namespace pv {

TFBOExplicatieAlteFin::TFBOExplicatieAlteFin(QObject* owner) : TFBONomenclatorElem(owner) {}

void TFBOExplicatieAlteFin::ChooseAccount(int Key)
{
    ChooseAccountInto(this, Master(), m_picker, QStringLiteral("Cod"), Key, false);
}

} // namespace pv

#include "moc_BOExplicatieAlteFin.cpp"
