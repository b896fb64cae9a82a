/*
 * Holds the rules of the partner card: opening a partner, reading its details, the pickers,
 * merging two partners, and the defaults and checks of a save. Detail sets follow Master() through
 * syncDetail, and the rows of a work point or bank account are narrowed further by the key of the
 * current one. Insert, post and change handlers fill in keys and refuse incomplete rows. The flag
 * m_fillingAttributes tells the object's own changes to the attribute rows from the user's.
 * BeforeUpdates completes the work point and the supplier row before the base class runs, then
 * asks about an inactive partner and shows a shared fiscal code.
 */
#include "masterdata/partners/BOPartener.h"

#include <QPushButton>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCNP.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookUpFormMasterDetail.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/common/MergedAwayCheck.h"
#include "masterdata/partners/FMergePartener.h"
#include "masterdata/common/AddressLists.h"
#include "masterdata/partners/FiscalCode.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataSource.h"

#include <QDialog>
#include <QPushButton>

namespace pv {

namespace {

ds::Field* F(const ds::DataSet* set, const char* name) { return set->fieldByName(QString::fromLatin1(name)); }

// A text of spaces alone counts as blank, so it does not satisfy a required field.
bool Blank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }

ds::DataSet* SharedLookup(const char* name)
{
    // Null when the shared list is not found or is not a data set.
    return qobject_cast<ds::DataSet*>(FindSharedLookup(QString::fromLatin1(name)));
}

int HostLocation()
{
    // Without a dictionary object the location comes from the HostIdSpatiu setting, with 0 as its
    // default.
    return FBODictionary() ? FBODictionary()->GetHostLocation()
                           : DictionaryGetInitDefInt(QStringLiteral("HostIdSpatiu"), QStringLiteral("0"));
}

} // namespace

ds::DataSet* TFBOPartener::Set(const char* name) const { return Component<ds::DataSet>(QString::fromLatin1(name)); }

void TFBOPartener::DataModuleCreate()
{
    TFBOMaster::DataModuleCreate();
    const bool super = FBODictionary() && FBODictionary()->SuperMode;
    // The list's SQL tests this parameter: with 0 it leaves out partners whose IsActiv is below 0,
    // with 1 it shows them too. It has to be set before the list is opened.
    Master()->params().set(QStringLiteral("IsSuperMode"), super ? 1 : 0);
    // GetListSQL builds on this copy, so later changes to the query's own text do not reach it.
    m_listSQL = qMaster()->SQL().join(QLatin1Char('\n'));
    // Reading the list again forgets the merge choice it showed.
    ds::DataSet::Event after = Master()->afterOpen;
    // The handler already there is wrapped, not replaced: the flag is reset first, then the
    // earlier handler runs.
    Master()->afterOpen = [this, after](ds::DataSet& d) {
        m_mergeChoiceMade = false;
        if (after)
            after(d);
    };
}

// ------------------------------------------------------------------ one partner

QString TFBOPartener::GetListSQL()
{
    // The list's own text without the super-mode condition: a partner
    // opened by its id is shown whatever its state. The location only fills
    // a condition that always holds.
    QString sql = m_listSQL;
    // The condition is matched letter for letter. If its wording changes in the list's SQL, this
    // replacement must change with it, or the two %d places never get in and the partner is not
    // selected by its id. The location fills the first place, the partner's id the second.
    sql.replace(QStringLiteral("where (:IsSuperMode = 1 or F.IsActiv >= 0)"),
                QStringLiteral("where -34534535 <> %d and F.IdFirma = %d"));
    sql.remove(QStringLiteral("--filtru--"));
    return sql;
}

void TFBOPartener::OpenDocument(int IdSpatiu, int IdFirma)
{
    // The base class opens the partner first, since syncDetail does nothing while the master is
    // closed or empty. The other details have Refresh methods of their own.
    TFBOMaster::OpenDocument(IdSpatiu, IdFirma);
    RefreshVatDetails();
}

void TFBOPartener::syncDetail(ds::DataSet* detail)
{
    // With no partner row there is no key to follow, so the detail is left as it is.
    if (detail && Master()->isActive() && !Master()->isEmpty())
        SyncDetailWithMaster(Master(), *detail, false, false);
}

void TFBOPartener::RefreshVatDetails()
{
    syncDetail(TipDecontTVA());
    syncDetail(FirmaContare());
    syncDetail(SplitTVA());
}

void TFBOPartener::RefreshSupplier() { syncDetail(Furnizor()); }

void TFBOPartener::RefreshClient()
{
    syncDetail(Client());
    // The history query is not synced as a detail; it only gets its parameters from the partner's
    // row.
    if (Master()->isActive() && !Master()->isEmpty())
        SyncParamsFromMaster(Master(), ClientIstoric(), true);
}

