/*
 * Runs the product card: defaults and checks of the master row, and the side datasets (accounts,
 * packaging, attributes, stock locations, cells, categories, shelves) that follow it. A change of
 * product passes through BOManager_MD_OnSyncMasterDetail, which reopens the side datasets with the
 * new key. Two flags steer the handlers: m_applyingFlags stops the kind flags from reacting to
 * their own changes, and m_postingEdit opens the account grids to edits made by code. The Choose
 * methods run a picker and hand the result to a Set or Apply method or write it themselves;
 * merging goes through a stored procedure.
 */
#include "masterdata/products/BOProdus.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/BOMaster.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FLookupDinamic.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "masterdata/common/AccountChoice.h"
#include "masterdata/common/MergedAwayCheck.h"
#include "masterdata/products/FMergeProdus.h"
#include "masterdata/products/UtilDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

ds::Field* PF(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }

// Null and the empty string are blank. A number 0 is not, so a flag set to 0 passes the checks
// below, and neither is a string of spaces.
bool IsBlank(ds::Field* f) { return f->value().isNull() || (f->value().typeId() == QMetaType::QString && f->asString().isEmpty()); }

// The kind flags: at most one of the five, or else the fixed-asset pair.
const char* const ExclusiveKinds[] = {"IsMaterialConsumabil", "IsMateriePrima", "IsAmbalaj", "IsProdusFinit",
                                      "IsServici"};

// The dictionary lists the card's lookups read, reopened when the
// dictionaries are initialised.
const char* const ProductLookups[] = {"TipProdus", "UV", "DCI", "Valuta", "TVA", "Producator", "TipAutorizatii",
                               "Ierarhie", "Categorie", "Celula", "Gestiune"};
// The product's own lists, read with the dictionaries.
const char* const ProductLists[] = {"ZonaRaft", "RaftR"};

} // namespace

ds::DataSet* TFBOProdus::ProdusContare() const { return Component<ds::DataSet>(QStringLiteral("ProdusContare")); }
ds::DataSet* TFBOProdus::ProdusContareModel() const
{
    return Component<ds::DataSet>(QStringLiteral("ProdusContareModel"));
}
ds::DataSet* TFBOProdus::ProdusAmbalaj() const { return Component<ds::DataSet>(QStringLiteral("ProdusAmbalaj")); }
ds::DataSet* TFBOProdus::ProdusAtribut() const { return Component<ds::DataSet>(QStringLiteral("ProdusAtribut")); }
ds::DataSet* TFBOProdus::ProdusGestiune() const { return Component<ds::DataSet>(QStringLiteral("ProdusGestiune")); }
ds::DataSet* TFBOProdus::ProdXCelula() const { return Component<ds::DataSet>(QStringLiteral("ProdXCelula")); }
ds::DataSet* TFBOProdus::ProdXCateg() const { return Component<ds::DataSet>(QStringLiteral("ProdXCateg")); }

void TFBOProdus::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    TFBODictionary* dict = FBODictionary();
    // The master's list text holds the condition (:IsSuperMode = 1 or P.IsActiv >= 0), so products
    // with status -1 are listed just when this parameter is 1.
    if (qMaster())
        Master()->params().set(QStringLiteral("IsSuperMode"), dict && dict->SuperMode ? 1 : 0);
}

// ------------------------------------------------------------------ status texts

QString TFBOProdus::StatusText(const QVariant& Value)
{
    if (Value.isNull())
        return QString();
    // 1 and -1 have their own texts; 0 and other numbers read as inactive.
    switch (Value.toInt()) {
    case 1:
        return QStringLiteral("Activ");
    case -1:
        return QStringLiteral("Invizibil");
    default:
        return QStringLiteral("Inactiv");
    }
}

// Gives 1 or -1 for the two known words and 0 for other text, so an empty or mistyped status
// becomes inactive rather than an error.
int TFBOProdus::StatusValue(const QString& Text)
{
    // Users type the status as they remember it: "activ" is "Activ".
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("Activ"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QLatin1String("Invizibil"), Qt::CaseInsensitive) == 0)
        return -1;
    return 0;
}

void TFBOProdus::StatusGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = StatusText(Sender->value());
}

void TFBOProdus::StatusSetText(ds::Field* Sender, const QString& Text) { Sender->setValue(StatusValue(Text)); }

void TFBOProdus::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    // Three results: an empty text for null, DA for 1, and nu for other values.
    Text = Sender->value().isNull() ? QString() : Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu");
}

