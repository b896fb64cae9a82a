#pragma once
// The ledger's columns that name a partner or a product, and its own step
// in a merge (database/MasterReferences.h).

#include <QList>

#include "database/MasterReferences.h"

namespace pv::ledger {

QList<pv::database::MasterReference> LedgerMasterReferences();

// A partner merge moves the partner's notes and balance rows to the kept
// partner: the months from the first of them on are marked stale in each
// chart, so that they are recomputed from the notes when next read.
void MarkMergedPartnerMonthsStale(
    pv::db::Connection& con, pv::database::MasterKind kind, const QVariant& source, const QVariant& destination);

} // namespace pv::ledger
