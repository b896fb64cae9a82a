#pragma once
// How far long database work has got, told to whoever shows it. The
// procedures and loops that work through countable steps (employees,
// documents, lines) call ReportProgress; the screen that started the work
// installs a sink (a busy window) for its duration. Without a sink the
// report costs a test of an empty function.

#include <functional>

namespace pv::db {

// Called with the steps done so far and their total (total > 0).
using ProgressSink = std::function<void(int done, int total)>;

// Installs `sink` (empty: none) and answers the one it replaces.
ProgressSink SetProgressSink(ProgressSink sink);
void ReportProgress(int done, int total);

} // namespace pv::db
