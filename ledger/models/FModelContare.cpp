#include "ledger/models/FModelContare.h"

#include "framework/data/Resource.h"
#include "ledger/models/BOModelContare.h"
#include "ledger/models/SideGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFModelContare::TFFModelContare(QObject* owner) : TFFMasterDetail(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

void TFFModelContare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBOModelContare*>(BOMD());
    if (!bo || !bo->DocFields())
        return;
    // A short list: shown at once, without a filter first.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    wdg::DBGrid* g = AddSideGrid(this, QStringLiteral("DBGridFields"), bo->DocFields());
    auto& cols = g->columns();
    cols.clear();
    cols.add(QStringLiteral("Nume"), QStringLiteral("Nume camp"), 150);
    cols.add(QStringLiteral("LookupId"), QStringLiteral("Lookup"), 80);
    cols.add(QStringLiteral("Tip"), QStringLiteral("Tip"), 90);
    cols.add(QStringLiteral("Cod"), QStringLiteral("Cod"), 100);
    cols.add(QStringLiteral("IsMultiplu"), QStringLiteral("Multiplu"), 60);
    cols.add(QStringLiteral("IsMandatory"), QStringLiteral("Obligatoriu"), 70);
    cols.add(QStringLiteral("Lungime"), QStringLiteral("Lungime"), 60);
}

} // namespace pv
