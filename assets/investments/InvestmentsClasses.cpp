/*
 * Registers the investment classes by name, so that the framework can create them from a name
 * alone.
 */
#include "assets/AssetsClasses.h"

#include "assets/investments/BOInvestitie.h"
#include "assets/investments/BOPVInvestitie.h"
#include "assets/investments/FInvestitie.h"
#include "framework/data/ClassRegistry.h"

namespace pv::assets {

void RegisterInvestmentsClasses()
{
    RegisterClass<TFBOInvestitie>();
    RegisterClass<TFFInvestitie>();
    RegisterClass<TFBOPVInvestitie>();
    // The reception's window needs no class of its own: its name is registered as a kind of the
    // general incoming document form.
    RegisterKind(QStringLiteral("TFFPVInvestitie"), QStringLiteral("TFFDocIn"));
    // Their states and types: dictionaries of their own.
    RegisterKinds(QStringLiteral("TFBONomenclatorElem"), {QStringLiteral("TFBOStareInvestitie"), QStringLiteral("TFBOTipInvestitie")});
    RegisterKinds(QStringLiteral("TFFMaster"), {QStringLiteral("TFFStareInvestitie"), QStringLiteral("TFFTipInvestitie")});
}

} // namespace pv::assets
