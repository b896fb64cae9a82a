/*
 * Guards the account rows of a product type so that they change through one gate. ChooseAccount
 * takes an account from the picker and hands it to SetAccount; SetAccount and ClearAccount both
 * make their edits inside changeRow, which keeps m_accountChange raised from the edit to the post.
 * DetailBeforeChange refuses a change while that flag is down. The dictionary id found in
 * DataModuleCreate serves both the list's parameter and each new type.
 */
#include "masterdata/finance/BOTipProdus.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "ledger/accounts/AccountPicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBOTipProdus::TFBOTipProdus(QObject* owner) : TFBONomenclatorDetaliu(owner) {}
TFBOTipProdus::~TFBOTipProdus() = default;

void TFBOTipProdus::DataModuleCreate()
{
    TFBONomenclatorDetaliu::DataModuleCreate();
    m_idDic = GetLookupDictionaryId(RequireProgramConnection(), QStringLiteral("TIPPRODUS"));
    Master()->params().set(QStringLiteral("IdDictionar"), m_idDic);
}

void TFBOTipProdus::BOManager_M_OnPutMasterId()
{
    TFBONomenclatorDetaliu::BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("IdDic"))->setValue(m_idDic);
}

void TFBOTipProdus::BOManager_MD_OnSyncTipProdus()
{
    ds::DataSet* d = Detail();
    d->close();
    // The key is IdElemDic on the type and IdTipProdus on its accounts, so it is carried over by
    // hand, between the close and the open that reads the new type's rows.
    d->params().set(QStringLiteral("IdTipProdus"), Master()->fieldByName(QStringLiteral("IdElemDic"))->value());
    d->open();
}

void TFBOTipProdus::DetailBeforeChange(ds::DataSet*)
{
    if (!m_accountChange)
        Abort();
}

void TFBOTipProdus::changeRow(const std::function<void()>& change)
{
    ds::DataSet* d = Detail();
    // With no current posting kind there is nothing to change, and the call ends without an error.
    if (!d->isActive() || d->isEmpty())
        return;
    m_accountChange = true;
    try {
        // A row already being edited is kept as it is and posted together with the account.
        if (d->state() == ds::DataSetState::Browse)
            d->edit();
        change();
        d->post();
    } catch (...) {
        // The flag must fall on a failure too, or later changes typed in the grid would pass
        // DetailBeforeChange.
        m_accountChange = false;
        throw;
    }
    m_accountChange = false;
}

void TFBOTipProdus::SetAccount(const QString& Symbol, const QString& Name, const QVariant& IdAccount)
{
    changeRow([&] {
        ds::DataSet* d = Detail();
        // Symbol 371 with the name Marfuri gives "371 - Marfuri".
        d->fieldByName(QStringLiteral("Cont"))->setValue(QString(Symbol + QStringLiteral(" - ") + Name));
        d->fieldByName(QStringLiteral("SymbolCont"))->setValue(Symbol);
        d->fieldByName(QStringLiteral("IdAccount"))->setValue(IdAccount);
    });
}

void TFBOTipProdus::ClearAccount()
{
    changeRow([&] {
        for (const char* name : {"Cont", "SymbolCont", "IdAccount"})
            Detail()->fieldByName(QString::fromLatin1(name))->clear();
    });
}

void TFBOTipProdus::ChooseAccount(int Key)
{
    auto* accounts = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Cont")));
    if (!accounts)
        RaiseError(QStringLiteral("Planul de conturi nu este disponibil!"));
    // The picker is made at the first choice and kept for the later ones, with this object as its
    // owner.
    if (!m_picker) {
        m_picker = new TFFAlegereCont(this);
        TFBODictionary* dict = FBODictionary();
        m_picker->OnLocateSymbol = [dict](const QString& t, ds::DataSet* d) {
            if (dict)
                dict->LocateBySymbol(t, d);
        };
        m_picker->OnLocateName = [dict](const QString& t, ds::DataSet* d) {
            if (dict)
                dict->LocateByName(t, d);
        };
        accounts->setFiltered(false);
    }
    if (!accounts->isActive())
        accounts->open();
    // The search starts from the row's present symbol; when nothing is picked, the row keeps its
    // account.
    if (!PickAccount(*m_picker, *accounts, Detail()->fieldByName(QStringLiteral("SymbolCont"))->asString(), Key, 0))
        return;
    SetAccount(accounts->fieldByName(QStringLiteral("Symbol"))->asString(),
        accounts->fieldByName(QStringLiteral("Name"))->asString(),
        accounts->fieldByName(QStringLiteral("IdAccount"))->value());
}

} // namespace pv

#include "moc_BOTipProdus.cpp"
