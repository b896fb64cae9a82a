/*
 * Runs the card of a fixed asset or inventory object: its keys and server lock, the reception line
 * it comes from, its accounts, cost centres and depreciation schedules. Master holds the card, and
 * the side datasets follow it through SyncMasterDetail and copy its keys. Pickers and dialogs are
 * made on first use and kept, so each caller sets them up again before showing them. Generating a
 * schedule gathers the input, lets generateSchedule compute an outcome and only then changes rows.
 * The one-row dataset Fake carries what the user types into the small dialogs.
 */
#include "assets/cards/BOFisaMF.h"

#include <QPushButton>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "assets/cards/CardConstants.h"
#include "assets/cards/CardDialogs.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/Translation.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/data/UtilText.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "masterdata/common/AccountChoice.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTClientTree.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::assets;

namespace cardbo {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Sets a field the user may not type into (a value that comes from a line,
// a picker or the database).
void setShown(ds::DataSet* d, const char* name, const QVariant& value)
{
    ds::Field* f = F(d, name);
    // The earlier flag is put back rather than forced to true, so a field that was writable stays
    // writable.
    const bool ro = f->readOnly();
    f->setReadOnly(false);
    f->setValue(value);
    f->setReadOnly(ro);
}

// Text made only of spaces counts as blank, not just a null field.
bool Blank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }

// Sets a flag for the length of a block.
struct Raised {
    // The destructor lowers the flag even when the guarded call throws. It sets false, not the
    // earlier value, so blocks on the same flag must not be nested.
    bool& flag;
    explicit Raised(bool& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
};

bool hasRow(const ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

// With reopen the list is read again from its source; without it an open list keeps its rows,
// cursor and filter. A null dataset is skipped.
void openList(ds::DataSet* d, bool reopen)
{
    if (!d)
        return;
    if (reopen && d->isActive())
        d->close();
    if (!d->isActive())
        d->open();
}

} // namespace cardbo

using cardbo::F;

TFBOFisaMF::TFBOFisaMF(QObject* owner) : TFBOMasterDetail(owner) {}

TFBOFisaMF::~TFBOFisaMF()
{
    // The server lock goes with the object.
    UnlockDocument();
}

// The string in each of these accessors is the link to the component, so renaming a dataset means
// changing its name here too.
ds::DataSet* TFBOFisaMF::MF_Contare() const { return Component<ds::DataSet>(QStringLiteral("MF_Contare")); }
ds::DataSet* TFBOFisaMF::FisaXCentruCost() const { return Component<ds::DataSet>(QStringLiteral("FisaXCentruCost")); }
ds::DataSet* TFBOFisaMF::Amortizare() const { return Component<ds::DataSet>(QStringLiteral("Amortizare")); }
ds::DataSet* TFBOFisaMF::AmortizareDetail() const { return Component<ds::DataSet>(QStringLiteral("AmortizareDetail")); }
ds::DataSet* TFBOFisaMF::AmortizareReala() const { return Component<ds::DataSet>(QStringLiteral("AmortizareReala")); }
ds::DataSet* TFBOFisaMF::qTipAmortizare() const { return Component<ds::DataSet>(QStringLiteral("qTipAmortizare")); }
ds::DataSet* TFBOFisaMF::GrupaMF() const { return Component<ds::DataSet>(QStringLiteral("GrupaMF")); }
ds::DataSet* TFBOFisaMF::ClasaMF() const { return Component<ds::DataSet>(QStringLiteral("ClasaMF")); }
ds::DataSet* TFBOFisaMF::qTipCentruCost() const { return Component<ds::DataSet>(QStringLiteral("qTipCentruCost")); }
ds::DataSet* TFBOFisaMF::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBOFisaMF::CentruCostLK() const { return Component<ds::DataSet>(QStringLiteral("CentruCostLK")); }
ds::DataSet* TFBOFisaMF::ProdusMF() const { return Component<ds::DataSet>(QStringLiteral("ProdusMF")); }
ds::DataSet* TFBOFisaMF::Fake() const { return Component<ds::DataSet>(QStringLiteral("Fake")); }

void TFBOFisaMF::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Fake has to exist before any dialog opens: the quantity of the reception picker and the
    // month questions of the schedule are typed into its single row.
    Fake()->createDataSet();
    // Passing the member to its own setter is not idle: the setter also writes the value into
    // Master's parameters, which has not happened yet for a kind kept only in the member.
    SetIsObiectInventar(m_isObiectInventar);
    if (RequireProgramConnection().isOpen())
        OpenLookupLists();
}

// ClasaMF and ProdusMF are left out on purpose of this list: the first depends on the card's group
// and is opened by ChooseClass, the second is read afresh by ChooseReceptionLine.
void TFBOFisaMF::OpenLookupLists()
{
    for (ds::DataSet* d : {qTipAmortizare(), GrupaMF(), qTipCentruCost(), CentruCost(), CentruCostLK(),
                           Component<ds::DataSet>(QStringLiteral("Departament")),
                           Component<ds::DataSet>(QStringLiteral("Persoana"))})
        cardbo::openList(d, true);
}

// Only the member and the parameter change here; Master is not reopened, so rows already loaded
// stay until the next open.
void TFBOFisaMF::SetIsObiectInventar(int kind)
{
    m_isObiectInventar = kind;
    Master()->params().set(QStringLiteral("IsObiectInventar"), kind);
}

// ------------------------------------------------------------------ framework

void TFBOFisaMF::RefreshData()
{
    TFBOMasterDetail::RefreshData();
    OpenLookupLists();
}

void TFBOFisaMF::SyncMasterDetail()
{
    TFBOMasterDetail::SyncMasterDetail();
    if (!cardbo::hasRow(Master()))
        return;
    // Pending changes stay; otherwise the card's rows are read again, so
    // that what another session saved meanwhile shows.
    const bool force = !HasChanges();
    QList<ds::DataSet*> sides{MF_Contare(), FisaXCentruCost(), Amortizare(), AmortizareDetail()};
    // The real schedule is synchronised only for a card that has one, the same condition
    // ShowRealSchedule tests.
    if (HasRealSchedule())
        sides << AmortizareReala();
    for (ds::DataSet* d : sides)
        SyncDetailWithMaster(Master(), *d, force, false);
    // Just the parameter is set, the class list is not reopened. ChooseClass closes and opens it
    // when the user needs it.
    ClasaMF()->params().set(QStringLiteral("IdGrupaMF"), F(Master(), "IdGrupaMF")->value());
}

void TFBOFisaMF::OpenDocument(int IdSpatiu, int IdDocument)
{
    // The card is found by its id alone, so the location plays no part.
    Q_UNUSED(IdSpatiu);
    OpenCard(IdDocument);
}

void TFBOFisaMF::OpenCard(int IdFisaMF)
{
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati sau anulati modificarile inainte de a reciti datele!"));
    // The card may be of either kind; moving to it is allowed even from
    // the card view.
    const bool allowed = ScrollAllowed;
    ScrollAllowed = true;
    // The destructor puts ScrollAllowed back on every way out, including an exception from opening
    // Master. Without it a card view would be left free to scroll to other cards.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{ScrollAllowed, allowed};
    Master()->close();
    Master()->params().set(QStringLiteral("IsObiectInventar"), m_isObiectInventar);
    Master()->open();
    // The list holds one kind at a time, so a miss is followed by a second try with the other
    // kind. With m_isObiectInventar at 0 the list is read with 0, then with 1. The member itself
    // stays 0; only the query parameter changes.
    if (!Master()->locate(QStringLiteral("IdFisaMF"), IdFisaMF)) {
        Master()->close();
        Master()->params().set(QStringLiteral("IsObiectInventar"), m_isObiectInventar == 0 ? 1 : 0);
        Master()->open();
        Master()->locate(QStringLiteral("IdFisaMF"), IdFisaMF);
    }
    SyncMasterDetail();
}

void TFBOFisaMF::LockDocument()
{
    TFBOMasterDetail::LockDocument();
    ds::DataSet* m = Master();
    // A card still being inserted takes no lock here; a card that is already stored is the case
    // this method serves.
    if (!cardbo::hasRow(m) || m->state() == ds::DataSetState::Insert)
        return;
    const int spatiu = F(m, "IdSpatiu")->asInteger();
    const int card = F(m, "IdFisaMF")->asInteger();
    // Asking again for the lock already held returns at once, so the method can be called
    // repeatedly. Both the card and its location must match, since together they identify the
    // lock.
    if (card == 0 || (card == m_lockedCard && spatiu == m_lockedSpatiu))
        return;
    // One object holds at most one card lock, so the earlier one is released first. The members
    // are filled only after the server has granted the new lock: if it refuses, they stay 0 and
    // UnlockDocument has nothing to release by mistake.
    UnlockDocument();
    // The refusal names the user who has the card open.
    LockDocumentOnServer(spatiu, card, CardLockType);
    m_lockedSpatiu = spatiu;
    m_lockedCard = card;
}

void TFBOFisaMF::UnlockDocument()
{
    // Zero in m_lockedCard means that no lock is held. That makes a second call harmless, which
    // matters because LockDocument, DeleteCard and the destructor all call this.
    if (m_lockedCard == 0)
        return;
    UnlockDocumentOnServer(m_lockedSpatiu, m_lockedCard, CardLockType);
    m_lockedSpatiu = 0;
    m_lockedCard = 0;
}

void TFBOFisaMF::BeforeUpdatesTran()
{
    TFBOMasterDetail::BeforeUpdatesTran();
    // A card saved without having been opened for editing (a change made
    // from the list, a window of its own) takes its lock here: a card
    // another session holds is never overwritten.
    ds::DataSet* m = Master();
    // A card that is new in this update is passed over. For a card already locked when its editing
    // began, LockDocument finds the same key and returns without asking the server again.
    if (cardbo::hasRow(m) && m->updateStatus() != ds::UpdateStatus::Inserted && m->state() != ds::DataSetState::Insert)
        LockDocument();
}

// The detail rows are documents, so adding one by hand makes no sense; the command opens the
// choice of a reception line instead.
void TFBOFisaMF::AddDetail() { ChooseReceptionLine(); }

bool TFBOFisaMF::CanInsertDetail()
{
    // A card takes its reception line once.
    return cardbo::hasRow(Master()) && F(Master(), "IdElemDocumentIntrare")->isNull();
}

// The detail rows are the card's documents, which OpenSourceDocument opens in their own forms.
// Neither deleting nor editing them is offered from the card.
bool TFBOFisaMF::CanDeleteDetail() { return false; }
bool TFBOFisaMF::CanModifyDetail() { return false; }

// ------------------------------------------------------------------ handlers

void TFBOFisaMF::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdSpatiu")->setValue(documents::InstallationLocation());
    // The keys are drawn at insert and not at save, because accounts, cost centres and schedule
    // rows copy them from Master as soon as they are added, possibly before the card is stored.
    F(m, "IdFisaMF")->setValue(GetNextId(QStringLiteral("_FisaMF")));
    F(m, "IdFisaIstoric")->setValue(GetNextId(QStringLiteral("_MF_FisaIstoric")));
    F(m, "IsObiectInventar")->setValue(m_isObiectInventar);
    F(m, "ProcentUzura")->setValue(0);
    F(m, "IsInvestitie")->setValue(0);
    F(m, "IdStare")->setValue(CardStateReceived);
    // The id of the state alone would leave the display field Stare empty on a new card, so the
    // name is read from the dictionary and written past the field's read-only flag.
    const QVariant state = RequireProgramConnection().scalar(
        QStringLiteral("select Nume from _ElemDictionar where IdElemDic = %1").arg(CardStateReceived));
    cardbo::setShown(m, "Stare", state);
}