void TFBOProdus::FlagSetText(ds::Field* Sender, const QString& Text)
{
    // Case and outer spaces do not matter, so " da " gives 1. Other text gives 0, and clearing the
    // cell therefore stores 0, not null.
    Sender->setValue(Text.trimmed().compare(QLatin1String("DA"), Qt::CaseInsensitive) == 0 ? 1 : 0);
}

// ------------------------------------------------------------------ the record

void TFBOProdus::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The key is set first because the side rows are read and filled by it.
    PF(m, "IdProdus")->setValue(GetNextId(QStringLiteral("Produs")));
    PF(m, "IsActiv")->setValue(1);
    // Kind handling is suspended while the nine flags get their starting 0, so that no handler
    // changes other flags in between.
    m_applyingFlags = true;
    for (const char* flag : {"IsMateriePrima", "IsSistatAchiz", "IsMedicament", "IsNecorporala", "IsMijlocFix",
                             "IsServici", "IsAmbalaj", "IsMaterialConsumabil", "IsProdusFinit"})
        PF(m, flag)->setValue(0);
    m_applyingFlags = false;
    // A product is stored in a cell from the start: the first cell of the
    // dictionary's list unless another screen moved it.
    ds::DataSet* cells = ProdXCelula();
    // The cells must be opened for the new key before a row is appended; otherwise the row would
    // go into the previous product's set.
    syncSideDataSets(false);
    cells->append();
    // The value comes from the list's current row. Without an open, filled list the cell is left
    // unset.
    if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Celula"))); list && list->isActive()
        && !list->isEmpty())
        PF(cells, "IdCelula")->setValue(list->fieldByName(QStringLiteral("IdCelula"))->value());
    cells->post();
    PF(m, "IdTipProdus")->setValue(-1001);
    PF(m, "IdUV")->setValue(-9912);
}

