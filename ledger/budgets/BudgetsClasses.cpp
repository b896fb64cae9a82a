/*
 * Enters the budget and report-template classes in the class registry in one call. Names with a
 * C++ class here go through RegisterClass, while the others are registered as text, paired with
 * the name of a more general kind.
 */
#include "ledger/budgets/BudgetsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/budgets/BOBugetareCC.h"
#include "ledger/budgets/BOCentreBuget.h"
#include "ledger/budgets/FCentreBuget.h"
#include "ledger/budgets/BOBugete.h"
#include "ledger/budgets/FBugete.h"
#include "ledger/budgets/BOMachetaCentruCost.h"
#include "ledger/budgets/FBugetareCC.h"
#include "ledger/budgets/FMachetaCentruCost.h"
#include "ledger/reporttemplates/BOMachetaRaport.h"
#include "ledger/reporttemplates/FMachetaBugetare.h"

namespace pv {

void RegisterBudgetClasses()
{
    RegisterClass<TFBOMachetaRaport>();
    RegisterClass<TFBOMachetaBugetare>();
    // The general kind comes first here and the list of specific names second; the RegisterKind
    // calls below take the specific name first.
    RegisterKinds(QStringLiteral("TFFMasterDetail"), {QStringLiteral("TFFMachetaRaport")});
    RegisterClass<TFFMachetaBugetare>();
    RegisterClass<TFBOMachetaCentruCost>();
    RegisterClass<TFFMachetaCentruCost>();
    RegisterClass<TFBOCentreBuget>();
    RegisterClass<TFFCentreBuget>();
    RegisterClass<TFBOBugete>();
    RegisterClass<TFFBugete>();
    RegisterClass<TFBOBugetareCC>();
    RegisterClass<TFFBugetareCC>();
    RegisterKind(QStringLiteral("TFBOTipCentruCost"), QStringLiteral("TFBONomenclator"));
    RegisterKind(QStringLiteral("TFFTipCentruCost"), QStringLiteral("TFFMaster"));
    RegisterKind(QStringLiteral("TFBOTipCost"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFFTipCost"), QStringLiteral("TFFMaster"));
}

} // namespace pv
