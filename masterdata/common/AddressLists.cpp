#include "masterdata/common/AddressLists.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void FilterAddressList(ds::DataSet* list, const QString& column, const ds::Field* parent)
{
    if (!list)
        return;
    if (!list->isActive())
        list->open();
    // -3 names no row: an empty parent leaves the list empty.
    list->setFilter(QStringLiteral("%1 = %2").arg(column).arg(parent->isNull() ? -3 : parent->asLargeInt()));
    list->setFiltered(true);
}

} // namespace pv
