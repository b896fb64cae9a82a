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
#include "ledger/notes/NoteCostCentres.h"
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

// Restores a flag when the scope ends, also on an error.
struct FlagScope {
    bool& flag;
    bool restore;
    FlagScope(bool& f, bool during) : flag(f), restore(f) { flag = during; }
    ~FlagScope() { flag = restore; }
};

ds::Field* F(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

Money moneyOf(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }

// The state's text, as the list shows and the user types it.
const QHash<int, QString>& stateTexts()
{
    static const QHash<int, QString> t{{0, QStringLiteral("Generata")},
                                       {1, QStringLiteral("Validata")},
                                       {-1, QStringLiteral("Anulata")}};
    return t;
}

TFBODictionary& dict()
{
    TFBODictionary* d = FBODictionary();
    if (!d)
        RaiseError(QStringLiteral("Dictionarul nu este creat"));
    return *d;
}

// Keeps a dataset's filter and puts it back when the scope ends.
struct FilterScope {
    ds::DataSet* d;
    QString text;
    bool on;
    explicit FilterScope(ds::DataSet* ds) : d(ds), text(ds->filter()), on(ds->filtered()) {}
    ~FilterScope()
    {
        try {
            d->setFilter(text);
            d->setFiltered(on);
        } catch (...) {
        }
    }
};

} // namespace

TFBONotaContabila::TFBONotaContabila(QObject* owner)
    : TFBOMasterDetail(owner),
      m_costCentres(std::make_unique<NoteCostCentres>(*this)),
      m_postingModels(std::make_unique<NotePostingModels>(*this)),
      m_lines(std::make_unique<NoteLines>(*this)),
      m_lock(std::make_unique<NoteLock>(*this))
{
}

TFBONotaContabila::~TFBONotaContabila()
{
    // The note's lock goes with the object.
    UnlockDocument();
}

// ------------------------------------------------------------------ lock and version (NoteLock)

void TFBONotaContabila::LockDocument()
{
    TFBOMasterDetail::LockDocument();
    m_lock->Lock();
}

void TFBONotaContabila::UnlockDocument()
{
    TFBOMasterDetail::UnlockDocument();
    m_lock->Unlock();
}

bool TFBONotaContabila::HoldsNoteLock() const { return m_lock->Holds(); }

void TFBONotaContabila::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    m_lock->AfterUpdates();
}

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

ds::DataSet* TFBONotaContabila::Accounts() const
{
    const bool ifrs = Master()->isActive() && !Master()->isEmpty() && F(Master(), "IdAccountSystem")->asInteger() != 0;
    return qobject_cast<ds::DataSet*>(FindSharedLookup(ifrs ? QStringLiteral("ContIFRS") : QStringLiteral("Cont")));
}

QString TFBONotaContabila::plan() const
{
    return F(Master(), "IdAccountSystem")->asInteger() != 0 ? QStringLiteral("IFRS") : QStringLiteral("RAS");
}

QDateTime TFBONotaContabila::noteDate() const { return F(Master(), "Data")->asDateTime(); }

void TFBONotaContabila::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    for (ds::DataSet* d : {NotaXCentruCost(), NotaXAtribut(), ElemNotaXTVA()})
        if (d->params().isEmpty())
            d->fetchParams();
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

QString TFBONotaContabila::GetMasterSQL() { return GetNoteSQL(); }

void TFBONotaContabila::OpenDocument(int IdSpatiu, int IdDocument) { TFBOMasterDetail::OpenDocument(IdSpatiu, IdDocument); }

void TFBONotaContabila::ShowDocumentMap()
{
    TFBOMasterDetail::ShowDocumentMap();
    if (Master()->isActive() && !Master()->isEmpty())
        dict().ShowDocumentMap(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdAccountingNote")->asInteger(),
                               QStringLiteral("NC"), 0, 0);
}

void TFBONotaContabila::Print()
{
    if (!Master()->isActive() || Master()->isEmpty())
        return;
    DataModulePrintReport(QStringLiteral("FBONotaContabila.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdAccountingNote")},
                          {F(Master(), "IdSpatiu")->asString(), F(Master(), "IdAccountingNote")->asString()});
}

// ------------------------------------------------------------------ reference data, new rows

