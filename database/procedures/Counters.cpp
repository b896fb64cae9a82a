// Id and document-number counters.
//
// Each counter is one row holding the last value given. Counter names are
// table names, compared without regard to case like every identifier: the
// key is the lower-cased name (a unique index on lower(Nume)), the row keeps
// the spelling of its first caller. The next value is taken by one
// statement, insert ... on conflict (lower(Nume)) do update ... returning,
// which the engine runs atomically for every spelling of the name: on
// PostgreSQL the unique index and the row lock serialise concurrent callers
// (two first calls with "Doc" and "DOC" make one row, not two); on SQLite the
// procedure's transaction is a write transaction (begin immediate) that
// other processes wait for.
#include "database/procedures/Procedures.h"
#include "platform/db/TransactionScope.h"

#include <algorithm>
#include <optional>

namespace pv::database::procedures {

using pv::db::Connection;
using pv::db::DbError;

namespace {

// A new id counter starts above the ids already present when a table of the
// counter's name exists and its first column holds integers: a database
// filled before the counter existed keeps getting fresh keys.
qint64 startAboveTable(Connection& con, const QString& name);

// The column a table's id counter counts: the one named "Id" and the
// counter's name (without a leading '_': "Celula" counts IdCelula of
// _Celula, whose key starts with the location), else the first column.
// `columns` holds the column names in their first cell, in table order.
int keyColumn(const pv::db::ResultSet& columns, const QString& name)
{
    QString bare = name;
    while (bare.startsWith(QLatin1Char('_')))
        bare.remove(0, 1);
    // A subsystem's table keeps its prefix out of its key's name
    // (_MF_FisaIstoric counts IdFisaIstoric): without it the first column,
    // the location, was taken, and such a counter started at 2 whatever
    // keys the table held.
    const QStringList names{QString(QStringLiteral("id") + bare.toLower()),
                            QString(QStringLiteral("id") + bare.mid(bare.lastIndexOf(QLatin1Char('_')) + 1).toLower())};
    for (const QString& wanted : names)
        for (int i = 0; i < columns.rows.size(); ++i)
            if (columns.rows[i][0].toString().toLower() == wanted)
                return i;
    return 0;
}

// The table of a counter is named like it, or like it with a leading '_'
// ("Firma" counts the keys of _Firma).
qint64 firstIdCounterValue(Connection& con, const QString& name)
{
    const qint64 v = startAboveTable(con, name);
    return v > 1 || name.startsWith(QLatin1Char('_')) ? v : startAboveTable(con, QLatin1Char('_') + name);
}

qint64 startAboveTable(Connection& con, const QString& name)
{
    QString table, column, declared;
    if (con.engine() == pv::db::Engine::SQLite) {
        const QVariant t = con.scalar(QStringLiteral("select name from sqlite_master where type = 'table' "
                                                     "and lower(name) = lower(:n)"),
                                      params({{QStringLiteral("n"), name}}));
        if (t.isNull())
            return 1;
        table = t.toString();
        // The table name comes from the catalog, and quoted: it cannot
        // change what the statement does.
        const auto info = con.select(QStringLiteral("select name, type from pragma_table_info(:t) order by cid"),
                                     params({{QStringLiteral("t"), table}}));
        if (info.isEmpty())
            return 1;
        const int at = keyColumn(info, name);
        column = info.rows[at][0].toString();
        declared = info.rows[at][1].toString();
    } else {
        const auto info = con.select(QStringLiteral("select c.column_name, c.data_type, c.table_name "
                                                    "from information_schema.columns c "
                                                    "where c.table_schema = current_schema() "
                                                    "and lower(c.table_name) = lower(:n) "
                                                    "order by c.ordinal_position"),
                                     params({{QStringLiteral("n"), name}}));
        if (info.isEmpty())
            return 1;
        const int at = keyColumn(info, name);
        table = info.rows[at][2].toString();
        column = info.rows[at][0].toString();
        declared = info.rows[at][1].toString();
    }
    const FieldType type = pv::db::fieldTypeFromDeclaration(declared);
    if (type != FieldType::Integer && type != FieldType::LargeInt && type != FieldType::SmallInt)
        return 1;
    auto quoted = [](QString id) -> QString { return QLatin1Char('"') + id.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const QVariant max = con.scalar(QStringLiteral("select max(%1) from %2").arg(quoted(column), quoted(table)));
    // Seeded rows may all hold negative keys (as dictionaries do): the
    // counter then starts at 1, never at 0 or below, which no key may be.
    return max.isNull() ? 1 : std::max<qint64>(max.toLongLong(), 0) + 1;
}

bool counterExists(Connection& con, const QString& table, const QString& name)
{
    return !con
                .scalar(QStringLiteral("select 1 from %1 where lower(Nume) = lower(:Nume)").arg(table),
                        params({{QStringLiteral("Nume"), name}}))
                .isNull();
}

// An existing counter advances in one statement; the engine's row lock
// keeps concurrent callers apart, so no savepoint is needed. Null when the
// counter has no row yet.
QVariant advanceExisting(Connection& con, const QString& table, const QString& name, qint64 count)
{
    return con.scalar(QStringLiteral("update %1 set Valoare = Valoare + :Count where lower(Nume) = lower(:Nume) "
                                     "returning Valoare")
                          .arg(table),
                      params({{QStringLiteral("Nume"), name}, {QStringLiteral("Count"), count}}));
}

// The first value only matters when the row is new; a caller that raced
// another to create it takes the next value after the other's. On
// PostgreSQL the race can also end on the table's primary key instead of the
// lower-cased name's index (the engine settles a conflict in place only on
// the index it names): that caller's insert is undone to its savepoint and
// tried again, and then meets the row.
qint64 nextValue(Connection& con, const QString& table, const QString& name, qint64 firstValue, qint64 count = 1)
{
    for (int attempt = 1;; ++attempt) {
        pv::db::TransactionScope tran(con);
        try {
            const qint64 value =
                con.scalar(QStringLiteral("insert into %1 (Nume, Valoare) values (:Nume, :First) "
                                          "on conflict (lower(Nume)) do update set Valoare = %1.Valoare + :Count "
                                          "returning Valoare")
                               .arg(table),
                           params({{QStringLiteral("Nume"), name},
                                   {QStringLiteral("First"), firstValue + count - 1},
                                   {QStringLiteral("Count"), count}}))
                    .toLongLong();
            tran.commit();
            return value;
        } catch (const DbError& e) {
            const bool uniqueRace = con.engine() == pv::db::Engine::PostgreSQL
                && e.nativeCode() == QLatin1String("23505");
            if (!uniqueRace || attempt >= 3)
                throw;
            tran.rollbackAfterError();
        }
    }
}

QString counterName(ProcCall& call)
{
    const QString name = call.inString(QStringLiteral("@Nume")).trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("%1: the counter has no name (@Nume)").arg(call.definition().name));
    return name;
}

QList<pv::db::ProcParamDef> counterParams()
{
    return {{QStringLiteral("@Nume"), FieldType::String, ParamDirection::Input, 32, {}},
            {QStringLiteral("@NextId"), FieldType::Integer, ParamDirection::InputOutput, 0, {}}};
}

} // namespace

qint64 takeIds(Connection& con, const QString& name, qint64 count)
{
    if (count < 1)
        throw DbError(QStringLiteral("_GetNextId: cannot take %1 ids of %2").arg(count).arg(name));
    const QString table = QStringLiteral("_Counter");
    const QVariant advanced = advanceExisting(con, table, name, count);
    if (!advanced.isNull())
        return advanced.toLongLong() - count + 1;
    const qint64 first = counterExists(con, table, name) ? 1 : firstIdCounterValue(con, name);
    return nextValue(con, table, name, first, count) - count + 1;
}

QList<qint64> takeIdsOfCounters(Connection& con, const QList<QPair<QString, qint64>>& counters)
{
    QList<qint64> first(counters.size(), 0);
    if (counters.isEmpty())
        return first;
    for (const auto& c : counters)
        if (c.second < 1)
            throw DbError(QStringLiteral("_GetNextId: cannot take %1 ids of %2").arg(c.second).arg(c.first));
    // A name asked twice is refused (its share would be lost).
    for (int i = 0; i < counters.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (counters[j].first.compare(counters[i].first, Qt::CaseInsensitive) == 0)
                throw DbError(QStringLiteral("_GetNextId: the counter %1 is asked twice").arg(counters[i].first));
    if (con.engine() == pv::db::Engine::SQLite) {
        // In process a statement costs no round trip, while the form for
        // several counters opens three temporary b-trees on SQLite (its in
        // list, its two-pass update, its returning): each counter steps by
        // its unique index and is read back, inside one write transaction
        // (the caller's, or one of its own), so no other process steps in
        // between.
        std::optional<pv::db::TransactionScope> tran;
        if (!con.inTransaction())
            tran.emplace(con);
        for (int i = 0; i < counters.size(); ++i) {
            pv::db::Params step;
            step.add({QStringLiteral("c"), counters[i].second});
            step.add({QStringLiteral("n"), counters[i].first.toLower()});
            if (con.executePrepared(QStringLiteral("update _Counter set Valoare = Valoare + :c where lower(Nume) = :n"),
                                    step)
                > 0)
                first[i] = con.selectPrepared(QStringLiteral("select Valoare from _Counter where lower(Nume) = :n"),
                                              params({{QStringLiteral("n"), counters[i].first.toLower()}}))
                               .rows.value(0)
                               .value(0)
                               .toLongLong()
                    - counters[i].second + 1;
            else
                first[i] = takeIds(con, counters[i].first, counters[i].second);
        }
        if (tran)
            tran->commit();
        return first;
    }
    // The existing counters advance together in one statement, each by its
    // own count.
    QString cases, names;
    pv::db::Params p;
    for (int i = 0; i < counters.size(); ++i) {
        const QString n = QStringLiteral("n%1").arg(i), c = QStringLiteral("c%1").arg(i);
        cases += QStringLiteral(" when :%1 then cast(:%2 as bigint)").arg(n, c);
        names += (i ? QStringLiteral(", :") : QStringLiteral(":")) + n;
        p.set(n, counters[i].first.toLower());
        p.set(c, counters[i].second);
    }
    // Kept prepared: a posting takes its note's ids this way for every note.
    const auto rs = con.selectPrepared(QStringLiteral("update _Counter set Valoare = Valoare + case lower(Nume)%1 end "
                                              "where lower(Nume) in (%2) returning lower(Nume), Valoare")
                                   .arg(cases, names),
                               p);
    for (const auto& r : rs.rows)
        for (int i = 0; i < counters.size(); ++i)
            if (counters[i].first.compare(r[0].toString(), Qt::CaseInsensitive) == 0)
                first[i] = r[1].toLongLong() - counters[i].second + 1;
    // A counter without a row yet starts as _GetNextId starts it.
    for (int i = 0; i < counters.size(); ++i)
        if (first[i] == 0)
            first[i] = takeIds(con, counters[i].first, counters[i].second);
    return first;
}

void registerCounters()
{
    ProcedureDef nextId;
    nextId.name = QStringLiteral("_GetNextId");
    nextId.params = counterParams();
    nextId.body = [](ProcCall& call) {
        Connection& con = call.connection();
        const QString name = counterName(call);
        call.setOut(QStringLiteral("@NextId"), takeIds(con, name, 1));
    };
    ProcedureRegistry::instance().add(nextId);

    // A run of consecutive ids at once (@Count of them, the first in
    // @NextId): a caller that writes many rows of one table takes their keys
    // in one step instead of one step a row.
    ProcedureDef nextIds;
    nextIds.name = QStringLiteral("_GetNextIds");
    nextIds.params = counterParams();
    nextIds.params.append({QStringLiteral("@Count"), FieldType::Integer, ParamDirection::Input, 0, {}});
    nextIds.body = [](ProcCall& call) {
        Connection& con = call.connection();
        const QString name = counterName(call);
        call.setOut(QStringLiteral("@NextId"), takeIds(con, name, call.inInt(QStringLiteral("@Count"), 1)));
    };
    ProcedureRegistry::instance().add(nextIds);

    ProcedureDef nextNrDoc;
    nextNrDoc.name = QStringLiteral("_GetNextNrDoc");
    nextNrDoc.params = counterParams();
    nextNrDoc.body = [](ProcCall& call) {
        Connection& con = call.connection();
        const QString name = counterName(call);
        const QString table = QStringLiteral("_CounterNrDoc");
        const QVariant advanced = advanceExisting(con, table, name, 1);
        call.setOut(QStringLiteral("@NextId"), advanced.isNull() ? nextValue(con, table, name, 1) : advanced.toLongLong());
    };
    ProcedureRegistry::instance().add(nextNrDoc);
}

} // namespace pv::database::procedures
