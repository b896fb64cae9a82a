/*
 * Collects what the registered subsystems declare for merges, in the order subsystemDatabases()
 * gives.
 */
#include "database/MasterReferences.h"

#include "database/SubsystemDatabase.h"

namespace pv::database {

QList<MasterReference> masterReferences(MasterKind kind)
{
    QList<MasterReference> out;
    for (const SubsystemDatabase& side : subsystemDatabases())
        for (const MasterReference& r : side.references)
            if (r.kind == kind)
                out << r;
    return out;
}

QList<MergeStep> mergeSteps()
{
    QList<MergeStep> out;
    // Calling an empty std::function throws, so a subsystem without a step is left out.
    for (const SubsystemDatabase& side : subsystemDatabases())
        if (side.beforeMerge)
            out << side.beforeMerge;
    return out;
}

} // namespace pv::database
