/*
 * Stops an edit or deletion by aborting when the current row's IsSystem is 1; other values pass.
 */
#include "ledger/journals/BOJurnal.h"

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOJurnal::CheckNotSystem(ds::DataSet* DataSet)
{
    if (DataSet->fieldByName(QStringLiteral("IsSystem"))->asInteger() == 1)
        Abort();
}

} // namespace pv

#include "moc_BOJurnal.cpp"
