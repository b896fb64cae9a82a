/*
 * Runs the chart of accounts for the system chosen in Fake: a master list of accounts plus detail
 * datasets that follow the current account. reopenMaster loads the list for IdSystem() and ends in
 * SyncMasterDetail, which reopens the details by IdAccount, then refreshes the split filter and
 * the attribute values that depend on them. A save passes through BeforeUpdates, which validates
 * and notes the account's id, and AfterUpdates, which reloads the list at that id. An insert
 * remembers the current account first and fills the new one from it. The picker methods write the
 * user's choice into the master or a detail row.
 */
#include "ledger/accounts/BOCont.h"

#include <QDate>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/BOMaster.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

// The index is the number stored in the account's Type (0 is "Activ", 2 is "Bifunctional"), so the
// order must not change; MasterTypeGetText and MasterTypeSetText both rely on it.
const char* const TypeTexts[] = {"Activ", "Pasiv", "Bifunctional"};

// Puts a browsing dataset into edit (a record being inserted or edited
// stays as it is).
void EditIfBrowsing(ds::DataSet* d)
{
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
}

} // namespace

TFBOCont::~TFBOCont() = default;

TFFAlegereCont* TFBOCont::AccountPicker() const { return m_accountPicker; }
TFFAlegereCentruCost* TFBOCont::CostCentrePicker() const { return m_costCentrePicker; }

// Finds a child dataset by its component name. A missing one throws with the name in the message,
// so callers use the result without a null check.
ds::DataSet* TFBOCont::set(const char* name) const
{
    auto* d = Component<ds::DataSet>(QLatin1String(name));
    if (!d)
        throw std::logic_error(std::string("TFBOCont has no dataset ") + name);
    return d;
}

ds::DataSet* TFBOCont::Fake() const { return set("Fake"); }
ds::DataSet* TFBOCont::CentruCost() const { return set("CentruCost"); }
ds::DataSet* TFBOCont::CentruCostC() const { return set("CentruCostC"); }
ds::DataSet* TFBOCont::Atribut() const { return set("Atribut"); }
ds::DataSet* TFBOCont::AtributValori() const { return set("AtributValori"); }
ds::DataSet* TFBOCont::Perioada() const { return set("Perioada"); }
ds::DataSet* TFBOCont::AccountXAccount() const { return set("AccountXAccount"); }
ds::DataSet* TFBOCont::ParentList() const { return set("ParentList"); }

int TFBOCont::IdSystem() const
{
    ds::DataSet* f = Fake();
    // A closed or empty Fake also gives 0, so the statutory chart is the default until a system
    // has been chosen.
    return f->isActive() && !f->isEmpty() ? f->fieldByName(QStringLiteral("IdSystem"))->asInteger() : 0;
}

ds::DataSet* TFBOCont::AccountList() const
{
    // System 0 uses the lookup "Cont", any other value "ContIFRS". The cast also yields null when
    // the lookup is absent, which the check below turns into an error message.
    auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(IdSystem() == 0 ? QStringLiteral("Cont")
                                                                             : QStringLiteral("ContIFRS")));
    if (!list)
        RaiseError(QStringLiteral("Lista de conturi nu este disponibila!"));
    return list;
}

// Loads the first list. If Fake is not open yet, IdSystem() returns 0 and the statutory chart is
// read.
void TFBOCont::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    Master()->params().set(QStringLiteral("IdSystem"), 0);
    reopenMaster(QVariant());
}

// Closes and reopens the lookup datasets so that they are read afresh. Each name must exist as a
// component, otherwise set() throws.
void TFBOCont::BOManagerInitializeDictionary()
{
    for (const char* name : {"Fake", "ParentList", "AccountSystem", "Clasificari", "TipCentruCostList",
                             "AtributList"}) {
        ds::DataSet* d = set(name);
        d->close();
        d->open();
    }
}

// Rereads the account list for the chosen system and brings the details into line with it. A null
// locateId skips the search; any other value makes its account the current one.
void TFBOCont::reopenMaster(const QVariant& locateId)
{
    ds::DataSet* m = Master();
    // Keeps bound controls from following the close, open and locate. Each exit has to call
    // enableControls once, which is why the catch block repeats it before rethrowing.
    m->disableControls();
    try {
        m->close();
        m->params().set(QStringLiteral("IdSystem"), IdSystem());
        m->open();
        if (!locateId.isNull())
            m->locate(QStringLiteral("IdAccount"), locateId);
    } catch (...) {
        m->enableControls();
        throw;
    }
    m->enableControls();
    // Comes last because the details take their IdAccount from the row on which the master finally
    // stands.
    SyncMasterDetail();
}