void TFBONotaContabila::BOManagerInitializeDictionary()
{
    // Without a dictionary (a tool, a benchmark) there is no user and no
    // working year: those two lists stay empty.
    TFBODictionary* d = FBODictionary();
    auto* mine = Component<ds::DataSet>(QStringLiteral("qNoteleMele"));
    mine->close();
    mine->paramByName(QStringLiteral("IdPersoana")).value = d ? QVariant(d->UserId) : QVariant();
    auto* periods = Component<ds::DataSet>(QStringLiteral("qPerioade"));
    periods->close();
    periods->paramByName(QStringLiteral("IdPeriod")).value = d ? QVariant(d->GetCurrentPeriod()) : QVariant();
    QList<DataSetRef> sets{Component<ds::DataSet>(QStringLiteral("qSystemContabil")), periods, mine,
                           Component<ds::DataSet>(QStringLiteral("qStare")),
                           Component<ds::DataSet>(QStringLiteral("qDaNu")),
                           Component<ds::DataSet>(QStringLiteral("qTipDocumentContabil"))};
    for (const char* shared : {"Jurnal", "TipDocumentContabil", "TipCheltuiala"})
        if (auto* d = qobject_cast<ds::DataSet*>(FindSharedLookup(QLatin1String(shared))))
            sets << d;
    ReopenDataSets(sets, true);
}

void TFBONotaContabila::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdAccountingNote")->setValue(GetNextId(QStringLiteral("_NotaContabila")));
    F(m, "IdAccountSystem")->setValue(0);
    F(m, "IdSpatiu")->setValue(dict().GetHostLocation());
    F(m, "InternalTime")->setValue(GetServerDateTime());
    F(m, "State")->setValue(0);
    F(m, "IsGenerated")->setValue(0);
    F(m, "IdPersoana")->setValue(dict().UserId);
    F(m, "IdValuta")->setValue(0);
    F(m, "ExchangeRate")->setAsMoney(Money::fromInt(1));
    F(m, "IdLocatie")->setValue(dict().GetCurrentLocation());
    F(m, "IdDoc")->setValue(GetNextId(QStringLiteral("Doc")));
    F(m, "IsBlocked")->setValue(0);
    F(m, "List")->setValue(1);
    if (InDetail) {
        if (auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TipDocumentContabil")))) {
            if (!types->isActive())
                types->open();
            if (types->locate(QStringLiteral("Denumire"), QStringLiteral("== NC_DIVERSE ==")))
                F(m, "IdTipDocumentContabil")->setValue(F(types, "IdTipDocumentContabil")->value());
        }
    }
}

void TFBONotaContabila::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "IdTipDocumentContabil")->isNull())
        RaiseError(QStringLiteral("Introduceti tipul documentului!"));
    if (F(m, "DocumentDate")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    // Every post marks the note to be printed and copies the shown texts
    // into the list's columns.
    F(m, "List")->setValue(1);
    const auto copy = [&](const char* from, const char* to) {
        if (ds::Field* f = m->findField(QLatin1String(from)))
            F(m, to)->setValue(f->isNull() ? QVariant() : QVariant(f->asString()));
    };
    copy("Partener", "Partener_1");
    copy("TipDocument", "TipDocumentContabil_1");
    copy("Locatie", "Locatie_1");
    F(m, "DeListat1")->setValue(QStringLiteral("DA"));
}

void TFBONotaContabila::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    F(d, "IdAccountingNoteDetail")->setValue(GetNextId(QStringLiteral("_NotaContabilaDetail")));
    F(d, "IdAccountingNote")->setValue(F(m, "IdAccountingNote")->value());
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    if (!F(m, "IdPartener")->isNull()) {
        F(d, "IdPartenerDebit")->setValue(F(m, "IdPartener")->value());
        F(d, "IdPartenerCredit")->setValue(F(m, "IdPartener")->value());
    }
    F(d, "IdValutaDebit")->setValue(F(m, "IdValuta")->value());
    F(d, "IdValutaCredit")->setValue(F(m, "IdValuta")->value());
    const Money rate = F(m, "ExchangeRate")->isNull() ? Money::fromInt(1) : F(m, "ExchangeRate")->asMoney();
    F(d, "DebitExchangeRate")->setAsMoney(rate.raw() == 0 ? Money::fromInt(1) : rate);
}

void TFBONotaContabila::syncSideRows(bool force)
{
    const RecordRef master(Master());
    for (ds::DataSet* d : {NotaXCentruCost(), NotaXAtribut(), ElemNotaXTVA()})
        SyncParamsFromMaster(master, d, force);
}

void TFBONotaContabila::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    m_headerPartner = Master()->isActive() && !Master()->isEmpty() ? F(Master(), "IdPartener")->value() : QVariant();
    syncSideRows(true);
    RefreshModelsAvailable();
    if (Master()->isActive() && !Master()->isEmpty() && !F(Master(), "Data")->isNull()) {
        if (ds::DataSet* accounts = Accounts())
            ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {noteDate()}, false);
        for (ds::DataSet* cc : {CentruCost(), CentruCostLocate()})
            ReopenIfParamsChanged(cc, {QStringLiteral("Data")}, {noteDate()}, false);
    }
}

// ------------------------------------------------------------------ header rules

void TFBONotaContabila::MasterIdAccountSystemValidate(ds::Field*)
{
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti modifica sistemul contabil daca aveti inregistrari!"));
}