void TFBOPartener::RefreshWorkPoints() { syncDetail(PunctLucru()); }
void TFBOPartener::RefreshBankAccounts() { syncDetail(Conturi()); }
void TFBOPartener::RefreshAuthorisations() { syncDetail(Autorizatii()); }
void TFBOPartener::RefreshContracts() { syncDetail(Contract()); }

void TFBOPartener::filterToWorkPoint(ds::DataSet* rows)
{
    // Two steps: the rows are first read for the partner, then narrowed to the current work point
    // by IdPunctLucru. Moving to another work point therefore needs a new call.
    syncDetail(rows);
    if (rows->isActive())
        FilterByMaster(PunctLucru(), *rows, {QStringLiteral("IdPunctLucru")}, {QStringLiteral("IdPunctLucru")});
}

void TFBOPartener::RefreshWorkPointAgents() { filterToWorkPoint(AgentVanzariXPunctLucru()); }
void TFBOPartener::RefreshDeliveryRoutes() { filterToWorkPoint(RutaLivrare()); }

void TFBOPartener::RefreshWorkPointAttributes()
{
    ds::DataSet* rows = PunctLucruContare();
    ds::DataSet* pl = PunctLucru();
    filterToWorkPoint(rows);
    // Only a work point with no attribute rows goes on. Rows already there, read or filled in
    // earlier, are kept, so a second call for the same work point adds nothing.
    if (!rows->isActive() || !pl->isActive() || pl->isEmpty() || !rows->isEmpty())
        return;
    // A work point not saved yet: one empty row per attribute, written at
    // the save only when a value is set.
    ds::DataSet* attributes = Set("qAtributPunctLucru");
    attributes->close();
    attributes->open();
    const QVariant id = F(pl, "IdPunctLucru")->value();
    // Lets the appends below past AttributeBeforeInsert, which aborts every other insert. It is
    // reset on both ways out; left set, the user could add and delete attribute rows freely.
    m_fillingAttributes = true;
    try {
        for (attributes->first(); !attributes->eof(); attributes->next()) {
            rows->append();
            F(rows, "IdPunctLucru")->setValue(id);
            for (const char* f : {"IdElemDic", "Nume", "Cod", "Alte"})
                F(rows, f)->setValue(F(attributes, f)->value());
            rows->post();
        }
    } catch (...) {
        m_fillingAttributes = false;
        throw;
    }
    m_fillingAttributes = false;
    // The appends leave the cursor on the last row; the user starts at the first attribute.
    rows->first();
}

void TFBOPartener::DiscardWorkPoint()
{
    ds::DataSet* pl = PunctLucru();
    if (!pl->isActive() || pl->isEmpty())
        return;
    // The key is taken before anything is removed, as it decides which dependent rows go with the
    // work point.
    const QVariant id = F(pl, "IdPunctLucru")->value();
    // With the flag set, AttributeBeforeDelete lets the rows really go instead of only clearing
    // their value.
    m_fillingAttributes = true;
    try {
        for (ds::DataSet* rows : {PunctLucruContare(), AgentVanzariXPunctLucru(), RutaLivrare()}) {
            if (!rows->isActive())
                continue;
            // A row still being edited is posted before the loop moves the cursor. If that or a
            // delete raises, the flag is reset and the exception goes on, with the work point
            // itself still in place.
            PostIfEditing(*rows);
            // The loop has no step of its own: a delete brings the following row under the cursor,
            // so moving on after it would skip one. With rows A, A, B and id A, two deletes leave
            // the cursor on B, and next() ends the loop.
            for (rows->first(); !rows->eof();)
                if (F(rows, "IdPunctLucru")->value() == id)
                    rows->deleteRecord();
                else
                    rows->next();
        }
    } catch (...) {
        m_fillingAttributes = false;
        throw;
    }
    m_fillingAttributes = false;
    // A work point still being inserted was never posted, so it is cancelled; a posted one has to
    // be deleted.
    if (pl->state() == ds::DataSetState::Insert)
        pl->cancel();
    else
        pl->deleteRecord();
}

// ------------------------------------------------------------------ pickers

TFFAlegereCont* TFBOPartener::AccountPicker()
{
    // Made on first use and kept for later calls. The two search handlers look the dictionary up
    // at each call and do nothing when there is none.
    if (!m_accountPicker) {
        m_accountPicker = CreateForm<TFFAlegereCont>(this);
        m_accountPicker->OnLocateSymbol = [](const QString& t, ds::DataSet* d) {
            if (TFBODictionary* dict = FBODictionary())
                dict->LocateBySymbol(t, d);
        };
        m_accountPicker->OnLocateName = [](const QString& t, ds::DataSet* d) {
            if (TFBODictionary* dict = FBODictionary())
                dict->LocateByName(t, d);
        };
    }
    return m_accountPicker;
}