// Checks run in order and the first failure raises its message and ends the check, so the user
// sees one problem at a time.
void TFBOProdus::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (IsBlank(PF(m, "IsActiv")))
        RaiseError(QStringLiteral("Introduceti starea!"));
    // An inactive product (0) may be saved incomplete. An invisible one (-1) goes through the
    // remaining checks like an active one.
    if (PF(m, "IsActiv")->asInteger() == 0)
        return;
    if (IsBlank(PF(m, "IsMateriePrima")))
        RaiseError(QStringLiteral("Introduceti materie prima!"));
    if (IsBlank(PF(m, "IsSistatAchiz")))
        RaiseError(QStringLiteral("Introduceti sistat achizitie!"));
    if (PF(m, "Nume")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti numele produsului!"));
    if (IsBlank(PF(m, "IdUV")))
        RaiseError(QStringLiteral("Introduceti impachetarea!"));
    if (IsBlank(PF(m, "IdTipProdus")))
        RaiseError(QStringLiteral("Introduceti tipul produsului!"));
    if (IsBlank(PF(m, "IdTVA")))
        RaiseError(QStringLiteral("Introduceti cota de TVA implicita!"));
    // ApplyKindFlags clears one of these flags when the other is set to 1, so the question
    // concerns rows that hold both all the same. An answer other than Yes aborts.
    if (PF(m, "IsMijlocFix")->asInteger() == 1 && PF(m, "IsServici")->asInteger() == 1
        && TranslatedMessageDlg(Translate(QStringLiteral("Ati bifat ca produsul este si servici si mijloc fix! "))
                                    + QLatin1Char('\n') + Translate(QStringLiteral("Doriti sa continuati?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

void TFBOProdus::BOManager_MD_OnCheckDetail()
{
    if (IsBlank(PF(Detail(), "IdTipAutorizatie")))
        RaiseError(QStringLiteral("Introduceti tipul de autorizatie!"));
}

// The authorisation row takes the product's key, which ties it to the card it was entered on.
void TFBOProdus::BOManager_MD_OnPutDetailId() { PF(Detail(), "IdProdus")->setValue(PF(Master(), "IdProdus")->value()); }

// Brings the side datasets to the master's current key. A dataset in edit or insert is passed
// over, since reopening it would drop the row being typed.
void TFBOProdus::syncSideDataSets(bool Force)
{
    for (ds::DataSet* d : {ProdusContare(), ProdusContareModel(), ProdusAmbalaj(), ProdusAtribut(), ProdusGestiune(),
                           ProdXCelula(), ProdXCateg()})
        if (d && (d->state() == ds::DataSetState::Browse || d->state() == ds::DataSetState::Inactive))
            SyncParamsFromMaster(*Master(), *d, Force);
}

// The base class moves its own detail first; the side datasets and the shelves then follow the
// same master row.
void TFBOProdus::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    syncSideDataSets(false);
    syncShelves(false);
}

void TFBOProdus::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    // Forced, so the shelves are read again on entering the details even if the product is
    // unchanged.
    syncShelves(true);
}

// ------------------------------------------------------------------ shelves

namespace {

int HostLocationOf()
{
    TFBODictionary* dict = FBODictionary();
    // Location 0 stands in when there is no dictionary object.
    return dict ? dict->GetHostLocation() : 0;
}

// Reopens the dataset when forced or when a parameter changes.
void ReopenWith(ds::DataSet* d, const QVariantMap& values, bool force)
{
    // A missing dataset is ignored, and one with a row in edit or insert is left alone so that
    // nothing typed is lost.
    if (!d || (d->isActive() && d->state() != ds::DataSetState::Browse))
        return;
    bool changed = force || !d->isActive();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A parameter that does not exist yet compares as null. If product 7 is already loaded and
        // 7 is asked for again, nothing is reopened; asking for 8 reopens.
        if (!SameValue(d->params().find(it.key()) ? d->params().find(it.key())->value : QVariant(), it.value()))
            changed = true;
        d->params().set(it.key(), it.value());
    }
    if (changed) {
        d->close();
        d->open();
    }
}

} // namespace

void TFBOProdus::syncShelves(bool Force)
{
    ds::DataSet* m = Master();
    // A closed master has no current product to take the key from.
    if (!m->isActive())
        return;
    const QVariantMap keys{{QStringLiteral("IdProdus"), PF(m, "IdProdus")->value()},
                           {QStringLiteral("IdSpatiu"), HostLocationOf()}};
    for (const char* name : {"ProdXZonaRaft", "ProdXRaft", "ProdXRaftR"})
        ReopenWith(Component<ds::DataSet>(QString::fromLatin1(name)), keys, Force);
    // Comes after the three datasets are reopened because it reads the zone and the picking shelf
    // from their current rows.
    RefreshZoneShelves();
}

// Rereads the list of free shelves for the zone now chosen. It is reopened without comparing
// parameters, as shelves may have been taken since the last read.
void TFBOProdus::RefreshZoneShelves()
{
    auto* zone = Component<ds::DataSet>(QStringLiteral("ProdXZonaRaft"));
    auto* picking = Component<ds::DataSet>(QStringLiteral("ProdXRaft"));
    auto* free = Component<ds::DataSet>(QStringLiteral("Raft"));
    if (!zone || !free || !zone->isActive())
        return;
    // Without a zone row the parameter is null rather than the zone of the previous product.
    const QVariant idZone = zone->isEmpty() ? QVariant() : PF(zone, "IdZonaRaft")->value();
    // The shelf the product already has goes along as a second parameter, null when there is no
    // picking row.
    const QVariant idShelf = picking && picking->isActive() && !picking->isEmpty() ? PF(picking, "IdRaft")->value() : QVariant();
    free->params().set(QStringLiteral("IdZonaRaft"), idZone);
    free->params().set(QStringLiteral("IdRaft"), idShelf);
    free->close();
    free->open();
}

// A new shelf row needs both keys, because the shelf datasets are read by product and location.
void TFBOProdus::ShelfRowNewRecord(ds::DataSet* DataSet)
{
    PF(DataSet, "IdSpatiu")->setValue(HostLocationOf());
    PF(DataSet, "IdProdus")->setValue(PF(Master(), "IdProdus")->value());
}

void TFBOProdus::ZonaRaftChange(ds::Field*)
{
    // Another zone: only its free shelves are offered, and the product's
    // picking shelves of the old zone go at the next save.
    RefreshZoneShelves();
    if (auto* picking = Component<ds::DataSet>(QStringLiteral("ProdXRaft")); picking && picking->isActive())
        EmptyClientDataSet(*picking);
}

// Tidies the shelf rows and then asks before a shelf used by another product is shared. It may
// raise an abort, which stops the save that called it.
void TFBOProdus::CheckPickingShelf()
{
    auto* picking = Component<ds::DataSet>(QStringLiteral("ProdXRaft"));
    auto* reserve = Component<ds::DataSet>(QStringLiteral("ProdXRaftR"));
    // A current row without a shelf says nothing and is removed, so leaving the box empty amounts
    // to having no shelf.
    for (ds::DataSet* d : {picking, reserve})
        if (d && d->isActive() && !d->isEmpty() && IsBlank(PF(d, "IdRaft")))
            d->deleteRecord();
    // Tested again after the deletion, since the picking set may have just become empty.
    if (!picking || !picking->isActive() || picking->isEmpty())
        return;
    auto* check = Component<ds::DataSet>(QStringLiteral("CheckRaft"));
    check->close();
    check->params().set(QStringLiteral("IdRaft"), PF(picking, "IdRaft")->value());
    check->params().set(QStringLiteral("IdProdus"), PF(Master(), "IdProdus")->value());
    check->open();
    // A row in the result means that the shelf is in use by another product; no row means no
    // question.
    if (!check->isEmpty()
        && TranslatedMessageDlg(QStringLiteral("Exista un alt produs alocat pe raftul de picking! Doriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
}

void TFBOProdus::BOManagerInitializeDictionary()
{
    // The product's own lists are components of this object, the others are shared by name. A name
    // that is not found is skipped.
    for (const char* name : ProductLists)
        if (auto* list = Component<ds::DataSet>(QString::fromLatin1(name))) {
            list->close();
            list->open();
        }
    for (const char* name : ProductLookups)
        if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(name)))) {
            list->close();
            list->open();
        }
}

void TFBOProdus::BeforeUpdatesTran()
{
    // The product may have been merged or deleted by another user while the card was open; the
    // error then comes before rows are written for a key that no longer exists.
    TFBOMasterDetail::BeforeUpdatesTran();
    RequireRowsNotMergedAway(*this, QStringLiteral("_Produs"), QStringLiteral("IdProdus"),
        QStringLiteral("Produsul a fost transferat pe alt produs sau sters intre timp! Redeschideti fisa produsului."));
}

void TFBOProdus::BeforeUpdates()
{
    TFBOMasterDetail::BeforeUpdates();
    ds::DataSet* m = Master();
    // Status -1 also passes the test; just inactive products skip the category and shelf steps.
    if (m->isActive() && !m->isEmpty() && PF(m, "IsActiv")->asInteger() != 0) {
        SyncParamsFromMaster(*m, *ProdXCateg(), false);
        // The head office does no shelf check; other locations may be asked about a shared picking
        // shelf.
        if (!DictionaryIsHeadOffice())
            CheckPickingShelf();
    }
}

void TFBOProdus::OpenDocument(int, int IdDocument)
{
    // The list's text with the product's key in place of the status
    // condition, so an invisible product opens too. The id is a number.
    QString sql = masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // The condition must match the list's text to the letter. If the query in the resource is
    // reworded, this replacement finds nothing and the key is not put in, so the two have to
    // change together.
    sql.replace(QStringLiteral("(:IsSuperMode = 1 or P.IsActiv >= 0)"), QStringLiteral("P.IdProdus = %d"));
    masterlist::OpenOne(this, Master(), qMaster(), sql, IdDocument, 0);
    // The details, side datasets and shelves are brought to the product just opened.
    SyncMasterDetail();
}

// ------------------------------------------------------------------ kind flags

void TFBOProdus::KindFlagChange(ds::Field* Sender)
{
    // Changes made by ApplyKindFlags itself come back here and are ignored, which prevents endless
    // recursion.
    if (!m_applyingFlags)
        ApplyKindFlags(Sender);
}

// Keeps the kinds consistent after one flag has changed. Setting IsServici to 1 clears the other
// four kinds and both fixed-asset flags; setting IsMijlocFix to 1 clears the five kinds and leaves
// IsNecorporala as it is.
void TFBOProdus::ApplyKindFlags(ds::Field* Changed)
{
    ds::DataSet* m = Master();
    const QString name = Changed->fieldName();
    QStringList set;
    for (const char* k : ExclusiveKinds)
        set << QString::fromLatin1(k);
    const bool fixedPair = name.compare(QLatin1String("IsMijlocFix"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("IsNecorporala"), Qt::CaseInsensitive) == 0;
    // The two fixed-asset flags may stand together, so they are cleared just when the changed flag
    // is outside the pair.
    if (!fixedPair)
        set << QStringLiteral("IsMijlocFix") << QStringLiteral("IsNecorporala");
    m_applyingFlags = true;
    try {
        // An intangible asset is a fixed asset here: clearing IsMijlocFix clears IsNecorporala,
        // and setting IsNecorporala sets IsMijlocFix. The reverse steps are not taken, so a fixed
        // asset may be tangible.
        if (name.compare(QLatin1String("IsMijlocFix"), Qt::CaseInsensitive) == 0 && Changed->asInteger() == 0)
            PF(m, "IsNecorporala")->setValue(0);
        if (name.compare(QLatin1String("IsNecorporala"), Qt::CaseInsensitive) == 0 && Changed->asInteger() == 1)
            PF(m, "IsMijlocFix")->setValue(1);
        // Clearing a flag leaves the other kinds alone, so a product may end with no kind at all.
        if (Changed->asInteger() == 1)
            for (const QString& other : set)
                if (other.compare(name, Qt::CaseInsensitive) != 0)
                    m->fieldByName(other)->setValue(0);
    } catch (...) {
        // The guard is lowered on failure too; left raised, it would switch the kind rules off for
        // the rest of the card's life.
        m_applyingFlags = false;
        throw;
    }
    m_applyingFlags = false;
}

// ------------------------------------------------------------------ guarded grids

void TFBOProdus::FixedGridBeforeChange(ds::DataSet*)
{
    // One row per element of the dictionary: none is added or removed.
    Abort();
}

// Refuses an edit typed into the account grids; code that writes to them has to go through
// withPostingEdit or raise m_postingEdit itself.
void TFBOProdus::PostingGridBeforeEdit(ds::DataSet*)
{
    if (!m_postingEdit)
        Abort();
}

// Runs body with the account grids open to edits and closes them again even when body throws.
// Calls must not be nested, because the inner one would lower the flag while the outer still needs
// it.
template <class F>
void TFBOProdus::withPostingEdit(F&& body)
{
    m_postingEdit = true;
    try {
        body();
    } catch (...) {
        m_postingEdit = false;
        throw;
    }
    m_postingEdit = false;
}

void TFBOProdus::SetPostingAccount(const QString& Symbol, const QString& Name, const QVariant& IdAccount)
{
    ds::DataSet* d = ProdusContare();
    withPostingEdit([&] {
        EditIfBrowse(*d);
        // The shown text joins symbol and name, so symbol 371 with name Goods reads "371 - Goods".
        // The symbol and the id are stored beside it and must change together with it.
        PF(d, "Cont")->setValue(QString(Symbol + QStringLiteral(" - ") + Name));
        PF(d, "SymbolCont")->setValue(Symbol);
        PF(d, "IdAccount")->setValue(IdAccount);
        d->post();
    });
}

void TFBOProdus::ClearPostingAccount()
{
    ds::DataSet* d = ProdusContare();
    // With no row there is nothing to clear, and going into edit would have no record to work on.
    if (!d->isActive() || d->isEmpty())
        return;
    withPostingEdit([&] {
        EditIfBrowse(*d);
        // The three columns describe one account, so they are emptied together.
        for (const char* f : {"Cont", "SymbolCont", "IdAccount"})
            PF(d, f)->setValue(QVariant());
        d->post();
    });
}

// Column names the side to fill, such as ContDebit or ContCredit; just the symbol is kept, without
// name or id.
void TFBOProdus::SetPostingModelAccount(const QString& Column, const QString& Symbol)
{
    ds::DataSet* d = ProdusContareModel();
    withPostingEdit([&] {
        EditIfBrowse(*d);
        d->fieldByName(Column)->setValue(Symbol);
        d->post();
    });
}

void TFBOProdus::ClearPostingModel()
{
    ds::DataSet* d = ProdusContareModel();
    if (!d->isActive() || d->isEmpty())
        return;
    withPostingEdit([&] {
        EditIfBrowse(*d);
        // Both sides of the model are emptied in one post, so no half entry is left.
        PF(d, "ContDebit")->setValue(QVariant());
        PF(d, "ContCredit")->setValue(QVariant());
        d->post();
    });
}

TFFAlegereCont* TFBOProdus::accountPicker()
{
    // The picker is made on first use and then shared by the three account choices.
    if (!m_picker)
        m_picker = MakeAccountPicker(this);
    return m_picker;
}

void TFBOProdus::ChoosePostingAccount(int Key)
{
    ds::DataSet* d = ProdusContare();
    if (!d->isActive() || d->isEmpty())
        return;
    ds::DataSet* accounts = ChartOfAccounts(this);
    // The symbol now stored is passed as the starting point and Key as the key pressed. A false
    // result means no choice, and the row stays as it was.
    if (!PickAccount(*accountPicker(), *accounts, PF(d, "SymbolCont")->asString(), Key, MasterDataMaxAnalytics))
        return;
    // The picked account is read from the current row of the chart, so nothing may move that
    // dataset between the picker and these lines.
    SetPostingAccount(accounts->fieldByName(QStringLiteral("Symbol"))->asString(),
                      accounts->fieldByName(QStringLiteral("Name"))->asString(),
                      accounts->fieldByName(QStringLiteral("IdAccount"))->value());
}

void TFBOProdus::ChoosePostingModelAccount(const QString& Column, int Key)
{
    ds::DataSet* d = ProdusContareModel();
    // An unknown column name ends the call quietly, because fieldByName below relies on the column
    // being there.
    if (!d->isActive() || d->isEmpty() || !d->findField(Column))
        return;
    ds::DataSet* accounts = ChartOfAccounts(this);
    if (!PickAccount(*accountPicker(), *accounts, d->fieldByName(Column)->asString(), Key, MasterDataMaxAnalytics))
        return;
    SetPostingModelAccount(Column, accounts->fieldByName(QStringLiteral("Symbol"))->asString());
}

void TFBOProdus::ChooseStockLocationAccount(int Key)
{
    ds::DataSet* d = ProdusGestiune();
    if (!d->isActive() || d->isEmpty())
        return;
    ds::DataSet* accounts = ChartOfAccounts(this);
    if (!PickAccount(*accountPicker(), *accounts, PF(d, "SymbolCont")->asString(), Key, MasterDataMaxAnalytics))
        return;
    // The stock-location grid is not guarded by m_postingEdit, so the row is edited directly.
    EditIfBrowse(*d);
    PF(d, "SymbolCont")->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->value());
    d->post();
}

QString TFBOProdus::GetAttributeDisplayText(const QString& Value, const QString& ParamKey)
{
    // The cache needs an open program connection even for a parameter it has already read, because
    // the connection is fetched before the call.
    return m_attributeLookups.DisplayText(RequireProgramConnection(), ParamKey, Value);
}

// The parameter is named by Alte in the current attribute row. Null means either no current row or
// a parameter without a list.
ds::DataSet* TFBOProdus::CurrentAttributeList()
{
    ds::DataSet* a = ProdusAtribut();
    if (!a->isActive() || a->isEmpty())
        return nullptr;
    return m_attributeLookups.List(RequireProgramConnection(), PF(a, "Alte")->asString());
}

// Without a current attribute the answer is false, the same as for a flat list.
bool TFBOProdus::CurrentAttributeIsTree()
{
    ds::DataSet* a = ProdusAtribut();
    if (!a->isActive() || a->isEmpty())
        return false;
    return m_attributeLookups.IsTree(RequireProgramConnection(), PF(a, "Alte")->asString());
}

void TFBOProdus::SetAttributeValue(const QString& Key)
{
    ds::DataSet* a = ProdusAtribut();
    EditIfBrowse(*a);
    // The key is stored, not the text; AttributeValueGetText turns it into text for display.
    PF(a, "Valoare")->setValue(Key);
    a->post();
}

void TFBOProdus::AttributeValueGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    Text = Sender->asString();
    // While the cell is being edited the stored key is given unchanged; the lookup text serves
    // display alone. An empty value needs no lookup.
    if (!DisplayText || Text.isEmpty())
        return;
    Text = GetAttributeDisplayText(Text, Sender->dataSet()->fieldByName(QStringLiteral("Alte"))->asString());
}

void TFBOProdus::SetCostCentre(int Which, const QVariant& IdCentruCost, const QString& Name)
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // Which is the suffix of the column names: 2 writes IdCentruCost2 and CentruCost2.
    const QString n = QString::number(Which);
    m->fieldByName(QStringLiteral("IdCentruCost") + n)->setValue(IdCentruCost);
    m->fieldByName(QStringLiteral("CentruCost") + n)->setValue(Name);
}

