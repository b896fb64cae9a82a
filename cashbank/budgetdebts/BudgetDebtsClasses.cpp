#include "cashbank/CashBankClasses.h"

#include "cashbank/budgetdebts/BODocumentPlataBuget.h"
#include "cashbank/budgetdebts/FDocumentPlataBuget.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterBudgetDebtClasses()
{
    RegisterClass<TFBODocumentPlataBuget>();
    RegisterClass<TFFDocumentPlataBuget>();
    // The obligations are a list of the nomenclature family.
    RegisterKind(QStringLiteral("TFBOTipDocStat"), QStringLiteral("TFBONomenclator"));
    RegisterKind(QStringLiteral("TFFTipDocStat"), QStringLiteral("TFFMaster"));
}

} // namespace pv::cashbank
