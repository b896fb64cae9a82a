/*
 * Maintains a budget as a tree: the budget, its versions, the cost centres of each version, their
 * value rows and the accounts under a value row. Moving to another row refilters downwards, from
 * centres to values to accounts. Amounts run upwards: value rows add up to the centre's
 * ValoareLinie and ValoareTotala, the lines to the version's ValoareBugetSupl, and the versions to
 * ValoareBuget. While m_quiet is set the filters and most row handlers do nothing, so code that
 * changes rows in bulk sets it and afterwards refreshes filters and totals itself.
 */
#include "ledger/budgets/BOBugete.h"

#include <QApplication>
#include <QCursor>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/allocation/AllocationRows.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* FB(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Sets a flag for a scope, also when it ends by an error.
class Hold {
public:
    // Keeps the earlier value instead of assuming false, so holds can nest: an inner one that
    // found the flag set leaves it set for the outer one.
    explicit Hold(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Hold() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

// Every row of a dataset, read through a second cursor over its rows, so
// that the dataset's own filter, position and open editors stay as they are.
class AllRows {
public:
    // The clone is a named component used by several methods and is pointed at the source anew
    // here, so two readers on the same clone must not be in use together.
    AllRows(ds::DataSet* clone, ds::DataSet* source) : m_d(clone) { clone->cloneCursor(*source, true); }
    int count() const { return m_d->recordCount(); }
    // Rows count from 0, and the field is looked up in the clone because the row number refers to
    // the clone's order.
    QVariant at(int row, const char* field) const { return m_d->value(row, FB(m_d, field)); }

private:
    ds::DataSet* m_d;
};

const QString NoCentre = QStringLiteral("Adaugati mai intai un centru de cost!");
const QString NoPeriod = QStringLiteral("Completati perioada bugetarii!");
const QString NoType = QStringLiteral("Selectati tipul centrelor de cost!");

} // namespace

ds::DataSet* TFBOBugete::MasterXCentreCost() const
{
    return Component<ds::DataSet>(QStringLiteral("MasterXCentreCost"));
}
ds::DataSet* TFBOBugete::ValueRows() const
{
    return Component<ds::DataSet>(QStringLiteral("BugetareValoriXCentruCost"));
}
ds::DataSet* TFBOBugete::AccountRows() const
{
    return Component<ds::DataSet>(QStringLiteral("BugetareValoriXCentruCostXCont"));
}
ds::DataSet* TFBOBugete::CentreCost() const { return Component<ds::DataSet>(QStringLiteral("CentreCost")); }

bool TFBOBugete::hasCurrent(ds::DataSet* d) const
{
    // A row being inserted counts as current even when the dataset still reports itself empty.
    return d && d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert);
}

bool TFBOBugete::HasChanges()
{
    if (TFBOMasterDetail::HasChanges())
        return true;
    // Adds the value and account rows to what the base class checks; an editor still open counts
    // as a change even before it is posted.
    for (ds::DataSet* d : {ValueRows(), AccountRows()})
        if (d->isActive() && (d->changeCount() > 0 || d->state() != ds::DataSetState::Browse))
            return true;
    return false;
}

// ------------------------------------------------------------ set-up

void TFBOBugete::BOManagerInitializeDictionary()
{
    if (auto* currencies = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Valuta")))) {
        currencies->close();
        currencies->open();
    }
    if (auto* types = Component<ds::DataSet>(QStringLiteral("TipCentruCost"))) {
        types->close();
        types->open();
    }
}

void TFBOBugete::BOManagerAfterCancelUpdates()
{
    // Cancelling can bring back another cost centre type, and the centre list depends on it.
    SyncDetailWithMaster(RecordRef(*Master()), *CentreCost(), true, false);
}

void TFBOBugete::reopenAccounts()
{
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts)
        return;
    // Closing comes before the check of the start date, so a budget without one leaves the account
    // list closed. ChooseAccount relies on this to tell that the period is missing.
    accounts->close();
    const QVariant start = hasCurrent(Master()) ? FB(Master(), "DataStart")->value() : QVariant();
    if (start.isNull())
        return;
    accounts->paramByName(QStringLiteral("Data")).value = start;
    accounts->open();
}

