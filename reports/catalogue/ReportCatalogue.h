#pragma once
// The report catalogue's services below the screens: counters, the filters
// of a report (the procedure's declared parameters joined with their
// catalogue rows), the mapping of an entered filter value to the value the
// procedure receives, the run log, the keys of multi-select filters, row
// actions and the run of a report procedure on a connection of its own.

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

namespace pv::db {
class Connection;
}

namespace pv::reports {

// qiv_rep_GetNextId: "REPORT", "REPORTCATEGORY", "REPORTPARAM",
// "REPORTACTION", "Session".
int CatalogueNextId(pv::db::Connection& con, const QString& counter);

// One filter of a report: a declared parameter of its procedure and what
// the catalogue says of it (defaults when it has no row).
struct ReportParam {
    QString name;                    // "@IdGestiune"
    pv::db::FieldType type = pv::db::FieldType::Unknown;
    QString caption;                 // the catalogue NAME, else the name
    bool hasCatalogueRow = false;
    bool multiple = false;
    bool date = false;               // a date control (declared date or ISDATETIME)
    bool check = false;
    QString checkValue, uncheckValue;
    bool tree = false;
    QString parentField;
    QString lookupTable, lookupField, keyField, orderField, whereClause, activeClause;
    QString dependents;
    QString defaultSql;
    int width = 0;
    bool invisible = false;
    bool mandatory = false;

    bool isLookup() const { return !multiple && !date && !lookupTable.trimmed().isEmpty(); }
};

// The procedure's parameters in its order, each with its catalogue row.
// An unknown procedure is refused with its name.
QList<ReportParam> ReadReportParams(pv::db::Connection& con, const QString& procedure, int reportId);

// The value a filter passes: an empty entry is NULL (a date left empty too);
// a date goes as yyyymmdd to a text parameter and as the day to a date one;
// numbers are read from their text and refused when they are none.
QVariant MapParamValue(const ReportParam& p, const QVariant& entered);

// "@A = 1,@B = 'x',@C = NULL": the run log's readable filters; the
// pieces split back by SplitFilterText (each piece's value, quotes off,
// "NULL" as a null value).
QString FilterText(const QList<ReportParam>& ps, const QList<QVariant>& values);
QList<QVariant> SplitFilterText(const QString& text);

// The list query of a lookup or multi-select filter (catalogue SQL, which
// only the catalogue right edits); `session` > 0 adds the session column of
// a multi-select list.
QString LookupSql(const ReportParam& p, bool activeOnly, int session = 0);

// The run log row of this session: LOG_LOG and LOG_Report, its id taken
// from the counter (not from whatever row another session added last).
int LogReportRun(pv::db::Connection& con, const QString& reportName, const QString& procedure,
                 const QString& filters, int userId);
void SetLogResult(pv::db::Connection& con, int idLog, const QString& result);

// The keys chosen in one multi-select filter, stored under its own session
// number, and in the run log; deleted by session, so report forms running
// at the same time keep theirs.
void StoreKeys(pv::db::Connection& con, int session, const QStringList& keys, int idLog);
void DeleteKeys(pv::db::Connection& con, const QList<int>& sessions);

// A row action: the procedure with its arguments bound from ":Field"
// placeholders (the value of the row's field) or literals, each an argument
// of the procedure in its declared order. A value is never read as SQL nor
// scanned for further placeholders.
struct ActionCall {
    QString procedure;
    pv::db::Params params;
    QStringList missingFields;       // placeholders the row does not have
};
ActionCall BuildActionCall(const QString& procedure, const QString& parameterValues,
                           const std::function<std::optional<QVariant>(const QString&)>& field);
pv::db::ResultSet RunActionCall(pv::db::Connection& con, ActionCall& call);

// The reports the user may see and run (_GetUserReportRights), with the
// user's groups at the location (0: at any location).
QSet<int> PermittedReports(pv::db::Connection& con, int userId, int location);

// The history rows of a user (every user's for the administrator), newest
// first; a user purges only their own runs older than ten days.
pv::db::ResultSet ReadHistory(pv::db::Connection& con, int userId, bool everyone);

// One run of a report procedure on a worker thread, over a connection of
// its own opened with the given connection string. cancel() stops the
// statement under way where the engine allows it and discards the result.
class ReportRunThread : public QThread {
    Q_OBJECT
public:
    ReportRunThread(const QString& connectionString, const QString& procedure, pv::db::Params params,
                    QObject* parent = nullptr);
    ~ReportRunThread() override;
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // After finished(): the result, or the error's text.
    pv::db::ResultSet result() const { return m_result; }
    QString error() const { return m_error; }

protected:
    void run() override;

private:
    QString m_connectionString, m_procedure;
    pv::db::Params m_params;
    pv::db::ResultSet m_result;
    QString m_error;
    std::atomic<bool> m_cancelled{false};
    QMutex m_mutex;
    pv::db::Connection* m_con = nullptr;
};

} // namespace pv::reports
