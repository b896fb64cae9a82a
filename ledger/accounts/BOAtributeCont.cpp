/*
 * Holds the rules for account attributes and their values: keys and defaults for new records,
 * required fields, and when values may be added or removed. IsEditable is the common gate, and the
 * insert and delete checks add their own conditions to it.
 */
#include "ledger/accounts/BOAtributeCont.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

bool TFBOAtributeCont::IsEditable()
{
    ds::DataSet* m = Master();
    // The order matters: IsSystem is read only once the list is known to be open and to have a
    // row.
    return m->isActive() && RightsLevel() > 0 && !m->isEmpty()
           && m->fieldByName(QStringLiteral("IsSystem"))->asInteger() != 1;
}

void TFBOAtributeCont::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The key comes from the AccountAttribute counter, not from the user.
    m->fieldByName(QStringLiteral("IdAttribute"))->setValue(GetNextId(QStringLiteral("AccountAttribute")));
    m->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
    // A new attribute is not a system one, so IsEditable lets values be added to it.
    m->fieldByName(QStringLiteral("IsSystem"))->setValue(0);
}

void TFBOAtributeCont::BOManager_M_OnCheckMaster()
{
    if (Master()->fieldByName(QStringLiteral("Name"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti atributul!"));
}

void TFBOAtributeCont::BOManager_MD_OnPutDetailId()
{
    // Ties the new value to its attribute; without this key it would belong to none.
    Detail()->fieldByName(QStringLiteral("IdAttribute"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdAttribute"))->value());
}

void TFBOAtributeCont::BOManager_MD_OnCheckDetail()
{
    // Only null is refused here, whereas the attribute's name is also refused when it is all
    // blanks.
    if (Detail()->fieldByName(QStringLiteral("Value"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea!"));
}

void TFBOAtributeCont::BOManager_MD_OnAddDetail()
{
    if (!CanInsertDetail())
        return;
    Detail()->append();
}

bool TFBOAtributeCont::BOManager_MD_OnCanInsertDetail() { return Detail()->isActive() && IsEditable(); }

bool TFBOAtributeCont::BOManager_MD_OnCanDeleteDetail()
{
    // Deleting also needs a row to delete, which inserting does not.
    return Detail()->isActive() && !Detail()->isEmpty() && IsEditable();
}

} // namespace pv

#include "moc_BOAtributeCont.cpp"
