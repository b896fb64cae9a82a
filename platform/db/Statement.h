#pragma once
// Internal to the database layer: one SQL text, prepared once where the
// engine allows it, executed with a parameter list as often as needed.

#include <QSqlQuery>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlScanner.h"

namespace pv::db {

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

private:
    void exec(const Params& params);

    Connection& m_con;
    ScannedSql m_scanned;
    QSqlQuery m_query;
    QString m_prepared; // SQLite: the rendered text that m_query holds
    std::vector<int> m_occurrences; // SQLite: the parameter (1-based) of each '?'
};

// The text of a value as a PostgreSQL literal (strings quoted with doubled
// quotes; standard_conforming_strings is on for every connection).
QString postgresLiteral(const QVariant& value, FieldType type);
// The value as bound to an SQLite statement.
QVariant sqliteValue(const QVariant& value, FieldType type);

} // namespace pv::db
