/*
 * Opens the list form on one dictionary. FormCreate holds the list back, hands the dictionary's
 * name to the business object, then opens the rows.
 */
#include "shell/admin/FDictionar.h"

#include "framework/data/FilterClientDataset.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/admin/BOAtribut.h"

namespace pv {

TFFDictionar::TFFDictionar(QObject* owner) : TFFMaster(owner) { LoadClassResource(this, &staticMetaObject); }

TFBODictionar* TFFDictionar::BODictionar() const { return qobject_cast<TFBODictionar*>(BO); }

void TFFDictionar::FormCreate()
{
    // Set before the base creation, because no dictionary is chosen until SetDictionary below.
    OpenMasterOnCreate = false;
    TFFMaster::FormCreate();
    if (auto* active = DBGrid1()->columns().find(QStringLiteral("IsActiv")))
        active->setPickList({QStringLiteral("DA"), QStringLiteral("nu")});
    TFBODictionar* bo = BODictionar();
    if (!bo)
        return;
    bo->SetDictionary(GetDictionaryName());
    if (TFilterClientDataset* filter = bo->Filter())
        filter->SetNoRecords(false);
    ds::DataSet* m = bo->Master();
    // Closing first makes the open read afresh, with the dictionary and filter just set.
    m->close();
    m->open();
}

} // namespace pv

#include "moc_FDictionar.cpp"
