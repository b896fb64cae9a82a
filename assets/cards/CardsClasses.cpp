#include "assets/AssetsClasses.h"

namespace pv::assets {

void RegisterCardsClasses() {}

} // namespace pv::assets
