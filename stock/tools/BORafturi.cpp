/*
 * Maintains shelves together with the split of each shelf over cost centres. Moving to a shelf
 * loads its split, and the move is refused while the split has unsaved changes. A save first posts
 * open rows and checks the split, then writes, turning a clash of coordinates into a readable
 * message, and last tests the widths of big shelves. The checks on a shelf note its big shelf in
 * m_touchedBigShelves, which the width test reads and a finished save or a cancel empties.
 */
#include "stock/tools/BORafturi.h"

#include <QDialog>

#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "stock/tools/ToolFields.h"

namespace pv {

using namespace stocktools;

namespace {


// A refusal of a shelf row by the index of the coordinates, as either
// engine words it.
bool IsCoordinateClash(const QString& message)
{
    // The searched texts are in lower case, so the message is lowered before the comparison.
    const QString m = message.toLower();
    return m.contains(QLatin1String("ui_raft")) || m.contains(QLatin1String("unique constraint failed: _raft."));
}

} // namespace

ds::DataSet* TFBORafturi::CentreCost() const { return Component<ds::DataSet>(QStringLiteral("CentreCost")); }
ds::DataSet* TFBORafturi::ZonaRaft() const { return Component<ds::DataSet>(QStringLiteral("ZonaRaft")); }
ds::DataSet* TFBORafturi::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBORafturi::RafturiMari() const { return Component<ds::DataSet>(QStringLiteral("RafturiMari")); }

void TFBORafturi::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    BOManagerInitializeDictionary();
    // The picker is built once over RafturiMari; ChooseBigShelf opens the list itself, for the
    // zone of the current shelf.
    m_bigShelfPicker = TFFLookupForm::Create1(this, true, QStringLiteral("Raft"),
                                              QStringLiteral("Alegere raft mare"), RafturiMari());
}

void TFBORafturi::BOManagerInitializeDictionary()
{
    for (ds::DataSet* d : {ZonaRaft(), CentruCost()}) {
        d->close();
        d->open();
    }
}

// Loads the split belonging to the current shelf. Scrolling calls it unforced; it is forced where
// the shelf's keys or rows changed without a scroll, as for a new shelf or after a cancel.
void TFBORafturi::syncCostCentres(bool force)
{
    ds::DataSet* m = Master();
    if (!m->isActive())
        return;
    SyncParamsFromMaster(m, CentreCost(), force);
}

void TFBORafturi::MasterAfterScroll(ds::DataSet*) { syncCostCentres(false); }

// The scroll that follows would load another shelf's split over the unsaved one, so raising here
// keeps the user on the shelf until it is saved or cancelled.
void TFBORafturi::MasterBeforeScroll(ds::DataSet*)
{
    ds::DataSet* cc = CentreCost();
    if (cc->isActive() && (cc->state() != ds::DataSetState::Browse || cc->changeCount() > 0))
        RaiseError(QStringLiteral("Salvati sau anulati modificarile inainte de a trece pe alta inregistrare!"));
}

void TFBORafturi::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    TFBODictionary* dict = FBODictionary();
    F(m, "IdSpatiu")->setValue(dict ? dict->GetHostLocation() : 0);
    F(m, "IdRaft")->setValue(GetNextId(QStringLiteral("IdRaft")));
    ds::DataSet* zones = ZonaRaft();
    // A new shelf starts with the reserve flag of the zone that is current in ZonaRaft, or 0 if
    // there is none.
    F(m, "IsRezerva")->setValue(zones->isActive() && !zones->isEmpty() ? IntOrZero(F(zones, "IsRezerva")) : 0);
    F(m, "IsAllProd")->setValue(0);
    F(m, "IsRestrictSell")->setValue(0);
    F(m, "NivMinUmplere")->setValue(0);
    F(m, "NivMaxUmplere")->setValue(100);
    // Comes after the keys are set, because the split is looked up by the values in the master
    // row.
    syncCostCentres(true);
}

