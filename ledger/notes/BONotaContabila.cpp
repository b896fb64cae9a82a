/*
 * Presents an accounting note, with its lines and side rows, as one master-detail business object.
 * The class itself keeps the datasets in step with the current note, guards the lines and supplies
 * the by-id query; the other rules are handed to nine helpers that work back on this object by
 * reference. When the current note changes, the sync hook refreshes side rows, available models
 * and the lookups that depend on the date. A save runs through the BeforeUpdates and AfterUpdates
 * hooks, while the lock is taken and released with the document.
 */
#include "ledger/notes/BONotaContabila.h"

#include <QHash>
#include <QRegularExpression>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/database/ModelApplication.h"
#include "ledger/database/NoteProcedures.h"
#include "ledger/database/PostingExpression.h"
#include "ledger/notes/NoteAttributes.h"
#include "ledger/notes/NoteCostCentres.h"
#include "ledger/notes/NoteHeaderRules.h"
#include "ledger/notes/NoteLinks.h"
#include "ledger/notes/NoteRemoval.h"
#include "ledger/notes/NoteSave.h"
#include "ledger/notes/NoteLines.h"
#include "ledger/notes/NoteLock.h"
#include "ledger/notes/NotePostingModels.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FDialogQuery.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

// Shorthand for a field by its literal name. Callers use the result at once, so the name must be a
// field of the dataset.
ds::Field* F(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Gives the dictionary as a reference, so that callers need no null test: a dictionary not yet
// created raises an error with a readable message.
TFBODictionary& dict()
{
    TFBODictionary* d = FBODictionary();
    if (!d)
        RaiseError(QStringLiteral("Dictionarul nu este creat"));
    return *d;
}

} // namespace

// The helpers receive this object while it is still under construction. Their constructors can
// keep the reference but must not call back through it, since other helpers may not exist yet.
TFBONotaContabila::TFBONotaContabila(QObject* owner)
    : TFBOMasterDetail(owner),
      m_costCentres(std::make_unique<NoteCostCentres>(*this)),
      m_postingModels(std::make_unique<NotePostingModels>(*this)),
      m_lines(std::make_unique<NoteLines>(*this)),
      m_lock(std::make_unique<NoteLock>(*this)),
      m_header(std::make_unique<NoteHeaderRules>(*this)),
      m_save(std::make_unique<NoteSave>(*this)),
      m_removal(std::make_unique<NoteRemoval>(*this)),
      m_attributes(std::make_unique<NoteAttributes>(*this)),
      m_links(std::make_unique<NoteLinks>(*this))
{
}

// Members are destroyed only after this body has run, so m_lock can still be used. A virtual call
// made from a destructor stops at this class, so an override in a derived class would not run.
TFBONotaContabila::~TFBONotaContabila()
{
    // The note's lock goes with the object.
    UnlockDocument();
}

// ------------------------------------------------------------------ lock and version (NoteLock)

void TFBONotaContabila::LockDocument()
{
    // The base lock comes first; if it raises an error, the note's own lock is not attempted.
    TFBOMasterDetail::LockDocument();
    m_lock->Lock();
}

// Releases in the same order as LockDocument takes: the base first, then the note's own lock. The
// destructor calls it too, so it also runs for an object on which LockDocument was never called.
void TFBONotaContabila::UnlockDocument()
{
    TFBOMasterDetail::UnlockDocument();
    m_lock->Unlock();
}

bool TFBONotaContabila::HoldsNoteLock() const { return m_lock->Holds(); }

// The base finishes its own work after the save before the lock helper acts on the result.
void TFBONotaContabila::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    m_lock->AfterUpdates();
}