void TFBONotaContabila::MasterIdAccountSystemChange(ds::Field*)
{
    if (!F(Master(), "Data")->isNull())
        if (ds::DataSet* accounts = Accounts())
            ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {noteDate()}, false);
}

void TFBONotaContabila::MasterDataValidate(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QDateTime day = Sender->asDateTime();
    dict().CheckPeriodOpen(day);
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        dict().CheckAccountHasNoAnalytics(F(d, "IdDebitAccount")->asInteger(), plan(), day);
        dict().CheckAccountHasNoAnalytics(F(d, "IdCreditAccount")->asInteger(), plan(), day);
    }
    d->gotoBookmark(mark);
}

void TFBONotaContabila::MasterDataChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    const QDate day = Sender->asDate();
    const auto per = RequireProgramConnection().select(
        QStringLiteral("select IdPeriod, IdAccountPeriod from _C_AccountPeriod "
                       "where StartDate < :NextDay and EndDate >= :Day order by StartDate limit 1"),
        db::params({{QStringLiteral("Day"), QDateTime(day, QTime(0, 0))},
                    {QStringLiteral("NextDay"), QDateTime(day.addDays(1), QTime(0, 0))}}));
    if (!per.isEmpty()) {
        F(Master(), "IdPeriod")->setValue(per.rows[0][0]);
        F(Master(), "IdAccountPeriod")->setValue(per.rows[0][1]);
    }
    if (ds::DataSet* accounts = Accounts())
        ReopenIfParamsChanged(accounts, {QStringLiteral("Data")}, {Sender->asDateTime()}, false);
    for (ds::DataSet* cc : {CentruCost(), CentruCostLocate()})
        ReopenIfParamsChanged(cc, {QStringLiteral("Data")}, {Sender->asDateTime()}, false);
}

void TFBONotaContabila::MasterDocumentDateChange(ds::Field* Sender)
{
    if (!SameValue(F(Master(), "Data")->value(), Sender->value()))
        F(Master(), "Data")->setValue(Sender->value());
}

void TFBONotaContabila::MasterIdPartenerChange(ds::Field* Sender)
{
    // The note's partner goes to the sides that have none or that had the
    // note's previous partner; a side given a partner of its own keeps it
    // (a supplier on 401 and a bank on 5121 are not made one partner).
    const QVariant previous = m_headerPartner;
    m_headerPartner = Sender->value();
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const auto follows = [&](const ds::Field* side) {
        return side->isNull() || side->asInteger() == 0 || (!previous.isNull() && SameValue(side->value(), previous));
    };
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        if (!F(d, "IdDocumentFinanciar")->isNull())
            continue; // allocation lines stay as the allocation wrote them
        const bool debit = follows(F(d, "IdPartenerDebit"));
        const bool credit = follows(F(d, "IdPartenerCredit"));
        if (!debit && !credit)
            continue;
        d->edit();
        if (debit)
            F(d, "IdPartenerDebit")->setValue(Sender->value());
        if (credit)
            F(d, "IdPartenerCredit")->setValue(Sender->value());
        d->post();
    }
    d->gotoBookmark(mark);
}

void TFBONotaContabila::MasterStateGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : stateTexts().value(Sender->asInteger());
}

void TFBONotaContabila::MasterStateSetText(ds::Field* Sender, const QString& Text)
{
    for (auto it = stateTexts().begin(); it != stateTexts().end(); ++it)
        if (it.value().compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            Sender->setValue(it.key());
            return;
        }
    Sender->clear();
}

// ------------------------------------------------------------------ line rules

bool TFBONotaContabila::CanInsertDetail()
{
    return Master()->isActive() && !Master()->isEmpty() && F(Master(), "State")->asInteger() == 0 && !ReadOnlyNote;
}

bool TFBONotaContabila::CanDeleteDetail() { return CanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty(); }

bool TFBONotaContabila::CanModifyDetail() { return !ReadOnlyNote && Detail()->isActive() && !Detail()->isEmpty(); }

void TFBONotaContabila::DetailBeforeEdit(ds::DataSet* DataSet)
{
    if (!F(DataSet, "IdDocumentFinanciar")->isNull())
        Abort();
}

void TFBONotaContabila::DetailBeforeDelete(ds::DataSet* DataSet)
{
    if (!F(DataSet, "IdDocumentFinanciar")->isNull())
        Abort();
}

// ------------------------------------------------------------------ lines (NoteLines)

