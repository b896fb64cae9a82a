#include "ledger/journals/JournalsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/journals/BOJurnal.h"

namespace pv {

void RegisterJournalsClasses()
{
    RegisterClass<TFBOJurnal>();
    RegisterKind(QStringLiteral("TFFJurnal"), QStringLiteral("TFFMaster"));
    RegisterKind(QStringLiteral("TFBODocumentContabil"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFFDocumentContabil"), QStringLiteral("TFFMaster"));
}

} // namespace pv
