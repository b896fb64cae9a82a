#pragma once
// The start of a benchmark program over the program's layers: the
// program's allocator settings, an offscreen application, the database side's procedures and every subsystem's side,
// the classes the benchmark needs, then its benchmarks on each engine's
// database (RunOnBenchDatabases).

#include <QApplication>
#include <functional>

#include "app/AllSubsystemDatabases.h"
#include "bench/support/BenchDatabases.h"
#include "database/DatabaseSide.h"
#include "platform/system/Allocator.h"

namespace pv::bench {

inline int RunProgramBench(int argc, char** argv, const std::function<void()>& registerClasses, const QString& prefix,
    const char* program, const std::function<void(const QString& engine, const QString& connectionString)>& addTarget,
    const std::function<void()>& cleanUp)
{
    // The allocator as the program sets it (app/main.cpp).
    pv::system::useSteadyAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    if (registerClasses)
        registerClasses();
    return RunOnBenchDatabases(argc, argv, prefix, program, addTarget, cleanUp);
}

} // namespace pv::bench
