/*
 * Fills in new budgets and their lines and lets the user pick a cost centre for each level of a
 * line. New rows get their ids from the counters, and a line takes its budget's id from the
 * current master row, so the budget must be there first. CentreCost is one shared list that is
 * reloaded for the type of the level being chosen; the picker leaves its choice as that list's
 * current row, from which it is copied into the line.
 */
#include "ledger/budgets/BOBugetareCC.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/budgets/CostCentreLevels.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
ds::Field* FC(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
// The name column of each level.
const char* const LevelNames[] = {"Name", "Name_1", "Name_2", "Name_3"};
} // namespace

ds::DataSet* TFBOBugetareCC::CentreCost() const { return Component<ds::DataSet>(QStringLiteral("CentreCost")); }

void TFBOBugetareCC::reopenCentres(const QVariant& IdTipCentruCost)
{
    // The list is closed before the parameter changes, so that open() runs with the new type. The
    // parameters are fetched when the list has none yet.
    ds::DataSet* c = CentreCost();
    c->close();
    if (c->params().isEmpty())
        c->fetchParams();
    c->params().set(QStringLiteral("IdTipCentruCost"), IdTipCentruCost);
    c->open();
}

void TFBOBugetareCC::BOManagerInitializeDictionary()
{
    if (auto* currencies = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Valuta"))))
        if (!currencies->isActive())
            currencies->open();
    reopenCentres(QVariant());
}

void TFBOBugetareCC::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    FC(m, "IdBuget")->setValue(GetNextId(QStringLiteral("_C_Buget")));
    FC(m, "IdOperator")->setValue(FBODictionary() ? FBODictionary()->UserId : 0);
    FC(m, "MomentOperare")->setValue(GetServerDateTime());
    FC(m, "IsActiv")->setValue(1);
}

void TFBOBugetareCC::BOManager_MD_OnAddMasterWithLine()
{
    // The budget is added first because the line copies its IdBuget.
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    BOManager_MD_OnAddDetail();
}

void TFBOBugetareCC::BOManager_MD_OnAddDetail()
{
    if (!Detail()->isActive())
        Detail()->open();
    Detail()->append();
}

void TFBOBugetareCC::BOManager_MD_OnPutDetailId()
{
    FC(Detail(), "IdBugetDetail")->setValue(GetNextId(QStringLiteral("_C_BugetDetail")));
    FC(Detail(), "IdBuget")->setValue(FC(Master(), "IdBuget")->value());
}

bool TFBOBugetareCC::BOManager_MD_OnCanInsertDetail() { return Master()->isActive(); }
bool TFBOBugetareCC::BOManager_MD_OnCanDeleteDetail()
{
    // A line still being inserted counts as deletable even when the dataset reports itself empty.
    return Detail()->isActive() && (!Detail()->isEmpty() || Detail()->state() == ds::DataSetState::Insert);
}
bool TFBOBugetareCC::BOManager_MD_OnCanModifyDetail() { return Master()->isActive(); }

void TFBOBugetareCC::ChooseCostCentre(int Level)
{
    // Also guards LevelNames, which has four entries and is indexed with Level - 1 below.
    if (Level < 1 || Level > 4)
        return;
    // A level without a type has no centres: nothing is offered (rather
    // than the centres of whichever level was chosen last).
    const auto level = ActiveCostCentreLevel(Level);
    if (!level)
        return;
    ds::DataSet* c = CentreCost();
    reopenCentres(level->IdTipCentruCost);
    // A picker of its own for each choice, rooted at the top of the tree.
    TFFAlegereCentruCost picker(this);
    picker.OnLocateName = LocateOnField(c, QStringLiteral("CentruCost"));
    picker.InitialKey = QChar();
    // Nothing has been added to the lines so far, so cancelling the picker or finding no centre
    // leaves them untouched.
    if (!PickCostCentre(picker, *c, QString()) || c->isEmpty())
        return;
    ds::DataSet* d = Detail();
    if (!d->isActive())
        d->open();
    // A line is appended just when there is none; an existing one, or one being inserted, takes
    // the centre in place.
    if (d->isEmpty() && d->state() != ds::DataSetState::Insert)
        d->append();
    else
        EditIfBrowse(*d);
    // The id columns count from 1 while the first name column has no number: level 3 writes
    // IdCentruCost3 and Name_2.
    FC(d, QStringLiteral("IdCentruCost%1").arg(Level).toLatin1().constData())->setValue(FC(c, "IdCentruCost")->value());
    FC(d, LevelNames[Level - 1])->setValue(FC(c, "CentruCost")->value());
}

} // namespace pv

#include "moc_BOBugetareCC.cpp"
