#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "platform/db/TransactionScope.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initDatabaseResources() { Q_INIT_RESOURCE(database); }

namespace pv::database {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::Engine;

namespace {
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Schema script %1 is missing from the program").arg(path));
    return QString::fromUtf8(f.readAll());
}
} // namespace

QList<SchemaScript> schemaScripts()
{
    initDatabaseResources();
    static const QRegularExpression re(QStringLiteral("^(\\d{3})_(.+)\\.sql$"));
    QMap<int, SchemaScript> byVersion;
    for (const QString& file : QDir(QStringLiteral(":/database/schema")).entryList(QDir::Files, QDir::Name)) {
        const auto m = re.match(file);
        if (!m.hasMatch())
            continue;
        SchemaScript& s = byVersion[m.captured(1).toInt()];
        s.version = m.captured(1).toInt();
        s.name = m.captured(2);
        s.common = readResource(QStringLiteral(":/database/schema/") + file);
    }
    for (const QString& file : QDir(QStringLiteral(":/database/postgres")).entryList(QDir::Files, QDir::Name)) {
        const auto m = re.match(file);
        if (!m.hasMatch())
            continue;
        SchemaScript& s = byVersion[m.captured(1).toInt()];
        s.version = m.captured(1).toInt();
        if (s.name.isEmpty())
            s.name = m.captured(2);
        s.postgres = readResource(QStringLiteral(":/database/postgres/") + file);
    }
    return byVersion.values();
}

int latestSchemaVersion()
{
    const auto scripts = schemaScripts();
    return scripts.isEmpty() ? 0 : scripts.last().version;
}

int schemaVersion(Connection& con)
{
    if (!con.tableExists(QStringLiteral("_SchemaVersion")))
        return 0;
    return con.scalar(QStringLiteral("select coalesce(max(Version), 0) from _SchemaVersion")).toInt();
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
            flush();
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
    if (!con.tableExists(QStringLiteral("_SchemaVersion"))) {
        con.executeDirect(QStringLiteral("create table _SchemaVersion (Version integer not null primary key, "
                                   "Name varchar(200) not null, AppliedAt timestamp(3) not null)"));
    }
    const int current = schemaVersion(con);
    int applied = 0;
    for (const SchemaScript& script : schemaScripts()) {
        if (script.version <= current)
            continue;
        // Each script in its own transaction: a failing one leaves the
        // database at the last script that went through.
        pv::db::TransactionScope tran(con);
        QStringList statements = splitSqlScript(script.common);
        if (con.engine() == Engine::PostgreSQL)
            statements += splitSqlScript(script.postgres);
        for (const QString& st : statements) {
            try {
                con.executeDirect(st);
            } catch (const DbError& e) {
                throw DbError(QStringLiteral("Schema script %1_%2 failed: %3")
                                  .arg(script.version, 3, 10, QLatin1Char('0'))
                                  .arg(script.name, e.message()),
                              st);
            }
        }
        con.execute(QStringLiteral("insert into _SchemaVersion (Version, Name, AppliedAt) "
                                   "values (:v, :n, :t)"),
                    pv::db::params({{QStringLiteral("v"), script.version},
                                    {QStringLiteral("n"), script.name},
                                    {QStringLiteral("t"), QDateTime::currentDateTime()}}));
        tran.commit();
        ++applied;
    }
    return applied;
}

} // namespace pv::database