// These accessors find their dataset by component name at each call, so renaming a component means
// changing the text here as well.
ds::DataSet* TFBONotaContabila::NotaXCentruCost() const { return Component<ds::DataSet>(QStringLiteral("NotaXCentruCost")); }
ds::DataSet* TFBONotaContabila::NotaXAtribut() const { return Component<ds::DataSet>(QStringLiteral("NotaXAtribut")); }
ds::DataSet* TFBONotaContabila::ElemNotaXTVA() const { return Component<ds::DataSet>(QStringLiteral("ElemNotaXTVA")); }
ds::DataSet* TFBONotaContabila::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBONotaContabila::CentruCostLocate() const
{
    return Component<ds::DataSet>(QStringLiteral("CentruCostLocate"));
}
ds::DataSet* TFBONotaContabila::FakeCentru() const { return Component<ds::DataSet>(QStringLiteral("FakeCentru")); }
ds::DataSet* TFBONotaContabila::Fake() const { return Component<ds::DataSet>(QStringLiteral("Fake")); }

// The chart of accounts follows the current note: IdAccountSystem 0 gives "Cont", any other value,
// say 1, gives "ContIFRS". Without a current note it is "Cont". The result is null when the shared
// lookup is not there or is not a dataset, so callers must test it.
ds::DataSet* TFBONotaContabila::Accounts() const
{
    const bool ifrs = Master()->isActive() && !Master()->isEmpty() && F(Master(), "IdAccountSystem")->asInteger() != 0;
    return qobject_cast<ds::DataSet*>(FindSharedLookup(ifrs ? QStringLiteral("ContIFRS") : QStringLiteral("Cont")));
}

// Uses the same test as Accounts() but without its guard, so the master must be open and on a
// note.
QString TFBONotaContabila::plan() const
{
    return F(Master(), "IdAccountSystem")->asInteger() != 0 ? QStringLiteral("IFRS") : QStringLiteral("RAS");
}

// Needs a current note as well; the sync hook tests the date for null before it calls this.
QDateTime TFBONotaContabila::noteDate() const { return F(Master(), "Data")->asDateTime(); }

void TFBONotaContabila::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // The side datasets are filtered by parameters taken from the note, so the parameters must
    // exist before the first sync. A dataset that already has some keeps them.
    for (ds::DataSet* d : {NotaXCentruCost(), NotaXAtribut(), ElemNotaXTVA()})
        if (d->params().isEmpty())
            d->fetchParams();
    // These two datasets are created in place and not opened by a query; one that is already
    // active is left alone, as creating it again would lose its state.
    for (ds::DataSet* fake : {FakeCentru(), Fake()})
        if (!fake->isActive())
            fake->createDataSet();
}

// ------------------------------------------------------------------ queries

QString TFBONotaContabila::GetNoteSQL()
{
    // The list's columns over every note (previews too), behind the same
    // access rule as the list: a note the user may not see in the list
    // cannot be opened by id either.
    return QStringLiteral(
        "select N.IdSpatiu, N.IdAccountingNote, N.IdPeriod, N.IdAccountPeriod, N.IdAccountSystem, N.Number, N.Data, "
        "N.DocumentNumber, N.DocumentDate, N.IdTipDocumentContabil, N.IdPersoana, N.InternalTime, N.State, "
        "N.IdExplicatie, N.Comment, N.IdValuta, N.ExchangeRate, N.IsGenerated, N.IdPartener, N.IdBanca, N.IdJurnal, "
        "N.IdDoc, N.IdLocatie, N.List, X.IdModelContare, coalesce(X.IsBlocked, 0) as IsBlocked, "
        "(select sum(D.DebitValue) from _C_AccountingNoteDetail D where D.IdSpatiu = N.IdSpatiu and "
        "D.IdAccountingNote = N.IdAccountingNote) as Valoare, T.Denumire as TipDocumentContabil_1, "
        "P.Nume as Partener_1, L.Nume as Locatie_1, case when N.List = 1 then 'DA' else 'nu' end as DeListat1, "
        "pp.Nume as Operator, (select V.Versiune from _C_AccountingNote_All V where V.IdSpatiu = N.IdSpatiu and "
        "V.IdAccountingNote = N.IdAccountingNote) as Versiune "
        "from _C_AccountingNote N "
        "inner join vw_NCAcces A on A.IdSpatiu = N.IdSpatiu and A.IdAccountingNote = N.IdAccountingNote "
        "and A.Acces = 1 "
        "inner join _C_TipDocumentContabil T on T.IdTipDocumentContabil = N.IdTipDocumentContabil "
        "left join _C_AccountingNote_Ex X on X.IdSpatiu = N.IdSpatiu and X.IdAccountingNote = N.IdAccountingNote "
        "left join _Firma P on P.IdFirma = N.IdPartener "
        "left join _PunctLucruPropriu L on L.IdSpatiu = N.IdLocatie "
        "left join _Persoana pp on pp.IdPersoana = N.IdPersoana "
        "where N.IdSpatiu = %d  and N.IdAccountingNote = %d");
}

