#include "ledger/FLocatie.h"

#include "framework/data/FormControl.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFLocatie::TFFLocatie(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFLocatie"));
    setWindowTitle(QStringLiteral("Locatii"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    BOControl()->SetBOClass(QStringLiteral("TFBOLocatie"));
    // Locations are kept at the head office only; elsewhere the list is
    // read-only whatever the rights.
    BOControl()->SetIsHeadOffice(true);
    auto& cols = DBGrid1()->columns();
    cols.add(QStringLiteral("IdSpatiu"), QStringLiteral("IdSpatiu"), 70);
    cols.add(QStringLiteral("Denumire"), QStringLiteral("Denumire"), 250);
    cols.add(QStringLiteral("Tip"), QStringLiteral("Tip"), 120);
    cols.add(QStringLiteral("IsActiv"), QStringLiteral("Activ"), 50)->setCheckBox(true, 1, 0);
}

void TFFLocatie::FormCreate()
{
    TFFMaster::FormCreate();
    if (BO && dsMaster()->dataSet() && !dsMaster()->dataSet()->isActive())
        dsMaster()->dataSet()->open();
}

} // namespace pv
