/*
 * Fills a new disease row with its key and starting flags, gives the field checks their messages
 * and reopens the dictionary list by name.
 */
#include "payroll/setup/BOBoli.h"

#include "framework/data/UtilCounters.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOBoli::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdBoala"))->setValue(GetNextId(QStringLiteral("Boala")));
    // The flags get explicit numbers, so a new row does not hold null in them before the user
    // touches it.
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
    m->fieldByName(QStringLiteral("HasCNP"))->setValue(0);
    m->fieldByName(QStringLiteral("HasAvizExpert"))->setValue(0);
}

void TFBOBoli::BOManager_M_OnCheckMaster()
{
    payroll::RequireInOrder(Master(),
        {{QStringLiteral("Denumire"), QStringLiteral("Introduceti denumirea")},
            {QStringLiteral("Cod"), QStringLiteral("Introduceti codul")}});
}

void TFBOBoli::BOManagerInitializeDictionary() { payroll::Reopen(this, "qDictionare"); }

} // namespace pv

#include "moc_BOBoli.cpp"
