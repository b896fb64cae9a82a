/*
 * Keeps one progress callback for the whole program, lets callers swap it, and passes it each
 * report whose total is positive.
 */
#include "platform/db/Progress.h"

#include <utility>

namespace pv::db {

namespace {
ProgressSink& currentSink()
{
    static ProgressSink sink;
    return sink;
}
} // namespace

ProgressSink SetProgressSink(ProgressSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

void ReportProgress(int done, int total)
{
    if (const ProgressSink& sink = currentSink(); sink && total > 0)
        sink(done, total);
}

} // namespace pv::db