// The two %d of the statement take IdSpatiu and then IdAccountingNote, in that order. Partner,
// location, operator and the extra row are left joins, so a note without them still opens. The
// access view and the document type are inner joins: without a match there the statement gives no
// row. A missing extra row counts as not blocked, because IsBlocked falls back to 0.
QString TFBONotaContabila::GetMasterSQL() { return GetNoteSQL(); }

void TFBONotaContabila::OpenDocument(int IdSpatiu, int IdDocument) { TFBOMasterDetail::OpenDocument(IdSpatiu, IdDocument); }

void TFBONotaContabila::ShowDocumentMap()
{
    TFBOMasterDetail::ShowDocumentMap();
    // The base map is shown in every case, the dictionary's one only for a current note. The note
    // is identified by both ids together with the kind "NC".
    if (Master()->isActive() && !Master()->isEmpty())
        dict().ShowDocumentMap(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdAccountingNote")->asInteger(),
                               QStringLiteral("NC"), 0, 0);
}

void TFBONotaContabila::Print()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    // Names and values are two lists matched by position, so a new report parameter has to be
    // added at the same place in both.
    DataModulePrintReport(QStringLiteral("FBONotaContabila.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdAccountingNote")},
                          {F(Master(), "IdSpatiu")->asString(), F(Master(), "IdAccountingNote")->asString()});
}

// ------------------------------------------------------------------ the lines and side rows follow the note

void TFBONotaContabila::syncSideRows(bool force)
{
    // One reference to the master record serves all three datasets, so they are set from the same
    // note.
    const RecordRef master(Master());
    for (ds::DataSet* d : {NotaXCentruCost(), NotaXAtribut(), ElemNotaXTVA()})
        SyncParamsFromMaster(master, d, force);
}

void TFBONotaContabila::BOManager_MD_OnSyncMasterDetail()
{
    // The base brings the lines in step first; what follows reads the current note and adds what
    // depends on it.
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    // The partner is remembered as it stands at the sync. Without a current note an invalid value
    // is stored, so the partner of the previous note does not linger.
    m_headerPartner = Master()->isActive() && !Master()->isEmpty() ? F(Master(), "IdPartener")->value() : QVariant();
    // Forced, so the side rows are asked for again at each sync of the note.
    syncSideRows(true);
    RefreshModelsAvailable();
    // The lookups below depend on the note's date. Without a note or a date they stay as they are,
    // since there is no value to give them.
    if (Master()->isActive() && !Master()->isEmpty() && !F(Master(), "Data")->isNull()) {
        // Accounts() is asked anew each time because the next note may use the other chart of
        // accounts.
        if (ds::DataSet* accounts = Accounts())
            ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {noteDate()}, false);
        // Both cost-centre datasets get the same date, so that the list and the one used to locate
        // an entry describe the same day.
        for (ds::DataSet* cc : {CentruCost(), CentruCostLocate()})
            ReopenIfParamsChanged(cc, {QStringLiteral("Data")}, {noteDate()}, false);
    }
}

// ------------------------------------------------------------------ line rules

bool TFBONotaContabila::CanInsertDetail()
{
    // Lines can be added only to a current note with State 0 that is not read-only. The activity
    // test comes first, because State can be read only from an open dataset with a row.
    return Master()->isActive() && !Master()->isEmpty() && F(Master(), "State")->asInteger() == 0 && !ReadOnlyNote;
}

// Deletion needs all that insertion needs and, besides, a line to delete.
bool TFBONotaContabila::CanDeleteDetail() { return CanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty(); }

