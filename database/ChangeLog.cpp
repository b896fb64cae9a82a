/*
 * Builds the SQL of the triggers that log changes and installs them table by table.
 * createChangeLogTriggers reads a table's columns with columnsOf and hands them to sqliteTriggers
 * or postgresTriggers, which assemble their statements from the same helpers (item, allValues,
 * changedValues, anyChange). Those helpers return SQL expressions, not values: nothing is
 * evaluated until a trigger fires. The column list is fixed in the trigger text, so a table whose
 * columns change needs its triggers made again.
 */
#include "database/ChangeLog.h"

#include <QHash>
#include <QRegularExpression>

#include "database/SubsystemDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/TransactionScope.h"

namespace pv::database {

using pv::db::Connection;
using pv::db::Engine;
using pv::db::FieldType;

namespace {

struct Column {
    QString name;
    FieldType type = FieldType::Unknown;
    // True for each column of the primary key, so a composite key marks several.
    bool key = false;
};

QString auditTable(const QString& table)
{
    return QStringLiteral("LOG") + table;
}

// The PostgreSQL function behind a table's trigger.
QString functionName(const QString& table)
{
    // The name goes into the statements unquoted, where PostgreSQL folds it to lower case anyway:
    // _Firma gives pv_log_firma.
    return QStringLiteral("pv_log") + table.toLower();
}

// SQLite needs one trigger per event, told apart by the suffix (TR_Firma_LogU); PostgreSQL has a
// single one without suffix. dropTriggers has to build the same names, or old triggers stay
// behind.
QString triggerName(const QString& table, const QString& suffix = QString())
{
    return QStringLiteral("TR") + table + QStringLiteral("_Log") + suffix;
}

// A quoted name is case-sensitive on PostgreSQL, so this takes the catalogue's spelling, not the
// one from declaredSpelling.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Works on a copy, since replace() changes the string in place; an apostrophe in the text is
// doubled so that it does not end the literal.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// PostgreSQL keeps the names of unquoted columns in lower case: the log
// names them as the schema scripts declare them (CodFiscal, not codfiscal),
// so that it reads the same on both engines. A name is taken in its first
// spelling with capitals and small letters, else its first with capitals.
QString declaredSpelling(const QString& name)
{
    // Built on the first call and kept for the life of the process: a subsystem registered after
    // that call adds no spellings.
    static const QHash<QString, QString> spellings = [] {
        QHash<QString, QString> mixed, upper;
        // Matches every identifier-like word in the scripts, not just column names, so the first
        // capitalised use anywhere decides the spelling.
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        for (const SubsystemDatabase& side : subsystemDatabases()) {
            if (!side.scripts)
                continue;
            for (const SchemaScript& script : side.scripts())
                for (const QString* text : {&script.common, &script.postgres, &script.sqlite}) {
                    auto it = word.globalMatch(*text);
                    while (it.hasNext()) {
                        const QString w = it.next().captured(0);
                        const QString key = w.toLower();
                        // A word already in small letters says nothing about capitals.
                        if (w == key)
                            continue;
                        // IBAN would go to upper, CodFiscal to mixed.
                        QHash<QString, QString>& into = w == w.toUpper() ? upper : mixed;
                        if (!into.contains(key))
                            into.insert(key, w);
                    }
                }
        }
        // All-capitals spellings only fill the gaps: one never displaces a mixed spelling, even if
        // it came first in the scripts.
        for (auto it = upper.cbegin(); it != upper.cend(); ++it)
            if (!mixed.contains(it.key()))
                mixed.insert(it.key(), it.value());
        return mixed;
    }();
    return spellings.value(name.toLower(), name);
}

// The columns of `table` in their order, without the generated ones and the
// binary ones (a picture is no value to read in a log); empty when the
// table does not exist. The name comes from the fixed list, the columns
// from the catalogue.
QList<Column> columnsOf(Connection& con, const QString& table)
{
    QList<Column> out;
    const pv::db::Params p = pv::db::params({{QStringLiteral("t"), table}});
    // SQLite's pk is the column's position within the primary key, counted from 1, and 0 outside
    // it; hence the test for > 0.
    if (con.engine() == Engine::SQLite) {
        // table_info leaves the generated columns out.
        for (const auto& row : con.select(QStringLiteral("select name, type, pk from pragma_table_info(:t) order by cid"), p).rows)
            out.append({row[0].toString(), pv::db::fieldTypeFromDeclaration(row[1].toString()), row[2].toInt() > 0});
    } else {
        // to_regclass gives null for a table that does not exist, so the key list is then simply
        // empty instead of the query failing.
        const auto keys = con.select(
            QStringLiteral("select a.attname from pg_index i "
                           "join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any(i.indkey) "
                           "where i.indisprimary and i.indrelid = to_regclass(lower(:t))"),
            p);
        QStringList keyNames;
        for (const auto& row : keys.rows)
            keyNames << row[0].toString().toLower();
        for (const auto& row : con.select(QStringLiteral("select column_name, data_type from information_schema.columns "
                                                         "where table_schema = current_schema() "
                                                         "and lower(table_name) = lower(:t) and is_generated = 'NEVER' "
                                                         "order by ordinal_position"),
                                          p)
                                   .rows)
            out.append({row[0].toString(), pv::db::fieldTypeFromDeclaration(row[1].toString()),
                        keyNames.contains(row[0].toString().toLower())});
    }
    // With the binary columns gone from the list, an update that touches nothing else counts as no
    // change and is not logged.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Column& c) { return c.type == FieldType::Blob; }),
              out.end());
    return out;
}

// A value as text, the same on both engines: amounts with four decimals,
// moments as yyyy-MM-dd hh:mm:ss.zzz, days as yyyy-MM-dd.
QString valueText(Engine engine, const QString& row, const Column& c)
{
    const QString v = row + QLatin1Char('.') + quoted(c.name);
    const bool sqlite = engine == Engine::SQLite;
    // arg() replaces only a % followed by a digit, so the %Y of strftime and the %.4f of printf
    // pass through untouched.
    switch (c.type) {
    // An amount of 12.5 is written as 12.5000.
    case FieldType::Money:
    case FieldType::Float:
        return sqlite ? QStringLiteral("printf('%.4f', %1)").arg(v)
                      : QStringLiteral("cast(cast(%1 as numeric(28,4)) as text)").arg(v);
    // strftime returns null for text it cannot read as a moment; coalesce then keeps the stored
    // text, so the log does not lose it. %f is the seconds with their milliseconds.
    case FieldType::DateTime:
        return sqlite ? QStringLiteral("coalesce(strftime('%Y-%m-%d %H:%M:%f', %1), %1)").arg(v)
                      : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.MS')").arg(v);
    case FieldType::Date:
        return sqlite ? QStringLiteral("coalesce(strftime('%Y-%m-%d', %1), %1)").arg(v)
                      : QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(v);
    default:
        return QStringLiteral("cast(%1 as text)").arg(v);
    }
}

// Gives, for example, 'CodFiscal=' || coalesce(cast(NEW."codfiscal" as text), ''). Only the label
// takes the declared spelling; the value is read under the catalogue's name. Without the coalesce,
// one null would turn the whole concatenated line into null.
QString item(Engine engine, const QString& row, const Column& c)
{
    const QString label = engine == Engine::SQLite ? c.name : declaredSpelling(c.name);
    return literal(label + QLatin1Char('=')) + QStringLiteral(" || coalesce(") + valueText(engine, row, c)
        + QStringLiteral(", '')");
}

// "Name=value; Name=value" of every column (or of the key's) of the row.
QString allValues(Engine engine, const QString& row, const QList<Column>& columns, bool keyOnly)
{
    QStringList parts;
    for (const Column& c : columns)
        if (!keyOnly || c.key)
            parts << item(engine, row, c);
    // A table without a primary key has no key parts; the typed null keeps the insert valid and
    // leaves Cheie empty.
    return parts.isEmpty() ? QStringLiteral("cast(null as text)") : parts.join(QStringLiteral(" || '; ' || "));
}

// A null-safe comparison: null to 5 is a change, null to null is not. With <> both would give
// null, and the first change would be missed.
QString differs(Engine engine, const Column& c)
{
    const QString o = QStringLiteral("OLD.") + quoted(c.name), n = QStringLiteral("NEW.") + quoted(c.name);
    return engine == Engine::SQLite ? o + QStringLiteral(" is not ") + n : o + QStringLiteral(" is distinct from ") + n;
}

// Needs at least one column, since an empty condition would break the trigger's syntax;
// createChangeLogTriggers passes over tables without columns.
QString anyChange(Engine engine, const QList<Column>& columns)
{
    QStringList parts;
    for (const Column& c : columns)
        parts << differs(engine, c);
    return parts.join(QStringLiteral(" or "));
}

// The changed columns only, each with its value in `row` (OLD or NEW).
QString changedValues(Engine engine, const QString& row, const QList<Column>& columns)
{
    QStringList parts;
    for (const Column& c : columns)
        parts << QStringLiteral("case when %1 then '; ' || %2 else '' end").arg(differs(engine, c), item(engine, row, c));
    // Each changed column adds '; Name=value' and an unchanged one adds ''. Reading from the third
    // character drops the first separator: '; Nume=A; CodFiscal=B' becomes 'Nume=A; CodFiscal=B'.
    // The test compares OLD with NEW whichever row is printed, so the before and after lists name
    // the same columns.
    return QStringLiteral("substr(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(", 3)");
}

// The order must match the values listed by both row() lambdas, and the names must match the
// columns in createAuditTable.
const QString LogColumns = QStringLiteral("idLog, Data, IdUtilizator, Utilizator, Operatie, Cheie, ValoriVechi, ValoriNoi");

QStringList sqliteTriggers(const QString& table, const QList<Column>& columns)
{
    const Engine e = Engine::SQLite;
    // The entry first; the audited row then names it by its key, which the
    // engine gives back inside the trigger.
    const QString entry = QStringLiteral("insert into LOG_LOG (TableName, SPID, Login_time, SessionId, data, Flag) "
                                         "select %1, SPID, Login_time, SessionId, Data, 0 from _vw_LogAutor;\n")
                              .arg(literal(table));
    // last_insert_rowid() is the LOG_LOG row that `entry` has just written, so no other insert may
    // come between the two statements. The view has to give a single author row: two would repeat
    // idLog, the audit table's primary key.
    auto row = [&](const char* op, const QString& key, const QString& before, const QString& after) {
        return QStringLiteral("insert into %1 (%2) select L.Id, L.data, A.IdUtilizator, A.Utilizator, '%3', %4, %5, %6 "
                              "from LOG_LOG L cross join _vw_LogAutor A where L.Id = last_insert_rowid();\n")
            .arg(auditTable(table), LogColumns, QLatin1String(op), key, before, after);
    };
    const QString on = QStringLiteral(" on ") + table + QLatin1Char('\n');
    // An insert has no values before and a delete none after, so those are null. An update takes
    // its key from OLD, so a row whose key changes is logged under the key it had, with the new
    // one among the new values.
    return {
        QStringLiteral("create trigger ") + triggerName(table, QStringLiteral("I")) + QStringLiteral(" after insert")
            + on + QStringLiteral("begin\n") + entry
            + row("I", allValues(e, QStringLiteral("NEW"), columns, true), QStringLiteral("null"),
                  allValues(e, QStringLiteral("NEW"), columns, false))
            + QStringLiteral("end"),
        QStringLiteral("create trigger ") + triggerName(table, QStringLiteral("U")) + QStringLiteral(" after update")
            + on + QStringLiteral("when ") + anyChange(e, columns) + QStringLiteral("\nbegin\n") + entry
            + row("U", allValues(e, QStringLiteral("OLD"), columns, true), changedValues(e, QStringLiteral("OLD"), columns),
                  changedValues(e, QStringLiteral("NEW"), columns))
            + QStringLiteral("end"),
        QStringLiteral("create trigger ") + triggerName(table, QStringLiteral("D")) + QStringLiteral(" after delete")
            + on + QStringLiteral("begin\n") + entry
            + row("D", allValues(e, QStringLiteral("OLD"), columns, true), allValues(e, QStringLiteral("OLD"), columns, false),
                  QStringLiteral("null"))
            + QStringLiteral("end"),
    };
}

// Returns the function first and the trigger second; they must run in that order, as the trigger
// refers to the function.
QStringList postgresTriggers(const QString& table, const QList<Column>& columns)
{
    const Engine e = Engine::PostgreSQL;
    auto row = [&](const char* op, const QString& key, const QString& before, const QString& after) {
        return QStringLiteral("insert into %1 (%2) values (e.p_id, e.p_data, e.p_user, e.p_name, '%3', %4, %5, %6);\n")
            .arg(auditTable(table), LogColumns, QLatin1String(op), key, before, after);
    };
    QString body = QStringLiteral("create or replace function %1() returns trigger language plpgsql as $$\n"
                                  "declare\n    e record;\nbegin\n")
                       .arg(functionName(table));
    // The comparison sits inside the UPDATE test because it needs both OLD and NEW, which only an
    // update has. It returns before pv_log_entry is called, so an unchanged row leaves no entry
    // without an audit row.
    body += QStringLiteral("if TG_OP = 'UPDATE' then\nif not (") + anyChange(e, columns)
        + QStringLiteral(") then\nreturn null;\nend if;\nend if;\n");
    // The entry and its author (postgres/055_change_log.sql).
    body += QStringLiteral("select * into e from pv_log_entry(%1);\n").arg(literal(table));
    body += QStringLiteral("if TG_OP = 'INSERT' then\n")
        + row("I", allValues(e, QStringLiteral("NEW"), columns, true), QStringLiteral("null"),
              allValues(e, QStringLiteral("NEW"), columns, false))
        + QStringLiteral("elsif TG_OP = 'UPDATE' then\n")
        + row("U", allValues(e, QStringLiteral("OLD"), columns, true), changedValues(e, QStringLiteral("OLD"), columns),
              changedValues(e, QStringLiteral("NEW"), columns))
        + QStringLiteral("else\n")
        + row("D", allValues(e, QStringLiteral("OLD"), columns, true), allValues(e, QStringLiteral("OLD"), columns, false),
              QStringLiteral("null"))
        + QStringLiteral("end if;\nreturn null;\nend\n$$");
    // PostgreSQL ignores what an after-row trigger returns, hence the plain `return null` in the
    // body. dropTriggers leaves the function in place, and `create or replace` renews it.
    return {body,
            QStringLiteral("create trigger %1 after insert or update or delete on %2 for each row execute function %3()")
                .arg(triggerName(table), table, functionName(table))};
}

// The audit table of `table`, when it has none yet.
void createAuditTable(Connection& con, const QString& table)
{
    // An audit table already there keeps its rows and its layout: altering this statement does not
    // alter existing tables. idLog is not generated here; it is the Id of the LOG_LOG entry.
    con.executeDirect(QStringLiteral("create table if not exists %1 (idLog integer not null primary key, "
                                     "Data timestamp(3) not null, IdUtilizator integer, Utilizator varchar(100), "
                                     "Operatie char(1) not null, Cheie text, ValoriVechi text, ValoriNoi text)")
                          .arg(auditTable(table)));
}

void dropTriggers(Connection& con, const QString& table)
{
    if (con.engine() == Engine::SQLite) {
        for (const char* suffix : {"I", "U", "D"})
            con.executeDirect(QStringLiteral("drop trigger if exists ") + triggerName(table, QLatin1String(suffix)));
    } else if (con.tableExists(table)) {
        // PostgreSQL's statement names the table as well as the trigger, so a table not there yet
        // is passed over.
        con.executeDirect(QStringLiteral("drop trigger if exists %1 on %2").arg(triggerName(table), table));
    }
}

} // namespace

