#include "database/Schema.h"

#include <QSet>

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include "database/Catalogue.h"
#include "database/ChangeLog.h"
#include "database/ReaderRole.h"
#include "database/SubsystemDatabase.h"
#include "platform/db/TransactionScope.h"

namespace pv::database {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Engine;

namespace {

const QString VersionTable = QStringLiteral("_SubsystemVersion");
const QString FormerVersionTable = QStringLiteral("_SchemaVersion");

// Earlier builds numbered every script in one sequence and kept one row per
// script in _SchemaVersion. Those scripts are the core's, except the ones
// that have since moved to a subsystem's own folder: they keep their history
// under the subsystem's number.
struct MovedScript {
    int formerVersion;
    const char* subsystem;
    int version;
    const char* name;
};
constexpr MovedScript MovedScripts[] = {
    {13, "ledger", 1, "locatie"},
};

// Scripts whose comments were reworded after they had shipped, with the
// checksum of the earlier text: their statements are the same, so a
// database that ran the earlier text is held to the current one from then
// on. Never a script whose statements changed.
struct RewordedScript {
    const char* subsystem;
    int version;
    const char* formerChecksum;
};
constexpr RewordedScript RewordedScripts[] = {
    {"sales", 256, "5afa32f0869fe1d2b0a1e576882551ed55ac0a0f3e10b2921f9d136116fcfa78"},
};

bool reworded(const QString& subsystem, int version, const QString& recorded)
{
    for (const RewordedScript& r : RewordedScripts)
        if (subsystem == QLatin1String(r.subsystem) && version == r.version
            && recorded.compare(QLatin1String(r.formerChecksum), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const MovedScript* movedScript(int formerVersion)
{
    for (const MovedScript& m : MovedScripts)
        if (m.formerVersion == formerVersion)
            return &m;
    return nullptr;
}

QString scriptLabel(const QString& subsystem, const SchemaScript& script)
{
    return QStringLiteral("%1/%2_%3").arg(subsystem).arg(script.version, 3, 10, QLatin1Char('0')).arg(script.name);
}

// Creates the version table, or moves the rows of _SchemaVersion into it, in
// one transaction. A version table of a build before the checksums gets its
// Checksum column (empty until the upgrade records the scripts' texts).
void ensureVersionTable(Connection& con)
{
    if (con.tableExists(VersionTable)) {
        if (!CatalogueColumns(con, VersionTable).contains(QStringLiteral("Checksum"), Qt::CaseInsensitive))
            con.executeDirect(QStringLiteral("alter table _SubsystemVersion add column Checksum varchar(64)"));
        return;
    }
    pv::db::TransactionScope tran(con);
    con.executeDirect(QStringLiteral("create table _SubsystemVersion (Subsystem varchar(50) not null, "
                                     "Version integer not null, Name varchar(200) not null, "
                                     "AppliedAt timestamp(3) not null, Checksum varchar(64), "
                                     "primary key (Subsystem, Version))"));
    if (con.tableExists(FormerVersionTable)) {
        const auto rows = con.select(QStringLiteral("select Version, Name, AppliedAt from _SchemaVersion order by Version"));
        for (const auto& row : rows.rows) {
            const int former = row[0].toInt();
            const MovedScript* moved = movedScript(former);
            con.execute(QStringLiteral("insert into _SubsystemVersion (Subsystem, Version, Name, AppliedAt) "
                                       "values (:s, :v, :n, :t)"),
                        pv::db::params({{QStringLiteral("s"), moved ? QString::fromLatin1(moved->subsystem)
                                                                     : QString::fromLatin1(CoreSubsystem)},
                                        {QStringLiteral("v"), moved ? moved->version : former},
                                        {QStringLiteral("n"), moved ? QString::fromLatin1(moved->name) : row[1].toString()},
                                        {QStringLiteral("t"), row[2]}}));
        }
        con.executeDirect(QStringLiteral("drop table _SchemaVersion"));
    }
    tran.commit();
}

// Runs one script and records it, in one transaction.
void applyScript(Connection& con, const QString& subsystem, const SchemaScript& script)
{
    pv::db::TransactionScope tran(con);
    QStringList statements = splitSqlScript(script.common);
    if (con.engine() == Engine::PostgreSQL)
        statements += splitSqlScript(script.postgres);
    else
        statements += splitSqlScript(script.sqlite);
    for (const QString& st : statements) {
        try {
            con.executeDirect(st);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Schema script %1 failed: %2").arg(scriptLabel(subsystem, script), e.message()),
                          st);
        }
    }
    con.execute(QStringLiteral("insert into _SubsystemVersion (Subsystem, Version, Name, AppliedAt, Checksum) "
                               "values (:s, :v, :n, :t, :c)"),
                pv::db::params({{QStringLiteral("s"), subsystem},
                                {QStringLiteral("v"), script.version},
                                {QStringLiteral("n"), script.name},
                                {QStringLiteral("t"), QDateTime::currentDateTime()},
                                {QStringLiteral("c"), scriptChecksum(script)}}));
    tran.commit();
}

// Holds every applied script of the program to the text it was applied
// with: a recorded checksum that differs from the script's text now refuses
// the upgrade, naming the script, before anything is changed. A shipped
// script is never edited (its change goes into a new script), and a database
// that ran the former text would otherwise silently differ from one made
// afresh. Rows without a checksum (applied by a build before the checksums,
// or moved from _SchemaVersion) get the program's at this first upgrade.
void holdAppliedScriptsToTheirText(Connection& con, const QList<SubsystemDatabase>& sides)
{
    QHash<QPair<QString, int>, QString> recorded;
    const auto rows = con.select(QStringLiteral("select Subsystem, Version, Checksum from _SubsystemVersion"));
    for (const auto& row : rows.rows)
        recorded.insert({row[0].toString().toLower(), row[1].toInt()}, row[2].isNull() ? QString() : row[2].toString());

    QList<std::tuple<QString, int, QString, QString>> missing; // subsystem, version, checksum, the one recorded
    for (const SubsystemDatabase& side : sides) {
        if (!side.scripts)
            continue;
        const QString name = side.name.toLower();
        for (const SchemaScript& script : side.scripts()) {
            const auto it = recorded.constFind({name, script.version});
            if (it == recorded.constEnd())
                continue;
            const QString now = scriptChecksum(script);
            if (it.value().isEmpty() || reworded(name, script.version, it.value()))
                missing.append({name, script.version, now, it.value()});
            else if (it.value().compare(now, Qt::CaseInsensitive) != 0)
                throw DbError(QStringLiteral("Schema script %1 was changed after it was applied to this database "
                                             "(its text no longer matches the one recorded when it ran); a script "
                                             "that has shipped is never edited: restore it and put the change in "
                                             "a new script")
                                  .arg(scriptLabel(name, script)));
        }
    }
    if (missing.isEmpty())
        return;
    pv::db::TransactionScope tran(con);
    for (const auto& [subsystem, version, checksum, former] : missing)
        con.execute(QStringLiteral("update _SubsystemVersion set Checksum = :c where Subsystem = :s and Version = :v "
                                   "and (Checksum is null or Checksum = :o)"),
                    pv::db::params({{QStringLiteral("c"), checksum},
                                    {QStringLiteral("s"), subsystem},
                                    {QStringLiteral("v"), version},
                                    {QStringLiteral("o"), former}}));
    tran.commit();
}

} // namespace

QString scriptChecksum(const SchemaScript& script)
{
    // Line ends are not part of a script's text: a checkout that turns them
    // into CR LF does not change it.
    auto normalised = [](QString text) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text.toUtf8();
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(normalised(script.common));
    // The PostgreSQL companion is part of the script on both engines: it
    // ships with the same number.
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(normalised(script.postgres));
    return QString::fromLatin1(hash.result().toHex());
}

QMap<QString, int> latestSchemaVersions()
{
    QMap<QString, int> out;
    // A side with no scripts of its own (demo rows only) has no version: no
    // upgrade ever records one for it.
    for (const SubsystemDatabase& side : subsystemDatabases()) {
        const auto scripts = side.scripts ? side.scripts() : QList<SchemaScript>();
        if (!scripts.isEmpty())
            out.insert(side.name, scripts.last().version);
    }
    return out;
}

void refuseNewerSchema(const QMap<QString, int>& recorded)
{
    const QMap<QString, int> latest = latestSchemaVersions();
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        if (latest.contains(it.key()) && it.value() > latest.value(it.key()))
            throw DbError(QStringLiteral("it was upgraded by a newer program (its %1 version %2 is newer than this "
                                         "program's %3); use that program or a newer one")
                              .arg(it.key())
                              .arg(it.value())
                              .arg(latest.value(it.key())));
    }
}

void refuseNewerSchema(Connection& con)
{
    refuseNewerSchema(schemaVersions(con));
}

int latestSchemaVersion(const QString& subsystem)
{
    return latestSchemaVersions().value(subsystem.toLower());
}

QMap<QString, int> schemaVersions(Connection& con)
{
    QMap<QString, int> out;
    if (con.tableExists(VersionTable)) {
        const auto rows = con.select(QStringLiteral("select Subsystem, max(Version) from _SubsystemVersion group by Subsystem"));
        for (const auto& row : rows.rows)
            out.insert(row[0].toString().toLower(), row[1].toInt());
    } else if (con.tableExists(FormerVersionTable)) {
        const auto rows = con.select(QStringLiteral("select Version from _SchemaVersion"));
        for (const auto& row : rows.rows) {
            const MovedScript* moved = movedScript(row[0].toInt());
            const QString name = QString::fromLatin1(moved ? moved->subsystem : CoreSubsystem);
            out.insert(name, std::max(out.value(name), moved ? moved->version : row[0].toInt()));
        }
    }
    return out;
}

int schemaVersion(Connection& con, const QString& subsystem)
{
    return schemaVersions(con).value(subsystem.toLower());
}

QStringList splitSqlScript(const QString& s)
{
    QStringList out;
    QString cur;
    int i = 0;
    const int n = s.size();
    auto flush = [&]() {
        if (!cur.trimmed().isEmpty())
            out << cur.trimmed();
        cur.clear();
    };
    // An SQLite trigger's body (begin ... end) holds statements of its own,
    // each ended by ';': the trigger ends at the ';' after the "end" that
    // follows its last statement. A PostgreSQL trigger has no such body.
    static const QRegularExpression triggerStart(
        QStringLiteral("^\\s*create\\s+(temp\\s+|temporary\\s+)?trigger\\b.*\\bbegin\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression triggerEnd(QStringLiteral(";\\s*end\\s*$"), QRegularExpression::CaseInsensitiveOption);
    auto insideTrigger = [&]() {
        return triggerStart.match(cur).hasMatch() && !triggerEnd.match(cur).hasMatch();
    };
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            cur += s.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int j = i;
            while (j < n && s[j] != QLatin1Char('\n')) ++j;
            i = j; // comments are dropped
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == QLatin1Char('$')) {
            // Dollar quoting: $$ ... $$ or $tag$ ... $tag$
            static const QRegularExpression tagRe(QStringLiteral("^\\$[A-Za-z_]*\\$"));
            const auto m = tagRe.match(QStringView(s).mid(i));
            if (m.hasMatch()) {
                const QString tag = m.captured(0);
                const int end = s.indexOf(tag, i + tag.size());
                const int stop = end < 0 ? n : end + tag.size();
                cur += s.mid(i, stop - i);
                i = stop;
            } else {
                cur += c;
                ++i;
            }
        } else if (c == QLatin1Char(';')) {
            if (insideTrigger()) {
                cur += c;
            } else {
                flush();
            }
            ++i;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

int upgradeSchema(Connection& con)
{
    return upgradeSchema(con, subsystemDatabases());
}

int upgradeSchema(Connection& con, const QList<SubsystemDatabase>& sides)
{
    const QList<SubsystemDatabase> ordered = inDependencyOrder(sides);
    ensureVersionTable(con);
    holdAppliedScriptsToTheirText(con, ordered);
    const QMap<QString, int> versions = schemaVersions(con);
    // A script numbered below one already applied that never ran itself
    // (two lines of work each adding a script) would be passed over for
    // good: the upgrade refuses, naming it, before anything changes.
    QSet<QPair<QString, int>> recorded;
    for (const auto& row : con.select(QStringLiteral("select Subsystem, Version from _SubsystemVersion")).rows)
        recorded.insert({row[0].toString().toLower(), row[1].toInt()});
    for (const SubsystemDatabase& side : ordered) {
        if (!side.scripts)
            continue;
        const QString name = side.name.toLower();
        const int current = versions.value(name);
        for (const SchemaScript& script : side.scripts())
            if (script.version < current && !recorded.contains({name, script.version}))
                throw DbError(QStringLiteral("Schema script %1 was never applied to this database, yet scripts "
                                             "numbered after it were (its subsystem is at version %2): give it a "
                                             "number above %2")
                                  .arg(scriptLabel(name, script))
                                  .arg(current));
    }
    QList<QPair<QString, SchemaScript>> pending;
    for (const SubsystemDatabase& side : ordered) {
        if (!side.scripts)
            continue;
        const QString name = side.name.toLower();
        const int current = versions.value(name);
        for (const SchemaScript& script : side.scripts())
            if (script.version > current)
                pending.append({name, script});
    }
    // Every upgrade: tables a script made since are readable by the role.
    if (pending.isEmpty()) {
        ensureReaderRole(con);
        return 0;
    }
    // The change log's triggers name every column of their table: they
    // stand aside while the scripts change the tables (and what a script
    // moves is no user's change), and are made again from the columns the
    // tables have then, also when a script fails.
    dropChangeLogTriggers(con);
    try {
        for (const auto& [name, script] : pending)
            applyScript(con, name, script);
    } catch (...) {
        try {
            createChangeLogTriggers(con);
        } catch (...) {
            // The script's error is the one to report.
        }
        throw;
    }
    createChangeLogTriggers(con);
    keepCountersAboveTheirRows(con);
    ensureReaderRole(con);
    return int(pending.size());
}

void keepCountersAboveTheirRows(Connection& con)
{
    // The counters whose table is not named after them (the others start
    // above their table when first used). Scripts and demo rows that add
    // rows with keys of their own would otherwise leave them behind, and a
    // later new row would take a key already used.
    const QList<QPair<QString, QPair<QString, QString>>> irregular = {
        {QStringLiteral("elemdic"), {QStringLiteral("_ElemDictionar"), QStringLiteral("IdElemDic")}},
        {QStringLiteral("appparam"), {QStringLiteral("_AppParam"), QStringLiteral("IdParametru")}},
    };
    for (const auto& [counter, key] : irregular) {
        if (!con.tableExists(key.first))
            continue;
        // Names from the list above only: nothing of a caller's reaches the text.
        const QString max = QStringLiteral("(select coalesce(max(%1), 0) from %2)").arg(key.second, key.first);
        con.execute(QStringLiteral("update _Counter set Valoare = %1 where lower(Nume) = :Nume and Valoare < %1").arg(max),
                    pv::db::params({{QStringLiteral("Nume"), counter}}));
    }
}

} // namespace pv::database
