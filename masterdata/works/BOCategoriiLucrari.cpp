/*
 * Adds a single category row and posts it at once, with its key drawn from a counter by GetNextId.
 */
#include "masterdata/works/BOCategoriiLucrari.h"

#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void AddWorkCategory(TFBOMaster* BO, int IdParinte)
{
    ds::DataSet* m = BO->Master();
    // With a row still being edited or inserted nothing is appended, so half-typed input stays as
    // it is.
    if (m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert)
        return;
    m->append();
    m->fieldByName(QStringLiteral("IdCategoriiLucrariFB"))->setValue(GetNextId(QStringLiteral("_CategoriiLucrariFB")));
    m->fieldByName(QStringLiteral("IdParinte"))->setValue(IdParinte);
    m->post();
}

} // namespace pv

#include "moc_BOCategoriiLucrari.cpp"
