/*
 * Looks up values held in memory by row number and column name, checking the column before the
 * row.
 */
#include "platform/db/ResultSet.h"

namespace pv::db {

int ResultSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("Column \"%1\" not found").arg(column));
    if (row < 0 || row >= rows.size())
        throw DbError(QStringLiteral("Row %1 out of range").arg(row));
    // c was checked against columns only, so each row must hold a value for every column.
    return rows[row][c];
}

} // namespace pv::db