// The reserve flag follows the zone chosen; a cleared or unknown zone gives 0. The search leaves
// ZonaRaft on the zone found, the row from which BOManager_M_OnPutMasterId takes its flag.
void TFBORafturi::MasterIdZonaRaftChange(ds::Field* Sender)
{
    ds::DataSet* zones = ZonaRaft();
    const bool found = !Sender->isNull() && zones->isActive()
        && zones->locate(QStringLiteral("IdZonaRaft"), Sender->value());
    F(Master(), "IsRezerva")->setValue(found ? IntOrZero(F(zones, "IsRezerva")) : 0);
}

void TFBORafturi::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (IsBlank(F(m, "Rand")))
        RaiseError(QStringLiteral("Introduceti randul!"));
    if (IsBlank(F(m, "Picior")))
        RaiseError(QStringLiteral("Introduceti piciorul!"));
    if (IsBlank(F(m, "Nivel")))
        RaiseError(QStringLiteral("Introduceti nivelul!"));
    if (F(m, "IdZonaRaft")->isNull())
        RaiseError(QStringLiteral("Introduceti Zona!"));
    // The reserve minimum must fit above the filling maximum: with a maximum of 80, a minimum of
    // 20 passes and 21 is refused. With the default maximum of 100 only 0 or a blank passes.
    if (IntOrZero(F(m, "NivMinimRezerva")) > 100 - IntOrZero(F(m, "NivMaxUmplere")))
        RaiseError(QStringLiteral("Nivelul minim de rezerva trebuie sa fie mai mic decat 100 - Nivelul maxim de "
                                  "umplere"));
    // Noted last, so a shelf refused by a check above adds nothing to the width test.
    noteBigShelf(F(m, "IdSpatiu")->value(), F(m, "IdRaftMare")->value());
}

void TFBORafturi::noteBigShelf(const QVariant& idSpatiu, const QVariant& idRaftMare)
{
    if (!idSpatiu.isNull() && !idRaftMare.isNull())
        m_touchedBigShelves.insert({idSpatiu.toInt(), idRaftMare.toInt()});
}

// Under picking type "A" only shelves flagged as reserve or for all products can be deleted; other
// deletions end silently. Without a dictionary the type is empty and this rule does not apply.
void TFBORafturi::MasterBeforeDelete(ds::DataSet*)
{
    TFBODictionary* dict = FBODictionary();
    const QString picking = dict ? dict->GetPickingListType() : QString();
    ds::DataSet* m = Master();
    if (picking == QLatin1String("A") && IntOrZero(F(m, "IsRezerva")) != 1 && IntOrZero(F(m, "IsAllProd")) != 1)
        Abort();
}

void TFBORafturi::CentreCostNewRecord(ds::DataSet* DataSet)
{
    // A new split row takes the shelf's key here, which ties it to the shelf on screen.
    F(DataSet, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(DataSet, "IdRaft")->setValue(F(Master(), "IdRaft")->value());
}

void TFBORafturi::BOManager__BeforeUpdates()
{
    ds::DataSet* m = Master();
    ds::DataSet* cc = CentreCost();
    // Rows still being edited are posted first, so that the change counts and the sum below
    // include them.
    if (m->isActive() && m->state() != ds::DataSetState::Browse)
        m->post();
    if (cc->isActive() && cc->state() != ds::DataSetState::Browse)
        cc->post();
    // A reserve shelf needs no split, so neither the sum nor the duplicates are tested for it.
    if (!m->isActive() || m->isEmpty() || IntOrZero(F(m, "IsRezerva")) == 1)
        return;
    if (!cc->isActive())
        syncCostCentres(true);
    // The split of the shelf being saved: a shelf that stays as it was
    // (the one shown after another was deleted) is not asked again.
    if (m->updateStatus() == ds::UpdateStatus::Unmodified && cc->changeCount() == 0)
        return;
    const QVariant sum = SumField(*cc, QStringLiteral("ProcAlocat"), true);
    // 60 and 40 pass, 60 and 30 are refused. A shelf with no split rows sums to 0 and is refused
    // too.
    if (sum.toInt() != 100)
        RaiseError(QStringLiteral("Suma procentelor de alocare pe centrele de cost trebuie sa fie egal cu 100!"));
    QSet<int> seen;
    // The sum alone does not catch 50 and 50 on the same centre, so the centres are compared as
    // well. A blank centre counts as 0, so two blank rows are also a duplicate.
    for (int row = 1; row <= cc->recordCount(); ++row) {
        cc->setRecNo(row);
        const int id = IntOrZero(F(cc, "IdCentruCost"));
        if (seen.contains(id))
            RaiseError(QStringLiteral("Nu puteti aloca de doua ori pe acelasi centru de cost!"));
        seen.insert(id);
    }
}

void TFBORafturi::pMasterBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind,
                                            bool& Applied)
{
    try {
        TFBOMaster::pMasterBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
    } catch (const EQivException&) {
        // Errors of this type go on as they are; only others are searched for the coordinate
        // clash, and those that are not one are passed on unchanged.
        throw;
    } catch (const std::exception& e) {
        if (IsCoordinateClash(QString::fromUtf8(e.what())))
            RaiseError(QStringLiteral("Exista deja un raft cu aceleasi coordonate!"));
        throw;
    }
}

