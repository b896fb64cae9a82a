/*
 * Turns the list's current row into report parameters and hands them to the report printing. Names
 * and values grow in step, so both lists keep the order of the keys and stay equally long.
 */
#include "framework/data/PrintMaster.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void PrintCurrentRow(ds::DataSet* list, const QString& reportFile, const QStringList& keys)
{
    if (!list || !list->isActive() || list->isEmpty())
        RaiseError(QStringLiteral("Nu exista niciun document de tiparit!"));
    QStringList names, values;
    for (const QString& key : keys) {
        names << QLatin1Char('@') + key;
        values << list->fieldByName(key)->asString();
    }
    DataModulePrintReport(reportFile, names, values, false, QString());
}

} // namespace pv