// State plays no part in this test: it asks only for a current line and a note that is not
// read-only.
bool TFBONotaContabila::CanModifyDetail() { return !ReadOnlyNote && Detail()->isActive() && !Detail()->isEmpty(); }

void TFBONotaContabila::DetailBeforeEdit(ds::DataSet* DataSet)
{
    // A line that carries a financial document's id is refused before the edit begins. Lines with
    // a null id pass.
    if (!F(DataSet, "IdDocumentFinanciar")->isNull())
        Abort();
}

void TFBONotaContabila::DetailBeforeDelete(ds::DataSet* DataSet)
{
    // The same rule as for editing, so a line tied to a financial document cannot be removed
    // through this dataset either.
    if (!F(DataSet, "IdDocumentFinanciar")->isNull())
        Abort();
}

// ------------------------------------------------------------------ lines (NoteLines)

void TFBONotaContabila::DetailDebitValueChange(ds::Field* Sender) { m_lines->DetailDebitValueChange(Sender); }
// Sender is passed on unchanged, so the helper works on the very field that raised the event.
void TFBONotaContabila::DetailDebitExchangeRateChange(ds::Field* Sender) { m_lines->DetailDebitExchangeRateChange(Sender); }
void TFBONotaContabila::DetailRefDebitValueChange(ds::Field* Sender) { m_lines->DetailRefDebitValueChange(Sender); }
void TFBONotaContabila::RecalculateDetailRow() { m_lines->RecalculateDetailRow(); }
void TFBONotaContabila::DuplicateLine() { m_lines->DuplicateLine(); }
// Key goes by reference, so a change the helper makes to it reaches the caller of PickAccount.
void TFBONotaContabila::PickAccount(const QString& ColumnName, int& Key) { m_lines->PickAccount(ColumnName, Key); }
void TFBONotaContabila::DetailIdValutaDebitChange(ds::Field* Sender) { m_lines->DetailIdValutaDebitChange(Sender); }
// The rate is asked of the helper at each call; this class adds no rounding or default of its own.
Money TFBONotaContabila::LineVatRate() { return m_lines->LineVatRate(); }
void TFBONotaContabila::DetailCodTVAChange(ds::Field* Sender) { m_lines->DetailCodTVAChange(Sender); }
void TFBONotaContabila::FakeBazaImpozitareChange(ds::Field* Sender) { m_lines->FakeBazaImpozitareChange(Sender); }
void TFBONotaContabila::FakeValTotalChange(ds::Field* Sender) { m_lines->FakeValTotalChange(Sender); }
void TFBONotaContabila::ShowVatEntry() { m_lines->ShowVatEntry(); }
void TFBONotaContabila::CopyVatBase() { m_lines->CopyVatBase(); }
// Copying and the two ways of pasting are kept in one helper, so the form of a copied line has to
// be changed only there.
void TFBONotaContabila::CopyLine() { m_lines->CopyLine(); }
void TFBONotaContabila::PasteToLine() { m_lines->PasteToLine(); }
void TFBONotaContabila::PasteLine() { m_lines->PasteLine(); }
// Debit and credit have separate handlers because each side of the line has its own account field.
void TFBONotaContabila::DetailIdDebitAccountChange(ds::Field* Sender) { m_lines->DetailIdDebitAccountChange(Sender); }
void TFBONotaContabila::DetailIdCreditAccountChange(ds::Field* Sender) { m_lines->DetailIdCreditAccountChange(Sender); }
void TFBONotaContabila::SetHalfDeductible() { m_lines->SetHalfDeductible(); }
void TFBONotaContabila::DeleteNullLines() { m_lines->DeleteNullLines(); }

// ------------------------------------------------------------------ the account of a line's column

int TFBONotaContabila::lineAccount(const QString& ColumnName) const
{
    // Translates a grid column into the account id of the current line. 0 means "no account" and
    // covers a closed or empty dataset as well as a column that is not an account column.
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return 0;
    // Letter case does not matter: "contd" and "ContD" both give the debit account.
    if (ColumnName.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0)
        return F(d, "IdDebitAccount")->asInteger();
    if (ColumnName.compare(QStringLiteral("ContC"), Qt::CaseInsensitive) == 0)
        return F(d, "IdCreditAccount")->asInteger();
    return 0;
}