void TFBONotaContabila::DetailDebitValueChange(ds::Field* Sender) { m_lines->DetailDebitValueChange(Sender); }
void TFBONotaContabila::DetailDebitExchangeRateChange(ds::Field* Sender) { m_lines->DetailDebitExchangeRateChange(Sender); }
void TFBONotaContabila::DetailRefDebitValueChange(ds::Field* Sender) { m_lines->DetailRefDebitValueChange(Sender); }
void TFBONotaContabila::RecalculateDetailRow() { m_lines->RecalculateDetailRow(); }
void TFBONotaContabila::DuplicateLine() { m_lines->DuplicateLine(); }
void TFBONotaContabila::PickAccount(const QString& ColumnName, int& Key) { m_lines->PickAccount(ColumnName, Key); }
void TFBONotaContabila::DetailIdValutaDebitChange(ds::Field* Sender) { m_lines->DetailIdValutaDebitChange(Sender); }
Money TFBONotaContabila::LineVatRate() { return m_lines->LineVatRate(); }
void TFBONotaContabila::DetailCodTVAChange(ds::Field* Sender) { m_lines->DetailCodTVAChange(Sender); }
void TFBONotaContabila::FakeBazaImpozitareChange(ds::Field* Sender) { m_lines->FakeBazaImpozitareChange(Sender); }
void TFBONotaContabila::FakeValTotalChange(ds::Field* Sender) { m_lines->FakeValTotalChange(Sender); }
void TFBONotaContabila::ShowVatEntry() { m_lines->ShowVatEntry(); }
void TFBONotaContabila::CopyVatBase() { m_lines->CopyVatBase(); }
void TFBONotaContabila::CopyLine() { m_lines->CopyLine(); }
void TFBONotaContabila::PasteToLine() { m_lines->PasteToLine(); }
void TFBONotaContabila::PasteLine() { m_lines->PasteLine(); }
void TFBONotaContabila::DetailIdDebitAccountChange(ds::Field* Sender) { m_lines->DetailIdDebitAccountChange(Sender); }
void TFBONotaContabila::DetailIdCreditAccountChange(ds::Field* Sender) { m_lines->DetailIdCreditAccountChange(Sender); }
void TFBONotaContabila::SetHalfDeductible() { m_lines->SetHalfDeductible(); }
void TFBONotaContabila::DeleteNullLines() { m_lines->DeleteNullLines(); }

// ------------------------------------------------------------------ save

bool TFBONotaContabila::CanUserChangeNote()
{
    if (!Master()->isActive() || Master()->isEmpty() || F(Master(), "IdPersoana")->isNull())
        return true;
    return dict().GetPersonAccessLevel(F(Master(), "IdPersoana")->asInteger()) <= dict().NivAccesConta;
}

void TFBONotaContabila::BOManager__BeforeUpdates()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    WarnMissingAllocation = true;
    ds::DataSet* m = Master();
    if (ReadOnlyNote || !m->isActive() || m->isEmpty() || m->updateStatus() == ds::UpdateStatus::Deleted)
        return;
    ds::DataSet* d = Detail();
    if (F(m, "State")->asInteger() == -1 && d->isActive()) {
        const ds::Bookmark mark = d->bookmark();
        for (d->first(); !d->eof(); d->next())
            if (F(d, "IdDocumentFinanciar")->asInteger() == 1) {
                d->gotoBookmark(mark);
                RaiseError(QStringLiteral("Nu puteti anula o nota care are alocari! Deconfirmati alocarile inainte "
                                          "de a anula nota!"));
            }
        d->gotoBookmark(mark);
    }
    if (RecalcDisabled)
        return;
    if (F(m, "State")->asInteger() == 1)
        ValidateNoteLines();
    RecalculateNoteTotal();
}

void TFBONotaContabila::RecalculateNoteTotal()
{
    ds::DataSet* d = Detail();
    Money total;
    if (d->isActive()) {
        const ds::Bookmark mark = d->bookmark();
        for (d->first(); !d->eof(); d->next())
            total += moneyOf(F(d, "DebitValue"));
        d->gotoBookmark(mark);
    }
    SetNoteTotal(total);
}

void TFBONotaContabila::SetNoteTotal(Money Value)
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    if (F(m, "Valoare")->isNull() || F(m, "Valoare")->asMoney() != Value)
        F(m, "Valoare")->setAsMoney(Value);
    F(m, "IdPersoana")->setValue(dict().UserId);
    m->post();
}

void TFBONotaContabila::ValidateNoteLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        dict().CheckAccountHasNoAnalytics(F(d, "IdDebitAccount")->asInteger(), plan(), noteDate());
        dict().CheckAccountHasNoAnalytics(F(d, "IdCreditAccount")->asInteger(), plan(), noteDate());
        if (WarnMissingAllocation && (!BatchValidation || BatchAllocationAnswer)) {
            const int line = F(d, "IdAccountingNoteDetail")->asInteger();
            CheckCostCentresAllocated(F(d, "IdDebitAccount")->asInteger(), line);
            CheckCostCentresAllocated(F(d, "IdCreditAccount")->asInteger(), line);
        }
    }
    d->gotoBookmark(mark);
}

