#pragma once
#include <algorithm>
// The database connection: one per process on the user-interface thread,
// one per worker thread. SQLite (a company file) and PostgreSQL (the
// multi-user server) behind one interface; SQL texts use ":Name" parameters
// and run unchanged on both.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/ConnectionString.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::db {

// A value in the form a typed column keeps it, for readers that store
// values by type rather than as QVariants: whole numbers and booleans (0 or
// 1) and amounts (their raw count) as `i`, floats as `d`, text as `text`;
// anything else (dates, bytes, a value the cursor could not read in place)
// as `variant`, in the form value() gives.
struct StoredValue {
    // DayTime: a date or a date-time as milliseconds from the start of
    // Julian day 0, in `i` (storageDayTime).
    enum class Kind { Null, Int, Real, Text, DayTime, Variant };
    Kind kind = Kind::Null;
    qint64 i = 0;
    double d = 0;
    QString text;
    QVariant variant;
};

// A forward-only cursor over the rows of a result. Values come converted to
// the column's field type (money as pv::Money, dates as QDate/QDateTime).
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual int columnCount() const = 0;
    virtual const ResultColumn& column(int i) const = 0;
    // Moves to the next row (the first on the first call); false at the end.
    virtual bool next() = 0;
    virtual QVariant value(int i) const = 0;
    // The value for a reader that reads each value of a row once: a cursor
    // over rows it holds may hand it over instead of copying it.
    virtual QVariant takeValue(int i) { return value(i); }
    // The same value as takeValue, in the form of the column's declared
    // type: Int for booleans, whole numbers and amounts, Real for floats,
    // Text for strings, memos and untyped text, DayTime for dates and
    // date-times a cursor reads as text; otherwise Variant. A cursor
    // that reads the engine itself makes it without a QVariant in between.
    virtual void takeStored(int i, StoredValue& out)
    {
        out.kind = StoredValue::Kind::Variant;
        out.variant = takeValue(i);
    }
    // takeStored of every column of the row into out[0 .. columnCount()):
    // a reader of whole rows asks once a row, and a cursor over the engine
    // reads the row's values together.
    virtual void takeStoredRow(StoredValue* out)
    {
        for (int i = 0, n = columnCount(); i < n; ++i)
            takeStored(i, out[i]);
    }
    // Rows affected by a command that returned no rows; -1 when unknown.
    virtual int rowsAffected() const { return -1; }
    // How many rows the cursor holds in all, when it knows before they are
    // read (a result already in memory); -1 otherwise. Readers size their
    // storage by it.
    virtual int rowCountHint() const { return -1; }
};

// A cursor over rows already in memory.
std::unique_ptr<RowCursor> makeResultCursor(ResultSet rows);
// Every row a cursor has left, with its columns.
ResultSet readAllRows(RowCursor& cursor);