// ------------------------------------------------------------------ cost-centre split (NoteCostCentres)

bool TFBONotaContabila::AccountHasCostCentres(const QString& ColumnName) { return m_costCentres->AccountHasCostCentres(ColumnName); }
// The two ids belong to one line and one account: the same line can be split for its debit and for
// its credit account.
void TFBONotaContabila::FilterSplitRows(int IdAccountingNoteDetail, int IdAccount)
{
    m_costCentres->FilterSplitRows(IdAccountingNoteDetail, IdAccount);
}
void TFBONotaContabila::ShowLineCostCentres(const QString& ColumnName) { m_costCentres->ShowLineCostCentres(ColumnName); }
void TFBONotaContabila::RefreshSplitRemainder() { m_costCentres->RefreshSplitRemainder(); }
// The answer is the helper's, unchanged; a caller that ignores it goes on with a split that did
// not pass the check.
bool TFBONotaContabila::CheckCostCentreSplit() { return m_costCentres->CheckCostCentreSplit(); }
bool TFBONotaContabila::FilterCostCentresByLevel(int Level) { return m_costCentres->FilterCostCentresByLevel(Level); }
void TFBONotaContabila::AddSplitRow() { m_costCentres->AddSplitRow(); }
void TFBONotaContabila::PickCostCentre(int Key, int Level) { m_costCentres->PickCostCentre(Key, Level); }
void TFBONotaContabila::ChooseCostCentreTemplate() { m_costCentres->ChooseCostCentreTemplate(); }
void TFBONotaContabila::ApplyCostCentreTemplate(int IdMachetaCentruCost)
{
    // Takes the template's id directly, so a template can be applied without going through
    // ChooseCostCentreTemplate.
    m_costCentres->ApplyCostCentreTemplate(IdMachetaCentruCost);
}
void TFBONotaContabila::AddRemainderSplitRow() { m_costCentres->AddRemainderSplitRow(); }
void TFBONotaContabila::AddSimilarSplitRow() { m_costCentres->AddSimilarSplitRow(); }
void TFBONotaContabila::DeleteSplitRow() { m_costCentres->DeleteSplitRow(); }
void TFBONotaContabila::PasteSplitRows(const QString& Text) { m_costCentres->PasteSplitRows(Text); }
void TFBONotaContabila::FillSimilarCostCentres() { m_costCentres->FillSimilarCostCentres(); }
// The dataset is not passed on: before the insert there is no new row to fill. AfterInsert gets
// it, because by then the row exists.
void TFBONotaContabila::NotaXCentruCostBeforeInsert(ds::DataSet*) { m_costCentres->BeforeInsert(); }
void TFBONotaContabila::NotaXCentruCostAfterInsert(ds::DataSet* DataSet) { m_costCentres->AfterInsert(DataSet); }
// Sender is the percentage field of the split row being edited, handed on so that the helper can
// work from its new value.
void TFBONotaContabila::NotaXCentruCostProcentChange(ds::Field* Sender) { m_costCentres->ProcentChange(Sender); }

// ------------------------------------------------------------------ posting models (NotePostingModels)