void TFBONotaContabila::CheckCostCentresAllocated(int IdAccount, int IdAccountingNoteDetail)
{
    ds::DataSet* accounts = Accounts();
    if (!accounts)
        return;
    if (!accounts->isActive()) {
        accounts->paramByName(QStringLiteral("Data")).value = noteDate();
        accounts->open();
    }
    if (!accounts->locate(QStringLiteral("IdAccount"), IdAccount))
        return;
    const QString symbol = F(accounts, "Symbol")->asString();
    if (!symbol.startsWith(QLatin1Char('6')) && !symbol.startsWith(QLatin1Char('7')))
        return;
    ds::DataSet* split = NotaXCentruCost();
    if (split->isActive()) {
        FilterScope keep(split);
        split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1 and IdAccount = %2").arg(IdAccountingNoteDetail).arg(IdAccount));
        split->setFiltered(true);
        if (!split->isEmpty())
            return;
    }
    if (BatchValidation && BatchSkipAnswer)
        RaiseError(QStringLiteral("Aveti valori nealocate pe centre de cost"));
    TranslatedMessageDlg(QStringLiteral("Aveti valori nealocate pe centre de cost!"), MessageKind::Warning,
                         MessageButtons::Ok);
    WarnMissingAllocation = false;
}

void TFBONotaContabila::BOManager__BeforeUpdatesTran()
{
    m_lock->ClaimForSave();
    // The session-private table that tells the database a note is being
    // saved; it goes with the transaction when the save fails.
    RequireProgramConnection().execute(QStringLiteral("create temporary table if not exists SalveazaNota (id integer)"));
    // The month the note leaves (a new date, a removal) keeps balances
    // that no longer hold.
    markNoteBalances();
}

void TFBONotaContabila::markNoteBalances() { callNoteProcedure(QStringLiteral("_C_MarkNoteBalances")); }

void TFBONotaContabila::CleanUpNote() { callNoteProcedure(QStringLiteral("_CleanUpAccountingNote")); }

// Runs a procedure that takes the current note's key.
void TFBONotaContabila::callNoteProcedure(const QString& name)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdAccountingNote"), F(m, "IdAccountingNote")->value());
    RequireProgramConnection().callProcedure(name, p);
}

void TFBONotaContabila::CorrectStatementNotes()
{
    // The compensation lines of the note (_C_AccountingNoteMasterDetail)
    // belong to their compensation document: the note's save leaves them, so
    // there is nothing of the bank statements to correct here.
}

void TFBONotaContabila::BOManager__AfterUpdatesTran()
{
    auto& con = RequireProgramConnection();
    // A removed note has nothing left to clean; a kept one is checked whole:
    // rounded lines, balanced, no side rows of accounts it no longer has.
    if (Master()->isActive() && !Master()->isEmpty()) {
        m_postingModels->writeModelDocument();
        CleanUpNote();
        markNoteBalances();
        // A note becoming validated keeps the rule of validated notes as it
        // is now stored, the same rule as "Valideaza note".
        const ds::Field* state = F(Master(), "State");
        if (state->asInteger() == 1 && state->oldValue().toInt() != 1) {
            const QString symbol = ledger::FirstAnalyticAccountOfNote(con, F(Master(), "IdSpatiu")->asInteger(),
                                                                      F(Master(), "IdAccountingNote")->asInteger());
            if (!symbol.isEmpty())
                throw EQivException(TranslatedFormat(QStringLiteral("Contul %s are analitice!"), {symbol}));
        }
    }
    ManualValues = false;
    con.execute(QStringLiteral("drop table if exists SalveazaNota"));
    CorrectStatementNotes();
    // The lock a save took for itself goes with the save.
    m_lock->ReleaseSaveLock();
}

void TFBONotaContabila::BOManager__AfterCancelUpdates()
{
    ManualValues = false;
    m_lock->ForgetSave();
    // A failed save leaves its temporary table with the rolled-back work on
    // PostgreSQL; on SQLite a temporary table outlives a rollback.
    RequireProgramConnection().execute(QStringLiteral("drop table if exists SalveazaNota"));
}

// ------------------------------------------------------------------ removal, copy, batch validation

void TFBONotaContabila::deleteCurrentHeader()
{
    FlagScope noRecalc(RecalcDisabled, true);
    // The removed note leaves the document page's record behind.
    FlagScope scroll(ScrollAllowed, true);
    // From the list too the note's own save steps run (its month's
    // balances are marked).
    FlagScope notList(ListMode, false);
    try {
        Master()->deleteRecord();
        Save();
    } catch (...) {
        // A refused removal leaves the note as it was.
        CancelChangesWithoutQuestion();
        throw;
    }
}