void TFBOCont::FakeIdSystemChange(ds::Field*)
{
    // The system is chosen on the list: the list of that system is read.
    if (Fake()->state() != ds::DataSetState::Browse)
        Fake()->post();
    // The post above comes first because reopenMaster reads the system back from Fake. No account
    // is located, since an id from the previous chart has no meaning in this one.
    reopenMaster(QVariant());
}

void TFBOCont::SyncMasterDetail()
{
    TFBOMasterDetail::SyncMasterDetail();
    ds::DataSet* m = Master();
    // Without a current account the details are opened with -1 instead of being left on the rows
    // of the previous account.
    const QVariant id = m->isActive() && !m->isEmpty() ? m->fieldByName(QStringLiteral("IdAccount"))->value()
                                                       : QVariant(-1);
    for (ds::DataSet* d : {CentruCost(), Atribut(), Perioada(), AccountXAccount()}) {
        d->close();
        d->params().set(QStringLiteral("IdAccount"), id);
        d->open();
    }
    // These two steps must follow the loop: the attribute values are read for the current row of
    // Atribut, and the split filter goes onto the CentruCost just reopened.
    filterSplit();
    reopenAttributeValues();
}

void TFBOCont::MasterAfterScroll(ds::DataSet*)
{
    // On the list the details follow the current account; a document being
    // edited keeps its own.
    if (!InDetail && !HasChanges())
        SyncMasterDetail();
}

void TFBOCont::OpenDocument(int, int IdDocument)
{
    // The list filter is switched off without a warning.
    if (Filter())
        masterlist::SetFilterProperty(this, "Active", false);
    // The int becomes a non-null QVariant, so the locate in reopenMaster runs. The filter has to
    // be off by then, or it could hide the requested account.
    reopenMaster(IdDocument);
}

// ------------------------------------------------------------------ new account

void TFBOCont::BOManager_MD_OnAddMaster()
{
    ds::DataSet* m = Master();
    // Clears what an earlier insert remembered. If the list is closed, empty or not browsing, the
    // id stays null and the new account is created without a parent.
    m_parent = Remembered();
    if (m->isActive() && !m->isEmpty() && m->state() == ds::DataSetState::Browse) {
        auto v = [m](const char* f) { return m->fieldByName(QLatin1String(f))->value(); };
        // The values fill Remembered by position, so their order must match the order of its
        // fields in the header.
        m_parent = {v("IdAccount"), v("Level"),   v("Type"),  v("Symbol"),
                    v("Name"),      v("HasCostCenter"), v("IsCant"), v("IdJurnal")};
    }
    // The base method is called only after the values are copied, because once the insert begins
    // the master's fields belong to the new record.
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
}

// Fills a new account from m_parent, taken in BOManager_MD_OnAddMaster. Under a parent of level 2
// with symbol "401" the new row gets level 3 and starts with the symbol "401" for the user to
// extend; without a parent it gets level 1, IdParent 0 and an empty symbol and name.
void TFBOCont::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    auto set = [m](const char* f, const QVariant& v) { m->fieldByName(QLatin1String(f))->setValue(v); };
    set("IdAccount", GetNextId(QStringLiteral("Account")));
    // The id alone decides whether there is a parent; the other remembered values are read only
    // when it is set.
    const bool hasParent = !m_parent.id.isNull();
    set("IdParent", hasParent ? m_parent.id : QVariant(0));
    set("IdP", hasParent ? m_parent.id : QVariant(0));
    set("Parinte", hasParent ? m_parent.symbol : QVariant(QString()));
    set("IdAccountSystem", IdSystem());
    set("Level", (hasParent ? m_parent.level.toInt() : 0) + 1);
    // These four are not inherited: they start at 0 even when the parent has them set, unlike
    // HasCostCenter and IsCant below.
    for (const char* f : {"IdValuta", "IsReev", "HasAnalitics", "HasPartner"})
        set(f, 0);
    set("HasCostCenter", hasParent ? m_parent.hasCostCenter.toInt() : 0);
    set("IsCant", hasParent ? m_parent.isCant.toInt() : 0);
    set("Type", hasParent ? m_parent.type : QVariant());
    set("Symbol", hasParent ? m_parent.symbol : QVariant(QString()));
    set("Name", hasParent ? m_parent.name : QVariant(QString()));
    // The journal is copied only when the parent has one; otherwise the field is left untouched
    // rather than set to null.
    if (hasParent && !m_parent.journal.isNull())
        set("IdJurnal", m_parent.journal);
}