void TFBOFisaMF::BOManager_M_OnCheckMaster()
{
    // The name is the only thing this handler demands. The depreciation type and duration are
    // checked later, in Generate, when a schedule is asked for.
    if (cardbo::Blank(F(Master(), "Denumire")))
        RaiseError(QStringLiteral("Introduceti denumirea mijlocului fix!"));
}

void TFBOFisaMF::MasterIdGrupaMFChange(ds::Field* Sender)
{
    // A class belongs to its group: another group clears it.
    ds::DataSet* m = Sender->dataSet();
    // The id and the shown CodNume are cleared together, as ChooseClass sets them together;
    // clearing one alone would show a class the card no longer has.
    F(m, "IdClasaMF")->clear();
    cardbo::setShown(m, "CodNume", QVariant());
}

void TFBOFisaMF::MF_ContareAfterInsert(ds::DataSet* DataSet)
{
    for (const char* key : {"IdSpatiu", "IdFisaMF", "IdFisaIstoric"})
        F(DataSet, key)->setValue(F(Master(), key)->value());
}

void TFBOFisaMF::FisaXCentruCostBeforeInsert(ds::DataSet*)
{
    // Rows come only from the dialog's commands (not from moving past the
    // last row of the grid).
    if (!m_appendingSplit)
        Abort();
}