void TFBOProdus::chooseCostCentre(int Which)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    auto* centres = Component<ds::DataSet>(QStringLiteral("CentruCostC"));
    centres->close();
    // The same number also selects the type of cost centre. The list is reopened on each choice,
    // since the previous one may have been for the other type.
    centres->params().set(QStringLiteral("IdTipCentruCost"), Which);
    centres->open();
    if (!m_costPicker) {
        // Made once: the locate callbacks are bound to the dataset object, which stays the same
        // when it is reopened for another type.
        m_costPicker = CreateForm<TFFAlegereCentruCost>(this);
        m_costPicker->OnLocateName = LocateOnField(centres, QStringLiteral("CentruCost"));
        m_costPicker->OnLocateCode = LocateOnField(centres, QStringLiteral("Cod"));
    }
    if (!PickCostCentre(*m_costPicker, *centres,
                        m->fieldByName(QStringLiteral("CentruCost") + QString::number(Which))->asString()))
        return;
    SetCostCentre(Which, PF(centres, "IdCentruCost")->value(), PF(centres, "CentruCost")->asString());
}

void TFBOProdus::ChooseCostCentre2() { chooseCostCentre(2); }
void TFBOProdus::ChooseCostCentre3() { chooseCostCentre(3); }

void TFBOProdus::ApplyMedexCode(const QString& CodComerc)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The row goes into edit and is not posted here, so the code is saved together with the rest
    // of the card.
    EditIfBrowse(*m);
    PF(m, "CodComerc")->setValue(CodComerc);
}