void TFBOBugete::SyncMasterDetail()
{
    Hold quiet(m_quiet);
    TFBOMasterDetail::SyncMasterDetail();
    // Remembers the stored type, to which MasterIdTipCentruCostChange returns when a change is
    // refused.
    m_type = hasCurrent(Master()) ? FB(Master(), "IdTipCentruCost")->value() : QVariant();
    reopenAccounts();
    m_holdBudget = false;
    const RecordRef master(*Master());
    SyncDetailWithMaster(master, *CentreCost(), true, false);
    for (ds::DataSet* d : {MasterXCentreCost(), ValueRows(), AccountRows()})
        SyncDetailWithMaster(master, *d, true, false);
    // Lifted before the hold ends, because filterCentres returns at once while the flag is set.
    // The hold still puts back the value found on entry when the method returns.
    m_quiet = false;
    filterCentres();
}

void TFBOBugete::filterCentres()
{
    if (m_quiet)
        return;
    FilterByMaster(RecordRef(*Detail()), *MasterXCentreCost(), {QStringLiteral("IdBugetareValori")},
                   {QStringLiteral("IdBugetareValori")});
    filterValues();
}

void TFBOBugete::filterValues()
{
    if (m_quiet)
        return;
    // Both keys are needed, since the same cost centre can occur in several versions of the
    // budget.
    const QStringList keys{QStringLiteral("IdBugetareValori"), QStringLiteral("IdCentruCost")};
    ds::DataSet* centres = MasterXCentreCost();
    if (centres->isEmpty()) {
        // A condition that no row meets; without it the filter of the previously shown centre
        // would stay in force.
        ValueRows()->setFilter(QStringLiteral(" 1 = 0 "));
        ValueRows()->setFiltered(true);
    } else {
        FilterByMaster(RecordRef(*centres), *ValueRows(), keys, keys);
    }
    filterAccounts();
}

void TFBOBugete::filterAccounts()
{
    if (m_quiet)
        return;
    const QStringList key{QStringLiteral("IdBugetareValoriXCentruCost")};
    ds::DataSet* values = ValueRows();
    // Tests hasCurrent rather than isEmpty, so that accounts can already be tied to a value row
    // that is still being inserted.
    if (!hasCurrent(values)) {
        AccountRows()->setFilter(QStringLiteral(" 1 = 0 "));
        AccountRows()->setFiltered(true);
    } else {
        FilterByMaster(RecordRef(*values), *AccountRows(), key, key);
    }
}

void TFBOBugete::DetailAfterScroll(ds::DataSet*) { filterCentres(); }
void TFBOBugete::CentresAfterScroll(ds::DataSet*) { filterValues(); }
void TFBOBugete::ValuesAfterScroll(ds::DataSet*) { filterAccounts(); }

// ------------------------------------------------------------ budget

void TFBOBugete::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    FB(m, "IdBugetare")->setValue(GetNextId(QStringLiteral("Bugetare")));
    FB(m, "IsActiv")->setValue(1);
    FB(m, "IdOperator")->setValue(FBODictionary() ? FBODictionary()->UserId : 0);
    FB(m, "MomentOperare")->setValue(GetServerDateTime());
    FB(m, "IsValidareBuget")->setValue(1);
    FB(m, "ValoareBuget")->setAsMoney(Money());
}

