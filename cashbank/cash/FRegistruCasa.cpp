#include "cashbank/cash/FRegistruCasa.h"

#include "cashbank/cash/BORegistruCasa.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFRegistruCasa::TFFRegistruCasa(QObject* owner) : TFFMasterDetail(owner) { LoadClassResource(this, &staticMetaObject); }

TFBORegistruCasa* TFFRegistruCasa::Register() const { return qobject_cast<TFBORegistruCasa*>(BO); }

void TFFRegistruCasa::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (TFBORegistruCasa* bo = Register())
        if (!bo->Master()->isActive())
            bo->Master()->open();
}

} // namespace pv
