/*
 * Keeps one process-wide list of subsystem database sides, adds the core's side on request, and
 * orders them so that each schema can be built on those it needs. registerSubsystemDatabase()
 * writes to the list; subsystemDatabases() sorts a copy by name, puts the core in front and hands
 * it to inDependencyOrder(). One mutex guards the list while it is changed or copied, but is not
 * held while callbacks or the dependency ordering run. Script files are read when a side's scripts
 * function is called, not at registration.
 */
#include "database/SubsystemDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <mutex>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initDatabaseResources() { Q_INIT_RESOURCE(database); }

namespace pv::database {

using pv::db::DbError;

namespace {

std::mutex registryMutex;
QList<SubsystemDatabase>& registered()
{
    // Built on first use, so a registration made during static initialisation already finds a
    // list. Hold registryMutex while using the reference.
    static QList<SubsystemDatabase> sides;
    return sides;
}

QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Schema script %1 is missing from the program").arg(path));
    return QString::fromUtf8(f.readAll());
}

} // namespace

QList<SchemaScript> scriptsFromResources(const QString& folder, const QString& postgresFolder,
                                         const QString& sqliteFolder)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{3})_(.+)\\.sql$"));
    // The map merges the files of one number into one script and sorts by number: 012_orders.sql
    // becomes version 12, named "orders". Files that do not match the pattern are skipped, and a
    // folder that does not exist adds nothing.
    QMap<int, SchemaScript> byVersion;
    enum class Part { Common, Postgres, Sqlite };
    auto read = [&](const QString& dir, Part part) {
        for (const QString& file : QDir(dir).entryList(QDir::Files, QDir::Name)) {
            const auto m = re.match(file);
            if (!m.hasMatch())
                continue;
            SchemaScript& s = byVersion[m.captured(1).toInt()];
            s.version = m.captured(1).toInt();
            // The first file read names the script, so the common folder's name wins over that of
            // an engine folder.
            if (s.name.isEmpty())
                s.name = m.captured(2);
            (part == Part::Postgres ? s.postgres : part == Part::Sqlite ? s.sqlite : s.common) =
                readResource(dir + QLatin1Char('/') + file);
        }
    };
    read(folder, Part::Common);
    read(postgresFolder.isEmpty() ? folder + QStringLiteral("/postgres") : postgresFolder, Part::Postgres);
    read(sqliteFolder.isEmpty() ? folder + QStringLiteral("/sqlite") : sqliteFolder, Part::Sqlite);
    return byVersion.values();
}

SubsystemDatabase coreDatabase()
{
    SubsystemDatabase core;
    core.name = QString::fromLatin1(CoreSubsystem);
    core.scripts = [] {
        // Resources linked in from a static library are not registered by themselves; this must
        // run before the folders are listed.
        initDatabaseResources();
        return scriptsFromResources(QStringLiteral(":/database/schema"), QStringLiteral(":/database/postgres"),
                                    QStringLiteral(":/database/sqlite"));
    };
    core.references = coreMasterReferences();
    // The core's procedures and demo company are registered and loaded by
    // install() and loadDemoCompany() themselves.
    return core;
}

void registerSubsystemDatabase(const SubsystemDatabase& side)
{
    if (side.name.isEmpty() || side.name.toLower() == QLatin1String(CoreSubsystem))
        throw DbError(QStringLiteral("A subsystem's database side needs a name of its own"));
    SubsystemDatabase copy = side;
    copy.name = side.name.toLower();
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        auto& sides = registered();
        auto it = std::find_if(sides.begin(), sides.end(), [&](const SubsystemDatabase& s) { return s.name == copy.name; });
        if (it != sides.end())
            *it = copy;
        else
            sides.append(copy);
    }
    // Called after the lock is released: the mutex is not recursive, so a callback that used this
    // registry would otherwise deadlock.
    if (copy.registerProcedures)
        copy.registerProcedures();
}

QList<SubsystemDatabase> subsystemDatabases()
{
    QList<SubsystemDatabase> sides{coreDatabase()};
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        QList<SubsystemDatabase> others = registered();
        // The order of registration does not decide the order of upgrade.
        std::sort(others.begin(), others.end(),
                  [](const SubsystemDatabase& a, const SubsystemDatabase& b) { return a.name < b.name; });
        sides += others;
    }
    return inDependencyOrder(sides);
}

QList<SubsystemDatabase> inDependencyOrder(const QList<SubsystemDatabase>& sides)
{
    const QString core = QString::fromLatin1(CoreSubsystem);
    QStringList names;
    for (const SubsystemDatabase& s : sides)
        names << s.name.toLower();
    auto dependencies = [&](const SubsystemDatabase& s) {
        QStringList deps;
        for (const QString& d : s.dependsOn)
            deps << d.toLower();
        // The core is an implied dependency when it is in the list, so a list without it can be
        // ordered too.
        if (s.name.toLower() != core && names.contains(core) && !deps.contains(core))
            deps << core;
        return deps;
    };
    // Checked first, because a missing name would never be placed and would be reported below as a
    // circle.
    for (const SubsystemDatabase& s : sides)
        for (const QString& d : dependencies(s))
            if (!names.contains(d))
                throw DbError(QStringLiteral("The database side of \"%1\" depends on \"%2\", which this program lacks")
                                  .arg(s.name, d));

    // Repeatedly take the first side whose dependencies are all placed.
    QList<SubsystemDatabase> out;
    QStringList placed;
    QList<SubsystemDatabase> pending = sides;
    while (!pending.isEmpty()) {
        // Given core, a (needs b) and b, the passes take core, then b because a still waits, then
        // a. A side that names itself is never ready and ends in the circle error.
        auto ready = std::find_if(pending.begin(), pending.end(), [&](const SubsystemDatabase& s) {
            const QStringList deps = dependencies(s);
            return std::all_of(deps.begin(), deps.end(), [&](const QString& d) { return placed.contains(d); });
        });
        if (ready == pending.end()) {
            QStringList circle;
            for (const SubsystemDatabase& s : pending)
                circle << s.name;
            throw DbError(QStringLiteral("The database sides of %1 depend on each other in a circle")
                              .arg(circle.join(QStringLiteral(", "))));
        }
        placed << ready->name.toLower();
        out << *ready;
        // Erasing invalidates the iterator, so the name and the side are copied out first.
        pending.erase(ready);
    }
    return out;
}

} // namespace pv::database
