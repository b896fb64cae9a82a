#include "masterdata/medex/BOMedex.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOMedex::MedexPutMasterId()
{
    BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("IdOperatorImport"))->setValue(DictionaryUserId());
}

bool TFBOMedex::CanStartImport() const
{
    ds::DataSet* m = const_cast<TFBOMedex*>(this)->Master();
    return m->isActive() && m->state() == ds::DataSetState::Insert;
}

void TFBOMedex::CheckImportable()
{
    if (!CanStartImport())
        RaiseError(QStringLiteral("Importul se porneste doar pentru o versiune noua!"));
    if (Master()->fieldByName(QStringLiteral("DataValabilitateStart"))->isNull())
        RaiseError(QStringLiteral("Introduceti data de la care este valid nomenclatoarul!"));
}

TMedexImportResult TFBOMedex::StartImport(const QString& FileName)
{
    CheckImportable();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("DataImport"))->setValue(GetServerDateTime());
    const qint64 id = m->fieldByName(QStringLiteral("IdMedex"))->value().toLongLong();
    Save();
    TMedexImportResult result = ImportMedexList(RequireProgramConnection(), id, FileName);
    // The saved version stays the current row: its medicines are re-read.
    if (m->fieldByName(QStringLiteral("IdMedex"))->value().toLongLong() == id)
        SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
    return result;
}

} // namespace pv
