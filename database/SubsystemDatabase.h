#pragma once
// The registry of the subsystems' database sides.
//
// Every subsystem that keeps tables owns its database side beside its
// business objects (ledger/database/): numbered schema scripts compiled in as
// Qt resources, its stored procedures, and its demo rows. It registers them
// here through its own explicit function (RegisterLedgerDatabase(), ...);
// the core's side (database/) is always present under the name "core".
//
// The schema is upgraded subsystem by subsystem: the core first, then each
// subsystem after those it depends on, and each keeps its own version in
// _SubsystemVersion.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/MasterReferences.h"
#include "database/Schema.h"

namespace pv::database {

// The name of the core's side (core schema, counters, dictionary, ...).
inline constexpr const char* CoreSubsystem = "core";

struct SubsystemDatabase {
    // The key of the subsystem's rows in _SubsystemVersion (lower case).
    QString name;
    // The subsystems whose scripts must be in place before this one's; the
    // core is always before every other and need not be named.
    QStringList dependsOn;
    // The subsystem's scripts in version order (scriptsFromResources()).
    std::function<QList<SchemaScript>()> scripts;
    // Registers its stored procedures; may be empty.
    std::function<void()> registerProcedures;
    // Inserts its demo rows, on the caller's connection and inside its
    // transaction, after the core's demo company and after the subsystems it
    // depends on; may be empty.
    std::function<void(pv::db::Connection&)> loadDemo;
    // Demo rows that stand on other subsystems' demo rows whatever the order
    // of the sides (a ledger's notes of the master data's partners): run
    // after every side's loadDemo, in the same order; may be empty.
    std::function<void(pv::db::Connection&)> loadLinkedDemo;
    // The columns of its tables that name a partner or a product
    // (MasterReferences.h): a merge of two partners or two products moves
    // them.
    QList<MasterReference> references;
    // Its own work in such a merge before the columns move; may be empty.
    MergeStep beforeMerge;
};

// Adds the subsystem's database side, or replaces one of the same name, and
// registers its stored procedures at once (so the order of this call and
// install() does not matter).
void registerSubsystemDatabase(const SubsystemDatabase& side);

// The core's side and every registered one, in dependency order.
QList<SubsystemDatabase> subsystemDatabases();

// The given sides ordered so that the core comes first and every side comes
// after the sides it depends on; sides that do not depend on each other keep
// their given order. Throws DbError naming a dependency that is not among
// them or a circle of dependencies.
QList<SubsystemDatabase> inDependencyOrder(const QList<SubsystemDatabase>& sides);

// The core's own side (scripts in database/schema and database/postgres).
SubsystemDatabase coreDatabase();

// Reads a subsystem's scripts from its resource folder: NNN_name.sql for
// both engines in `folder`, PostgreSQL-only companions of the same number in
// `postgresFolder` (by default `folder`/postgres), SQLite-only ones in
// `sqliteFolder` (by default `folder`/sqlite).
QList<SchemaScript> scriptsFromResources(const QString& folder, const QString& postgresFolder = QString(),
                                         const QString& sqliteFolder = QString());

} // namespace pv::database
