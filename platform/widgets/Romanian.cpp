#include "platform/widgets/Romanian.h"

namespace pv::wdg {

QLocale romanianLocale()
{
    QLocale l(QLocale::Romanian, QLocale::Romania);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

} // namespace pv::wdg
