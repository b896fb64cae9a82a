/*
 * Lets the user pick an account from the shared chart and writes its symbol into a row.
 * ChooseAccountInto() leads: it prepares the chart, makes the picker on first use and changes the
 * row only after a choice. The choice comes back as the chart's current record, so the chart must
 * not be moved before the symbol is read.
 */
#include "masterdata/common/AccountChoice.h"

#include <QDateTime>

#include "framework/data/BO.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFAlegereCont* MakeAccountPicker(QObject* owner)
{
    auto* picker = CreateForm<TFFAlegereCont>(owner);
    // An empty search text leaves the chart on its current record.
    picker->OnLocateSymbol = [](const QString& t, ds::DataSet* d) {
        if (!t.isEmpty())
            d->locate(QStringLiteral("Symbol"), t, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    };
    picker->OnLocateName = [](const QString& t, ds::DataSet* d) {
        if (!t.isEmpty())
            d->locate(QStringLiteral("Name"), t, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
    };
    return picker;
}

ds::DataSet* ChartOfAccounts(TFBO* bo)
{
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts)
        RaiseError(QStringLiteral("Planul de conturi nu este disponibil!"));
    if (!accounts->isActive()) {
        // The date is set only where the query has such a parameter, and as midnight of the
        // server's day, so the time of day plays no part.
        if (accounts->params().find(QStringLiteral("Data")))
            accounts->params().set(QStringLiteral("Data"), QDateTime(bo->GetServerDate(), QTime(0, 0)));
        accounts->open();
    }
    // Done on every call, also for a chart already open, because another user of the shared list
    // may have left it filtered.
    accounts->setFiltered(false);
    return accounts;
}

bool OnAccountColumn(const wdg::DBGrid* grid, const QString& field)
{
    // The column is -1 when the grid has no current cell; the lower bound keeps that from counting
    // as a match.
    const int column = grid->currentIndex().column();
    return column >= 0 && column == grid->columns().indexOf(field);
}

bool ChooseAccountInto(TFBO* bo, ds::DataSet* row, QPointer<TFFAlegereCont>& picker, const QString& field, int Key,
                       bool post)
{
    if (!row->isActive() || row->isEmpty())
        return false;
    ds::DataSet* accounts = ChartOfAccounts(bo);
    // A QPointer turns null when its object is deleted, so a destroyed picker is replaced here.
    if (!picker)
        picker = MakeAccountPicker(bo);
    // Giving up in the picker returns before the row is put into edit.
    if (!PickAccount(*picker, *accounts, row->fieldByName(field)->asString(), Key, MasterDataMaxAnalytics))
        return false;
    if (row->state() == ds::DataSetState::Browse)
        row->edit();
    row->fieldByName(field)->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->asString());
    if (post && (row->state() == ds::DataSetState::Edit || row->state() == ds::DataSetState::Insert))
        row->post();
    return true;
}

} // namespace pv
