/*
 * Hands the current desk row and its own picker pointer to the shared account chooser for
 * SymbolCont.
 */
#include "cashbank/cash/BOCasaMonetar.h"

#include "masterdata/common/AccountChoice.h"

namespace pv {

TFBOCasaMonetar::TFBOCasaMonetar(QObject* owner) : TFBONomenclator(owner) {}

void TFBOCasaMonetar::ChooseAccount(int Key)
{
    ChooseAccountInto(this, Master(), m_picker, QStringLiteral("SymbolCont"), Key, true);
}

} // namespace pv

#include "moc_BOCasaMonetar.cpp"