void TFBONotaContabila::DeleteCurrentNote()
{
    if (!CanUserChangeNote())
        RaiseError(QStringLiteral("Nu puteti sterge o nota creata de un operator de nivel superior!"));
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty() && F(m, "State")->asInteger() == -1) {
        if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti definitiv nota contabila selectata?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
            return;
        deleteCurrentHeader();
        return;
    }
    TranslatedMessageDlg(QStringLiteral("Se pot sterge DOAR note anulate!"), MessageKind::Warning, MessageButtons::Ok);
}

int TFBONotaContabila::DeleteNotes(const QList<int>& IdAccountingNotes)
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea notelor selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return 0;
    // Each note passes the rules of "Sterge nota curenta": only cancelled
    // notes, and only those of an operator not above the user's level.
    int removed = 0;
    QStringList refused;
    ds::DataSet* m = Master();
    for (const int id : IdAccountingNotes) {
        if (!m->locate(QStringLiteral("IdAccountingNote"), id))
            continue;
        const QString number = F(m, "Number")->asString().isEmpty() ? QString::number(id) : F(m, "Number")->asString();
        if (!CanUserChangeNote() || F(m, "State")->asInteger() != -1) {
            refused << number;
            continue;
        }
        deleteCurrentHeader();
        ++removed;
    }
    if (!refused.isEmpty())
        TranslatedMessageDlg(Translate(QStringLiteral("Se pot sterge DOAR note anulate, create de operatori de nivel "
                                                      "cel mult egal cu al dumneavoastra! Nu s-au sters: "))
                                 + refused.join(QStringLiteral(", ")),
                             MessageKind::Warning, MessageButtons::Ok);
    return removed;
}

int TFBONotaContabila::CloneNote(const QDate& Date)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creeati o nota similara?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return 0;
    auto& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdAccountingNote"), F(m, "IdAccountingNote")->value());
    p.set(QStringLiteral("@data"), QDateTime(Date, QTime(0, 0)));
    p.set(QStringLiteral("@IdAccountingNoteNew"), 0);
    {
        DataModuleTransactionScope tran;
        con.callProcedure(QStringLiteral("_C_CloneazaNota;1"), p);
        tran.commit();
    }
    const int id = p.value(QStringLiteral("@IdAccountingNoteNew")).toInt();
    // The list shows the copy alone.
    m->close();
    if (TFilterClientDataset* filter = Filter()) {
        filter->ClearConditions();
        filter->AddCondition(QStringLiteral("Id"), QStringLiteral("="), QString::number(id), id);
        filter->SetActive(false);
    }
    m->open();
    Detail()->close();
    SyncMasterDetail();
    return id;
}

QList<int> TFBONotaContabila::ValidateNotes(const QList<int>& IdAccountingNotes, bool AllocationAnswer, bool SkipAnswer)
{
    QList<int> done;
    FlagScope batch(BatchValidation, true);
    FlagScope alloc(BatchAllocationAnswer, AllocationAnswer);
    FlagScope skip(BatchSkipAnswer, SkipAnswer);
    // The notes are validated from the list: each save runs the note's own
    // rules (the validation, the lock and version of the note, the clean-up)
    // as on its page.
    FlagScope notList(ListMode, false);
    ds::DataSet* m = Master();
    for (const int id : IdAccountingNotes) {
        if (!m->locate(QStringLiteral("IdAccountingNote"), id))
            continue;
        try {
            SyncMasterDetail();
            m->edit();
            F(m, "State")->setValue(1);
            m->post();
            Save();
            done << id;
        } catch (...) {
            if (!SkipAnswer) {
                CancelChangesWithoutQuestion();
                throw;
            }
            CancelChangesWithoutQuestion();
        }
        if (OnBatchStep && OnBatchStep())
            break;
    }
    return done;
}

// ------------------------------------------------------------------ cost-centre split

int TFBONotaContabila::lineAccount(const QString& ColumnName) const
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return 0;
    if (ColumnName.compare(QStringLiteral("ContD"), Qt::CaseInsensitive) == 0)
        return F(d, "IdDebitAccount")->asInteger();
    if (ColumnName.compare(QStringLiteral("ContC"), Qt::CaseInsensitive) == 0)
        return F(d, "IdCreditAccount")->asInteger();
    return 0;
}

// ------------------------------------------------------------------ cost-centre split (NoteCostCentres)

