#include "framework/forms/FPunctLucruPropriu.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/BOPunctLucruPropriu.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"

namespace pv {

TFFPunctLucruPropriu::TFFPunctLucruPropriu(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFPunctLucruPropriu"));
    setWindowTitle(QStringLiteral("Puncte de lucru proprii"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    BOControl()->SetBOClass(QStringLiteral("TFBOPunctLucruPropriu"));
    auto& cols = DBGrid1()->columns();
    cols.add(QStringLiteral("IdSpatiu"), QStringLiteral("Cod"), 60)->setReadOnly(true);
    cols.add(QStringLiteral("Nume"), QStringLiteral("Denumire"), 250);
    cols.add(QStringLiteral("NumeDB"), QStringLiteral("Baza de date"), 150);
    cols.add(QStringLiteral("IdPunctLucru"), QStringLiteral("Punct de lucru"), 90);
}

void TFFPunctLucruPropriu::FormCreate()
{
    TFFMaster::FormCreate();
    if (BO && dsMaster()->dataSet() && !dsMaster()->dataSet()->isActive())
        dsMaster()->dataSet()->open();
}

} // namespace pv
