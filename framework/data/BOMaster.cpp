#include "framework/data/BOMaster.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"
#include "platform/db/SqlScanner.h"

namespace pv {

namespace masterlist {

QString RefreshRefusal()
{
    return QStringLiteral("Nu puteti recitii datele deoarece aveti modificari facute.\n"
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
    if (TFilterClientDataset* filter = FilterOf(bo)) {
        // Kept on while the list stays as opened (its filter says "Fara
        // inregistrari"); the user's next reading puts it back
        // (EndEmptyOpening).
        if (!filter->property("pvNoRecordsBeforeEmpty").isValid())
            filter->setProperty("pvNoRecordsBeforeEmpty", filter->NoRecords());
        filter->SetNoRecords(true);
        filter->SetActive(false);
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

void EndEmptyOpening(const QObject* bo)
{
    TFilterClientDataset* filter = FilterOf(bo);
    if (!filter)
        return;
    const QVariant before = filter->property("pvNoRecordsBeforeEmpty");
    if (!before.isValid())
        return;
    filter->setProperty("pvNoRecordsBeforeEmpty", QVariant());
    // Nothing is read here: no question of a list not filtered.
    const bool warn = filter->WarnIfNotFiltered();
    filter->SetWarnIfNotFiltered(false);
    try {
        filter->SetNoRecords(before.toBool());
    } catch (...) {
        filter->SetWarnIfNotFiltered(warn);
        throw;
    }
    filter->SetWarnIfNotFiltered(warn);
}

namespace {

// The text of one document with its two ids as parameters (":pvOneIdSpatiu",
// ":pvOneIdDocument"), so that opening one document after another keeps one
// text and one prepared statement; empty when the format does not take them
// as two plain operands (a mark in a quoted string, used twice, or missing):
// the ids are then written into the text.
QString makeBoundOneText(const QString& format)
{
    constexpr int SpatiuMark = 2147471001, DocumentMark = 2147471002;
    const QString spatiu = QString::number(SpatiuMark), document = QString::number(DocumentMark);
    if (format.contains(spatiu) || format.contains(document))
        return QString();
    QString text = FormatText(format, {SpatiuMark, DocumentMark});
    if (text.count(spatiu) != 1 || text.count(document) != 1)
        return QString();
    text.replace(spatiu, QStringLiteral(":pvOneIdSpatiu"));
    text.replace(document, QStringLiteral(":pvOneIdDocument"));
    const QStringList names = db::ScannedSql(text).paramNames();
    if (!names.contains(QStringLiteral("pvOneIdSpatiu")) || !names.contains(QStringLiteral("pvOneIdDocument")))
        return QString();
    return text;
}

QString boundOneText(const QString& format)
{
    // A screen opens its documents by the same format again and again.
    thread_local QHash<QString, QString> known;
    auto it = known.constFind(format);
    if (it != known.constEnd())
        return *it;
    if (known.size() >= 256)
        known.clear();
    return *known.insert(format, makeBoundOneText(format));
}

} // namespace

void OpenOne(const QObject* bo, ds::DataSet* master, TQivQuery* query, const QString& format, int IdSpatiu,
             int IdDocument)
{
    if (!query->property("pvListSQL").isValid())
        query->setProperty("pvListSQL", query->SQL());
    // The ids are numbers: nothing of the caller's reaches the text as SQL.
    const QString bound = boundOneText(format);
    if (bound.isEmpty()) {
        query->SetSQL(FormatText(format, {IdSpatiu, IdDocument}).split(QLatin1Char('\n')));
    } else {
        query->SetSQL(bound.split(QLatin1Char('\n')));
        query->Query()->paramByName(QStringLiteral("pvOneIdSpatiu")).value = IdSpatiu;
        query->Query()->paramByName(QStringLiteral("pvOneIdDocument")).value = IdDocument;
    }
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

#include "moc_BOMaster.cpp"