void TFBOBugete::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    // The checks run in order and the first that fails raises its error. A name made of spaces
    // counts as empty.
    if (FB(m, "Denumire")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Completati denumirea bugetarii!"));
    if (FB(m, "IdTipCentruCost")->isNull())
        RaiseError(NoType);
    if (FB(m, "DataStart")->isNull() || FB(m, "DataEnd")->isNull())
        RaiseError(NoPeriod);
    // Equal moments are refused too: a period from 1 March 00:00 to 1 March 00:00 fails, one to 2
    // March 00:00 passes.
    if (FB(m, "DataEnd")->value().toDateTime() <= FB(m, "DataStart")->value().toDateTime())
        RaiseError(QStringLiteral("Introduceti o data de inceput mai mica decat data de sfarsit!"));
    if (FB(m, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Introduceti valuta valorii bugetate!"));
}

void TFBOBugete::BOManager_MD_OnAddMasterWithVersion()
{
    // The budget comes first, since its first version copies the id, operator and validation flag
    // from it.
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    BOManager_MD_OnAddDetail();
}

void TFBOBugete::MasterIdTipCentruCostChange(ds::Field* Sender)
{
    if (m_quiet)
        return;
    // Value rows refer to centres of the old type, so once there are any the type is put back and
    // the change refused.
    if (ValueRows()->isActive() && !ValueRows()->isEmpty()) {
        {
            // Setting the field back would call this handler again; the flag makes that inner call
            // return at once.
            Hold quiet(m_quiet);
            Sender->setValue(m_type);
        }
        RaiseError(QStringLiteral("Nu mai puteti schimba tipul centrelor de cost!"));
    }
    m_type = Sender->value();
    ds::DataSet* c = CentreCost();
    c->close();
    if (c->params().isEmpty())
        c->fetchParams();
    c->params().set(QStringLiteral("IdTipCentruCost"), Sender->value());
    c->open();
}

void TFBOBugete::MasterDataStartChange(ds::Field*)
{
    if (!m_quiet)
        reopenAccounts();
}

// ------------------------------------------------------------ versions

bool TFBOBugete::BOManager_MD_OnCanInsertDetail() { return Master()->isActive(); }
bool TFBOBugete::BOManager_MD_OnCanDeleteDetail() { return Detail()->isActive() && !Detail()->isEmpty(); }

void TFBOBugete::BOManager_MD_OnAddDetail()
{
    if (!Detail()->isActive())
        Detail()->open();
    Detail()->append();
}

void TFBOBugete::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // The version appended is already a row: it counts itself.
    const bool first = d->recordCount() <= (d->state() == ds::DataSetState::Insert ? 1 : 0) || d->isEmpty();
    FB(d, "IdBugetareValori")->setValue(GetNextId(QStringLiteral("BugetareValori")));
    FB(d, "IdBugetare")->setValue(FB(m, "IdBugetare")->value());
    FB(d, "DataBugetare")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    FB(d, "IdOperator")->setValue(FB(m, "IdOperator")->value());
    FB(d, "MomentOperare")->setValue(GetServerDateTime());
    FB(d, "ValoareBugetSupl")->setAsMoney(Money());
    FB(d, "IsValidareBuget")->setValue(FB(m, "IsValidareBuget")->value());
    // The first version is marked as the initial one: on its append the count is 1 and 1 <= 1
    // holds, giving 1. On the second append 2 <= 1 fails, giving 0.
    FB(d, "IsInitial")->setValue(first ? 1 : 0);
}

void TFBOBugete::sumBudget()
{
    // Skipped while RecalcVersionTotals posts the versions one after another; it sums once at its
    // end.
    if (m_holdBudget || !hasCurrent(Master()))
        return;
    Money total;
    {
        // Reads through a clone so that the version being shown keeps its position and filter.
        // Versions of 100 and 20 give a ValoareBuget of 120.
        AllRows versions(Component<ds::DataSet>(QStringLiteral("VersiuniToate")), Detail());
        for (int r = 0; r < versions.count(); ++r)
            total += allocation::moneyOf(versions.at(r, "ValoareBugetSupl"));
    }
    // The budget row is put into edit mode if need be and left unposted, so the new total is a
    // pending change.
    EditIfBrowse(*Master());
    FB(Master(), "ValoareBuget")->setAsMoney(total);
}

// Does not look at m_quiet, so a version posted while that flag is set still brings the budget's
// total up to date.
void TFBOBugete::DetailVersionAfterPost(ds::DataSet*) { sumBudget(); }

void TFBOBugete::BOManager_MD_OnDeleteVersion()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    // Copied out before any deletion, since afterwards the current row is a different one.
    const QVariant version = FB(d, "IdBugetareValori")->value();
    {
        Hold quiet(m_quiet);
        deleteValueRows([&](int row) { return ValueRows()->value(row, FB(ValueRows(), "IdBugetareValori")) == version; });
        d->deleteRecord();
    }
    RecalcCentreTotals();
    // The scroll handlers were silent during the deletion, so the lower levels are filtered here
    // for the version that is now current.
    filterCentres();
}