QList<QPair<int, QString>> TFBONotaContabila::ModelsWithoutFields() { return m_postingModels->ModelsWithoutFields(); }
// The pairs hold an integer and a text. This list and the one above are two separate answers, so a
// caller that wants both kinds of model must ask twice.
QList<QPair<int, QString>> TFBONotaContabila::ModelsWithFields() { return m_postingModels->ModelsWithFields(); }
// Also called from the sync hook, so it must cope with having no current note.
void TFBONotaContabila::RefreshModelsAvailable() { m_postingModels->RefreshModelsAvailable(); }
void TFBONotaContabila::ChooseAndApplyModel() { m_postingModels->ChooseAndApplyModel(); }
void TFBONotaContabila::EditModelFields() { m_postingModels->EditModelFields(); }
// Takes the model's id, so a caller that already knows the model does not need the choice made in
// ChooseAndApplyModel.
void TFBONotaContabila::ApplyPostingModel(int IdModelContare) { m_postingModels->ApplyPostingModel(IdModelContare); }
QList<TFBONotaContabila::ModelElement> TFBONotaContabila::ModelElements() { return m_postingModels->ModelElements(); }
void TFBONotaContabila::ChooseModelElement() { m_postingModels->ChooseModelElement(); }
void TFBONotaContabila::ApplyModelElementToLine(const ModelElement& Element)
{
    // The element is read through a constant reference and so is not altered by being applied; the
    // same one can be used for several lines.
    m_postingModels->ApplyModelElementToLine(Element);
}

// ------------------------------------------------------------------ VAT links

void TFBONotaContabila::ElemNotaXTVAAfterInsert(ds::DataSet* DataSet)
{
    // A new link row takes its key from the current line, so Detail must stand on that line when
    // the row is inserted. For a line with IdSpatiu 3 and IdAccountingNoteDetail 120 the row
    // starts with 3 and 120.
    F(DataSet, "IdSpatiu")->setValue(F(Detail(), "IdSpatiu")->value());
    // Only the paying side of the link is filled in; the other side has to be set after the
    // insert.
    F(DataSet, "IdAccountingNoteDetailPlata")->setValue(F(Detail(), "IdAccountingNoteDetail")->value());
}

// ------------------------------------------------------------------ header (NoteHeaderRules)

void TFBONotaContabila::BOManagerInitializeDictionary() { m_header->BOManagerInitializeDictionary(); }
// The header hooks go straight to the helper without a base call at this point, so a base step
// that is needed must be made from there.
void TFBONotaContabila::BOManager_M_OnPutMasterId() { m_header->BOManager_M_OnPutMasterId(); }
void TFBONotaContabila::BOManager_M_OnCheckMaster() { m_header->BOManager_M_OnCheckMaster(); }
void TFBONotaContabila::BOManager_MD_OnPutDetailId() { m_header->BOManager_MD_OnPutDetailId(); }
// Validation and change are separate events: a validation can still refuse the new value, while a
// change handler runs on the value already accepted.
void TFBONotaContabila::MasterIdAccountSystemValidate(ds::Field* Sender) { m_header->MasterIdAccountSystemValidate(Sender); }
void TFBONotaContabila::MasterIdAccountSystemChange(ds::Field* Sender) { m_header->MasterIdAccountSystemChange(Sender); }
void TFBONotaContabila::MasterDataValidate(ds::Field* Sender) { m_header->MasterDataValidate(Sender); }
void TFBONotaContabila::MasterDataChange(ds::Field* Sender) { m_header->MasterDataChange(Sender); }
void TFBONotaContabila::MasterDocumentDateChange(ds::Field* Sender) { m_header->MasterDocumentDateChange(Sender); }
void TFBONotaContabila::MasterIdPartenerChange(ds::Field* Sender) { m_header->MasterIdPartenerChange(Sender); }
void TFBONotaContabila::MasterStateGetText(ds::Field* Sender, QString& Text, bool DisplayText)
{
    // Text is the output: what the helper writes into it is what the field shows.
    // MasterStateSetText is the way back from text to state, so the two must agree on the wording.
    m_header->MasterStateGetText(Sender, Text, DisplayText);
}
void TFBONotaContabila::MasterStateSetText(ds::Field* Sender, const QString& Text)
{
    m_header->MasterStateSetText(Sender, Text);
}

// ------------------------------------------------------------------ save (NoteSave)

