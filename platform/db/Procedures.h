#pragma once
// Stored procedures: C++ functions registered by name with their parameters
// in order. They run on the caller's connection and inside its transaction,
// so every caller sees the same effects whatever the engine.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <mutex>

#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::db {

struct ProcParamDef {
    QString name;                 // "@Nume"
    FieldType type = FieldType::Unknown;
    ParamDirection direction = ParamDirection::Input;
    int size = 0;
    QVariant defaultValue;        // used when the caller leaves it unset
};

class ProcCall;

struct ProcedureDef {
    QString name;
    QList<ProcParamDef> params;   // without the return value
    std::function<void(ProcCall&)> body;
    // A procedure that only reads, or whose writes each stand alone (a
    // list): run without a transaction of its own, which spares the begin
    // and the commit (on PostgreSQL two round trips a call). Inside the
    // caller's transaction it runs as a part of it all the same.
    bool ownTransaction = true;

    // The parameter list a caller fills: "@RETURN_VALUE" first, then the
    // declared parameters with their defaults.
    Params makeParams() const;
};

// What a procedure body sees: its connection and parameters, and where it
// puts its outputs, return value and result set.
class ProcCall {
public:
    ProcCall(Connection& con, const ProcedureDef& def, Params& params)
        : m_con(con), m_def(def), m_params(params) {}

    Connection& connection() { return m_con; }
    const ProcedureDef& definition() const { return m_def; }

    QVariant in(const QString& name) const;
    bool isNull(const QString& name) const;
    qint64 inInt(const QString& name, qint64 def = 0) const;
    QString inString(const QString& name) const;
    void setOut(const QString& name, const QVariant& value);
    void setReturnValue(int value);

    void setResult(ResultSet rs)
    {
        m_cursor.reset();
        m_result = std::move(rs);
        m_hasResult = true;
    }
    // Runs a query on the procedure's connection and makes it the result.
    // On PostgreSQL the query's rows stay in libpq's result, which outlives
    // the procedure's transaction, and a caller that reads them by cursor
    // takes them from there without a copy.
    void resultFromQuery(const QString& sql, const Params& params = Params());
    // Makes a cursor over the procedure's rows the result. A procedure
    // without a transaction of its own hands it to a caller that reads by
    // cursor as it stands, so the rows go from the engine into the caller's
    // storage without a copy in between; one with its own transaction has
    // the rows read first, before that transaction ends.
    void setResultCursor(std::unique_ptr<RowCursor> cursor);
    bool hasResult() const { return m_hasResult; }
    ResultSet takeResult();
    // The result as a cursor (rows already read; none when there is no result).
    std::unique_ptr<RowCursor> takeCursor();

private:
    Connection& m_con;
    const ProcedureDef& m_def;
    Params& m_params;
    ResultSet m_result;
    std::unique_ptr<RowCursor> m_cursor;
    bool m_hasResult = false;
};

class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();

    // Registers (or replaces) a procedure; names are matched without case.
    void add(const ProcedureDef& def);
    // Registers (or replaces) a higher layer's procedure over the one of the
    // same name that add() registers (the ledger's posting hook over the
    // documents' queue): find() and call() take it whichever of the two is
    // registered first, and registering the lower one again leaves it on
    // top. Its body reaches the lower one through findBelow().
    void addOver(const ProcedureDef& def);
    // Withdraws a procedure, both layers (tests that stand in for one);
    // false when none.
    bool remove(const QString& name);
    const ProcedureDef* find(const QString& name) const;
    // The procedure add() registered under the name, even when another
    // stands over it; nothing when none.
    const ProcedureDef* findBelow(const QString& name) const;
    QStringList names() const;

    // Runs the procedure; values are taken from `params` by name, outputs
    // written back. Outside a transaction the call is atomic on its own;
    // inside one, a failure undoes only the procedure's own work.
    ResultSet call(Connection& con, const QString& name, Params& params, bool* hasResult);
    // The same as a part of the caller's open transaction, with no level of
    // its own: for a caller that began its transaction just for this call
    // and rolls all of it back when the call fails, where the procedure's
    // savepoint would only repeat that (outside a transaction the call is
    // atomic on its own, as above).
    ResultSet callInCallersTransaction(Connection& con, const QString& name, Params& params);
    // The same, the result as a cursor (an empty one when the procedure
    // gave none).
    std::unique_ptr<RowCursor> openCursor(Connection& con, const QString& name, Params& params);

private:
    // Runs the procedure's body in its transaction; `take` takes what it left.
    void run(Connection& con, const QString& name, Params& params, const std::function<void(ProcCall&)>& take,
             bool callersTransaction = false);

    mutable std::mutex m_mutex;
    QHash<QString, ProcedureDef> m_procs;
    QHash<QString, ProcedureDef> m_over;
};

} // namespace pv::db
