/*
 * Fills LookupId on the master's current row with the next counter number; no other field is
 * preset here.
 */
#include "ledger/models/BOLookUpFields.h"

#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOLookUpFields::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("LookupId"))->setValue(GetNextId(QStringLiteral("FieldLookup")));
}

} // namespace pv

#include "moc_BOLookUpFields.cpp"
