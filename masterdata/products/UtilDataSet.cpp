#include "masterdata/products/UtilDataSet.h"

#include <stdexcept>

#include "framework/data/DataSetUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

QString DateToYYYYMMDD(const QDateTime& Value)
{
    const QDate d = Value.date();
    return QString::number(d.year()) + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

void EmptyClientDataSet(ds::DataSet& DataSet)
{
    DataSet.disableControls();
    try {
        if (DataSet.state() == ds::DataSetState::Insert || DataSet.state() == ds::DataSetState::Edit)
            DataSet.cancel();
        DataSet.first();
        while (!DataSet.isEmpty())
            DataSet.deleteRecord();
    } catch (...) {
        DataSet.enableControls();
        throw;
    }
    DataSet.enableControls();
}

void CheckUniqueFieldValue(ds::DataSet& DataSet, ds::Field& Field, const QString& Msg)
{
    const int current = DataSet.recNo();
    const QVariant value = Field.value();
    int equal = 0;
    for (int row = 0; row < DataSet.recordCount(); ++row)
        if (SameValue(DataSet.value(row, &Field), value))
            ++equal;
    if (equal < 2)
        return;
    // The record is left in edit with its value assigned again, so the user
    // can correct it; the error goes on to the caller's post.
    DataSet.setRecNo(current);
    DataSet.edit();
    Field.setValue(value);
    throw std::runtime_error(Msg.toStdString());
}

} // namespace pv
