/*
 * Fills the class registry for the asset cards. The master data classes go in first, then the
 * class list and card types that have C++ code of their own, and last the names that are served by
 * a class registered under another name.
 */
#include "assets/AssetsClasses.h"

#include "assets/cards/BOClasaMF.h"
#include "assets/cards/BOFisaMF.h"
#include "assets/cards/FFisaMF.h"
#include "assets/cards/FClasaMF.h"
#include "framework/data/ClassRegistry.h"
#include "masterdata/MasterDataClasses.h"

namespace pv::assets {

void RegisterCardsClasses()
{
    // The explanations' object and the nomenclature screens are the master data's.
    RegisterMasterDataClasses();
    RegisterClass<TFBOClasaMF>();
    RegisterClass<TFFClasaMF>();
    RegisterClass<TFBOFisaMF>();
    RegisterClass<TFBOFisaOB>();
    RegisterClass<TFFFisaMF>();
    RegisterClass<TFFFisaMFModal>();
    RegisterKind(QStringLiteral("TFFFisaOB"), QStringLiteral("TFFFisaMF"));
    RegisterKind(QStringLiteral("TFBOTipGrupaMF"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFBOGrupaMF"), QStringLiteral("TFBONomenclator"));
    // The arguments turn round here: RegisterKinds takes the shared class first and then the
    // names, while RegisterKind takes the name first.
    RegisterKinds(QStringLiteral("TFFMaster"), {QStringLiteral("TFFTipGrupaMF"), QStringLiteral("TFFGrupaMF")});
    RegisterKind(QStringLiteral("TFFExplicatieMF"), QStringLiteral("TFFNomenclatorDetaliu"));
}

} // namespace pv::assets