// ------------------------------------------------------------ cost centres

bool TFBOBugete::pickCentre()
{
    if (FB(Master(), "IdTipCentruCost")->isNull())
        RaiseError(NoType);
    ds::DataSet* c = CentreCost();
    // The list is loaded by the budget's type, so it can be filled here once the type is known.
    if (!c->isActive())
        SyncDetailWithMaster(RecordRef(*Master()), *c, true, false);
    if (c->isEmpty())
        return false;
    if (!m_centrePicker) {
        m_centrePicker = new TFFAlegereCentruCost(this);
        m_centrePicker->OnLocateName = LocateOnField(c, QStringLiteral("CentruCost"));
    }
    // The picker is kept between choices, so the key left from an earlier use is cleared each
    // time.
    m_centrePicker->InitialKey = QChar();
    // The choice is not returned: it stays as the current row of CentreCost, from which putCentre
    // reads it.
    return PickCostCentre(*m_centrePicker, *c, QString()) && !c->isEmpty();
}

void TFBOBugete::putCentre(bool replace)
{
    ds::DataSet* summary = MasterXCentreCost();
    ds::DataSet* c = CentreCost();
    const QVariant centre = FB(c, "IdCentruCost")->value();
    const QVariant version = FB(Detail(), "IdBugetareValori")->value();
    // Already a cost centre of the version: nothing to add.
    QList<ds::Field*> key{FB(summary, "IdBugetareValori"), FB(summary, "IdCentruCost")};
    // A centre may occur once per version. This holds for replacing as well, so choosing the
    // centre already there changes nothing.
    if (summary->findRow(key, {version, centre}) >= 0)
        return;
    {
        // Keeps the value-row handlers out: they would fill the new row a second time and start a
        // recalculation that a row of value 0 does not need.
        Hold quiet(m_quiet);
        if (replace)
            summary->edit();
        else
            summary->append();
        FB(summary, "IdBugetareValori")->setValue(version);
        FB(summary, "IdCentruCost")->setValue(centre);
        FB(summary, "Name")->setValue(FB(c, "CentruCost")->value());
        FB(summary, "ValoareLinie")->setAsMoney(Money());
        FB(summary, "ValoareTotala")->setAsMoney(Money());
        summary->post();
        // The centre's first value row, posted without recalculation.
        ds::DataSet* values = ValueRows();
        // filterValues does nothing under the hold, so the filter is set directly. The summary row
        // has to be posted and current by now, because the filter text is taken from it.
        values->setFilter(MasterFilterText(RecordRef(*summary), {QStringLiteral("IdBugetareValori"),
                                                                 QStringLiteral("IdCentruCost")},
                                           {QStringLiteral("IdBugetareValori"), QStringLiteral("IdCentruCost")}));
        values->setFiltered(true);
        values->append();
        FB(values, "IdBugetareValoriXCentruCost")->setValue(GetNextId(QStringLiteral("BugetareValoriXCentruCost")));
        FB(values, "IdBugetareValori")->setValue(version);
        FB(values, "IdCentruCost")->setValue(centre);
        FB(values, "Valoare")->setAsMoney(Money());
        values->post();
    }
    // With the hold gone, the values and accounts are brought in line with the centre just
    // written.
    filterValues();
}

void TFBOBugete::AddCostCentre()
{
    if (!hasCurrent(Detail()))
        return;
    if (pickCentre())
        putCentre(false);
}

void TFBOBugete::ReplaceCostCentre()
{
    if (!hasCurrent(Detail()) || MasterXCentreCost()->isEmpty())
        return;
    if (pickCentre())
        putCentre(true);
}

void TFBOBugete::deleteAccountRowsOf(const QVariant& IdBugetareValoriXCentruCost)
{
    ds::DataSet* a = AccountRows();
    const bool filtered = a->filtered();
    // The filter shows the accounts of one value row, which need not be the row being deleted, so
    // it is lifted for the search and restored afterwards.
    a->setFiltered(false);
    // Each pass removes the row it found, so the loop ends when no account of that value row is
    // left.
    while (a->locate(QStringLiteral("IdBugetareValoriXCentruCost"), IdBugetareValoriXCentruCost))
        a->deleteRecord();
    a->setFiltered(filtered);
}

