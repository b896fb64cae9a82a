#include "payments/other/BOExplicatieAlteFin.h"

#include "ledger/accounts/AccountPicker.h"
#include "masterdata/common/AccountChoice.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBOExplicatieAlteFin::TFBOExplicatieAlteFin(QObject* owner) : TFBONomenclatorElem(owner) {}

void TFBOExplicatieAlteFin::ChooseAccount(int Key)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    ds::DataSet* accounts = ChartOfAccounts(this);
    if (!m_picker)
        m_picker = MakeAccountPicker(this);
    if (!PickAccount(*m_picker, *accounts, m->fieldByName(QStringLiteral("Cod"))->asString(), Key, MasterDataMaxAnalytics))
        return;
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("Cod"))->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->asString());
}

} // namespace pv
