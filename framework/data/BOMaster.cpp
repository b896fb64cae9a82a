#include "framework/data/BOMaster.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Provider.h"

namespace pv {

namespace masterlist {

QString RefreshRefusal()
{
    return QStringLiteral("Nu puteti recitii datele deoarece aveti modificari facute.\n\r"
                          " Inainte de a reciti salvati sau anulati modificarile!");
}

TFilterClientDataset* FilterOf(const QObject* bo)
{
    for (QObject* c : bo->children())
        if (c->objectName().compare(QLatin1String("Filter"), Qt::CaseInsensitive) == 0)
            return qobject_cast<TFilterClientDataset*>(c);
    return nullptr;
}

void SetFilterProperty(const QObject* bo, const char* name, bool value)
{
    if (QObject* f = FilterOf(bo))
        f->setProperty(name, value);
}

QString FilterDescription(const QObject* bo)
{
    const TFilterClientDataset* f = FilterOf(bo);
    return f ? f->GetFilterText() : QString();
}

void OpenEmpty(const QObject* bo, ds::DataSet* master, TQivQuery* query)
{
    if (FilterOf(bo)) {
        SetFilterProperty(bo, "NoRecords", true);
        SetFilterProperty(bo, "Active", false);
        master->open();
        return;
    }
    // No filter to do it: the base text wrapped so that no row matches,
    // which still gives the list its columns.
    const QString saved = master->commandText();
    master->setCommandText(QStringLiteral("select * from (\n%1\n) q where 1 = 0")
                               .arg(query->SQL().join(QLatin1Char('\n'))));
    try {
        master->open();
    } catch (...) {
        master->setCommandText(saved);
        throw;
    }
    master->setCommandText(saved);
}

void OpenOne(const QObject* bo, ds::DataSet* master, TQivQuery* query, const QString& format, int IdSpatiu,
             int IdDocument)
{
    if (!query->property("pvListSQL").isValid())
        query->setProperty("pvListSQL", query->SQL());
    // The ids are numbers: nothing of the caller's reaches the text as SQL.
    query->SetSQL(FormatText(format, {IdSpatiu, IdDocument}).split(QLatin1Char('\n')));
    master->setCommandText(QString());
    master->close();
    SetFilterProperty(bo, "Active", false);
    SetFilterProperty(bo, "WarnIfNotFiltered", false);
    master->open();
}

QStringList ListSQL(const TQivQuery* query)
{
    const QVariant kept = query->property("pvListSQL");
    return kept.isValid() ? kept.toStringList() : query->SQL();
}

} // namespace masterlist

TFBOMaster::TFBOMaster(QObject* owner) : TFBO(owner) {}

TQivQuery* TFBOMaster::qMaster() const { return Component<TQivQuery>(QStringLiteral("qMaster")); }
ds::Provider* TFBOMaster::pMaster() const { return Component<ds::Provider>(QStringLiteral("pMaster")); }
ds::DataSet* TFBOMaster::Master() const { return Component<ds::DataSet>(QStringLiteral("Master")); }
TProviderUpdateSQL* TFBOMaster::uMaster() const { return Component<TProviderUpdateSQL>(QStringLiteral("uMaster")); }

void TFBOMaster::CheckMaster() { TBOManager::Fire(BOManager()->_M_OnCheckMaster); }
void TFBOMaster::PutMasterId() { TBOManager::Fire(BOManager()->_M_OnPutMasterId); }

void TFBOMaster::AddMaster()
{
    TBOManager::Fire(BOManager()->_MD_OnAddMaster);
    if (!Master()->isActive())
        masterlist::OpenEmpty(this, Master(), qMaster());
    Master()->append();
}

void TFBOMaster::DeleteMaster() { Master()->deleteRecord(); }
bool TFBOMaster::ReturnFalse() { return false; }
QString TFBOMaster::GetFilterDescription() { return masterlist::FilterDescription(this); }

void TFBOMaster::OpenDocument(int IdSpatiu, int IdDocument)
{
    const QString format = GetListSQL();
    if (format.isEmpty())
        return;
    masterlist::OpenOne(this, Master(), qMaster(), format, IdSpatiu, IdDocument);
}

void TFBOMaster::MasterAfterInsert(ds::DataSet*) { PutMasterId(); }
void TFBOMaster::MasterBeforePost(ds::DataSet*) { CheckMaster(); }

void TFBOMaster::pMasterBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind, bool& Applied)
{
    ProviderBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
}

void TFBOMaster::pMasterUpdateError(ds::Provider*, ds::Delta*, int, int& Response)
{
    Response = int(ds::UpdateErrorResponse::Raise);
}

QVariant TFBOMaster::pMasterDataRequest(ds::Provider*, const QVariant&)
{
    QString sql;
    GetProviderSQL(pMaster(), sql);
    return sql;
}

void TFBOMaster::BOManagerFilterData()
{
    if (HasChanges())
        RaiseError(masterlist::RefreshRefusal());
    masterlist::SetFilterProperty(this, "Active", true);
    Master()->close();
    Master()->open();
}

void TFBOMaster::BOManagerRefreshData()
{
    if (HasChanges())
        RaiseError(masterlist::RefreshRefusal());
    masterlist::SetFilterProperty(this, "Active", false);
    Master()->close();
    Master()->open();
}

} // namespace pv
