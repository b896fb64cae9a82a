/*
 * Supplies keys and starting values for the units, staff and categories of the performance-pay
 * lists, and reopens the lookup lists that the units and staff need. Each kind of row draws its
 * key from a separate counter, and a category's elements also copy the category's key. The active
 * flag of a unit is stored as 1 or 0 but shown and typed as text.
 */
#include "payroll/hr/BOSalUnitati.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/UtilCounters.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

using hr::F;

void TFBOSalUnitati::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
}

void TFBOSalUnitati::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdUnitate")->setValue(GetNextId(QStringLiteral("IdUnitate")));
    F(Master(), "IsActiv")->setValue(1);
}

void TFBOSalUnitati::BOManagerInitializeDictionary() { ReopenDataSets({hr::DS(this, "qTipUnitate")}, true); }

void TFBOSalUnitati::IsActivGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("-");
}

void TFBOSalUnitati::IsActivSetText(ds::Field* Sender, const QString& Text)
{
    // Spaces and letter case are ignored, so " da " stores 1. The "-" shown for an inactive unit
    // stores 0 again when it is entered unchanged.
    Sender->setValue(Text.trimmed().compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void TFBOSalariati::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    Filter()->SetNoRecords(false);
}

void TFBOSalariati::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdSalariat")->setValue(GetNextId(QStringLiteral("IdSalariat")));
}

void TFBOSalariati::BOManagerInitializeDictionary()
{
    ReopenDataSets({hr::DS(this, "qFunctie"), hr::DS(this, "qUnitate")}, true);
}

void TFBOSalDictionare::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdDic")->setValue(GetNextId(QStringLiteral("IdDicSalarii")));
}

void TFBOSalDictionare::BOManager_MD_OnPutDetailId()
{
    // The link to the category comes from the master; the element's own key comes from the counter
    // on the next line.
    F(Detail(), "IdDic")->setValue(F(Master(), "IdDic")->value());
    F(Detail(), "IdElemDic")->setValue(GetNextId(QStringLiteral("IdElemDicSalarii")));
}

} // namespace pv

#include "moc_BOSalUnitati.cpp"
