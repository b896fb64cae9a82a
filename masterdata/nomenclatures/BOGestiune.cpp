/*
 * Lets the user pick an account for the current stock location and stores its symbol.
 */
#include "masterdata/nomenclatures/BOGestiune.h"

#include "masterdata/common/AccountChoice.h"

namespace pv {

void TFBOGestiune::ChooseAccountSymbol(int Key)
{
    ChooseAccountInto(this, Master(), m_picker, QStringLiteral("SymbolCont"), Key, true);
}

} // namespace pv

#include "moc_BOGestiune.cpp"