// Both functions below walk this list alone, so a table taken off it keeps the triggers it already
// has. The names go into the statements unquoted and must be plain identifiers.
const QStringList& ChangeLogTables()
{
    // Persons, partners (the firm, its address, bank accounts, work points,
    // client and supplier terms), products and the installation's settings.
    // Users, groups and rights have their own audit (_AuditSecuritate); the
    // application parameters are left out, since one of them keeps the
    // sealed mail password.
    static const QStringList tables{
        QStringLiteral("_Persoana"),  QStringLiteral("_Firma"),  QStringLiteral("_Adresa"),
        QStringLiteral("_ContBanca"), QStringLiteral("_PunctLucru"), QStringLiteral("_Client"),
        QStringLiteral("_Furnizor"),  QStringLiteral("_Produs"), QStringLiteral("_Initializari"),
    };
    return tables;
}

void dropChangeLogTriggers(Connection& con)
{
    pv::db::TransactionScope tran(con);
    for (const QString& table : ChangeLogTables())
        dropTriggers(con, table);
    tran.commit();
}

void createChangeLogTriggers(Connection& con)
{
    pv::db::TransactionScope tran(con);
    for (const QString& table : ChangeLogTables()) {
        // `create trigger` fails on a name already in use, so the old triggers go first; this
        // makes the function repeatable.
        dropTriggers(con, table);
        const QList<Column> columns = columnsOf(con, table);
        if (columns.isEmpty())
            continue;
        // Once the triggers are in place, each logged change inserts into this table, and would
        // fail if it were missing.
        createAuditTable(con, table);
        const QStringList statements = con.engine() == Engine::SQLite ? sqliteTriggers(table, columns)
                                                                       : postgresTriggers(table, columns);
        for (const QString& st : statements)
            con.executeDirect(st);
    }
    tran.commit();
}

} // namespace pv::database
