#pragma once
// A card left open on a partner or a product that a merge (or another
// user) removed meanwhile must not save into the removed row: its changes
// would update nothing and its new detail rows would name a partner or
// product that no longer exists. Called in the save's transaction, before
// the changes are applied.

#include <QString>

namespace pv {

class TFBO;

// Every key `keyField` that a pending change of a dataset of `bo` names
// (a row of the master that is not new, and every detail row) must still be
// a row of `table`; each is locked for the rest of the save, so that a merge
// running at the same time waits for the save or the save for the merge.
// Raises `message` naming none of it otherwise.
void RequireRowsNotMergedAway(TFBO& bo, const QString& table, const QString& keyField, const QString& message);

} // namespace pv