void TFBOPartener::pickAccountSymbol(ds::DataSet* rows, int Key)
{
    // The symbol is written into an existing row; with none, the picker does not open.
    if (!rows->isActive() || rows->isEmpty())
        return;
    auto* accounts = SharedLookup("Cont");
    if (!accounts)
        RaiseError(QStringLiteral("Planul de conturi nu este disponibil!"));
    if (!accounts->isActive()) {
        // The chart of accounts is read as of the server's date at midnight, and only where its
        // query has a Data parameter. A chart already open is used as it stands.
        if (accounts->params().find(QStringLiteral("Data")))
            accounts->params().set(QStringLiteral("Data"), QDateTime(GetServerDate(), QTime(0, 0)));
        accounts->open();
    }
    // The list is shared, so a filter set elsewhere could hide accounts from this picker.
    accounts->setFiltered(false);
    if (!PickAccount(*AccountPicker(), *accounts, F(rows, "SymbolCont")->asString(), Key, 1000))
        return;
    // Reached only after an account was chosen; a cancelled picker returns above and leaves the
    // row untouched. The symbol comes from the chart's current row, where the picker left it.
    EditIfBrowse(*rows);
    F(rows, "SymbolCont")->setValue(accounts->fieldByName(QStringLiteral("Symbol"))->value());
    rows->post();
}

void TFBOPartener::ChooseBankAccountSymbol(int Key) { pickAccountSymbol(Conturi(), Key); }
void TFBOPartener::ChooseCardAccountSymbol(int Key) { pickAccountSymbol(ContBancaXCont(), Key); }

TFFLookUpFormMasterDetail* TFBOPartener::CostCentreTemplatePicker()
{
    if (!m_templatePicker) {
        // Set up once: the templates and their lines are bound to the shared lists, and the lines
        // are read again through OnViewDetail for the template being viewed.
        m_templatePicker = CreateForm<TFFLookUpFormMasterDetail>(this);
        m_templatePicker->setWindowTitle(QStringLiteral("Machete centru cost"));
        m_templatePicker->dsFactura->setDataSet(SharedLookup("MachetaCentruCost"));
        m_templatePicker->dsElementFactura->setDataSet(SharedLookup("ElemMachetaCentruCost"));
        m_templatePicker->OnViewDetail = [](QObject*) {
            if (TFBODictionary* dict = FBODictionary())
                dict->RefreshCostCentreTemplateLines();
        };
        m_templatePicker->btnOK->setText(QStringLiteral("Alege"));
        if (TFBODictionary* dict = FBODictionary())
            dict->SetupCostCentreColumns();
    }
    return m_templatePicker;
}

void TFBOPartener::ChooseCostCentreTemplate()
{
    ds::DataSet* templates = SharedLookup("MachetaCentruCost");
    if (!templates)
        return;
    // The shared list is brought to the parameters needed here before the picker shows it.
    ReopenIfParamsChanged(templates, {QStringLiteral("IdTipDocument")}, {-120001}, false);
    TFFLookUpFormMasterDetail* picker = CostCentreTemplatePicker();
    if (RunModal(*picker) == QDialog::Accepted)
        TakeCostCentreTemplate();
}

void TFBOPartener::TakeCostCentreTemplate()
{
    ds::DataSet* templates = SharedLookup("MachetaCentruCost");
    if (!templates || !templates->isActive() || templates->isEmpty())
        return;
    // The supplier row is read first, so that an existing one is changed and a new one is appended
    // only when the partner has none.
    RefreshSupplier();
    ds::DataSet* fu = Furnizor();
    if (fu->isEmpty())
        fu->append();
    // The row is left in edit after the two values are set; this method does not post it.
    EditIfBrowse(*fu);
    F(fu, "IdMachetaCentruCost")->setValue(F(templates, "IdMachetaCentruCost")->value());
    F(fu, "Denumire")->setValue(F(templates, "Denumire")->value());
}

void TFBOPartener::FilterCounties()
{
    // This and the three methods below narrow an address list to its parent: counties to the
    // country, towns to the county, once for the partner's address and once for the work point's.
    FilterAddressList(qJudetCard(), QStringLiteral("IdTara"), F(Master(), "IdTara"));
}

void TFBOPartener::FilterTowns()
{
    FilterAddressList(qOrasCard(), QStringLiteral("IdJudet"), F(Master(), "IdJudet"));
}

void TFBOPartener::FilterWorkPointCounties()
{
    FilterAddressList(Set("qJudetPunctLucru"), QStringLiteral("IdTara"), F(PunctLucru(), "IdTara"));
}

void TFBOPartener::FilterWorkPointTowns()
{
    FilterAddressList(Set("qOrasPunctLucru"), QStringLiteral("IdJudet"), F(PunctLucru(), "IdJudet"));
}

// ------------------------------------------------------------------ merge

namespace {

void Reread(ds::DataSet* d)
{
    // Closing first makes the query run again, so the list shows the partners as they now are.
    d->close();
    d->open();
}

} // namespace

