#include "masterdata/common/BONomenclatorDetaliu.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/FBusinessForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

QList<QPair<QString, QString>> Pairs(const QString& text, QChar separator)
{
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(separator, Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    return out;
}

ds::Field* Required(ds::DataSet* d, const QString& name)
{
    ds::Field* f = d->fieldByName(name);
    if (!f)
        RaiseError(QStringLiteral("The list has no field %1").arg(name));
    return f;
}

} // namespace

void TFBONomenclatorDetaliu::CheckRequired(ds::DataSet* d, const QString& checks)
{
    for (const auto& [name, message] : Pairs(checks, QLatin1Char('|'))) {
        const ds::Field* f = Required(d, name);
        if (f->isNull() || f->asString().trimmed().isEmpty())
            RaiseError(message);
    }
}

bool TFBONomenclatorDetaliu::lineRule(bool needsLines)
{
    if (!Master()->isActive() || (needsLines && (!Detail()->isActive() || Detail()->isEmpty())))
        return false;
    if (m_linesAlways)
        return true;
    // The list's installation is its screen's (the screen's control holds
    // the flag; the object's own copy is taken before the screen reads it).
    bool headOffice = BOManager()->IsHeadOffice();
    if (auto* form = qobject_cast<TFFBusinessForm*>(parent()); form && form->BOControl())
        headOffice = form->BOControl()->IsHeadOffice();
    if (DictionaryIsHeadOffice() != headOffice)
        return false;
    return RightsLevel() > 0;
}

bool TFBONomenclatorDetaliu::CanInsertDetail() { return lineRule(false); }
bool TFBONomenclatorDetaliu::CanDeleteDetail() { return lineRule(true); }

void TFBONomenclatorDetaliu::InitializeDictionary()
{
    TFBOMasterDetail::InitializeDictionary();
    const QLatin1String shared(SharedLookupPrefix);
    for (const QString& item : m_lookups.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.trimmed();
        ds::DataSet* list = name.startsWith(shared, Qt::CaseInsensitive)
            ? qobject_cast<ds::DataSet*>(FindSharedLookup(name.mid(shared.size())))
            : Component<ds::DataSet>(name);
        if (!list)
            RaiseError(QStringLiteral("The list has no lookup list %1").arg(name));
        list->close();
        list->open();
    }
}

void TFBONomenclatorDetaliu::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    if (!m_keyField.isEmpty() && !m_keyCounter.isEmpty())
        Required(m, m_keyField)->setValue(GetNextId(m_keyCounter));
    if (!m_hostLocationField.isEmpty()) {
        TFBODictionary* dict = FBODictionary();
        Required(m, m_hostLocationField)->setValue(dict ? dict->GetHostLocation() : 0);
    }
    for (const auto& [name, value] : Pairs(m_defaults, QLatin1Char(';')))
        CopyFieldValue(*Required(m, name), value);
}

void TFBONomenclatorDetaliu::BOManager_M_OnCheckMaster() { CheckRequired(Master(), m_checks); }

void TFBONomenclatorDetaliu::BOManager_MD_OnAddDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        SyncDetailWithMaster(RecordRef(Master()), *d, true, false);
    d->append();
}

void TFBONomenclatorDetaliu::BOManager_MD_OnPutDetailId()
{
    for (const QString& name : m_detailLinks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        Required(Detail(), name.trimmed())->setValue(Required(Master(), name.trimmed())->value());
}

void TFBONomenclatorDetaliu::BOManager_MD_OnCheckDetail() { CheckRequired(Detail(), m_detailChecks); }

} // namespace pv
