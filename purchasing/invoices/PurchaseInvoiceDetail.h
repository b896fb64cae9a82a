#pragma once
// The small readers that the parts of the supplier invoice share; not used
// outside the invoice's own files.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/data/DataSetUtils.h"
#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::invoice_detail {

using ds::moneyOf;

// A flag column of the current row is 1 (a missing column or a null: no).
bool flagOf(const ds::DataSet* d, const char* name);
bool flagOf(const ds::Field* f);
// A field's amount, null as zero.
Money amountOf(const ds::Field* f);
// A company setting (_Initializari) as text.
QString settingText(const QString& name);

// The smallest `idColumn` of `table` for each of `names` (compared exactly,
// as `nameColumn = :n` does), a block of names per statement; names not
// found are absent. The table and column names are the caller's constants.
QHash<QString, QVariant> firstIdsByName(db::Connection& con, const QString& table, const QString& nameColumn,
                                        const QString& idColumn, QStringList names);

// The rows of a side dataset of every line (its filter to the current line
// set aside), grouped by line: a count and a sum of `column`.
struct PerLine {
    int count = 0;
    Money sum;
};
QHash<int, PerLine> rowsPerLine(ds::DataSet* rows, const char* column);

// The total of the sponsorship deductions' rows.
Money sumOfDeductions(ds::DataSet* rows);

// A percent as read from a dataset or the database (a money value there).
double PercentOf(const QVariant& v);

constexpr int ProductRightTag = -9872;

} // namespace pv::invoice_detail
