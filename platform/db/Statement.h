#pragma once
// Internal to the database layer: one SQL text, prepared once where the
// engine allows it, executed with a parameter list as often as needed.

#include <QSqlQuery>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlScanner.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_result;
struct pg_conn;

namespace pv::db {

class Statement;

// The SQLite statements of one open connection: closing the connection
// finalizes those still alive, so that none outlives the handle.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* db) : db(db) {}
    sqlite3* db;
    std::vector<Statement*> live;
    void finalizeAll();
};

class Statement {
public:
    Statement(Connection& con, const QString& sql);
    ~Statement();

    const ScannedSql& scanned() const { return m_scanned; }
    const QString& sql() const { return m_scanned.source(); }

    // Runs the statement. The cursor reads this statement's rows; run the
    // statement again only after the cursor is gone.
    std::unique_ptr<RowCursor> run(const Params& params);
    int execute(const Params& params);
    // SQLite: runs the statement once for each row, its placeholders taking
    // the row's values in order (see Connection::insertRows).
    void executeRows(const QList<QVariantList>& rows);
    // Rows `from` .. `from + count - 1` of `rows`, `rowsPerStep` of them
    // bound to each step of a statement whose parameters are that many
    // rows' values one row after the other (a many-rows insert); `count`
    // is a multiple of `rowsPerStep`.
    void executeRows(const QList<QVariantList>& rows, qsizetype from, qsizetype count, int rowsPerStep);

    // SQLite: called when the connection closes.
    void finalize();

    // The types of computed columns that the reader knows (SQLite): see
    // ColumnTypeHints.
    void setColumnTypeHints(ColumnTypeHints hints) { m_hints = std::move(hints); }

    // Whether a cursor is reading this statement's rows.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

private:
    friend class SqliteCursor;
    void execPostgres(const Params& params);
    void execPostgresSingle(const QString& text);
    // Binds and takes the first step; true when a row is waiting.
    bool execSqlite(const Params& params);
    void prepareSqlite();
    void bindSqlite(int index, const QVariant& value);
    [[noreturn]] void throwSqliteError(int rc);
    // PostgreSQL: the result read from libpq (statements in a transaction).
    void clearResult();
    int resultRowsAffected() const;

    Connection& m_con;
    ScannedSql m_scanned;
    QSqlQuery m_query;                 // PostgreSQL
    std::shared_ptr<SqliteStatements> m_sqlite; // SQLite: the connection's statements
    sqlite3_stmt* m_stmt = nullptr;    // SQLite: prepared once
    bool m_prepared = false;
    bool m_busy = false;
    pg_result* m_result = nullptr;     // PostgreSQL: owned, see execPostgres
    ColumnTypeHints m_hints;
    // SQLite: the result's columns as declared, and the name and declared
    // type of each as the engine gave them (two entries per column).
    QList<ResultColumn> m_declaredColumns;
    QList<QByteArray> m_columnKeys;
};

// PostgreSQL, inside a transaction: the savepoint commands still to be sent
// in front of the next command ("...; " each).
QString& pendingControl(Connection& con);

// PostgreSQL: the connection's libpq handle (null when closed), and one or
// more commands run as a text of their own; the first that fails raises.
::pg_conn* postgresHandle(Connection& con);
void execPostgresControl(Connection& con, const QString& sql);
// PostgreSQL: rows written by COPY (see Connection::insertRows).
void copyRowsPostgres(Connection& con, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows);
// The same for rows already in COPY's text form (values written by
// appendCopyValue or appendCopyParam, a tab between two, a line break after
// each row). `before` (commands, "...; " each) runs ahead of the copy in the
// same round trip and under the same savepoint: a failure of either undoes
// both.
void copyDataPostgres(Connection& con, const QString& table, const QStringList& columns, const QByteArray& data,
                      const QString& before = QString());
// One value in COPY's text form: \N for null, backslash, tab and line
// breaks escaped in texts.
void appendCopyValue(QByteArray& out, const QVariant& value);
// A parameter's value of the type declared for it, in COPY's text form as
// its literal (postgresLiteral) would store it.
void appendCopyParam(QByteArray& out, const QVariant& value, FieldType declared);
// The type a parameter is written as: the declared one, else its value's.
FieldType typeOfParam(const QVariant& value, FieldType declared);
// PostgreSQL: libpq's result behind a query the driver ran (null when the
// query has none or is not on the PostgreSQL driver). Reads take their
// values from it directly instead of through the driver's conversions.
::pg_result* postgresResult(const QSqlQuery& query);

// The text of a value as a PostgreSQL literal (strings quoted with doubled
// quotes; standard_conforming_strings is on for every connection).
QString postgresLiteral(const QVariant& value, FieldType type);
// The value as bound to an SQLite statement.
QVariant sqliteValue(const QVariant& value, FieldType type);
// An amount as the text insertRows binds it on SQLite (appended at buf + n,
// at most 40 bytes).
void appendMoneyText(char* buf, int& n, pv::Money m);

} // namespace pv::db
