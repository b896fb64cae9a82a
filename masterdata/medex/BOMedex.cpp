/*
 * Imports a file of medicines as part of saving a new version. StartImport leaves the file name in
 * m_ImportFile and saves; AfterUpdatesTran, called within that save, sees the name, loads the rows
 * and leaves their count in m_Imported. StartImport then turns the count or the error into a
 * result. An ordinary save finds no file name and loads nothing.
 */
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
    Master()->fieldByName(QStringLiteral("IdOperatorImport"))->setValue(DictionaryUserPerson());
}

bool TFBOMedex::CanStartImport() const
{
    ds::DataSet* m = const_cast<TFBOMedex*>(this)->Master();
    // A version counts as new while it is being inserted, and also once posted but not yet saved.
    return m->isActive() && !m->isEmpty()
        && (m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted);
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
    // These refusals leave as exceptions; only a failure of the save itself comes back as a
    // message in the result.
    CheckImportable();
    ds::DataSet* m = Master();
    EditIfBrowse(*m); // a version a refused import left posted
    m->fieldByName(QStringLiteral("DataImport"))->setValue(GetServerDateTime());
    const qint64 id = m->fieldByName(QStringLiteral("IdMedex"))->value().toLongLong();
    TMedexImportResult result;
    m_ImportFile = FileName;
    // Minus one means that no import ran, which keeps it apart from an import of 0 rows.
    m_Imported = -1;
    try {
        Save();
    } catch (const std::exception& e) {
        // A name left behind would make the next ordinary save import the file.
        m_ImportFile.clear();
        result.Message = MedexImportRefused(QString::fromUtf8(e.what()));
        return result;
    }
    m_ImportFile.clear();
    // The import runs inside the save; a save that wrote nothing ran none.
    if (m_Imported < 0) {
        result.Message = MedexImportRefused(QStringLiteral("versiunea nu s-a salvat"));
        return result;
    }
    result.Ok = true;
    result.Imported = m_Imported;
    result.Message = MedexImportDone(m_Imported);
    // The saved version stays the current row: its medicines are re-read.
    if (m->fieldByName(QStringLiteral("IdMedex"))->value().toLongLong() == id)
        SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
    return result;
}

void TFBOMedex::AfterUpdatesTran()
{
    TFBONomenclatorDetaliu::AfterUpdatesTran();
    if (!m_ImportFile.isEmpty())
        m_Imported = ImportMedexRows(RequireProgramConnection(),
                                     Master()->fieldByName(QStringLiteral("IdMedex"))->value().toLongLong(), m_ImportFile);
}

} // namespace pv

#include "moc_BOMedex.cpp"
