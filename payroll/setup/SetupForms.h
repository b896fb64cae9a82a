#pragma once
// The payroll screens lay out their record pages with the shared helpers
// (framework/forms/RecordPage.h), under the payroll's own names.

#include "framework/forms/RecordPage.h"

namespace pv::payroll {

using pv::AddCheck;
using pv::AddDate;
using pv::AddEdit;
using pv::AddLookup;
using pv::AddNumber;
using pv::RecordForm;

} // namespace pv::payroll
