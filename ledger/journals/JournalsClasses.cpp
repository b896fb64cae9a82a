/*
 * Makes the journal, attribute and ledger report classes known to the class registry, so that they
 * can be found there.
 */
#include "ledger/journals/JournalsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/journals/BOAttribute.h"
#include "ledger/journals/BOJurnal.h"
#include "ledger/journals/FAttribute.h"
#include "ledger/reports/FRapoarteContabile.h"

namespace pv {

void RegisterJournalsClasses()
{
    RegisterClass<TFBOJurnal>();
    RegisterClass<TFBOAttribute>();
    RegisterClass<TFFAttribute>();
    RegisterClass<TFFRC_BalantaVerificare>();
    RegisterClass<TFFRC_CarteaMare>();
    RegisterClass<TFFRC_FisaContului>();
    RegisterClass<TFFRC_RegistruJurnal>();
    // No C++ type is given for these names: each is paired with the name of another class, as
    // TFFJurnal is with TFFMaster.
    RegisterKind(QStringLiteral("TFFJurnal"), QStringLiteral("TFFMaster"));
    RegisterKind(QStringLiteral("TFBODocumentContabil"), QStringLiteral("TFBONomenclatorElem"));
    RegisterKind(QStringLiteral("TFFDocumentContabil"), QStringLiteral("TFFMaster"));
}

} // namespace pv
