#include "cashbank/cash/BOCasaMonetar.h"

#include "ledger/accounts/AccountPicker.h"
#include "masterdata/common/AccountChoice.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBOCasaMonetar::TFBOCasaMonetar(QObject* owner) : TFBONomenclator(owner) {}

void TFBOCasaMonetar::ChooseAccount(int Key)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    ds::DataSet* accounts = ChartOfAccounts(this);
    if (!m_picker)
        m_picker = MakeAccountPicker(this);
    if (!PickAccount(*m_picker, *accounts, m->fieldByName(QStringLiteral("SymbolCont"))->asString(), Key, MasterDataMaxAnalytics))
        return;
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("SymbolCont"))->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->asString());
    m->post();
}

} // namespace pv