// Shows the stored number as a word. A null, a text that is not a number, or a number outside 0 to
// 2 gives "Nedefinit"; the range test also protects the array index.
void TFBOCont::MasterTypeGetText(ds::Field* Sender, QString& Text, bool)
{
    bool ok = false;
    const int t = Sender->asString().toInt(&ok);
    Text = ok && t >= 0 && t <= 2 ? QString::fromLatin1(TypeTexts[t]) : QStringLiteral("Nedefinit");
    if (Sender->isNull())
        Text = QStringLiteral("Nedefinit");
}

void TFBOCont::MasterTypeSetText(ds::Field* Sender, const QString& Text)
{
    // One of the three words stores its number; any other text leaves the
    // value as it was.
    for (int t = 0; t < 3; ++t)
        if (Text.compare(QLatin1String(TypeTexts[t]), Qt::CaseInsensitive) == 0)
            Sender->setValue(QString::number(t));
}

// ------------------------------------------------------------------ saving

void TFBOCont::BeforeUpdates()
{
    // The base step runs first, then the checks below, which look at the master's current row
    // only.
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* m = Master();
    // While DeleteAccount is saving, the checks must not block the removal of an account that
    // lacks a classification. m_relocateId stays null too, so AfterUpdates does not look for the
    // deleted id.
    if (m_deleting || !m->isActive() || m->isEmpty())
        return;
    if (m->fieldByName(QStringLiteral("IdClassification"))->isNull())
        RaiseError(QStringLiteral("Introduceti clasificarea contului!"));
    // Two accounts of one chart never share a symbol: said in the user's
    // words before the database's unique index refuses it.
    const QString table = IdSystem() == 0 ? QStringLiteral("_C_Account") : QStringLiteral("_C_AccountIFRS");
    // The account's own id is excluded, so saving it again with an unchanged symbol passes. A null
    // result means that no other account has the symbol.
    const QVariant other = RequireProgramConnection().scalar(
        QStringLiteral("select IdAccount from %1 where Symbol = :Symbol and IdAccount <> :IdAccount").arg(table),
        db::params({{QStringLiteral("Symbol"), m->fieldByName(QStringLiteral("Symbol"))->asString()},
                    {QStringLiteral("IdAccount"), m->fieldByName(QStringLiteral("IdAccount"))->value()}}));
    if (!other.isNull())
        RaiseError(QStringLiteral("Ati introdus acelasi simbol pentru doua conturi diferite pe aceiasi perioada!"));
    // Noted only after the checks have passed; AfterUpdates uses it to return to this account.
    m_relocateId = m->fieldByName(QStringLiteral("IdAccount"))->value();
}

// Chooses which of the two insert statements runs. For system 0, statement 0 is accepted and
// statement 1 refused; for system 1 it is the reverse. Updates, deletes and statements beyond
// index 1 leave Accept as the caller set it.
void TFBOCont::uMasterExecuteCondition(TProviderUpdateSQL* Sender, int UpdateKind, int Index, bool& Accept)
{
    // An insert writes the statutory table (statement 0) for system 0 and
    // the IFRS table (statement 1) for any other system.
    if (UpdateKind != int(ds::UpdateKind::Insert) || Index > 1)
        return;
    const db::Param* p = Sender->Command()->params().find(QStringLiteral("IdAccountSystem"));
    // A missing or null parameter counts as system 0, in line with the default in IdSystem().
    const bool statutory = !p || p->value.isNull() || p->value.toInt() == 0;
    Accept = (Index == 0) == statutory;
}

void TFBOCont::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    // The database recomputed analytics and levels: the list is read again
    // on the account being edited, and so is the parent list.
    const QVariant id = m_relocateId;
    // Cleared before the reload, so that a failure there cannot leave an old id behind for the
    // next save.
    m_relocateId = QVariant();
    const bool wasInDetail = InDetail;
    const bool scroll = ScrollAllowed;
    // Scrolling is allowed only for the reload. The earlier value is put back on success and on
    // failure alike.
    ScrollAllowed = true;
    try {
        reopenMaster(id);
    } catch (...) {
        ScrollAllowed = scroll;
        throw;
    }
    ScrollAllowed = scroll;
    // Restores the view state noted before the reload, so that a save made in the detail view ends
    // with InDetail as it was.
    InDetail = wasInDetail;
    ParentList()->close();
    ParentList()->open();
}