void TFBOBugete::deleteValueRows(const std::function<bool(int row)>& which)
{
    ds::DataSet* v = ValueRows();
    const bool filtered = v->filtered();
    // Lets rows of other versions and centres be reached. The predicate therefore gets row numbers
    // of the unfiltered order and must read by row, not from the current record.
    v->setFiltered(false);
    // Runs backwards so that a deletion does not shift rows still to be visited: removing row 2 of
    // 0 to 3 moves row 3 to 2, and that one has been handled.
    for (int row = v->recordCount() - 1; row >= 0; --row) {
        if (!which(row))
            continue;
        // Row numbers start at 0 but record numbers at 1, so row 4 is record 5.
        v->setRecNo(row + 1);
        // Done here because ValuesBeforeDelete leaves the accounts alone while m_quiet is set, as
        // it is for both callers.
        deleteAccountRowsOf(FB(v, "IdBugetareValoriXCentruCost")->value());
        v->deleteRecord();
    }
    v->setFiltered(filtered);
}

void TFBOBugete::DeleteCostCentre()
{
    ds::DataSet* summary = MasterXCentreCost();
    if (!summary->isActive() || summary->isEmpty())
        return;
    const QVariant centre = FB(summary, "IdCentruCost")->value();
    {
        Hold quiet(m_quiet);
        ds::DataSet* v = ValueRows();
        // Compares the centre alone, so its values go from all versions of the budget and not just
        // from the one shown.
        deleteValueRows([&](int row) { return v->value(row, FB(v, "IdCentruCost")) == centre; });
        // The centre's summary rows of every version go with it.
        const bool filtered = summary->filtered();
        summary->setFiltered(false);
        while (summary->locate(QStringLiteral("IdCentruCost"), centre))
            summary->deleteRecord();
        summary->setFiltered(filtered);
    }
    // Several versions may have lost a line, so all their totals are rebuilt, and the budget's
    // with them.
    RecalcVersionTotals();
}

// ------------------------------------------------------------ value rows

void TFBOBugete::ValuesBeforeInsert(ds::DataSet*)
{
    if (m_quiet)
        return;
    ds::DataSet* summary = MasterXCentreCost();
    // A value row takes its centre from the current summary row, so there has to be one.
    if (!summary->isActive() || summary->isEmpty())
        RaiseError(NoCentre);
}

void TFBOBugete::ValuesAfterInsert(ds::DataSet* DataSet)
{
    if (m_quiet)
        return;
    ds::DataSet* summary = MasterXCentreCost();
    FB(DataSet, "IdBugetareValoriXCentruCost")->setValue(GetNextId(QStringLiteral("BugetareValoriXCentruCost")));
    // Version and centre are copied from the current rows, which also makes the new row match the
    // filter in force.
    FB(DataSet, "IdBugetareValori")->setValue(FB(Detail(), "IdBugetareValori")->value());
    FB(DataSet, "IdCentruCost")->setValue(FB(summary, "IdCentruCost")->value());
    FB(DataSet, "Valoare")->setAsMoney(Money());
}

void TFBOBugete::ValuesAfterPost(ds::DataSet* DataSet)
{
    if (!m_quiet)
        RecalcAfterValueChange(FB(DataSet, "IdCentruCost")->value());
}

void TFBOBugete::ValuesBeforeDelete(ds::DataSet* DataSet)
{
    // Noted while the row still exists; ValuesAfterDelete needs the centre when the row is gone.
    m_deletedCentre = FB(DataSet, "IdCentruCost")->value();
    if (!m_quiet)
        deleteAccountRowsOf(FB(DataSet, "IdBugetareValoriXCentruCost")->value());
}

// The totals follow a deleted value row at once.
void TFBOBugete::ValuesAfterDelete(ds::DataSet*)
{
    if (!m_quiet && !m_deletedCentre.isNull())
        RecalcAfterValueChange(m_deletedCentre);
}

