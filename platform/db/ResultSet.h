#pragma once
// Rows held in memory: the result of a stored procedure, or any result that
// has to outlive the statement that produced it.

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/db/DbTypes.h"

namespace pv::db {

struct ResultColumn {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;
};

// The types a reader already knows for result columns the engine does not
// declare (SQLite's computed columns), by column name in lower case: such a
// column takes its hinted type instead of one guessed from its values.
using ColumnTypeHints = QHash<QString, FieldType>;

class ResultSet {
public:
    QList<ResultColumn> columns;
    QList<QVector<QVariant>> rows;

    int columnCount() const { return int(columns.size()); }
    int rowCount() const { return int(rows.size()); }
    // Case-insensitive; -1 when absent.
    int columnIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    bool isEmpty() const { return rows.isEmpty(); }
};

} // namespace pv::db