void TFBOPartener::ChooseMergeSource(int IdFirma)
{
    m_mergeSource = IdFirma;
    ds::DataSet* d = Set("qSursa");
    Reread(d);
    d->locate(QStringLiteral("IdFirma"), IdFirma);
    // Set last, once the list was read again and placed on the partner. Opening the partners' list
    // clears it, as DataModuleCreate arranges.
    m_mergeChoiceMade = true;
}

void TFBOPartener::ChooseMergeDestination(int IdFirma)
{
    m_mergeDestination = IdFirma;
    ds::DataSet* d = Set("qDestinatie");
    Reread(d);
    d->locate(QStringLiteral("IdFirma"), IdFirma);
    m_mergeChoiceMade = true;
}

void TFBOPartener::TransferPartner(const QVariant& Source, const QVariant& Destination)
{
    // Both nulls are refused before the numbers are compared, because a null QVariant turns into 0
    // and two unset choices would look like the same partner.
    if (Source.isNull())
        RaiseError(QStringLiteral("Alegeti firma sursa!"));
    if (Destination.isNull())
        RaiseError(QStringLiteral("Alegeti firma destinatie!"));
    if (Source.toInt() == Destination.toInt())
        RaiseError(QStringLiteral("Alegeti sursa diferita de destinatie!"));
    // A declined confirmation leaves by EAbort from here, so the success message below appears
    // only after the commit.
    MergePartners(Source.toInt(), Destination.toInt());
    TranslatedMessageDlg(QStringLiteral("S-au transferat documentele pe partenerul destinatie!"));
}

std::unique_ptr<TFFMergePartener> TFBOPartener::MakeMergeDialog()
{
    ds::DataSet* source = Set("qSursa");
    ds::DataSet* destination = Set("qDestinatie");
    // The dialog works on these two sets directly, so they must be open; sets already open keep
    // the row that was chosen in them.
    for (ds::DataSet* d : {source, destination})
        if (!d->isActive())
            d->open();
    auto dialog = std::make_unique<TFFMergePartener>(source, destination);
    // The dialog keeps a pointer to this object and to both sets, so it must not outlive them.
    dialog->OnTransfer = [this, source, destination] {
        auto current = [](ds::DataSet* d) {
            // An empty list gives a null value, which TransferPartner answers with its message to
            // choose a partner.
            return d->isEmpty() ? QVariant() : d->fieldByName(QStringLiteral("IdFirma"))->value();
        };
        try {
            // A refusal by the user ends quietly, any other error is shown, and in both cases the
            // lists stay as they were.
            TransferPartner(current(source), current(destination));
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
            return;
        }
        // The source is gone: both lists are read again; the dialog stays.
        Reread(destination);
        Reread(source);
    };
    return dialog;
}

void TFBOPartener::ShowMergeDialog() { RunModal(*MakeMergeDialog()); }

void TFBOPartener::MergePartners(int Source, int Destination)
{
    // The question comes before the transaction is opened, so none stays open while the user
    // decides. Any answer but Yes aborts.
    if (TranslatedMessageDlg(
            QStringLiteral("Doriti sa stergeti partenerul sursa si sa treceti tranzactiile pe partenerul destinatie?"),
            MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
    db::Params p;
    p.set(QStringLiteral("@IdPartenerSource"), Source);
    p.set(QStringLiteral("@IdPartenerDest"), Destination);
    // The commit is reached only when the procedure returned without raising.
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QStringLiteral("_DoPartnerMerge"), p);
    tran.commit();
}

// ------------------------------------------------------------------ master rules

void TFBOPartener::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The partner and its address take numbers from separate counters. The flags start at 0 rather
    // than null.
    F(m, "IdFirma")->setValue(GetNextId(QStringLiteral("Firma")));
    F(m, "IdAdresa")->setValue(GetNextId(QStringLiteral("Adresa")));
    for (const char* flag : {"IsFurnizor", "IsClient", "IsBarter", "IsConsignatie", "IsExtern", "IsAvizFactura",
                             "IsProducator", "KeyAccount", "PIC", "IsFurnizorServici", "IsCasaAsigurare"})
        F(m, flag)->setValue(0);
    F(m, "IsActiv")->setValue(1);
    F(m, "ProcDiscMax")->setValue(100);
    F(m, "IdTara")->setValue(2);
}

