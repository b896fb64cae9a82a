#pragma once
// Shared vocabulary of the in-memory dataset: states, update kinds, options,
// bookmarks and the dataset's own error.

#include <QFlags>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "platform/db/DbTypes.h"

namespace pv::ds {

using FieldType = pv::db::FieldType;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Where a field's value comes from.
enum class FieldKind { Data, Calculated, Lookup };

enum class FieldAlignment { Left, Right, Center };

// The state of a row in the change log.
enum class UpdateStatus : quint8 { Unmodified, Modified, Inserted, Deleted };

// The kind of a delta record; the numbers are the ones statement lists are
// indexed by (modify 0, insert 1, delete 2).
enum class UpdateKind { Modify = 0, Insert = 1, Delete = 2 };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

enum class FilterOption { CaseInsensitive = 0x1, NoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

enum class AggregateKind { Sum, Count, Min, Max, Avg };

// A position in a dataset that survives sorting, filtering and inserts
// elsewhere. It names a row of the data, so it is valid in every clone of
// the same data too.
struct Bookmark {
    qint64 row = -1;
    bool isValid() const { return row >= 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

// A failure of a dataset operation (field not found, not in edit mode,
// required field empty, filter that does not parse...).
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

// A filter text that does not parse; message() names the expression and the
// position (0-based) where parsing stopped.
class FilterError : public DataSetError {
public:
    FilterError(const QString& message, const QString& expression, int position)
        : DataSetError(message), m_expression(expression), m_position(position) {}
    QString expression() const { return m_expression; }
    int position() const { return m_position; }
private:
    QString m_expression;
    int m_position;
};

QString dataSetStateName(DataSetState s);

} // namespace pv::ds
