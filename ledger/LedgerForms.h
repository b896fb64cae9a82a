#pragma once
// What the ledger's screens share: the record-page helpers (the shared
// ones, framework/forms/RecordPage.h, under the ledger's names) and the
// opening of a screen on one of its records.

#include <QString>
#include <QVariant>

#include "framework/forms/RecordPage.h"

namespace pv {
class TFFBusinessForm;
}

namespace pv::ledger {

using pv::AddCheck;
using pv::AddEdit;
using pv::AddEllipsisEdit;
using pv::AddLookup;
using pv::RecordForm;

// Runs the main window's command `action` (which shows the open window of
// its screen or opens one) and positions that screen's list on the record
// whose `keyField` is `key` (a null key only opens it). Answers the screen,
// nullptr when no main window or no screen is there.
TFFBusinessForm* OpenScreenOn(const QString& action, const QString& keyField, const QVariant& key);

} // namespace pv::ledger