void TFBOPartener::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (Blank(F(m, "Nume")))
        RaiseError(QStringLiteral("Introduceti numele!"));
    // A partner read without an address gets one of its own at the save.
    if (F(m, "IdAdresa")->isNull())
        F(m, "IdAdresa")->setValue(GetNextId(QStringLiteral("Adresa")));
    // The code is kept in one form, so that the same code typed twice is
    // found as one. A Romanian company's code must carry its check digit; a
    // person's is a CNP, a foreign partner's follows its own country's rules.
    const bool foreign = F(m, "IsExtern")->asInteger() == 1;
    const QString code = StoredFiscalCode(F(m, "CodFiscal")->asString(), foreign);
    // Written back only when the stored form differs, so an unchanged code does not touch the
    // field and a null one stays null.
    if (!F(m, "CodFiscal")->isNull() && code != F(m, "CodFiscal")->asString())
        F(m, "CodFiscal")->setValue(code);
    if (!code.isEmpty() && !foreign) {
        // Thirteen characters without the RO prefix are checked as a CNP, all else as a company
        // code. RO followed by eleven digits is also thirteen long, and the prefix sends it to the
        // company check. Foreign and empty codes skip both.
        if (code.size() == 13 && !code.startsWith(QLatin1String("RO")))
            CheckCNP(code);
        else
            CheckFiscalCode(code);
    }
    F(m, "IsActiv1")->setValue(F(m, "IsActiv")->value());
}

void TFBOPartener::BOManagerInitializeDictionary()
{
    // The lists the card and its dialogs choose from, read afresh.
    QList<DataSetRef> lists;
    // A shared list that is not found is skipped, so the others are still read again.
    for (const char* name : {"Tara", "Judet", "Oras", "Valuta", "ModLivrare", "ZonaComerciala", "TipPunctLucru",
                             "PunctLucruPropriu", "RutaLivrare", "AgentVanzari", "TipAutorizatii", "Banca",
                             "TipFurnizorExtern", "TipClient"})
        if (ds::DataSet* d = SharedLookup(name))
            lists << d;
    // The location is set before the reopening below, so the delivery routes are read for this
    // installation.
    Set("qRutaLivrareLK")->params().set(QStringLiteral("IdSpatiu"), HostLocation());
    lists << qJudetCard() << qOrasCard() << Set("qJudetPunctLucru") << Set("qOrasPunctLucru")
          << Set("qRutaLivrareLK") << Set("qTipPartener");
    ReopenDataSets(lists, true);
}

void TFBOPartener::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = FlagToText(*Sender);
}

void TFBOPartener::FlagSetText(ds::Field* Sender, const QString& Text) { TextToFlag(*Sender, Text); }

void TFBOPartener::StareGetText(ds::Field* Sender, QString& Text, bool)
{
    // A null state reads as 0, so it shows as Inactiv, as does any value other than 1 and -1.
    const int v = Sender->isNull() ? 0 : Sender->asInteger();
    Text = v == 1 ? QStringLiteral("Activ") : v == -1 ? QStringLiteral("Invizibil") : QStringLiteral("Inactiv");
}

void TFBOPartener::StareSetText(ds::Field* Sender, const QString& Text)
{
    // Typed into the card's "Stare" as well as chosen: any case will do.
    const QString t = Text.trimmed();
    // Text that matches neither word gives 0. For example " activ " is stored as 1, "INVIZIBIL" as
    // -1, and "Inactiv" or an empty text as 0.
    Sender->setValue(t.compare(QLatin1String("Activ"), Qt::CaseInsensitive) == 0         ? 1
                     : t.compare(QLatin1String("Invizibil"), Qt::CaseInsensitive) == 0 ? -1
                                                                                        : 0);
}

void TFBOPartener::ProcentValidate(ds::Field* Sender)
{
    // Both ends are allowed and null passes: 0 and 100 are kept, 100.5 is refused.
    if (!Sender->isNull() && (Sender->asFloat() < 0 || Sender->asFloat() > 100))
        RaiseError(QStringLiteral("Valoarea trebuie sa fie intre 0 si 100!"));
}

void TFBOPartener::PozitivValidate(ds::Field* Sender)
{
    // Null and 0 pass; only values below 0 are refused.
    if (!Sender->isNull() && Sender->asFloat() < 0)
        RaiseError(QStringLiteral("Valoarea trebuie sa fie mai mare decat 0!"));
}

void TFBOPartener::MasterIdTaraChange(ds::Field*)
{
    // The old county belongs to the former country, so it is cleared before the county list is
    // narrowed. A list not open yet is left alone. The three handlers below follow the same order.
    F(Master(), "IdJudet")->clear();
    if (qJudetCard()->isActive())
        FilterCounties();
}

void TFBOPartener::MasterIdJudetChange(ds::Field*)
{
    F(Master(), "IdOras")->clear();
    if (qOrasCard()->isActive())
        FilterTowns();
}

void TFBOPartener::PunctLucruIdTaraChange(ds::Field*)
{
    F(PunctLucru(), "IdJudet")->clear();
    if (Set("qJudetPunctLucru")->isActive())
        FilterWorkPointCounties();
}

void TFBOPartener::PunctLucruIdJudetChange(ds::Field*)
{
    F(PunctLucru(), "IdOras")->clear();
    if (Set("qOrasPunctLucru")->isActive())
        FilterWorkPointTowns();
}

