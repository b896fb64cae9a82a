#include "ledger/userdocs/UserDocsClasses.h"

namespace pv {

void RegisterUserDocsClasses() {}

} // namespace pv