void TFBOBugete::RecalcAfterValueChange(const QVariant& IdCentruCost)
{
    ds::DataSet* summary = MasterXCentreCost();
    ds::DataSet* values = ValueRows();
    if (!hasCurrent(Detail()))
        return;
    // The posts below would otherwise set off refiltering while the rows are being read and
    // written.
    Hold quiet(m_quiet);
    const QVariant version = FB(Detail(), "IdBugetareValori")->value();
    Money total, line;
    {
        AllRows all(Component<ds::DataSet>(QStringLiteral("ValoriToate")), values);
        for (int r = 0; r < all.count(); ++r) {
            if (all.at(r, "IdCentruCost") != IdCentruCost)
                continue;
            const Money v = allocation::moneyOf(all.at(r, "Valoare"));
            total += v;
            if (all.at(r, "IdBugetareValori") == version)
                line += v;
        }
    }
    // The summary is filtered to the current version, so this finds the centre's row in that
    // version.
    if (summary->locate(QStringLiteral("IdCentruCost"), IdCentruCost)) {
        summary->edit();
        FB(summary, "ValoareTotala")->setAsMoney(total);
        FB(summary, "ValoareLinie")->setAsMoney(line);
        summary->post();
    }
    Money supl;
    // Adds up the lines of the centres shown, which are those of the current version.
    for (int r = 0; r < summary->recordCount(); ++r)
        supl += allocation::moneyOf(summary->value(r, FB(summary, "ValoareLinie")));
    EditIfBrowse(*Detail());
    FB(Detail(), "ValoareBugetSupl")->setAsMoney(supl);
    // Posting passes the new amount on: DetailVersionAfterPost sums the versions into the budget.
    Detail()->post();
}

void TFBOBugete::RecalcCentreTotals()
{
    ds::DataSet* summary = MasterXCentreCost();
    Hold quiet(m_quiet);
    // Keyed by the centre's id as text, both when adding up and when looking up; a centre without
    // value rows finds no entry and gets 0.
    QHash<QString, Money> totals;
    {
        AllRows all(Component<ds::DataSet>(QStringLiteral("ValoriToate")), ValueRows());
        for (int r = 0; r < all.count(); ++r)
            totals[all.at(r, "IdCentruCost").toString()] += allocation::moneyOf(all.at(r, "Valoare"));
    }
    for (int r = 1; r <= summary->recordCount(); ++r) {
        summary->setRecNo(r);
        summary->edit();
        FB(summary, "ValoareTotala")->setAsMoney(totals.value(FB(summary, "IdCentruCost")->asString()));
        summary->post();
    }
    m_quiet = false;
    sumBudget();
}

void TFBOBugete::RecalcVersionTotals()
{
    ds::DataSet* summary = MasterXCentreCost();
    ds::DataSet* d = Detail();
    {
        Hold quiet(m_quiet);
        // Each post in the loop would otherwise add up the budget again from versions that are
        // only partly recalculated.
        Hold hold(m_holdBudget);
        QHash<QString, Money> perVersion;
        {
            AllRows all(Component<ds::DataSet>(QStringLiteral("CentreToate")), summary);
            // Collects the lines by version: 40 and 60 under one version give it 100, and a
            // version without centres ends at 0.
            for (int r = 0; r < all.count(); ++r)
                perVersion[all.at(r, "IdBugetareValori").toString()] += allocation::moneyOf(all.at(r, "ValoareLinie"));
        }
        const bool filtered = d->filtered();
        // Lifted so that the loop reaches the versions a filter would hide.
        d->setFiltered(false);
        for (int r = 1; r <= d->recordCount(); ++r) {
            d->setRecNo(r);
            d->edit();
            FB(d, "ValoareBugetSupl")->setAsMoney(perVersion.value(FB(d, "IdBugetareValori")->asString()));
            d->post();
        }
        d->setFiltered(filtered);
    }
    sumBudget();
    // The loop left the cursor on the last version it wrote; the view returns to the first, and
    // the filters, silent until now, are applied to it.
    d->first();
    filterCentres();
    MasterXCentreCost()->first();
}

// ------------------------------------------------------------ accounts