void TFBOPartener::MasterIdClasificareClientChange(ds::Field* Sender)
{
    ds::DataSet* classes = SharedLookup("TipClient");
    if (!classes || Sender->isNull())
        return;
    if (!classes->isActive())
        classes->open();
    // An unknown class changes nothing: the client's terms are overwritten only from a class that
    // was found.
    if (!classes->locate(QStringLiteral("IdClasificareClient"), Sender->value()))
        return;
    // The client row is read before the test for emptiness, so existing terms are changed instead
    // of a second row being added.
    RefreshClient();
    ds::DataSet* c = Client();
    if (c->isEmpty())
        c->append();
    EditIfBrowse(*c);
    F(c, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    // The class's payment term goes into the blocking term, a field of another name; the five
    // fields below have the same name on both sides. The row is left unposted.
    F(c, "TermenPlataBlocare")->setValue(F(classes, "TermenPlata")->value());
    for (const char* f : {"CALunaraMin", "CALunaraMax", "AdaosMinNet", "LimitaCredit", "VanzareLunaraMax"})
        F(c, f)->setValue(F(classes, f)->value());
}

// ------------------------------------------------------------------ save

void TFBOPartener::BeforeUpdatesTran()
{
    TFBOMaster::BeforeUpdatesTran();
    // The partner may have been merged or deleted by someone else since the card was opened; the
    // save is then refused with this message.
    RequireRowsNotMergedAway(*this, QStringLiteral("_Firma"), QStringLiteral("IdFirma"),
        QStringLiteral("Partenerul a fost transferat pe alt partener sau sters intre timp! Redeschideti fisa partenerului."));
}

void TFBOPartener::BeforeUpdates()
{
    ds::DataSet* m = Master();
    // Posted first, so that the name and address copied below are the ones just typed.
    PostIfEditing(*m);
    if (m->isEmpty()) {
        TFBOMaster::BeforeUpdates();
        return;
    }
    // Every partner has a work point: the first one is made from the
    // partner's own name and address, at this installation's location.
    RefreshWorkPoints();
    ds::DataSet* pl = PunctLucru();
    // The work points were read just above. Without that, an unread list could pass for an empty
    // one and the partner would get a second first work point.
    if (pl->isEmpty()) {
        pl->append();
        F(pl, "Nume")->setValue(F(m, "Nume")->value());
        // The order matters: PunctLucruIdTaraChange clears the county and PunctLucruIdJudetChange
        // the town, so setting the country last would lose what was copied before it. Null values
        // are not copied.
        for (const char* f : {"IdTara", "IdJudet", "IdOras"})
            if (!F(m, f)->isNull())
                F(pl, f)->setValue(F(m, f)->value());
        for (const char* f : {"Adresa", "Sector", "Telefon", "Fax", "Persoana"})
            F(pl, f)->setValue(F(m, f)->value());
        F(pl, "IdSpatiu")->setValue(HostLocation());
        pl->post();
    }
    if (F(m, "IsFurnizor")->asInteger() == 1) {
        RefreshSupplier();
        ds::DataSet* fu = Furnizor();
        // A partner marked as supplier gets its row here if it has none, with discount and payment
        // term 0. The check for a missing term below therefore concerns rows that already existed.
        if (fu->isEmpty()) {
            fu->append();
            F(fu, "ProcDisc")->setValue(0);
            F(fu, "TermenPlata")->setValue(0);
            fu->post();
        }
        // A foreign supplier needs its type. A row just added has none yet, so the first save
        // stops here until the user enters it.
        if (F(m, "IsExtern")->asInteger() == 1 && F(fu, "IdTipExtern")->isNull())
            RaiseError(QStringLiteral("Introduceti tipul de furnizor extern!"));
        if (F(fu, "TermenPlata")->isNull())
            RaiseError(QStringLiteral("Introduceti termenul de plata implicit al furnizorului!"));
    }
    // Runs after the work point and supplier rows were added, so that they are already in place
    // when the base class does its part.
    TFBOMaster::BeforeUpdates();
    // Inactive (0) and invisible (-1) partners both bring the question; any answer but Yes aborts
    // the save.
    if (F(m, "IsActiv")->asInteger() != 1
        && ShowMessage(QStringLiteral("Partenerul nu este activ! Doriti sa continuati?"), MessageKind::Confirmation,
                       MessageButtons::YesNo) != MessageButton::Yes)
        Abort();
    // A code another partner shares is shown, never refused.
    const QString code = NormalizedFiscalCode(F(m, "CodFiscal")->asString());
    // Partners without a code are not compared. The query is closed before its parameters change,
    // so it runs again for this partner and code.
    if (!code.isEmpty()) {
        ds::DataSet* dup = Set("qCodFiscalDuplicat");
        dup->close();
        dup->params().byName(QStringLiteral("IdFirma")).setValue(F(m, "IdFirma")->value());
        dup->params().byName(QStringLiteral("Cod")).setValue(code);
        dup->open();
        if (!dup->isEmpty())
            ShowDataSet(dup, nullptr, QStringLiteral("!! Exista partener cu acelasi cod fiscal (cu acelasi numar)!!"));
    }
}

// ------------------------------------------------------------------ details

void TFBOPartener::PunctLucruAfterInsert(ds::DataSet* DataSet)
{
    // The key is set first because the attribute rows made at the end of this method are tied to
    // it.
    F(DataSet, "IdPunctLucru")->setValue(GetNextId(QStringLiteral("PunctLucru")));
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    F(DataSet, "IdAdresa")->setValue(GetNextId(QStringLiteral("Adresa")));
    F(DataSet, "IsActiv")->setValue(1);
    for (const char* f : {"KeyAccount", "IsBlocat", "Blocabil", "CuGratuitate"})
        F(DataSet, f)->setValue(0);
    // Set after the zeros above: the type's change handler can then put the type's own Blocabil
    // and CuGratuitate in their place.
    F(DataSet, "IdTipPunctLucru")->setValue(1);
    if (PunctLucruContare()->isActive())
        RefreshWorkPointAttributes();
}

void TFBOPartener::PunctLucruBeforePost(ds::DataSet* DataSet)
{
    if (Blank(F(DataSet, "Nume")))
        RaiseError(QStringLiteral("Introduceti numele!"));
}

void TFBOPartener::PunctLucruIdTipPunctLucruChange(ds::Field* Sender)
{
    ds::DataSet* types = SharedLookup("TipPunctLucru");
    if (!types || Sender->isNull())
        return;
    if (!types->isActive())
        types->open();
    // A type that is not found leaves the work point's values as they are.
    if (!types->locate(QStringLiteral("IdTipPunctLucru"), Sender->value()))
        return;
    ds::DataSet* pl = PunctLucru();
    // Here a column the types list lacks is skipped, and the work point keeps its own value for
    // it.
    for (const char* f : {"CreditMaxim", "Blocabil", "CuGratuitate"})
        if (ds::Field* src = types->findField(QString::fromLatin1(f)))
            F(pl, f)->setValue(src->value());
}

void TFBOPartener::PunctLucruAfterScroll(ds::DataSet*)
{
    // The attributes follow the current work point only once they were opened; until then moving
    // between work points reads nothing.
    if (PunctLucruContare()->isActive())
        RefreshWorkPointAttributes();
}

void TFBOPartener::ClientAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    F(DataSet, "IsRabatSeparat")->setValue(0);
}

