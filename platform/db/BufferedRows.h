#pragma once
// A cursor that already holds every row of its result (SQLite's read-ahead
// of a result whose computed columns had to be typed from all their values)
// hands them over at once: a reader of the whole result takes them instead
// of copying each value into rows of its own.

#include <QList>
#include <QVariant>

namespace pv::db {

class BufferedRows {
public:
    virtual ~BufferedRows() = default;
    // Moves every row out, each value as the cursor's value() would give it,
    // when the cursor holds them all and none has been read; false (nothing
    // moved) otherwise.
    virtual bool takeRows(QList<QVector<QVariant>>& rows) = 0;
};

} // namespace pv::db