void TFBOBugete::AccountsBeforeInsert(ds::DataSet*)
{
    if (m_quiet)
        return;
    if (MasterXCentreCost()->isEmpty() || !hasCurrent(ValueRows()))
        RaiseError(NoCentre);
    // The account list is loaded for the budget's start date, so an account row without a period
    // could not be given an account.
    if (FB(Master(), "DataStart")->isNull() || FB(Master(), "DataEnd")->isNull())
        RaiseError(NoPeriod);
}

void TFBOBugete::AccountsAfterInsert(ds::DataSet* DataSet)
{
    // Ties the row to its value row and budget; the account itself is left empty for ChooseAccount
    // to fill.
    FB(DataSet, "IdBugetareValoriXCentruCost")->setValue(FB(ValueRows(), "IdBugetareValoriXCentruCost")->value());
    FB(DataSet, "IdBugetare")->setValue(FB(Master(), "IdBugetare")->value());
}

void TFBOBugete::AccountsBeforePost(ds::DataSet* DataSet)
{
    if (FB(DataSet, "IdAccount")->isNull())
        RaiseError(QStringLiteral("Selectati un cont!"));
}

void TFBOBugete::ChooseAccount(int Key)
{
    ds::DataSet* rows = AccountRows();
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts || !hasCurrent(rows))
        return;
    if (!accounts->isActive())
        reopenAccounts();
    // Still closed after the attempt above means that the budget has no start date, hence the
    // message about the period.
    if (!accounts->isActive())
        RaiseError(NoPeriod);
    if (!m_accountPicker)
        m_accountPicker = MakeDictionaryAccountPicker(this);
    // The list is shared, and a filter left on it would hide accounts from the picker.
    accounts->setFiltered(false);
    if (!PickAccount(*m_accountPicker, *accounts, FB(rows, "Symbol")->asString(), Key, 1000))
        return;
    EditIfBrowse(*rows);
    FB(rows, "IdAccount")->setValue(FB(accounts, "IdAccount")->value());
    FB(rows, "Symbol")->setValue(FB(accounts, "Symbol")->value());
    // Both account fields are set before this post, since AccountsBeforePost refuses a row without
    // IdAccount.
    rows->post();
}

// ------------------------------------------------------------ allocated values

void TFBOBugete::RefreshAllocatedValues(const QDate& Start, const QDate& End)
{
    if (!hasCurrent(Master()))
        return;
    // The procedure below works on the database, so pending changes have to be saved first or it
    // would calculate without them.
    if (HasChanges()) {
        // Closes the open editor before the check, so that a budget with missing data is refused
        // before the user is asked to save.
        PostIfEditing(*Master());
        BOManager_M_OnCheckMaster();
        if (ShowMessage(QStringLiteral("Modificarile efectuate vor fi salvate inaintea calcularii valorilor alocate.\n"
                                       "Doriti sa continuati?"),
                        MessageKind::Warning, MessageButtons::YesNo)
            != MessageButton::Yes)
            return;
        Save();
    }
    const QVariant budget = FB(Master(), "IdBugetare")->value();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Gives the cursor back when the block is left, also when the procedure fails with an
        // error.
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        db::Params p;
        p.set(QStringLiteral("@StartDate"), QDateTime(Start, QTime(0, 0)));
        p.set(QStringLiteral("@EndDate"), QDateTime(End, QTime(0, 0)));
        p.set(QStringLiteral("@IdBugetare"), budget);
        RequireProgramConnection().callProcedure(QStringLiteral("_C_BugetareRefreshValoriAlocate"), p);
    }
    {
        // The procedure changes data behind the open datasets, so the three lower levels are
        // loaded again, with the scroll handlers silent until filterCentres puts the filters back.
        Hold quiet(m_quiet);
        const RecordRef master(*Master());
        for (ds::DataSet* d : {MasterXCentreCost(), ValueRows(), AccountRows()})
            SyncDetailWithMaster(master, *d, true, false);
    }
    filterCentres();
    if (OnAllocatedValuesShown)
        OnAllocatedValuesShown();
}

} // namespace pv

#include "moc_BOBugete.cpp"