void TFBOFisaMF::FisaXCentruCostAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFisaXCentruCost")->setValue(GetNextId(QStringLiteral("FisaXCentruCost")));
    F(DataSet, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(DataSet, "IdFisaMF")->setValue(F(Master(), "IdFisaMF")->value());
}

void TFBOFisaMF::FisaXCentruCostProcentValidate(ds::Field* Sender)
{
    // An empty percent passes here, so a new row can be posted while it is being filled in.
    // CheckCostCentreSplit refuses it at the end.
    if (Sender->isNull())
        return;
    const Money p = Sender->asMoney();
    // Both ends are allowed: 0 and 100 pass, while -1 and 101 are refused. The bound is written as
    // a raw value, 100 times the Money scale.
    if (p < Money() || p > Money::fromRaw(100 * Money::Scale))
        RaiseError(QStringLiteral("Introduceti un procentu intre 0% si 100%!"));
}

void TFBOFisaMF::AmortizareAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(DataSet, "IdFisaMF")->setValue(F(Master(), "IdFisaMF")->value());
    // Kind 0 is an ordinary month and kind 1 a correction row. The column is looked up with
    // findField because a dataset without it must work too, and a value already present is kept.
    if (ds::Field* tip = DataSet->findField(QStringLiteral("Tip")); tip && tip->isNull())
        tip->setValue(0);
}

void TFBOFisaMF::AmortizareBeforeEdit(ds::DataSet* DataSet)
{
    // An executed row is the depreciation of its document: it stays as it is.
    if (!F(DataSet, "IdDocumentMF")->isNull())
        Abort();
}

void TFBOFisaMF::AmortizareBeforeDelete(ds::DataSet* DataSet)
{
    if (!F(DataSet, "IdDocumentMF")->isNull())
        RaiseError(QStringLiteral("Amortizarea a fost efectuata de un document si nu se poate sterge!"));
}

void TFBOFisaMF::TipGetText(ds::Field* Sender, QString& Text, bool)
{
    // Only the value 1 shows as DA; null and every other value show as nu.
    Text = TranslateText(Sender->asInteger() == 1 && !Sender->isNull() ? QStringLiteral("DA") : QStringLiteral("nu"));
}

void TFBOFisaMF::TipSetText(ds::Field* Sender, const QString& Text)
{
    // The comparison uses the translated word because TipGetText shows the translated word. The
    // two must go through the same translation, and any other text is stored as 0.
    Sender->setValue(Text == TranslateText(QStringLiteral("DA")) ? 1 : 0);
}

// ------------------------------------------------------------------ the card's operations

TFFAlegereClasa* TFBOFisaMF::ClassPicker()
{
    // The form is made once and kept, with its searches tied to the ClasaMF dataset. What changes
    // from one opening to the next, such as the start key, is set by ChooseClass.
    if (!m_classPicker) {
        m_classPicker = CreateForm<TFFAlegereClasa>(this);
        m_classPicker->DataSource1->setDataSet(ClasaMF());
        m_classPicker->OnLocateCode = LocateOnField(ClasaMF(), QStringLiteral("Cod"));
        m_classPicker->OnLocateName = LocateOnField(ClasaMF(), QStringLiteral("Nume"));
    }
    return m_classPicker;
}

void TFBOFisaMF::ChooseClass(QChar startKey)
{
    ds::DataSet* m = Master();
    if (!cardbo::hasRow(m))
        return;
    ds::DataSet* classes = ClasaMF();
    // The list is reopened each time for the card's present group, so classes of another group are
    // not offered and classes added meanwhile appear.
    classes->close();
    classes->params().set(QStringLiteral("IdGrupaMF"), F(m, "IdGrupaMF")->value());
    classes->open();
    TFFAlegereClasa* picker = ClassPicker();
    picker->StartKey = startKey;
    // Called after the reopening, so the form judges the list as it is now.
    picker->UpdateAddEnabled();
    // The user may accept the dialog with no class in the list; there is then no row to copy and
    // the card stays untouched.
    if (RunModal(*picker) != QDialog::Accepted || classes->isEmpty())
        return;
    EditIfBrowse(*m);
    F(m, "IdClasaMF")->setValue(F(classes, "IdClasaMF")->value());
    cardbo::setShown(m, "CodNume", F(classes, "CodNume")->value());
}

TFFAlegereCont* TFBOFisaMF::AccountPicker()
{
    if (!m_accountPicker)
        m_accountPicker = MakeAccountPicker(this);
    return m_accountPicker;
}

void TFBOFisaMF::ChooseAccount(const QString& column)
{
    ds::DataSet* accounts = ChartOfAccounts(this);
    ds::DataSet* rows = MF_Contare();
    // The account already in the column is handed over as the current one; with no accounting row
    // yet it is an empty string.
    const QString current = cardbo::hasRow(rows) ? rows->fieldByName(column)->asString() : QString();
    if (!PickAccount(*AccountPicker(), *accounts, current, 0, MasterDataMaxAnalytics))
        return;
    const QVariant symbol = F(accounts, "Symbol")->value();
    // The first account chosen creates the card's accounting row, whose keys come from
    // MF_ContareAfterInsert. Later choices edit the current row, so the other account columns keep
    // their values. The row is not touched until the picker has been accepted.
    if (rows->isEmpty() && rows->state() != ds::DataSetState::Insert)
        rows->append();
    else
        EditIfBrowse(*rows);
    rows->fieldByName(column)->setValue(symbol);
    rows->post();
}

TFFAlegereCentruCost* TFBOFisaMF::CostCentrePicker()
{
    if (!m_costCentrePicker) {
        m_costCentrePicker = CreateForm<TFFAlegereCentruCost>(this);
        m_costCentrePicker->OnLocateName = LocateOnField(CentruCost(), QStringLiteral("CentruCost"));
        // Searching by code is wired only for fixed assets. The kind is read when the form is
        // made, not at each opening, since the form is kept afterwards.
        if (!IsObiectInventar())
            m_costCentrePicker->OnLocateCode = LocateOnField(CentruCost(), QStringLiteral("Cod"));
    }
    return m_costCentrePicker;
}

