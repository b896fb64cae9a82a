#pragma once
// The business objects of a program benchmark reach the benchmark's
// connection as the program's: its id and document-number counters go to
// that connection (header only: it stands on the framework, which the
// program benchmarks link and the bench support library does not).

#include "bench/support/StockBenchData.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"

namespace pv::bench {

inline void UseConnectionAsProgram(const void* owner, pv::db::Connection& connection)
{
    pv::CounterService counters;
    pv::db::Connection* con = &connection;
    counters.connection = [con] { return con; };
    counters.nextId = [con](const QString& name) { return int(nextCounterId(*con, name)); };
    counters.nextDocNumber = [con](const QString& name) {
        pv::db::Params p;
        p.set(QStringLiteral("@Nume"), name);
        p.set(QStringLiteral("@NextId"), QVariant());
        con->callProcedure(QStringLiteral("_GetNextNrDoc"), p);
        return p.byName(QStringLiteral("@NextId")).value.toInt();
    };
    counters.nextIds = [con](const QString& name, int count) {
        pv::db::Params p;
        p.set(QStringLiteral("@Nume"), name);
        p.set(QStringLiteral("@NextId"), QVariant());
        p.set(QStringLiteral("@Count"), count);
        con->callProcedure(QStringLiteral("_GetNextIds"), p);
        return p.byName(QStringLiteral("@NextId")).value.toInt();
    };
    pv::RegisterCounterService(owner, counters);
}

} // namespace pv::bench
