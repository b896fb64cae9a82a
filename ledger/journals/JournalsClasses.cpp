#include "ledger/journals/JournalsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/journals/BOAttribute.h"
#include "ledger/journals/BOJurnal.h"
#include "ledger/journals/FAttribute.h"

namespace pv {

void RegisterJournalsClasses()
{
    RegisterClass<TFBOJurnal>();
    RegisterClass<TFBOAttribute>();
    RegisterClass<TFFAttribute>();
    RegisterKind(QStringLiteral("TFFJurnal"), QStringLiteral("TFFMaster"));
    RegisterKind(QStringLiteral("TFBODocumentContabil"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFFDocumentContabil"), QStringLiteral("TFFMaster"));
}

} // namespace pv