void TFBOFisaMF::ChooseCardCostCentre(int which)
{
    ds::DataSet* m = Master();
    if (!cardbo::hasRow(m))
        return;
    ds::DataSet* centres = CentruCost();
    // The cost-centre split shares this dataset and FilterToCostCentreType leaves its filter on.
    // Without this line the card's own choice could show only the centres of the last type used
    // there.
    centres->setFiltered(false);
    const char* name = which == 1 ? "CentruCost" : "CentruCost2";
    TFFAlegereCentruCost* picker = CostCentrePicker();
    // The picker is shared with the split rows, where ChooseRowCostCentre may have left a typed
    // key in it; an empty QChar clears that key.
    picker->InitialKey = QChar();
    if (!PickCostCentre(*picker, *centres, F(m, name)->asString(), QStringLiteral("0")))
        return;
    EditIfBrowse(*m);
    // The value 1 chooses the first pair of fields, any other value the second. The id and the
    // shown name are written together.
    F(m, which == 1 ? "IdCentruCost" : "IdCentruCost2")->setValue(F(centres, "IdCentruCost")->value());
    cardbo::setShown(m, name, F(centres, "CentruCost")->value());
}

TFFLookupForm* TFBOFisaMF::ReceptionLinePicker()
{
    if (m_linePicker)
        return m_linePicker;
    TFFLookupForm* f = TFFLookupForm::Create1(this, true, QStringLiteral("DescriereProdus"),
                                              QStringLiteral("Alegere mijloc fix"), ProdusMF());
    f->setObjectName(QStringLiteral("FFLookUpFormMijlocFix"));
    f->lbFiltrare->setText(QStringLiteral("MF/Ob inv."));
    f->lbFiltrareTitle->setText(QStringLiteral("Mijloace fixe / Obiecte de inventar"));
    auto& cols = f->cxGrid1->columns();
    cols.clear();
    cols.add(QStringLiteral("DescriereProdus"), QStringLiteral("Mijloc fix / obiect de inventar"), 300);
    cols.add(QStringLiteral("NumarDocument"), QStringLiteral("Numar document"), 90);
    cols.add(QStringLiteral("DataDocument"), QStringLiteral("Data document"), 90);
    cols.add(QStringLiteral("PretDoc"), QStringLiteral("Pret"), 90);
    cols.add(QStringLiteral("CantRamas"), QStringLiteral("Cantitate ramasa"), 90);
    f->GridPrepared = true;
    f->SearchColumnIndex = 0;
    // The quantity taken from the line.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Cantitate"), f));
    auto* qty = new wdg::DBEdit(f);
    qty->setObjectName(QStringLiteral("edCantitate"));
    // The editor is bound to Fake and not to the list of lines, so the quantity is a value of its
    // own; ChooseReceptionLine sets it to 0 before each opening.
    qty->setDataSource(new wdg::DataSource(Fake(), f));
    qty->setDataField(QStringLiteral("Cant"));
    row->addWidget(qty);
    row->addStretch(1);
    // The quantity row goes under the filter when the top panel has a box layout, and otherwise
    // into the form's own layout.
    if (auto* box = qobject_cast<QBoxLayout*>(f->TopPanel->layout()))
        box->addLayout(row);
    else if (f->layout())
        f->layout()->addItem(row);
    // The typed text is written first, because TakeReceptionLine reads the quantity from Fake and
    // not from the editor.
    f->OnAdd = [this, f](QObject*) {
        carddialogs::writeTyped(f);
        TakeReceptionLine();
    };
    m_linePicker = f;
    return f;
}

void TFBOFisaMF::ChooseReceptionLine()
{
    if (!cardbo::hasRow(Master()))
        return;
    // The lines are read again at each opening so that the remaining quantities take account of
    // cards saved since.
    cardbo::openList(ProdusMF(), true);
    ds::DataSet* fake = Fake();
    if (fake->isEmpty())
        fake->append();
    else
        EditIfBrowse(*fake);
    // Zero stands for "not filled in": TakeReceptionLine turns it into 1.
    F(fake, "Cant")->setValue(0);
    fake->post();
    RunModal(*ReceptionLinePicker());
}

void TFBOFisaMF::TakeReceptionLine()
{
    ds::DataSet* lines = ProdusMF();
    ds::DataSet* fake = Fake();
    // Posts the quantity before it is read. All the checks that follow come before the first
    // change to the card, so a refusal leaves it as it was.
    PostIfEditing(*fake);
    if (!cardbo::hasRow(lines))
        RaiseError(QStringLiteral("Alegeti un mijloc fix!"));
    int quantity = F(fake, "Cant")->isNull() ? 0 : F(fake, "Cant")->asInteger();
    if (quantity < 0)
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    if (quantity > F(lines, "CantRamas")->asInteger())
        RaiseError(QStringLiteral("Nu puteti depasi cantitatea ramasa de receptionat!"));
    // An empty or zero quantity means one piece. With 5 pieces remaining, 0 gives 1, 3 gives 3, 6
    // is refused above and so is -1.
    if (quantity == 0)
        quantity = 1;
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    for (const char* f : {"IdElemTran", "IdLocatie", "IdGestiune"})
        F(m, f)->setValue(F(lines, f)->value());
    // This id ties the card to its reception line. Once it is set, CanInsertDetail no longer
    // allows another line to be taken.
    F(m, "IdElemDocumentIntrare")->setValue(F(lines, "IdElemDocument")->value());
    F(m, "Denumire")->setValue(F(lines, "DescriereProdus")->asString().trimmed());
    // A line without a category leaves the card's own category in place instead of clearing it.
    if (!F(lines, "IdCategorieProduse")->isNull()) {
        F(m, "IdCategorieProduse")->setValue(F(lines, "IdCategorieProduse")->value());
        cardbo::setShown(m, "CategorieProduse", F(lines, "CategorieProduse")->value());
    }
    cardbo::setShown(m, "IsNecorporala", F(lines, "IsNecorporala")->value());
    cardbo::setShown(m, "Cant", quantity);
    // The document price is taken per piece: 3 pieces at 250 give 750. A card starts with its
    // initial, entry and current values equal.
    const Money value = F(lines, "PretDoc")->asMoney() * qint64(quantity);
    for (const char* f : {"InitialValue", "EnterValue", "CurrentValue"})
        cardbo::setShown(m, f, QVariant::fromValue(value));
}

