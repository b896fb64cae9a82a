#pragma once
// The size of a benchmark's data. A measurement takes `full`; with
// PV_BENCH_SMALL set (CI, which runs every benchmark once to see that it runs
// whole: bench/CMakeLists.txt) it takes `small`, enough for every path to do
// all it does. A size of its own variable (PV_BENCH_EMPLOYEES, ...) still
// wins over both.

#include <QtGlobal>

namespace pv::bench {

inline bool smallRun() { return qEnvironmentVariableIsSet("PV_BENCH_SMALL"); }

inline int Sized(int full, int small) { return smallRun() ? small : full; }

// `variable`'s value when it is set, else Sized(full, small).
inline int Sized(const char* variable, int full, int small)
{
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariableIntValue(variable) : Sized(full, small);
}

} // namespace pv::bench
