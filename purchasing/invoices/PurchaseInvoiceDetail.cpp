// The small readers the supplier invoice's parts share (flags and amounts
// of rows, settings, ids by name, rows per line).

#include "purchasing/invoices/PurchaseInvoiceDetail.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"

namespace pv::invoice_detail {

using ds::moneyOf;

bool flagOf(const ds::DataSet* d, const char* name) { return flagOf(d->findField(QString::fromLatin1(name))); }

QString settingText(const QString& name)
{
    db::Connection* con = ProgramConnection();
    if (!con)
        return {};
    return con->scalar(QStringLiteral("select Valoare from _Initializari where upper(Nume) = upper(:n)"),
                       db::params({{QStringLiteral("n"), name}}))
        .toString();
}

// The smallest `idColumn` of `table` for each of `names` (compared exactly,
// as `nameColumn = :n` does), all names in one statement; names not found
// are absent. The table and column names are the caller's constants.
QHash<QString, QVariant> firstIdsByName(db::Connection& con, const QString& table, const QString& nameColumn,
                                        const QString& idColumn, QStringList names)
{
    QHash<QString, QVariant> out;
    names.removeDuplicates();
    if (names.isEmpty())
        return out;
    const db::ResultSet found =
        con.select(QStringLiteral("select %1, min(%2) from %3 where %1 in (%4) group by %1")
                       .arg(nameColumn, idColumn, table, con.textsOf(QStringLiteral("n"))),
                   db::params({{QStringLiteral("n"), db::Connection::textList(names)}}));
    for (const auto& row : found.rows)
        out.insert(row.value(0).toString(), row.value(1));
    return out;
}

QHash<int, PerLine> rowsPerLine(ds::DataSet* rows, const char* column)
{
    QHash<int, PerLine> out;
    if (!rows || !rows->isActive())
        return out;
    // Every row, the side dataset's filter to the current line set aside.
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    for (all.first(); !all.eof(); all.next()) {
        PerLine& p = out[all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()];
        ++p.count;
        if (column)
            p.sum += moneyOf(&all, column);
    }
    return out;
}


Money amountOf(const ds::Field* f)
{
    if (!f)
        return Money();
    const QVariant v = f->value();
    if (v.isNull())
        return Money();
    return v.typeId() == qMetaTypeId<Money>() ? *static_cast<const Money*>(v.constData()) : f->asMoney();
}
bool flagOf(const ds::Field* f)
{
    // The value read once (the totals read several flags a line).
    if (!f)
        return false;
    const QVariant v = f->value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong() == 1;
    return f->asInteger() == 1;
}

Money sumOfDeductions(ds::DataSet* rows)
{
    Money sum;
    if (!rows->isActive())
        return sum;
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    for (all.first(); !all.eof(); all.next())
        sum += moneyOf(&all, "ValDocument");
    return sum;
}

// A percent as read from a dataset or the database (a money value there).
double PercentOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

} // namespace pv::invoice_detail
