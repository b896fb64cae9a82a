#pragma once
// The rows of a query as "a|b|c" lines, for tests that state rows by hand.

#include <QStringList>

#include "platform/db/Connection.h"

namespace pv::test {

inline QStringList RowsText(pv::db::Connection& con, const QString& sql)
{
    QStringList out;
    for (const auto& r : con.select(sql).rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace pv::test
