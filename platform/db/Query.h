#pragma once
// The components that business objects place on their data modules: a
// read-only query, a command and a stored procedure, each with named
// parameters and a connection.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv::db {

class Statement;

// Common to the three: the connection and the command time-out.
class DbComponent : public QObject {
    Q_OBJECT
public:
    explicit DbComponent(QObject* parent = nullptr) : QObject(parent) {}
    Connection* connection() const { return m_con; }
    void setConnection(Connection* con);
    int commandTimeout() const { return m_timeout; }
    void setCommandTimeout(int seconds) { m_timeout = seconds; }
protected:
    Connection& requireConnection() const;
    virtual void connectionChanged() {}
    Connection* m_con = nullptr;
    int m_timeout = 30;
};

// A read-only query. After open() it stands on the first row (eof() when
// there is none); next() moves on.
class Query : public DbComponent {
    Q_OBJECT
public:
    explicit Query(Connection* con = nullptr, QObject* parent = nullptr);
    ~Query() override;

    QString sql() const { return m_sql; }
    // Setting the text closes the query and rebuilds Params from its ":Name"
    // tokens, keeping the values of parameters that keep their name.
    void setSql(const QString& sql);
    Params& params() { return m_params; }
    const Params& params() const { return m_params; }
    Param& paramByName(const QString& name) { return m_params.byName(name); }

    void open();
    void close();
    bool isActive() const { return m_cursor != nullptr; }
    bool eof() const { return m_eof; }
    bool next();

    int fieldCount() const;
    const ResultColumn& column(int i) const;
    // -1 when absent; case-insensitive.
    int fieldIndex(const QString& name) const;
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    RowCursor* cursor() const { return m_cursor.get(); }
    // The types the reader knows for computed columns (see ColumnTypeHints);
    // kept for the following opens.
    void setColumnTypeHints(ColumnTypeHints hints);
    // A text opened again and again with other values (a document's lines,
    // read for every document opened) stays planned on a PostgreSQL server
    // (see Connection::selectPrepared for the rules of its text).
    void setPreparedOnServer(bool on) { m_preparedOnServer = on; }

protected:
    void connectionChanged() override;
    void setCursor(std::unique_ptr<RowCursor> cursor);

private:
    QString m_sql;
    Params m_params;
    std::unique_ptr<Statement> m_statement;
    std::unique_ptr<RowCursor> m_cursor;
    bool m_eof = true;
    ColumnTypeHints m_hints;
    bool m_preparedOnServer = false;
};

// A statement that returns no rows (or whose rows nobody reads).
class Command : public DbComponent {
    Q_OBJECT
public:
    explicit Command(Connection* con = nullptr, QObject* parent = nullptr);
    ~Command() override;

    QString sql() const { return m_sql; }
    void setSql(const QString& sql);
    Params& params() { return m_params; }
    Param& paramByName(const QString& name) { return m_params.byName(name); }
    // Returns the rows affected, -1 when unknown.
    int execute();

protected:
    void connectionChanged() override;

private:
    QString m_sql;
    Params m_params;
    std::unique_ptr<Statement> m_statement;
};

// A stored procedure. Its parameters come from the registered definition
// when the name is set ("@RETURN_VALUE" first); they can also be declared by
// hand. execProc() runs it without a result set; open() with one.
class StoredProc : public Query {
    Q_OBJECT
public:
    explicit StoredProc(Connection* con = nullptr, QObject* parent = nullptr);

    QString procedureName() const { return m_proc; }
    void setProcedureName(const QString& name);
    void execProc();
    void openProc();

private:
    void run(bool wantRows);
    QString m_proc;
};

} // namespace pv::db