void TFBOCont::CancelChanges()
{
    TFBOMasterDetail::CancelChanges();
    // Cancelling can bring back an earlier cost-centre type on the same row, so the split filter
    // is computed again from the restored value.
    filterSplit();
}

// ------------------------------------------------------------------ chart-wide actions

void TFBOCont::DeleteAccount()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Tells BeforeUpdates to skip its checks. Like the two flags below it must be reset on both
    // exits, or later saves would go through unchecked.
    m_deleting = true;
    const bool previousCancel = CancelWithoutQuestion;
    const bool previousScroll = ScrollAllowed;
    CancelWithoutQuestion = true;
    ScrollAllowed = true;
    try {
        // Makes sure the open details belong to the account about to be deleted before its row is
        // removed.
        SyncMasterDetail();
        m->deleteRecord();
        Save();
    } catch (...) {
        // The pending deletion is withdrawn while CancelWithoutQuestion is still true. An error in
        // the cancel itself is dropped so that the caller receives the original one from the
        // rethrow below.
        try {
            CancelChanges();
        } catch (...) {
        }
        m_deleting = false;
        CancelWithoutQuestion = previousCancel;
        ScrollAllowed = previousScroll;
        throw;
    }
    m_deleting = false;
    CancelWithoutQuestion = previousCancel;
    ScrollAllowed = previousScroll;
}

void TFBOCont::TakeOverParentBalances()
{
    // The transfer reads the saved account: with edits pending it would move
    // the balances of a parent the user has already changed on the screen.
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati modificarile inainte de preluarea soldurilor!"));
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti preluarea soldurilor si rulajelor contului parinte?"),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Connection& con = RequireProgramConnection();
    const QVariant id = m->fieldByName(QStringLiteral("IdAccount"))->value();
    // The two charts number their accounts apart: the parent and the
    // entries moved are those of the chart shown.
    const QVariant parent = con.scalar(
        QStringLiteral("select IdParent from _C_AccountAll where IdAccount = :id and IdAccountSystem = :sys"),
        db::params({{QStringLiteral("id"), id}, {QStringLiteral("sys"), IdSystem()}}));
    // The transfer is committed only after the procedure has returned; an exception skips both the
    // commit and the success message.
    db::TransactionScope tran(con);
    db::Params p;
    p.set(QStringLiteral("@IdContFrom"), parent);
    p.set(QStringLiteral("@IdContTo"), id);
    // The procedure is given 0 or 1: any system other than 0 is passed as 1.
    p.set(QStringLiteral("@IdAccountSystem"), IdSystem() == 0 ? 0 : 1);
    con.callProcedure(QStringLiteral("_C_TransferCont"), p);
    tran.commit();
    ShowMessage(Translate(QStringLiteral("S-au preluat cu succes!")));
}