bool TFBONotaContabila::CanUserChangeNote() { return m_save->CanUserChangeNote(); }
void TFBONotaContabila::BOManager__BeforeUpdates()
{
    // The base step runs before the note's own, and an error in either one leaves this hook before
    // the rest is done.
    TFBOMasterDetail::BOManager__BeforeUpdates();
    m_save->BOManager__BeforeUpdates();
}
void TFBONotaContabila::RecalculateNoteTotal() { m_save->RecalculateNoteTotal(); }
// Sets the total from a given value, whereas RecalculateNoteTotal takes none and leaves the sum to
// the helper.
void TFBONotaContabila::SetNoteTotal(Money Value) { m_save->SetNoteTotal(Value); }
void TFBONotaContabila::ValidateNoteLines() { m_save->ValidateNoteLines(); }
void TFBONotaContabila::CheckCostCentresAllocated(int IdAccount, int IdAccountingNoteDetail)
{
    // The check concerns one account on one line, so a line with both a debit and a credit account
    // needs a call for each.
    m_save->CheckCostCentresAllocated(IdAccount, IdAccountingNoteDetail);
}
// Unlike BOManager__BeforeUpdates, this hook and the two that follow a save or its cancelling make
// no base call at this point; their whole effect comes from the save helper.
void TFBONotaContabila::BOManager__BeforeUpdatesTran() { m_save->BOManager__BeforeUpdatesTran(); }
void TFBONotaContabila::CleanUpNote() { m_save->CleanUpNote(); }
void TFBONotaContabila::CorrectStatementNotes() { m_save->CorrectStatementNotes(); }
void TFBONotaContabila::BOManager__AfterUpdatesTran() { m_save->BOManager__AfterUpdatesTran(); }
void TFBONotaContabila::BOManager__AfterCancelUpdates() { m_save->BOManager__AfterCancelUpdates(); }

// ------------------------------------------------------------------ removal, copy, batch validation (NoteRemoval)

void TFBONotaContabila::DeleteCurrentNote() { m_removal->DeleteCurrentNote(); }
// Takes a list of note ids and returns the helper's number, while DeleteCurrentNote works without
// any argument.
int TFBONotaContabila::DeleteNotes(const QList<int>& IdAccountingNotes) { return m_removal->DeleteNotes(IdAccountingNotes); }
int TFBONotaContabila::CloneNote(const QDate& Date) { return m_removal->CloneNote(Date); }
QList<int> TFBONotaContabila::ValidateNotes(const QList<int>& IdAccountingNotes, bool AllocationAnswer, bool SkipAnswer)
{
    // Both answers are given in advance for the whole batch, so the same pair applies to each note
    // in the list.
    return m_removal->ValidateNotes(IdAccountingNotes, AllocationAnswer, SkipAnswer);
}

// ------------------------------------------------------------------ allocation and primary document (NoteLinks)

bool TFBONotaContabila::CanOpenAllocation() { return m_links->CanOpenAllocation(); }
// CanOpenAllocation is not called on this path, so a caller that wants to enable or disable the
// command must ask it separately.
void TFBONotaContabila::OpenAllocation() { m_links->OpenAllocation(); }
void TFBONotaContabila::ShowPrimaryDocument() { m_links->ShowPrimaryDocument(); }

// ------------------------------------------------------------------ attributes (NoteAttributes)

bool TFBONotaContabila::AccountHasAttributes(const QString& ColumnName) { return m_attributes->AccountHasAttributes(ColumnName); }
// Starts from a grid column, while ShowAccountAttributes starts from an account id; the column has
// to be turned into an account first.
void TFBONotaContabila::ShowLineAttributes(const QString& ColumnName) { m_attributes->ShowLineAttributes(ColumnName); }
void TFBONotaContabila::ShowAccountAttributes(int IdAccount) { m_attributes->ShowAccountAttributes(IdAccount); }
void TFBONotaContabila::NotaXAtributAfterInsert(ds::DataSet* DataSet) { m_attributes->NotaXAtributAfterInsert(DataSet); }
QStringList TFBONotaContabila::AttributeValues(const QVariant& IdAttribute) { return m_attributes->AttributeValues(IdAttribute); }
// Runs before the row is posted, so an error raised in the helper keeps the row from being stored.
void TFBONotaContabila::NotaXAtributBeforePost(ds::DataSet* DataSet) { m_attributes->NotaXAtributBeforePost(DataSet); }

} // namespace pv

#include "moc_BONotaContabila.cpp"