enum class OpenMode { Existing, CreateIfMissing };

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Opens the database named by the connection string. A "FILE NAME=" string
    // is resolved against the current directory. Throws ConnectionError with
    // the file or server and the reason; the password is never part of it.
    void open(const QString& connectionString, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const;

    Engine engine() const { return m_engine; }
    // The resolved connection string (it holds the password: never log it;
    // use ConnectionString::redacted()).
    const ConnectionString& connectionString() const { return m_cs; }
    QString databaseFile() const; // SQLite: the file; PostgreSQL: empty
    QSqlDatabase& database() { return m_db; }
    // Where the connection leads, without secrets: "host,port/db" or the file.
    QString describe() const;

    int commandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }

    // Transactions with a level: a begin inside a transaction is a savepoint;
    // commit and rollback act on the innermost level. Returns the new level.
    int beginTrans();
    void commitTrans();
    void rollbackTrans();
    int transLevel() const { return m_transLevel; }
    bool inTransaction() const { return m_transLevel > 0; }
    // PostgreSQL: while above zero every statement (and every text prepared
    // on the server) is sent by the extended query protocol, under which
    // the server runs exactly one statement of a text and refuses a text of
    // several: a read-only block (ReadOnlyScope) cannot be ended by a
    // "commit" hidden in the text it evaluates.
    void beginSingleStatements() { ++m_singleStatements; }
    void endSingleStatements() { m_singleStatements = std::max(0, m_singleStatements - 1); }
    bool singleStatementsOnly() const { return m_singleStatements > 0; }

    // The identity of this connection's session on the server, and whether
    // a session is still connected (its locks die with it).
    QString sessionId() const { return m_sessionId; }
    bool isSessionAlive(const QString& sessionId);
    // The short number of the session shown to the user and written beside
    // the identity (SPID columns): the backend's process id on PostgreSQL,
    // this program's process id on SQLite (the one process that holds the
    // file's session locks). 0 while the connection is closed.
    qint64 sessionNumber() const { return m_sessionNumber; }

    // Runs a statement (or "exec <procedure> ..."); returns rows affected, -1
    // when unknown.
    int execute(const QString& sql, const Params& params = Params());
    // Reads all rows into memory.
    ResultSet select(const QString& sql, const Params& params = Params());
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = Params());
    std::unique_ptr<RowCursor> openCursor(const QString& sql, const Params& params = Params());
    // The same with the types of computed columns told (see ColumnTypeHints):
    // SQLite then reads each value once in its type, instead of reading every
    // row ahead to guess the column's type from its values. Never "exec".
    std::unique_ptr<RowCursor> openCursor(const QString& sql, const Params& params, const ColumnTypeHints& hints);

    // The same for a text run many times in a session (a posting's reads and
    // writes): PostgreSQL keeps it parsed and planned as a prepared statement
    // of the session (prepared on its first use), so each run sends only its
    // values; SQLite prepares every text once anyway. The text must give its
    // parameters a type by their place (a column compared or assigned), not
    // stand alone in a select list. Never "exec <procedure>".
    ResultSet selectPrepared(const QString& sql, const Params& params = Params());
    // A cursor over such a text (a dataset read once for every document
    // opened), by the same rules.
    std::unique_ptr<RowCursor> openPreparedCursor(const QString& sql, const Params& params = Params());
    int executePrepared(const QString& sql, const Params& params = Params());
    // Runs several such texts in order as one command: on PostgreSQL in one
    // round trip (the first failure stops it and undoes the batch), on SQLite
    // one after another (a failure leaves the earlier ones to the caller's
    // rollback, as separate statements would).
    void executePreparedBatch(const QList<std::pair<QString, Params>>& statements);

    // Runs one statement once for each of `rows` (the values of its
    // parameters), in order: the rows written are those of as many
    // execute() calls, all or none (a failure raises the engine's error and
    // undoes what the call wrote). PostgreSQL makes it a few round trips: a
    // plain insert of one table (its values, or a select of them without a
    // table, under a condition) becomes one insert of many rows, any other
    // statement goes as a text of many statements.
    void executeEach(const QString& sql, const QList<Params>& rows);

    // Writes many rows into one table: each row gives the values of
    // `columns` in order (missing ones are null). The rows go in all or none;
    // in a transaction they are a savepoint of it, like a statement. Values
    // are stored as a statement's literals would store them. PostgreSQL
    // sends them by COPY in one round trip, SQLite runs one prepared insert
    // per row: both far cheaper than a statement of written-out values that
    // the server has to parse. `table` and `columns` are names, not texts
    // from users.
    // On SQLite `rowsPerStep` rows (at most 64, fewer when they would pass
    // 999 values) may go to each step of one statement of that many rows'
    // values: thousands of rows in fewer steps, each of which opens and
    // closes the table and its indexes; the rows, their order and the
    // all-or-nothing of a failure are the same.
    void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows, int rowsPerStep = 1);

    // Many texts as one parameter: textsOf(QStringLiteral("n")) is a select
    // of one column, the texts given as :n, to stand after "in" (each
    // engine's own form), and textList() makes the parameter's value. One
    // statement then reads the rows of thousands of names, none of them
    // written into its text, compared exactly as "= :n" compares them.
    QString textsOf(const QString& param) const;
    static QVariant textList(const QStringList& texts);

    // Runs a registered stored procedure on this connection. Output
    // parameters are written back into `params`. Outside a transaction the
    // call is atomic on its own; inside one it is a savepoint of it.
    ResultSet callProcedure(const QString& name, Params& params, bool* hasResultSet = nullptr);

    // Runs one statement as it stands: no parameters, no procedure routing
    // (schema scripts, session settings).
    void executeDirect(const QString& sql) { runControl(sql); }

    QDateTime serverTime();
    bool tableExists(const QString& table);

    // Called after every successful open, in order of registration (the
    // database side registers its server functions this way).
    static void addOpenHook(const std::function<void(Connection&)>& hook);

    // Throws `error`, or a ConnectionLostError in its place when the failure
    // came from a connection that is gone (see ConnectionLostError). Every
    // failure of a statement on this connection goes through here.
    [[noreturn]] void raise(const DbError& error);
    // Whether the connection is gone: the server's session has ended or the
    // company file is no longer where it was opened from.
    bool isConnectionLost();

    // Internal: the statement machinery shares these.
    std::shared_ptr<class SqliteStatements> sqliteStatements() const;
    struct Private;
    Private* d() const { return m_d.get(); }

signals:
    void opened();
    void aboutToClose();

private:
    void openSqlite(OpenMode mode);
    void openPostgres();
    void startSession();
    void endSession();
    void runControl(const QString& sql);
    // PostgreSQL: the "execute <name> (:a, ...)" text of `sql`, prepared on
    // the server the first time.
    QString preparedCall(const QString& sql);
    template <typename Run>
    auto runPrepared(const QString& sql, Run run);
    // SQLite, outside a transaction: a company file removed or replaced
    // since it was opened is a lost connection.
    void checkFileInPlace();

    std::unique_ptr<Private> m_d;
    QSqlDatabase m_db;
    QString m_connectionName;
    ConnectionString m_cs;
    Engine m_engine = Engine::SQLite;
    int m_commandTimeout = 30;
    int m_transLevel = 0;
    int m_singleStatements = 0;
    QString m_sessionId;
    qint64 m_sessionNumber = 0;
};

// Helper to build parameter lists inline: Params p = params({{"Nume", x}}).
Params params(std::initializer_list<std::pair<QString, QVariant>> values);

} // namespace pv::db