void TFBOCont::SyncIFRS()
{
    if (ShowMessage(QStringLiteral("Doriti sa sincronizati planul de conturi IFRS cu planul RAS?"),
                    MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    db::Params p;
    con.callProcedure(QStringLiteral("_C_SincronizareIFRS"), p);
    tran.commit();
}

// ------------------------------------------------------------------ pickers

void TFBOCont::ChooseAccount(const QString& FieldName, int Key)
{
    // The lookup is shared and follows the chosen system, so it is reread here before use and any
    // filter left on it is switched off.
    ds::DataSet* accounts = AccountList();
    // The list follows the chart as saved (a new account shows at once).
    accounts->close();
    if (accounts->params().find(QStringLiteral("Data")))
        accounts->params().set(QStringLiteral("Data"), QDateTime(GetServerDate(), QTime(0, 0)));
    accounts->open();
    accounts->setFiltered(false);
    // The picker is created once and reused. QPointer turns null if the form is destroyed, in
    // which case the next call builds a new one. The locate routines receive the dataset as an
    // argument, so they work for either chart.
    if (!m_accountPicker) {
        m_accountPicker = CreateForm<TFFAlegereCont>(this);
        m_accountPicker->OnLocateSymbol = [](const QString& t, ds::DataSet* d) {
            if (!t.isEmpty())
                d->locate(QStringLiteral("Symbol"), t, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
        };
        m_accountPicker->OnLocateName = [](const QString& t, ds::DataSet* d) {
            if (!t.isEmpty())
                d->locate(QStringLiteral("Name"), t, ds::LocateOption::CaseInsensitive | ds::LocateOption::PartialKey);
        };
    }
    ds::DataSet* m = Master();
    // "Parinte" changes the account itself; any other field name is taken as a column of
    // AccountXAccount.
    const bool parent = FieldName.compare(QLatin1String("Parinte"), Qt::CaseInsensitive) == 0;
    if (parent) {
        if (!PickAccount(*m_accountPicker, *accounts, m->fieldByName(QStringLiteral("Parinte"))->asString(), Key,
                         1000))
            return;
        const QVariant chosen = accounts->fieldByName(QStringLiteral("IdAccount"))->value();
        const QVariant self = m->fieldByName(QStringLiteral("IdAccount"))->value();
        // An account cannot hang under itself or one of its own analytics.
        db::Params check;
        check.set(QStringLiteral("@IdAccount"), self);
        check.set(QStringLiteral("@IdParent"), chosen);
        // Called before any field is written, so an exception from the check leaves the master row
        // as it was.
        RequireProgramConnection().callProcedure(QStringLiteral("_C_CheckAccountParent"), check);
        EditIfBrowsing(m);
        // The symbol is for display while IdParent and IdP carry the link, so the three change
        // together. A parent of level 2 gives this account level 3.
        m->fieldByName(QStringLiteral("Parinte"))->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->value());
        m->fieldByName(QStringLiteral("IdParent"))->setValue(chosen);
        m->fieldByName(QStringLiteral("IdP"))->setValue(chosen);
        // The level follows the new parent at once; the database settles
        // the levels of the account's own analytics when it is saved.
        m->fieldByName(QStringLiteral("Level"))
            ->setValue(accounts->fieldByName(QStringLiteral("Level"))->asInteger() + 1);
        m->post();
        return;
    }
    ds::DataSet* x = AccountXAccount();
    if (!PickAccount(*m_accountPicker, *accounts, x->isEmpty() ? QString() : x->fieldByName(FieldName)->asString(),
                     Key, 0))
        return;
    // The account's revaluation row is created at the first choice; later choices edit the
    // existing one.
    if (x->isEmpty())
        x->append();
    else
        EditIfBrowsing(x);
    x->fieldByName(FieldName)->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->value());
    // The id column is the field name with "Id" in front: "ContDebit" stores the symbol there and
    // the account's id in "IdContDebit".
    x->fieldByName(QStringLiteral("Id") + FieldName)->setValue(accounts->fieldByName(QStringLiteral("IdAccount"))->value());
    x->post();
}

void TFBOCont::ChooseCostCentre()
{
    ds::DataSet* d = Detail();
    if (d->state() != ds::DataSetState::Browse)
        d->post();
    if (!d->isActive() || d->isEmpty())
        return;
    ds::DataSet* offered = CentruCostC();
    offered->close();
    // Only cost centres of the current detail row's type are offered, so the list is reopened for
    // each call.
    offered->params().set(QStringLiteral("IdTipCentruCost"), d->fieldByName(QStringLiteral("IdTipCentruCost"))->value());
    offered->open();
    if (!m_costCentrePicker) {
        m_costCentrePicker = CreateForm<TFFAlegereCentruCost>(this);
        // Set once, with the picker. This holds because CentruCostC() returns the same component
        // each time; reopening it does not replace the object.
        m_costCentrePicker->OnLocateName = LocateOnField(offered, QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(offered, QStringLiteral("Cod"));
    }
    ds::DataSet* split = CentruCost();
    const QString current = split->isEmpty() ? QString() : split->fieldByName(QStringLiteral("Name"))->asString();
    if (!PickCostCentre(*m_costCentrePicker, *offered, current))
        return;
    if (split->isEmpty())
        split->append();
    else
        EditIfBrowsing(split);
    // The type is copied along with the centre because filterSplit shows rows by IdTipCentruCost.
    // The source column "CentruCost" holds the name and goes into "Name".
    split->fieldByName(QStringLiteral("IdTipCentruCost"))->setValue(offered->fieldByName(QStringLiteral("IdTipCentruCost"))->value());
    split->fieldByName(QStringLiteral("IdCentruCost"))->setValue(offered->fieldByName(QStringLiteral("IdCentruCost"))->value());
    split->fieldByName(QStringLiteral("Name"))->setValue(offered->fieldByName(QStringLiteral("CentruCost"))->value());
    split->post();
}

void TFBOCont::ChooseAttributeValue()
{
    ds::DataSet* a = Atribut();
    if (!a->isActive() || a->isEmpty())
        return;
    // The picker shows AtributValori, so its rows must first be those of the current attribute.
    reopenAttributeValues();
    if (!m_valuePicker)
        m_valuePicker = TFFLookupForm::Create1(this, true, QStringLiteral("Value"),
                                               QStringLiteral("Alegere valoare atribut"), AtributValori());
    if (RunModal(*m_valuePicker) != QDialog::Accepted)
        return;
    // The chosen value is written but not posted here; the attribute row stays in edit.
    EditIfBrowsing(a);
    a->fieldByName(QStringLiteral("ImplicitValue"))->setValue(AtributValori()->fieldByName(QStringLiteral("Value"))->value());
}

// ------------------------------------------------------------------ the account's settings

void TFBOCont::BOManager_MD_OnPutDetailId()
{
    Detail()->fieldByName(QStringLiteral("IdAccount"))->setValue(Master()->fieldByName(QStringLiteral("IdAccount"))->value());
}

void TFBOCont::filterSplit()
{
    // The split shows the cost centres of the current cost-centre type.
    ds::DataSet* d = Detail();
    ds::DataSet* split = CentruCost();
    const QVariant type = d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("IdTipCentruCost"))->value()
                                                         : QVariant();
    // A type of 7 gives the filter "IdTipCentruCost = 7". Without a type, a fixed negative number
    // takes the place of the type's id.
    split->setFilter(type.isNull() ? QStringLiteral("IdTipCentruCost = -2342423")
                                   : QStringLiteral("IdTipCentruCost = %1").arg(type.toLongLong()));
    split->setFiltered(true);
}

void TFBOCont::DetailAfterScroll(ds::DataSet*) { filterSplit(); }
void TFBOCont::DetailIdTipCentruCostChange(ds::Field*) { filterSplit(); }

void TFBOCont::CentruCostNewRecord(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdAccount"))->setValue(Master()->fieldByName(QStringLiteral("IdAccount"))->value());
    // A new split row starts at 100 percent, so a single cost centre takes the whole amount.
    DataSet->fieldByName(QStringLiteral("Procent"))->setValue(100);
}

// Reads the values allowed for the current attribute row. With no row the parameter is -1, so the
// values of the previous attribute do not stay on view.
void TFBOCont::reopenAttributeValues()
{
    ds::DataSet* a = Atribut();
    ds::DataSet* values = AtributValori();
    values->close();
    values->params().set(QStringLiteral("IdAttribute"), a->isActive() && !a->isEmpty()
                                                            ? a->fieldByName(QStringLiteral("IdAttribute"))->value()
                                                            : QVariant(-1));
    values->open();
}

void TFBOCont::AtributNewRecord(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdAccount"))->setValue(Master()->fieldByName(QStringLiteral("IdAccount"))->value());
    DataSet->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
}

void TFBOCont::AtributAfterScroll(ds::DataSet*) { reopenAttributeValues(); }
void TFBOCont::AtributIdAttributeChange(ds::Field*) { reopenAttributeValues(); }

void TFBOCont::PerioadaNewRecord(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdAccount"))->setValue(Master()->fieldByName(QStringLiteral("IdAccount"))->value());
}

// Both ends of a validity period are required; the start is checked first, so a row lacking both
// reports the start.
void TFBOCont::PerioadaBeforePost(ds::DataSet* DataSet)
{
    if (DataSet->fieldByName(QStringLiteral("DataStart"))->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (DataSet->fieldByName(QStringLiteral("DataEnd"))->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
}

// Here the owning account is held in IdContPrincipal, not in IdAccount as in the other detail
// rows.
void TFBOCont::AccountXAccountNewRecord(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("TipRelatie"))->setValue(QStringLiteral("Reevaluare"));
    DataSet->fieldByName(QStringLiteral("IdContPrincipal"))->setValue(Master()->fieldByName(QStringLiteral("IdAccount"))->value());
}

} // namespace pv

#include "moc_BOCont.cpp"
