/*
 * Turns the property strings of a master-detail list into behaviour: new heads get their key and
 * defaults, new lines take link fields from their head, and required fields are checked on both.
 * The work on heads and checks is done by helpers in the nomenclator namespace; the methods here
 * supply the data set and the strings. lineRule() decides for both adding and deleting lines.
 */
#include "masterdata/common/BONomenclatorDetaliu.h"

#include "framework/data/BONomenclator.h"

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

// A wrong name in DetailLinks thus ends in a message that gives the name.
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
    nomenclator::CheckRequired(d, checks);
}

// The order matters: LinesAlways skips the installation and rights tests, but not the need for an
// open head list.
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
    // The comparison works both ways: a head-office list is refused at a branch, and a branch's
    // list at the head office.
    if (DictionaryIsHeadOffice() != headOffice)
        return false;
    return RightsLevel() > 0;
}

bool TFBONomenclatorDetaliu::CanInsertDetail() { return lineRule(false); }
// Deleting needs at least one line. Adding needs only the open head list, since
// BOManager_MD_OnAddDetail() opens closed lines itself.
bool TFBONomenclatorDetaliu::CanDeleteDetail() { return lineRule(true); }

void TFBONomenclatorDetaliu::InitializeDictionary()
{
    TFBOMasterDetail::InitializeDictionary();
    nomenclator::ReopenLookups(this, m_lookups);
}

void TFBONomenclatorDetaliu::BOManager_M_OnPutMasterId()
{
    nomenclator::PutNewRow(Master(), m_keyField, m_keyCounter, m_hostLocationField, m_defaults);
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
    // "IdSpatiu;IdRutaLivrare" gives two names, each copied from the head's field to the line's
    // field of the same name. Empty parts are skipped, so an empty property copies nothing.
    for (const QString& name : m_detailLinks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        Required(Detail(), name.trimmed())->setValue(Required(Master(), name.trimmed())->value());
}

void TFBONomenclatorDetaliu::BOManager_MD_OnCheckDetail() { CheckRequired(Detail(), m_detailChecks); }

} // namespace pv

#include "moc_BONomenclatorDetaliu.cpp"
