/*
 * Registers the two bonus business objects and their two forms, each business object ahead of its
 * form. A new class of this folder needs its own line here.
 */
#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/bonuses/BOAcordareBonus.h"
#include "sales/bonuses/BODefinireBonusuri.h"
#include "sales/bonuses/FAcordareBonus.h"
#include "sales/bonuses/FDefinireBonusuri.h"

namespace pv::sales {

void RegisterBonusClasses()
{
    RegisterClass<TFBODefinireBonusuri>();
    RegisterClass<TFFDefinireBonusuri>();
    RegisterClass<TFBOAcordareBonus>();
    RegisterClass<TFFAcordareBonus>();
}

} // namespace pv::sales