void TFBOPartener::ClientBeforePost(ds::DataSet* DataSet)
{
    // The history row the save writes with these terms.
    F(DataSet, "IdClientIstoric")->setValue(GetNextId(QStringLiteral("Client_Istoric")));
    F(DataSet, "IdOperator")->setValue(DictionaryUserPerson());
}

void TFBOPartener::AttributeBeforeInsert(ds::DataSet*)
{
    // The attribute rows are fixed, one per attribute. The user can only fill in values, so an
    // insert outside the object's own filling is aborted.
    if (!m_fillingAttributes)
        Abort();
}

void TFBOPartener::AttributeBeforeDelete(ds::DataSet* DataSet)
{
    if (m_fillingAttributes)
        return; // the object drops a discarded work point's rows
    // For the user, deleting an attribute means emptying its value: the cleared row is posted and
    // Abort then stops the delete itself.
    EditIfBrowse(*DataSet);
    F(DataSet, "Valoare")->clear();
    DataSet->post();
    Abort();
}

void TFBOPartener::AttributeValueGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    Text = Sender->asString();
    TFBODictionary* dict = FBODictionary();
    // While the value is being edited the raw text is shown; only the display form is translated
    // by the dictionary, with the help of the attribute's Alte text.
    if (!DisplayText || Text.isEmpty() || !dict)
        return;
    dict->GetAttributeValueText(Sender->value(), Sender->dataSet()->fieldByName(QStringLiteral("Alte"))->asString(),
                                Sender, Text);
}

void TFBOPartener::AttributeValueSetText(ds::Field* Sender, const QString& Text)
{
    // An emptied value is stored as null, not as an empty text.
    if (Text.isEmpty())
        Sender->clear();
    else
        Sender->setValue(Text);
}

void TFBOPartener::WorkPointRowAfterInsert(ds::DataSet* DataSet)
{
    // New rows take the current work point's key, by which filterToWorkPoint finds them again.
    F(DataSet, "IdPunctLucru")->setValue(F(PunctLucru(), "IdPunctLucru")->value());
}

void TFBOPartener::AgentVanzariBeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Introduceti agentul de vanzari!"));
}

void TFBOPartener::RutaLivrareAfterInsert(ds::DataSet* DataSet)
{
    // The work point's key is set as for the other dependent rows; a route also carries this
    // installation's location.
    WorkPointRowAfterInsert(DataSet);
    F(DataSet, "IdSpatiu")->setValue(HostLocation());
}

