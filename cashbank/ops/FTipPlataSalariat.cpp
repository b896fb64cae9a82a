/*
 * Edits the employee payment types in a grid and fills their account column through a picker over
 * the chart of accounts. Opening the form reads the dictionaries again, which also reopens the
 * shared account list at the server's date. Activating a cell or typing a digit in the account
 * column leads to PickTypeAccount, which writes the chosen symbol into the current row without
 * posting it.
 */
#include "cashbank/ops/FTipPlataSalariat.h"

#include <QDateTime>

#include "framework/data/BO.h"
#include "framework/data/BOMaster.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/Resource.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/common/AccountChoice.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {
const QString AccountColumn = QStringLiteral("Cod");
}

TFFTipPlataSalariat::TFFTipPlataSalariat(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
    // This runs as a Qt slot, which exceptions must not leave, so the pick goes through
    // RunShowingErrors.
    connect(DBGrid1(), &wdg::DBGrid::cellActivated, this, [this] {
        if (OnAccountColumn(DBGrid1(), AccountColumn))
            RunShowingErrors([this] { PickTypeAccount(0); });
    });
}

void TFFTipPlataSalariat::FormCreate()
{
    TFFMaster::FormCreate();
    acRecDicExecute();
}

void TFFTipPlataSalariat::acRecDicExecute()
{
    TFFMaster::acRecDicExecute();
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts || !BO)
        return;
    // Closed before the date changes, so that the reopen reads by the new date. A list without a
    // Data parameter is still read again.
    accounts->close();
    if (accounts->params().find(QStringLiteral("Data")))
        accounts->params().set(QStringLiteral("Data"), QDateTime(BO->GetServerDate(), QTime(0, 0)));
    accounts->open();
}

bool TFFTipPlataSalariat::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // Key is Qt's key code: a typed 0 arrives as Qt::Key_0, which is 48, and so stays distinct
    // from the 0 passed when no key was pressed.
    if (Grid == DBGrid1() && Key >= Qt::Key_0 && Key <= Qt::Key_9 && OnAccountColumn(DBGrid1(), AccountColumn)) {
        PickTypeAccount(Key);
        return true;
    }
    return TFFMaster::GridKeyDown(Grid, Key, Shift);
}

void TFFTipPlataSalariat::PickTypeAccount(int Key)
{
    if (!BO)
        return;
    auto* master = qobject_cast<TFBOMaster*>(BO);
    ds::DataSet* m = master ? master->Master() : nullptr;
    if (!m)
        return;
    if (!m->isActive())
        return;
    ds::DataSet* accounts = ChartOfAccounts(BO);
    if (!m_picker)
        m_picker = MakeAccountPicker(this);
    const QString current = m->isEmpty() ? QString() : m->fieldByName(AccountColumn)->asString();
    if (!PickAccount(*m_picker, *accounts, current, Key, MasterDataMaxAnalytics))
        return;
    // Only a browsing row is switched to edit; a row already being inserted or edited keeps its
    // state.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(AccountColumn)->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->asString());
}

} // namespace pv

#include "moc_FTipPlataSalariat.cpp"
