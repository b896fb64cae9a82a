/*
 * Keeps the zones of a location and the cells given to them, under the rule that a cell belongs to
 * one zone only. A zone is known by its location and id together, and its lines carry both along
 * with the location and id of the cell. New records get these keys from the hooks here; a line is
 * checked against the open list when it is entered, and the whole list against the database before
 * the updates.
 */
#include "masterdata/storage/BOZonaDeposit.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Without a dictionary the location is 0, and a new zone is then stored under 0.
int HostLocation()
{
    TFBODictionary* dict = FBODictionary();
    return dict ? dict->GetHostLocation() : 0;
}

const QString Refusal = QStringLiteral("O celula este alocata mai multor zone!");

} // namespace

// Lines can be changed only with the master open, with the dictionary and the manager agreeing on
// whether this is the head office, and with a rights level above 0. Deleting also needs an
// existing line; adding does not even need the detail open, as BOManager_MD_OnAddDetail opens it.
bool TFBOZonaDeposit::lineRule(bool needsLines)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || (needsLines && (!Detail()->isActive() || Detail()->isEmpty())))
        return false;
    if (DictionaryIsHeadOffice() != BOManager()->IsHeadOffice())
        return false;
    return RightsLevel() > 0;
}

bool TFBOZonaDeposit::CanInsertDetail() { return lineRule(false); }
bool TFBOZonaDeposit::CanDeleteDetail() { return lineRule(true); }

void TFBOZonaDeposit::BOManager_M_OnPutMasterId()
{
    F(Master(), "IdZona")->setValue(GetNextId(QStringLiteral("Zona")));
    F(Master(), "IdSpatiu")->setValue(HostLocation());
}

void TFBOZonaDeposit::BOManager_M_OnCheckMaster()
{
    if (F(Master(), "Nume")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti un nume!"));
}

void TFBOZonaDeposit::BOManager_MD_OnAddDetail()
{
    ds::DataSet* d = Detail();
    if (!d->isActive()) {
        // The detail is opened for this zone's keys, so they have to be set before open. A detail
        // already open keeps its rows.
        d->params().set(QStringLiteral("IdSpatiu"), F(Master(), "IdSpatiu")->value());
        d->params().set(QStringLiteral("IdZona"), F(Master(), "IdZona")->value());
        d->open();
    }
    d->append();
}

void TFBOZonaDeposit::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    // IdSpatiuZona and IdZona point to the zone, while IdSpatiu goes with IdCelula to name the
    // cell.
    F(d, "IdSpatiuZona")->setValue(F(Master(), "IdSpatiu")->value());
    F(d, "IdZona")->setValue(F(Master(), "IdZona")->value());
    // The cell is one of this location's: the zone's own.
    F(d, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
}

void TFBOZonaDeposit::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    const QVariant cell = F(d, "IdCelula")->value();
    if (cell.isNull())
        RaiseError(QStringLiteral("Adaugati o celula!"));
    // Once per zone: no other row of the list holds the same cell.
    const int current = d->currentRow();
    // The row being checked is skipped, or it would match itself. Comparing IdCelula alone is
    // enough for lines made here, since they all take the zone's location.
    for (int row = 0; row < d->recordCount(); ++row)
        if (row != current && d->value(row, F(d, "IdCelula")) == cell)
            RaiseError(QStringLiteral("Celula este deja alocata acestei zone!"));
}

void TFBOZonaDeposit::BOManagerInitializeDictionary()
{
    for (const char* name : {"Sectie", "Celula"})
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(name)))) {
            // Closed and opened to read the lists again; a lookup that is not found is passed
            // over.
            list->close();
            list->open();
        }
}

// Looks for cells that another zone already holds in the database, which the check in
// BOManager_MD_OnCheckDetail cannot see. The first such cell raises the refusal and ends the
// check; a detail that was never opened has nothing to check.
void TFBOZonaDeposit::BeforeUpdatesTran()
{
    TFBOMasterDetail::BeforeUpdatesTran();
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    db::Connection& con = RequireProgramConnection();
    const QVariant zoneLocation = F(Master(), "IdSpatiu")->value();
    const QVariant zone = F(Master(), "IdZona")->value();
    for (int row = 0; row < d->recordCount(); ++row) {
        const db::Params p = db::params({{QStringLiteral("s"), d->value(row, F(d, "IdSpatiu"))},
                                         {QStringLiteral("c"), d->value(row, F(d, "IdCelula"))},
                                         {QStringLiteral("zs"), zoneLocation},
                                         {QStringLiteral("z"), zone}});
        // Rows of this same zone are left out, or a zone saved before would refuse its own cells.
        // For cell 7 of location 1 in zone 3, a stored row for zone 3 of location 1 does not
        // count, but one for zone 4 does, and so would one for zone 3 of location 2, as both parts
        // must match.
        if (con.scalar(QStringLiteral("select count(*) from _ZonaXCelula where IdSpatiu = :s and IdCelula = :c "
                                      "and not (IdSpatiuZona = :zs and IdZona = :z)"),
                       p)
                .toInt()
            > 0)
            RaiseError(Refusal);
    }
}

} // namespace pv

#include "moc_BOZonaDeposit.cpp"
