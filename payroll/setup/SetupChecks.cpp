/*
 * Tests fields for blank content, stops at the first required field left empty, and re-reads named
 * child lists.
 */
#include "payroll/setup/SetupChecks.h"

#include <QObject>

#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::payroll {

bool IsBlank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }

void RequireInOrder(ds::DataSet* d, const QList<QPair<QString, QString>>& fieldMessages)
{
    for (const auto& fm : fieldMessages)
        if (IsBlank(d->fieldByName(fm.first)))
            RaiseError(fm.second);
}

void Reopen(QObject* bo, const char* name)
{
    // An object without a child dataset of that name is passed over silently, so callers need not
    // test first.
    if (auto* list = bo->findChild<ds::DataSet*>(QLatin1String(name))) {
        list->close();
        list->open();
    }
}

} // namespace pv::payroll