void TFBOProdus::ChooseMedex()
{
    // The choice has no effect outside the head office.
    if (!DictionaryIsHeadOffice())
        return;
    auto* list = Component<ds::DataSet>(QStringLiteral("qMedex"));
    list->close();
    list->open();
    TFFLookupDinamic picker;
    picker.setWindowTitle(QStringLiteral("Medex"));
    picker.DataSource1->setDataSet(list);
    picker.SetListField(QStringLiteral("Denumire"), QStringLiteral("Denumire"));
    // An accepted dialog over an empty list has no row to take a code from, so it counts as no
    // choice.
    if (picker.exec() != QDialog::Accepted || list->isEmpty())
        return;
    ApplyMedexCode(PF(list, "Cod_Comerc")->asString());
}

// ------------------------------------------------------------------ side rows

void TFBOProdus::ProductRowNewRecord(ds::DataSet* DataSet)
{
    // Side rows are read by the product's key, so a row without it would not belong to the card.
    DataSet->fieldByName(QStringLiteral("IdProdus"))->setValue(PF(Master(), "IdProdus")->value());
}

void TFBOProdus::ProdusGestiuneNewRecord(ds::DataSet* DataSet) { ProductRowNewRecord(DataSet); }

// Copies the account symbol of the chosen stock location into the row, replacing what stood there.
void TFBOProdus::ProdusGestiuneIdGestiuneChange(ds::Field* Sender)
{
    ds::DataSet* d = ProdusGestiune();
    QVariant symbol;
    if (auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Gestiune"))); list && list->isActive())
        symbol = list->lookup(QStringLiteral("IdGestiune"), Sender->value(), QStringLiteral("SymbolCont"));
    // A location without an account, or a list that is not open, gives null instead of an empty
    // string, so there is one form for "no account".
    PF(d, "SymbolCont")->setValue(symbol.isNull() || symbol.toString().isEmpty() ? QVariant() : symbol);
}

void TFBOProdus::ProdusGestiuneAfterPost(ds::DataSet* DataSet)
{
    CheckUniqueFieldValue(*DataSet, *DataSet->fieldByName(QStringLiteral("IdGestiune")),
                          QStringLiteral("Produsul are definita deja gestiunea !"));
}

void TFBOProdus::ProdXCelulaBeforePost(ds::DataSet* DataSet)
{
    // Raised before the post, so a row without a cell does not enter the dataset.
    if (IsBlank(DataSet->fieldByName(QStringLiteral("IdCelula"))))
        RaiseError(QStringLiteral("Introduceti celula asociata!"));
}

// Fills in the hierarchy of the chosen category and refuses a second category of the same
// hierarchy. The hierarchy is read from the database at each post and overrides what the row held.
void TFBOProdus::ProdXCategBeforePost(ds::DataSet* DataSet)
{
    ds::Field* category = DataSet->fieldByName(QStringLiteral("IdCategorieProduse"));
    if (IsBlank(category))
        RaiseError(QStringLiteral("Introduceti Categoria!"));
    // The hierarchy is the category's own; one row per hierarchy.
    const QVariant hierarchy = RequireProgramConnection().scalar(
        QStringLiteral("select IdIerarhieProduse from _CategorieProduse where IdCategorieProduse = :c"),
        db::params({{QStringLiteral("c"), category->value()}}));
    DataSet->fieldByName(QStringLiteral("IdIerarhieProduse"))->setValue(hierarchy);
    const int current = DataSet->currentRow();
    ds::Field* h = DataSet->fieldByName(QStringLiteral("IdIerarhieProduse"));
    // The current row is left out, since it already holds the new hierarchy and would match
    // itself. With rows in hierarchies 1 and 2, changing the second to a category of hierarchy 1
    // is refused.
    for (int row = 0; row < DataSet->recordCount(); ++row)
        if (row != current && SameValue(DataSet->value(row, h), hierarchy))
            RaiseError(QStringLiteral("Produsul are deja o categorie in aceasta ierarhie!"));
}

// ------------------------------------------------------------------ similar product

void TFBOProdus::CreateSimilar()
{
    // Pending changes are saved first, so the copy starts from the stored product; a failing save
    // ends the call before anything is copied.
    Save();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The source's posting accounts, kept before the details follow the copy.
    ds::DataSet* accounts = ProdusContare();
    QList<QVariantMap> kept;
    // Rows are read by index, which leaves the dataset's cursor where it is.
    for (int row = 0; row < accounts->recordCount(); ++row) {
        QVariantMap values;
        for (ds::Field* f : accounts->fields())
            values.insert(f->fieldName(), accounts->value(row, f));
        kept << values;
    }
    AddingMaster = true;
    // Raised by hand instead of through withPostingEdit because it has to cover the duplication
    // and the account rows together, along with AddingMaster.
    m_postingEdit = true;
    try {
        DuplicateRecord(*m, {QStringLiteral("IdProdus")});
        // The copy has a different key, so this reopens the account rows for the new product; the
        // values kept above belong to the source.
        syncSideDataSets(false);
        for (const QVariantMap& values : kept) {
            // Rows are matched by dictionary element, not by position. An element missing from the
            // new set is passed over.
            if (!accounts->locate(QStringLiteral("IdElemDic"), values.value(QStringLiteral("IdElemDic"))))
                continue;
            accounts->edit();
            for (auto it = values.begin(); it != values.end(); ++it) {
                const QString& name = it.key();
                // Element, name, product and posting type belong to the new row itself; copying
                // IdProdus would tie the row back to the source product.
                if (name.compare(QLatin1String("IdElemDic"), Qt::CaseInsensitive) == 0
                    || name.compare(QLatin1String("Nume"), Qt::CaseInsensitive) == 0
                    || name.compare(QLatin1String("IdProdus"), Qt::CaseInsensitive) == 0
                    || name.compare(QLatin1String("IdTipContare"), Qt::CaseInsensitive) == 0)
                    continue;
                accounts->fieldByName(name)->setValue(it.value());
            }
            accounts->post();
        }
    } catch (...) {
        // Both flags are lowered before the error goes on, so the card returns to its normal
        // guarded state.
        AddingMaster = false;
        m_postingEdit = false;
        throw;
    }
    AddingMaster = false;
    m_postingEdit = false;
}

// ------------------------------------------------------------------ merge

void TFBOProdus::TransferProduct(const QVariant& Source, const QVariant& Destination)
{
    // Null comes from a list without a current product. It is tested before toInt, which would
    // turn it into 0.
    if (Source.isNull())
        RaiseError(QStringLiteral("Alegeti produsul sursa!"));
    if (Destination.isNull())
        RaiseError(QStringLiteral("Alegeti produsul destinatie!"));
    if (Source.toInt() == Destination.toInt())
        RaiseError(QStringLiteral("Alegeti sursa diferita de destinatie!"));
    MergeProducts(Source.toInt(), Destination.toInt());
    TranslatedMessageDlg(QStringLiteral("S-au transferat documentele pe produsl destinatie!"));
}

// Builds the dialog without showing it; the caller owns it. Its handler keeps pointers to this
// object and the two lists, so the dialog must not outlive them.
std::unique_ptr<TFFMergeProdus> TFBOProdus::MakeMergeDialog()
{
    auto* source = Component<ds::DataSet>(QStringLiteral("qSursa"));
    auto* destination = Component<ds::DataSet>(QStringLiteral("qDestinatie"));
    for (ds::DataSet* d : {source, destination}) {
        d->close();
        d->open();
    }
    auto dialog = std::make_unique<TFFMergeProdus>(source, destination);
    dialog->OnTransfer = [this, source, destination] {
        auto current = [](ds::DataSet* d) {
            return d->isEmpty() ? QVariant() : d->fieldByName(QStringLiteral("IdProdus"))->value();
        };
        try {
            // The Abort raised when the user declines is caught silently below, while other errors
            // are shown as a message. In both cases the lists are not reread and the dialog stays
            // open.
            TransferProduct(current(source), current(destination));
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
            return;
        }
        // The source is gone: both lists are read again; the dialog stays.
        for (ds::DataSet* d : {source, destination}) {
            d->close();
            d->open();
        }
    };
    return dialog;
}

void TFBOProdus::ShowMergeDialog()
{
    // The dialog is a temporary, destroyed as soon as it closes.
    MakeMergeDialog()->exec();
}

// Asks for confirmation and then has the database procedure move the documents and remove the
// source. A refusal aborts before the connection is touched.
void TFBOProdus::MergeProducts(int Source, int Destination)
{
    if (TranslatedMessageDlg(
            QStringLiteral("Doriti sa stergeti produsul sursa si sa treceti tranzactiile pe produsul destinatie?"),
            MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    db::Connection& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdProdusSursa"), Source);
    p.set(QStringLiteral("@IdProdusDestinatie"), Destination);
    // The commit is reached just when the procedure has returned without an error, so a failed
    // merge is not committed.
    DataModuleTransactionScope tran;
    con.callProcedure(QStringLiteral("_DoProdusMerge"), p);
    tran.commit();
}

} // namespace pv

#include "moc_BOProdus.cpp"