void TFBOPartener::RutaLivrareBeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "IdRutaLivrare")->isNull())
        RaiseError(QStringLiteral("Introduceti ruta de livrare!"));
}

void TFBOPartener::AutorizatiiAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    F(DataSet, "IdAutorizatie")->setValue(GetNextId(QStringLiteral("Autorizatie")));
}

void TFBOPartener::AutorizatiiBeforePost(ds::DataSet* DataSet)
{
    // The checks run in this order and the first one that fails raises, so the user sees one
    // message at a time.
    if (Blank(F(DataSet, "Numar")))
        RaiseError(QStringLiteral("Introduceti numarul!"));
    if (F(DataSet, "IdTipAutorizatie")->isNull())
        RaiseError(QStringLiteral("Introduceti tipul autorizatiei!"));
    if (F(DataSet, "DataEmitere")->isNull())
        RaiseError(QStringLiteral("Introduceti data emiterii!"));
    if (F(DataSet, "DataExpirare")->isNull())
        RaiseError(QStringLiteral("introduceti data expirarii"));
}

void TFBOPartener::ContractAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdContract")->setValue(GetNextId(QStringLiteral("Contract")));
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    // A new contract starts as active; its number and dates stay empty until ContractBeforePost
    // asks for them.
    F(DataSet, "IsActiv")->setValue(1);
}

void TFBOPartener::ContractBeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "Numar")->isNull())
        RaiseError(QStringLiteral("Introduceti numarul!"));
    if (F(DataSet, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data contractului!"));
    if (F(DataSet, "DataInceput")->isNull())
        RaiseError(QStringLiteral("Introduceti data inceputului valabilitatii!"));
    if (F(DataSet, "DataSfarsit")->isNull())
        RaiseError(QStringLiteral("introduceti data sfarsitului valabilitatii"));
}

void TFBOPartener::ConturiAfterScroll(ds::DataSet*)
{
    ds::DataSet* cards = ContBancaXCont();
    // The cards are read for the partner and then narrowed to the current bank account, as
    // filterToWorkPoint does for work points.
    syncDetail(cards);
    if (cards->isActive())
        FilterByMaster(Conturi(), *cards, {QStringLiteral("IdContBanca")}, {QStringLiteral("IdContBanca")});
}

void TFBOPartener::ContBancaXContAfterInsert(ds::DataSet* DataSet)
{
    // Ties the new card account to the current bank account, by the same key that
    // ConturiAfterScroll filters on.
    F(DataSet, "IdContBanca")->setValue(F(Conturi(), "IdContBanca")->value());
}

void TFBOPartener::FurnizorAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
}

void TFBOPartener::ConturiAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    // The account's key is given at insert, so card accounts can refer to it before anything is
    // saved.
    F(DataSet, "IdContBanca")->setValue(GetNextId(QStringLiteral("ContBanca")));
}

void TFBOPartener::ConturiBeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "IdBanca")->isNull())
        RaiseError(QStringLiteral("Alegeti banca"));
    // The account number is required only for the partner with id 1; for the others it may stay
    // blank.
    if (F(Master(), "IdFirma")->asInteger() == 1 && Blank(F(DataSet, "NrCont")))
        RaiseError(QStringLiteral("Alegeti contul contabil!"));
    if (F(DataSet, "IdValuta")->isNull())
        RaiseError(QStringLiteral("Alegeti valuta contului"));
}

void TFBOPartener::ConturiNrContSetText(ds::Field* Sender, const QString& Text)
{
    // The typed text is brought to one form before it is stored; if nothing is left of it, the
    // field becomes null.
    const QString account = NormalizedIBAN(Text);
    if (account.isEmpty())
        Sender->clear();
    else
        Sender->setValue(account);
}

void TFBOPartener::ConturiNrContValidate(ds::Field* Sender)
{
    const QString account = Sender->asString().trimmed();
    // A blank account passes here; ConturiBeforePost decides whether one is required.
    if (!account.isEmpty())
        CheckIBAN(account);
}

void TFBOPartener::TipDecontTVAAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
    // The row gets its type and zero values here, but no start date, which TipDecontTVABeforePost
    // then demands.
    F(DataSet, "Tip")->setValue(QStringLiteral("TVA"));
    F(DataSet, "Valoare")->setValue(0);
    F(DataSet, "IsNeplatitorTVA")->setValue(0);
}

void TFBOPartener::TipDecontTVABeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "DeLa")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput al tipului de decont TVA!"));
}

void TFBOPartener::SplitTVAAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdFirma")->setValue(F(Master(), "IdFirma")->value());
}

void TFBOPartener::SplitTVABeforePost(ds::DataSet* DataSet)
{
    // The start date is the only value required here; the partner's key was filled in at insert.
    if (F(DataSet, "StartDate")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput Split TVA!!"));
}

} // namespace pv

#include "moc_BOPartener.cpp"