bool TFBONotaContabila::AccountHasCostCentres(const QString& ColumnName) { return m_costCentres->AccountHasCostCentres(ColumnName); }
void TFBONotaContabila::FilterSplitRows(int IdAccountingNoteDetail, int IdAccount)
{
    m_costCentres->FilterSplitRows(IdAccountingNoteDetail, IdAccount);
}
void TFBONotaContabila::ShowLineCostCentres(const QString& ColumnName) { m_costCentres->ShowLineCostCentres(ColumnName); }
void TFBONotaContabila::RefreshSplitRemainder() { m_costCentres->RefreshSplitRemainder(); }
bool TFBONotaContabila::CheckCostCentreSplit() { return m_costCentres->CheckCostCentreSplit(); }
bool TFBONotaContabila::FilterCostCentresByLevel(int Level) { return m_costCentres->FilterCostCentresByLevel(Level); }
void TFBONotaContabila::AddSplitRow() { m_costCentres->AddSplitRow(); }
void TFBONotaContabila::PickCostCentre(int Key, int Level) { m_costCentres->PickCostCentre(Key, Level); }
void TFBONotaContabila::ChooseCostCentreTemplate() { m_costCentres->ChooseCostCentreTemplate(); }
void TFBONotaContabila::ApplyCostCentreTemplate(int IdMachetaCentruCost)
{
    m_costCentres->ApplyCostCentreTemplate(IdMachetaCentruCost);
}
void TFBONotaContabila::AddRemainderSplitRow() { m_costCentres->AddRemainderSplitRow(); }
void TFBONotaContabila::AddSimilarSplitRow() { m_costCentres->AddSimilarSplitRow(); }
void TFBONotaContabila::DeleteSplitRow() { m_costCentres->DeleteSplitRow(); }
void TFBONotaContabila::PasteSplitRows(const QString& Text) { m_costCentres->PasteSplitRows(Text); }
void TFBONotaContabila::FillSimilarCostCentres() { m_costCentres->FillSimilarCostCentres(); }
void TFBONotaContabila::NotaXCentruCostBeforeInsert(ds::DataSet*) { m_costCentres->BeforeInsert(); }
void TFBONotaContabila::NotaXCentruCostAfterInsert(ds::DataSet* DataSet) { m_costCentres->AfterInsert(DataSet); }
void TFBONotaContabila::NotaXCentruCostProcentChange(ds::Field* Sender) { m_costCentres->ProcentChange(Sender); }

// ------------------------------------------------------------------ primary document

// ------------------------------------------------------------------ posting models (NotePostingModels)

QList<QPair<int, QString>> TFBONotaContabila::ModelsWithoutFields() { return m_postingModels->ModelsWithoutFields(); }
QList<QPair<int, QString>> TFBONotaContabila::ModelsWithFields() { return m_postingModels->ModelsWithFields(); }
void TFBONotaContabila::RefreshModelsAvailable() { m_postingModels->RefreshModelsAvailable(); }
void TFBONotaContabila::ChooseAndApplyModel() { m_postingModels->ChooseAndApplyModel(); }
void TFBONotaContabila::EditModelFields() { m_postingModels->EditModelFields(); }
void TFBONotaContabila::ApplyPostingModel(int IdModelContare) { m_postingModels->ApplyPostingModel(IdModelContare); }
QList<TFBONotaContabila::ModelElement> TFBONotaContabila::ModelElements() { return m_postingModels->ModelElements(); }
void TFBONotaContabila::ChooseModelElement() { m_postingModels->ChooseModelElement(); }
void TFBONotaContabila::ApplyModelElementToLine(const ModelElement& Element)
{
    m_postingModels->ApplyModelElementToLine(Element);
}

void TFBONotaContabila::ShowPrimaryDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select X.IdSpatiu, coalesce(X.IdDocument, X.IdDocumentFinanciar, X.IdDocumentMF, "
                       "X.IdDocumentC) as IdDocument, case when X.IdDocument is not null then 'D' "
                       "when X.IdDocumentFinanciar is not null then 'DF' when X.IdDocumentMF is not null then 'MF' "
                       "else 'C' end as TipDocument "
                       "from _C_AccountingNote N inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                       "where N.IdSpatiu = :IdSpatiu and N.IdAccountingNote = :IdAccountingNote "
                       "order by X.IdDocXDoc"),
        db::params({{QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->value()},
                    {QStringLiteral("IdAccountingNote"), F(m, "IdAccountingNote")->value()}}));
    if (rs.isEmpty())
        return;
    int row = 0;
    if (rs.rowCount() > 1) {
        ds::DataSet choices;
        choices.addFieldDef(QStringLiteral("IdSpatiu"), db::FieldType::Integer);
        choices.addFieldDef(QStringLiteral("IdDocument"), db::FieldType::Integer);
        choices.addFieldDef(QStringLiteral("TipDocument"), db::FieldType::String, 20);
        choices.createDataSet();
        for (const auto& r : rs.rows)
            choices.appendRecord(QVariantList(r.begin(), r.end()));
        choices.first();
        DictionaryHost* host = dictionaryHost();
        if (!host || !host->pickRow(&choices, this, Translate(QStringLiteral("Alegeti documentul primar pentru vizualizare!"))))
            return;
        row = choices.recNo() - 1;
    }
    dict().OpenDocumentForm(rs.rows[row][0].toInt(), rs.rows[row][1].toInt(), rs.rows[row][2].toString());
}

// ------------------------------------------------------------------ allocation