void TFBOFisaMF::OpenSourceDocument()
{
    ds::DataSet* d = Detail();
    if (!cardbo::hasRow(d))
        return;
    const int spatiu = F(d, "IdSpatiu")->asInteger();
    const int id = F(d, "IdDOcumentMF")->asInteger();
    // The same document row may belong to one of several classes, so the query is asked by
    // location, id and type which class should open it.
    ds::DataSet* classes = Component<ds::DataSet>(QStringLiteral("qClasaDocument"));
    classes->close();
    classes->params().set(QStringLiteral("IdSpatiu"), spatiu);
    classes->params().set(QStringLiteral("IdDocument"), id);
    classes->params().set(QStringLiteral("Tip"), F(d, "tip")->asString());
    classes->open();
    if (classes->isEmpty())
        return;
    // With several candidates the user picks one and the dataset stays on that row, which is read
    // next. A refusal, or no dictionary host to ask with, ends the method. A single candidate
    // needs no question.
    if (classes->recordCount() > 1
        && !(dictionaryHost()
             && dictionaryHost()->pickRow(classes, this,
                                          QStringLiteral("Alegeti documentul primar pentru vizualizare!"))))
        return;
    const QString chosen = F(classes, "DenumireClasa")->asString();
    // A class name coming from the database need not be registered in this program; the user then
    // gets a message instead of a failed opening.
    if (!IsClassRegistered(chosen))
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    if (dictionaryHost())
        dictionaryHost()->openModalByClass(chosen, this, spatiu, id);
}

void TFBOFisaMF::DeleteCard()
{
    ds::DataSet* m = Master();
    // A card not yet stored has no rows on the server for the procedure to delete.
    if (!cardbo::hasRow(m) || m->state() == ds::DataSetState::Insert)
        return;
    // Answering No aborts rather than returns, so whatever the calling command would do after the
    // deletion is skipped as well.
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti in totalitate fisa mijlocului fix!"),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    {
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->asInteger());
        p.set(QStringLiteral("@IdFisaMF"), F(m, "IdFisaMF")->asInteger());
        RequireProgramConnection().callProcedure(QStringLiteral("_MF_DeleteFisa"), p);
        tran.commit();
    }
    // The lock is released only after the commit, so no other session can take the card while its
    // deletion is under way. If the procedure fails, this line is not reached and the lock stays.
    UnlockDocument();
    TranslatedMessageDlg(QStringLiteral("Fisa s-a sters!"));
}

