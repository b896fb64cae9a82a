/*
 * Gathers the key values that a business object's pending changes depend on, then touches each
 * one's row with an update that changes nothing. A touch that reaches no row means the row is
 * gone, and the error raised there stops the save.
 */
#include "masterdata/common/MergedAwayCheck.h"

#include <QSet>

#include "framework/data/BO.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv {

void RequireRowsNotMergedAway(TFBO& bo, const QString& table, const QString& keyField, const QString& message)
{
    ds::DataSet* masterSet = bo.Component<ds::DataSet>(QStringLiteral("Master"));
    QSet<qint64> named, added;
    bo.BOManager()->CollectChangedDataSets();
    for (ds::DataSet* d : bo.BOManager()->DataSets) {
        const ds::Delta delta = d->delta();
        const int key = delta.findField(keyField);
        if (key < 0)
            continue;
        for (const ds::DeltaRecord& r : delta.records()) {
            // An insert carries the key in its new values; an update or delete is checked by the
            // key the row had when it was read.
            const QVariant v =
                r.kind == ds::UpdateKind::Insert ? r.newValues[std::size_t(key)] : r.oldValues[std::size_t(key)];
            if (v.isNull())
                continue;
            if (d == masterSet && r.kind == ds::UpdateKind::Insert)
                added.insert(v.toLongLong());
            else
                named.insert(v.toLongLong());
        }
    }
    db::Connection& con = RequireProgramConnection();
    // A card being added has no row yet, so its own key is left out: named {5, 9} with added {9}
    // touches only 5.
    for (qint64 id : named - added)
        if (con.execute(QStringLiteral("update %1 set %2 = %2 where %2 = :id").arg(table, keyField),
                db::params({{QStringLiteral("id"), id}}))
            == 0)
            RaiseError(message);
}

} // namespace pv