bool TFBONotaContabila::CanOpenAllocation()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || F(m, "State")->asInteger() == -1 || !d->isActive())
        return false;
    const ds::Bookmark mark = d->bookmark();
    qint64 total = 0; // whole lei
    bool advance = false;
    for (d->first(); !d->eof(); d->next()) {
        const QString debit = F(d, "ContD")->asString();
        if (debit.startsWith(QStringLiteral("409"))) {
            advance = true;
            break;
        }
        if (debit.startsWith(QStringLiteral("401"))) {
            // The running total keeps whole numbers: each addition is
            // rounded to the nearest, halves to even.
            const qint64 raw = Money::fromInt(total).raw() + moneyOf(F(d, "DebitValue")).raw();
            qint64 units = raw / Money::Scale;
            qint64 rest = raw % Money::Scale;
            if (rest < 0) {
                rest += Money::Scale;
                --units;
            }
            if (rest * 2 > Money::Scale || (rest * 2 == Money::Scale && units % 2 != 0))
                ++units;
            total = units;
        }
    }
    if (d->bookmarkValid(mark))
        d->gotoBookmark(mark);
    return advance || total < 0;
}

void TFBONotaContabila::OpenAllocation()
{
    if (!CanOpenAllocation())
        return;
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFAlocareNoteContabile"), this, F(Master(), "IdSpatiu")->asInteger(),
                               F(Master(), "IdAccountingNote")->asInteger());
}

// ------------------------------------------------------------------ attributes

bool TFBONotaContabila::AccountHasAttributes(const QString& ColumnName)
{
    const int account = lineAccount(ColumnName);
    if (account == 0)
        return false;
    auto* q = Component<ds::DataSet>(QStringLiteral("qAtribut"));
    if (!(q->isActive() && q->paramByName(QStringLiteral("IdAccount")).value.toInt() == account)) {
        q->close();
        q->paramByName(QStringLiteral("IdAccount")).value = account;
        q->open();
    }
    return !q->isEmpty();
}

void TFBONotaContabila::ShowLineAttributes(const QString& ColumnName)
{
    const int account = lineAccount(ColumnName);
    if (account != 0)
        ShowAccountAttributes(account);
}

void TFBONotaContabila::ShowAccountAttributes(int IdAccount)
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || F(d, "IdAccountingNoteDetail")->isNull())
        return;
    RememberedAccount = IdAccount;
    auto* q = Component<ds::DataSet>(QStringLiteral("qAtribut"));
    q->close();
    q->paramByName(QStringLiteral("IdAccount")).value = IdAccount;
    q->open();
    ds::DataSet* rows = NotaXAtribut();
    if (!rows->isActive())
        syncSideRows(false);
    rows->setFilter(QStringLiteral("IdAccount = %1 and IdAccountingNoteDetail = %2")
                        .arg(IdAccount)
                        .arg(F(d, "IdAccountingNoteDetail")->asInteger()));
    rows->setFiltered(true);
    if (OnShowAttributes)
        OnShowAttributes();
}

void TFBONotaContabila::NotaXAtributAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* d = Detail();
    F(DataSet, "IdSpatiu")->setValue(F(d, "IdSpatiu")->value());
    F(DataSet, "IdAccountingNoteDetail")->setValue(F(d, "IdAccountingNoteDetail")->value());
    F(DataSet, "IdAccountingNote")->setValue(F(d, "IdAccountingNote")->value());
    F(DataSet, "IdAccount")->setValue(RememberedAccount);
}

QStringList TFBONotaContabila::AttributeValues(const QVariant& IdAttribute)
{
    QStringList values;
    if (IdAttribute.isNull())
        return values;
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select Value from _C_AccountAttributeValue where IdAttribute = :a order by Value"),
        db::params({{QStringLiteral("a"), IdAttribute}}));
    for (const auto& r : rs.rows)
        values << r[0].toString();
    return values;
}

void TFBONotaContabila::NotaXAtributBeforePost(ds::DataSet* DataSet)
{
    // A value is one of those the attribute allows, when it names any.
    const QString value = F(DataSet, "Value")->asString();
    if (value.isEmpty())
        return;
    const QStringList allowed = AttributeValues(F(DataSet, "IdAttribute")->value());
    if (!allowed.isEmpty() && !allowed.contains(value))
        throw EQivException(TranslatedFormat(QStringLiteral("Valoarea '%s' nu este permisa pentru atribut!"), {value}));
}

void TFBONotaContabila::ElemNotaXTVAAfterInsert(ds::DataSet* DataSet)
{
    F(DataSet, "IdSpatiu")->setValue(F(Detail(), "IdSpatiu")->value());
    F(DataSet, "IdAccountingNoteDetailPlata")->setValue(F(Detail(), "IdAccountingNoteDetail")->value());
}

} // namespace pv