void TFBOFisaMF::PrintCard()
{
    ds::DataSet* m = Master();
    if (!cardbo::hasRow(m))
        return;
    // The card's report file: the fixed assets' or the inventory objects'.
    const QString file = qobject_cast<const TFBOFisaOB*>(this) ? QStringLiteral("FBOFisaOB.rpt") : QStringLiteral("FBOFisaMF.rpt");
    // The names and the values are two parallel lists, location first and card id second, so they
    // must be kept in the same order.
    DataModulePrintReport(file, {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdFisaMF")},
                          {F(m, "IdSpatiu")->asString(), F(m, "IdFisaMF")->asString()});
}

void TFBOFisaMF::ShowHistory()
{
    ds::DataSet* m = Master();
    if (!cardbo::hasRow(m))
        return;
    for (const char* name : {"qIstoric", "qContare"}) {
        ds::DataSet* list = Component<ds::DataSet>(QString::fromLatin1(name));
        // The list is closed before its parameters change, so that opening it reads the rows of
        // the present card and not those of the one shown before.
        list->close();
        list->params().set(QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->asInteger());
        list->params().set(QStringLiteral("IdFisaMF"), F(m, "IdFisaMF")->asInteger());
        list->open();
        ShowDataSet(list, nullptr, QString::fromLatin1(name) == QLatin1String("qIstoric")
                                       ? QStringLiteral("Istoric fisa") : QStringLiteral("Istoric conturi"));
    }
}

// ------------------------------------------------------------------ schedules

bool TFBOFisaMF::ScheduleEditable() const
{
    // The null test comes first, so a card without a state is never editable whatever number a
    // null would read as.
    return cardbo::hasRow(Master()) && !F(Master(), "IdStare")->isNull()
           && F(Master(), "IdStare")->asInteger() == CardStateActive;
}

TFFAmortizare* TFBOFisaMF::ScheduleWindow()
{
    // One window serves both the programmed and the real schedule. ShowSchedule and
    // ShowRealSchedule therefore bind it anew each time to their dataset, generator and editing
    // right.
    if (!m_schedule) {
        m_schedule = new TFFAmortizare(this);
        m_schedule->Construct();
    }
    return m_schedule;
}

TFFInputAmortizare* TFBOFisaMF::InputWindow()
{
    if (!m_input) {
        m_input = new TFFInputAmortizare(this);
        m_input->Construct();
    }
    return m_input;
}

void TFBOFisaMF::ShowSchedule()
{
    if (!cardbo::hasRow(Master()))
        return;
    TFFAmortizare* w = ScheduleWindow();
    w->Bind(Amortizare(), [this] { GenerateDepreciation(); }, ScheduleEditable(), true);
    RunModal(*w);
}

void TFBOFisaMF::ShowRealSchedule()
{
    if (!cardbo::hasRow(Master()) || !HasRealSchedule())
        return;
    TFFAmortizare* w = ScheduleWindow();
    w->Bind(AmortizareReala(), [this] { GenerateRealDepreciation(); }, ScheduleEditable(), false);
    RunModal(*w);
}

void TFBOFisaMF::GenerateDepreciation() { Generate(ScheduleKind::Programmed); }
void TFBOFisaMF::GenerateRealDepreciation() { Generate(ScheduleKind::Real); }

// Gives generateSchedule its questions as callbacks, so the computation itself opens no window.
// The method is overridden by the inventory-object card, which answers one of them without a
// dialog.
ScheduleQuestions TFBOFisaMF::ScheduleQuestionsFor(ScheduleKind)
{
    ScheduleQuestions q;
    q.deleteUnexecuted = [](const QString& text) {
        return TranslatedMessageDlg(text, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
    };
    q.correctPrevious = [] {
        return TranslatedMessageDlg(QStringLiteral("Doriti sa corectati valorile precedente?"), MessageKind::Warning,
                                    MessageButtons::YesNo)
               == MessageButton::Yes;
    };
    // Both arguments carry values in and out: the proposals go into Fake, the dialog edits them
    // there, and they are read back. When the dialog is cancelled the result is false and the
    // proposals are unchanged.
    q.startAndMonths = [this](QDate& start, int& months) {
        ds::DataSet* fake = Fake();
        if (fake->isEmpty())
            fake->append();
        else
            EditIfBrowse(*fake);
        F(fake, "LunaIncepere")->setValue(QDateTime(start, QTime(0, 0)));
        F(fake, "LuniRamase")->setValue(months);
        fake->post();
        if (RunModal(*InputWindow()) != QDialog::Accepted)
            return false;
        PostIfEditing(*fake);
        // The two fields treat an emptied box differently: an empty month keeps the proposed
        // start, an empty number of months becomes 0.
        if (!F(fake, "LunaIncepere")->isNull())
            start = F(fake, "LunaIncepere")->asDate();
        months = F(fake, "LuniRamase")->isNull() ? 0 : F(fake, "LuniRamase")->asInteger();
        return true;
    };
    return q;
}

ScheduleInput TFBOFisaMF::ScheduleInputFor(ScheduleKind kind)
{
    ds::DataSet* m = Master();
    ScheduleInput in;
    in.initialValue = F(m, "InitialValue")->asMoney();
    in.serviceMonths = F(m, kind == ScheduleKind::Real ? "DurataReala" : "DurataFunc")->asInteger();
    in.beginDate = F(m, "DateBeginAmort")->asDate();
    // The server's date is used so that every workstation generates from the same day, whatever
    // its own clock says.
    in.today = GetServerDate();
    // The first accounting period and the return to service count only for the programmed schedule
    // of a fixed asset; otherwise both stay at their defaults in the input.
    if (kind == ScheduleKind::Programmed && !IsObiectInventar()) {
        in.firstWorkingMonthStart = RequireProgramConnection()
                                        .scalar(QStringLiteral("select StartDate from _C_AccountPeriod where IsFirst = 1"))
                                        .toDate();
        // A card put back in service starts again after that document.
        ds::DataSet* docs = Detail();
        if (cardbo::hasRow(docs)) {
            // Only the last document is looked at. A return to service followed by another
            // document does not restart the schedule, so the result depends on the order in which
            // Detail is loaded.
            docs->last();
            if (F(docs, "TipDocument")->asString() == QLatin1String("PV repunere in functiune"))
                in.backInServiceDate = F(docs, "DataDocument")->asDate();
        }
    }
    ds::DataSet* rows = kind == ScheduleKind::Real ? AmortizareReala() : Amortizare();
    // A row still being typed is posted first, so that the generator sees what the user sees.
    PostIfEditing(*rows);
    for (rows->first(); !rows->eof(); rows->next()) {
        ScheduleRow r;
        r.date = F(rows, "Data")->asDate();
        r.amount = F(rows, "Amortizare")->asMoney();
        // A row with a document is an executed one. For a row without a document idDocument is
        // left unset instead of being read as a number from null.
        if (!F(rows, "IdDocumentMF")->isNull())
            r.idDocument = F(rows, "IdDocumentMF")->asLargeInt();
        if (ds::Field* tip = rows->findField(QStringLiteral("Tip")))
            r.kind = tip->asInteger();
        in.rows << r;
    }
    // Rows go by date, and on the same date the higher kind comes first: a correction row (1)
    // stands before the ordinary month (0) it shares the date with.
    std::sort(in.rows.begin(), in.rows.end(), [](const ScheduleRow& a, const ScheduleRow& b) {
        return a.date != b.date ? a.date < b.date : a.kind > b.kind;
    });
    return in;
}

void TFBOFisaMF::Generate(ScheduleKind kind)
{
    ds::DataSet* m = Master();
    if (!cardbo::hasRow(m))
        return;
    // Posts the card first, so that the checks and the input below read the values just typed into
    // it.
    PostIfEditing(*m);
    if (F(m, "IdTipAmortizare")->isNull())
        RaiseError(QStringLiteral("Alegeti tipul de amortizare!"));
    const char* duration = kind == ScheduleKind::Real ? "DurataReala" : "DurataFunc";
    if (F(m, duration)->isNull() || F(m, duration)->asInteger() < 1)
        RaiseError(QStringLiteral("Alegeti o durata reala pozitiva!"));
    ds::DataSet* types = qTipAmortizare();
    cardbo::openList(types, false);
    if (!types->locate(QStringLiteral("IdTipAmortizare"), F(m, "IdTipAmortizare")->value()))
        return;
    // The dictionary code of the chosen type selects the method of calculation. A code with no
    // known method ends the generation without touching the rows.
    const auto method = depreciationMethodOfCode(F(types, "Cod")->asString());
    if (!method)
        return;
    const ScheduleOutcome out = generateSchedule(*method, kind, ScheduleInputFor(kind), ScheduleQuestionsFor(kind));
    if (!out.generated)
        return;

    // The outcome is applied only now: a refusal above changed nothing.
    ds::DataSet* rows = kind == ScheduleKind::Real ? AmortizareReala() : Amortizare();
    // Rows are matched by date, kind and amount, the three values both the dataset and the outcome
    // carry.
    const auto same = [](const ScheduleRow& a, const ScheduleRow& b) {
        return a.date == b.date && a.kind == b.kind && a.amount == b.amount;
    };
    rows->disableControls();
    // The controls are switched on again by the destructor, so an exception from a delete or a
    // post cannot leave the grid frozen.
    struct Enable {
        ds::DataSet* d;
        ~Enable() { d->enableControls(); }
    } enable{rows};
    // The rows that do not stay go, one per pass (a deletion moves the
    // cursor), each correction row with the months it corrected.
    for (bool removed = true; removed;) {
        removed = false;
        // Each pass starts from a fresh copy of the kept rows and strikes out every match, so
        // duplicates are counted one for one: with two equal rows in the dataset and one in the
        // list, the second is deleted. The loop ends with a pass that deletes nothing.
        QList<ScheduleRow> stay(out.kept.begin(), out.kept.end());
        for (rows->first(); !rows->eof(); rows->next()) {
            ScheduleRow r;
            r.date = F(rows, "Data")->asDate();
            r.amount = F(rows, "Amortizare")->asMoney();
            if (ds::Field* tip = rows->findField(QStringLiteral("Tip")))
                r.kind = tip->asInteger();
            const auto it = std::find_if(stay.begin(), stay.end(), [&](const ScheduleRow& k) { return same(k, r); });
            if (it != stay.end()) {
                stay.erase(it);
                continue;
            }
            if (r.kind == 1)
                for (ds::DataSet* d = AmortizareDetail(); d->isActive();) {
                    // The filter is lifted so that locate sees the details of every correction,
                    // not just those on display. Rows are deleted until none with this date is
                    // left.
                    d->setFiltered(false);
                    if (!d->locate(QStringLiteral("Data"), QDateTime(r.date, QTime(0, 0))))
                        break;
                    d->deleteRecord();
                }
            rows->deleteRecord();
            removed = true;
            // The scan starts over from the first row, since the deletion has moved the cursor and
            // the copy of kept rows is partly used up.
            break;
        }
    }
    for (const ScheduleRow& r : out.added) {
        // Only date, amount and kind are written here; the card's keys are the work of
        // AmortizareAfterInsert.
        rows->append();
        F(rows, "Data")->setValue(QDateTime(r.date, QTime(0, 0)));
        F(rows, "Amortizare")->setAsMoney(r.amount);
        if (ds::Field* tip = rows->findField(QStringLiteral("Tip")))
            tip->setValue(r.kind);
        rows->post();
        if (r.kind == 1) {
            ds::DataSet* details = AmortizareDetail();
            details->setFiltered(false);
            // All details of the outcome are stored under this correction row's date. The deletion
            // above searches by that same date, so the two must stay equal.
            for (const CorrectionDetail& c : out.details) {
                details->append();
                F(details, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
                F(details, "IdFisaMF")->setValue(F(m, "IdFisaMF")->value());
                F(details, "Data")->setValue(QDateTime(r.date, QTime(0, 0)));
                F(details, "DataCorectata")->setValue(QDateTime(c.correctedMonth, QTime(0, 0)));
                F(details, "Corectie")->setAsMoney(c.correction);
                details->post();
            }
        }
    }
    // The programmed schedule's end is the card's end of depreciation.
    if (kind == ScheduleKind::Programmed && !IsObiectInventar()) {
        const QVector<ScheduleRow> all = out.rows();
        // The card is edited only if the end really moves. Generating a schedule that ends on the
        // same date leaves the card unmodified, with nothing to save on it.
        if (!all.isEmpty() && F(m, "DateEndAmort")->asDate() != all.last().date) {
            EditIfBrowse(*m);
            cardbo::setShown(m, "DateEndAmort", QDateTime(all.last().date, QTime(0, 0)));
            m->post();
        }
    }
}

// ------------------------------------------------------------------ the split

TFFNotaCentruCostFisa* TFBOFisaMF::SplitDialog()
{
    if (!m_split) {
        m_split = new TFFNotaCentruCostFisa(this);
        m_split->Construct();
    }
    return m_split;
}

void TFBOFisaMF::ShowCostCentreSplit(bool ReadOnly)
{
    if (!cardbo::hasRow(Master()))
        return;
    // A card in use changes its split only through a cost-centre change
    // document; the state's code decides, not its name.
    const bool inUse = F(Master(), "StareCod")->asString() == QLatin1String(CardStateActiveCode);
    TFFNotaCentruCostFisa* dialog = SplitDialog();
    // Both conditions are needed for a locked dialog: a caller asking for read-only on a card not
    // yet in use still gets one that can be edited.
    dialog->SetReadOnly(ReadOnly && inUse);
    RunModal(*dialog);
}

bool TFBOFisaMF::FilterToCostCentreType(int order)
{
    ds::DataSet* types = qTipCentruCost();
    cardbo::openList(types, false);
    // The order number is the position of the cost-centre level, matching the columns
    // IdCentruCost1 to IdCentruCost4. If no type has that order the result is false and the
    // callers stop.
    if (!types->locate(QStringLiteral("Ordine"), order))
        return false;
    ds::DataSet* centres = CentruCost();
    cardbo::openList(centres, false);
    centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(F(types, "IdTipCentruCost")->asInteger()));
    // The filter stays on after the return, because the picker opened next works on this dataset.
    // Code that needs all the centres must switch it off, as ChooseCardCostCentre does.
    centres->setFiltered(true);
    return true;
}

void TFBOFisaMF::AddCostCentreRow()
{
    if (!FilterToCostCentreType(1))
        return;
    ds::DataSet* split = FisaXCentruCost();
    ds::DataSet* centres = CentruCost();
    QString current;
    if (cardbo::hasRow(split) && !F(split, "IdCentruCost1")->isNull()) {
        // The name comes from CentruCostLK, the second list of centres, on which this code sets no
        // filter.
        const QVariant name = CentruCostLK()->lookup(QStringLiteral("IdCentruCost"), F(split, "IdCentruCost1")->value(),
                                                     QStringLiteral("CentruCost"));
        current = name.toString();
    }
    TFFAlegereCentruCost* picker = CostCentrePicker();
    picker->InitialKey = QChar();
    if (!PickCostCentre(*picker, *centres, current, QStringLiteral("0")))
        return;
    const QVariant chosen = F(centres, "IdCentruCost")->value();
    // The row being edited is posted before the new one is added, and only after the picker was
    // accepted.
    PostIfEditing(*split);
    {
        // The flag is up just for the append, which FisaXCentruCostBeforeInsert would otherwise
        // abort. It is down again before the row is filled.
        cardbo::Raised appending(m_appendingSplit);
        split->append();
    }
    F(split, "IdCentruCost1")->setValue(chosen);
}

void TFBOFisaMF::ChooseRowCostCentre(int column, QChar key)
{
    ds::DataSet* split = FisaXCentruCost();
    if (!cardbo::hasRow(split) && split->state() != ds::DataSetState::Insert)
        return;
    if (!FilterToCostCentreType(column))
        return;
    ds::DataSet* centres = CentruCost();
    // The column number picks both the type and the field: 3 filters to the type with order 3 and
    // writes IdCentruCost3.
    const QString field = QStringLiteral("IdCentruCost%1").arg(column);
    TFFAlegereCentruCost* picker = CostCentrePicker();
    QString current;
    // A typed character opens the picker searching from that key; without one the picker starts on
    // the centre the row already has.
    if (!key.isNull())
        picker->InitialKey = key;
    else {
        picker->InitialKey = QChar();
        current = CentruCostLK()
                      ->lookup(QStringLiteral("IdCentruCost"), split->fieldByName(field)->value(), QStringLiteral("CentruCost"))
                      .toString();
    }
    // The tree starts under the row's first cost centre when the second
    // level hangs under the first.
    QString root = picker->DTClientTree1->parentOfRootValue();
    // A missing setting counts as "1", the second level hanging under the first. With any other
    // value the tree is shown from the root 0.
    const bool underFirst = DictionaryGetInitDef(QStringLiteral("CentruCost2In1"), QStringLiteral("1")) == QLatin1String("1");
    if (!underFirst)
        root = QStringLiteral("0");
    else if (!F(split, "IdCentruCost1")->isNull()) {
        const QVariant parent = centres->lookup(QStringLiteral("IdCentruCost"), F(split, "IdCentruCost1")->value(),
                                                QStringLiteral("IdP"));
        if (!parent.isNull())
            root = parent.toString();
    }
    if (!PickCostCentre(*picker, *centres, current, root))
        return;
    EditIfBrowse(*split);
    split->fieldByName(field)->setValue(F(centres, "IdCentruCost")->value());
}

void TFBOFisaMF::FillRemainingPercent()
{
    ds::DataSet* split = FisaXCentruCost();
    if (!cardbo::hasRow(split) && split->state() != ds::DataSetState::Insert)
        return;
    // The current row is posted before the walk, so that its percent is stored and the bookmark
    // points to a settled row.
    PostIfEditing(*split);
    const QVariant current = F(split, "IdFisaXCentruCost")->value();
    Money others;
    const auto here = split->bookmark();
    for (split->first(); !split->eof(); split->next())
        if (F(split, "IdFisaXCentruCost")->value() != current && !F(split, "Procent")->isNull())
            others += F(split, "Procent")->asMoney();
    split->gotoBookmark(here);
    const Money hundred = Money::fromRaw(100 * Money::Scale);
    // With other rows of 30 and 45.5 this row gets 24.5. If the others already reach 100 it keeps
    // its value. The row is left in edit, to be posted by the next command.
    if (others < hundred) {
        split->edit();
        F(split, "Procent")->setAsMoney(hundred - others);
    }
}

void TFBOFisaMF::AddSimilarCostCentreRow()
{
    ds::DataSet* split = FisaXCentruCost();
    if (!cardbo::hasRow(split))
        return;
    PostIfEditing(*split);
    QVariantList values;
    // The cost centres and the expense type are copied, the percent is not, since it must be
    // chosen so that the total stays at 100. The values are read before the append, which moves to
    // an empty row.
    const QStringList fields{QStringLiteral("IdCentruCost1"), QStringLiteral("IdCentruCost2"),
                             QStringLiteral("IdCentruCost3"), QStringLiteral("IdCentruCost4"),
                             QStringLiteral("IdTipCheltuiala")};
    for (const QString& f : fields)
        values << split->fieldByName(f)->value();
    {
        cardbo::Raised appending(m_appendingSplit);
        split->append();
    }
    for (int i = 0; i < fields.size(); ++i)
        if (!values.at(i).isNull())
            split->fieldByName(fields.at(i))->setValue(values.at(i));
}

void TFBOFisaMF::DeleteCostCentreRow()
{
    ds::DataSet* split = FisaXCentruCost();
    // A row not yet posted is dropped by cancelling the insert; there is no stored row to delete.
    if (split->state() == ds::DataSetState::Insert) {
        split->cancel();
        return;
    }
    if (cardbo::hasRow(split))
        split->deleteRecord();
}

void TFBOFisaMF::CheckCostCentreSplit()
{
    ds::DataSet* split = FisaXCentruCost();
    // A card without any split rows passes; the rules apply only once there is a row.
    if (!cardbo::hasRow(split))
        return;
    PostIfEditing(*split);
    ds::DataSet* types = qTipCentruCost();
    cardbo::openList(types, false);
    Money total;
    const auto here = split->bookmark();
    for (split->first(); !split->eof(); split->next()) {
        // A level is demanded only if a type with that order exists and is marked mandatory. The
        // error is raised before the cursor is put back, so the grid stays on the row to be
        // completed.
        for (int order = 1; order <= 4; ++order)
            if (types->locate(QStringLiteral("Ordine"), order) && F(types, "IsMandatory")->asInteger() == 1
                && split->fieldByName(QStringLiteral("IdCentruCost%1").arg(order))->isNull())
                RaiseError(QStringLiteral("Introduceti %1!").arg(F(types, "Name")->asString()));
        if (F(split, "Procent")->isNull())
            RaiseError(QStringLiteral("Introduceti procentul pe centrul de cost!"));
        total += F(split, "Procent")->asMoney();
    }
    split->gotoBookmark(here);
    // The sum must be exactly 100, with no tolerance: 30, 30 and 40 pass, 30, 30 and 39.99 do not.
    // FillRemainingPercent gives the last row the exact difference.
    if (total != Money::fromRaw(100 * Money::Scale))
        RaiseError(QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100% !"));
}

// ------------------------------------------------------------------ the inventory-object card

TFBOFisaOB::TFBOFisaOB(QObject* owner) : TFBOFisaMF(owner) {}

ScheduleQuestions TFBOFisaOB::ScheduleQuestionsFor(ScheduleKind kind)
{
    // The months left follow from the rows kept: no dialog.
    ScheduleQuestions q = TFBOFisaMF::ScheduleQuestionsFor(kind);
    // Returning true accepts the proposed start and months unchanged, as if the dialog had been
    // confirmed. The two other questions are still put to the user by the base class's callbacks.
    q.startAndMonths = [](QDate&, int&) { return true; };
    return q;
}

} // namespace pv

#include "moc_BOFisaMF.cpp"