void TFBORafturi::BOManager__AfterUpdatesTran()
{
    // Only the big shelves this save puts shelves on: a big shelf already
    // over-full elsewhere must not stop every other shelf from being saved.
    ds::DataSet* over = Component<ds::DataSet>(QStringLiteral("RafturiDepasite"));
    for (const auto& [idSpatiu, idRaftMare] : std::as_const(m_touchedBigShelves)) {
        // Reopened for each noted big shelf, after the rows are written, so the query counts the
        // shelves just saved. Any row returned raises an error and the save fails.
        over->close();
        over->params().set(QStringLiteral("IdSpatiu"), idSpatiu);
        over->params().set(QStringLiteral("IdRaftMare"), idRaftMare);
        over->open();
        if (!over->isEmpty())
            RaiseError(QStringLiteral("Exista rafturi mari al caror latime a fost depasita de suma latimilor "
                                      "compartimentelor!"));
    }
}

// Emptied only once the save is complete: after a failed save the noted pairs remain, and the next
// try tests them again.
void TFBORafturi::BOManager__AfterUpdates() { m_touchedBigShelves.clear(); }

void TFBORafturi::BOManager__AfterCancelUpdates()
{
    m_touchedBigShelves.clear();
    syncCostCentres(true);
}

// Fills the current shelf from a big shelf of the same zone, so the zone must be chosen first.
// Closing the picker without a choice leaves the shelf untouched.
void TFBORafturi::ChooseBigShelf()
{
    ds::DataSet* m = Master();
    if (F(m, "IdZonaRaft")->isNull())
        RaiseError(QStringLiteral("Alegeti zona de rafturi!"));
    ds::DataSet* big = RafturiMari();
    big->close();
    big->params().set(QStringLiteral("IdZonaRaft"), F(m, "IdZonaRaft")->value());
    big->open();
    if (RunModal(*m_bigShelfPicker) != QDialog::Accepted || big->isEmpty())
        return;
    EditIfBrowse(*m);
    // The names are the same on both sides. The reserve flag of the big shelf replaces the one
    // taken from the zone, while the zone itself is not copied.
    CopyFieldsByName(*m, big,
                     {QStringLiteral("IdRaftMare"), QStringLiteral("Nivel"), QStringLiteral("Picior"),
                      QStringLiteral("Rand"), QStringLiteral("Inaltime"), QStringLiteral("Adancime"),
                      QStringLiteral("IsRezerva"), QStringLiteral("IsAllProd"), QStringLiteral("IsRestrictSell")},
                     {QStringLiteral("IdRaftMare"), QStringLiteral("Nivel"), QStringLiteral("Picior"),
                      QStringLiteral("Rand"), QStringLiteral("Inaltime"), QStringLiteral("Adancime"),
                      QStringLiteral("IsRezerva"), QStringLiteral("IsAllProd"), QStringLiteral("IsRestrictSell")});
}

// Shows a flag as text; FlagSetText does the reverse for what the user types, so the two
// conversions must stay in step.
void TFBORafturi::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = FlagToText(*Sender);
}

void TFBORafturi::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

} // namespace pv

#include "moc_BORafturi.cpp"
