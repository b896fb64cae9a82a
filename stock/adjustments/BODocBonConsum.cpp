/*
 * Runs a stock voucher whose cost centres can be given once on the head and copied down to the
 * lines, and whose line value can be spread over months. The head's centres sit in
 * MasterXCentruCost; they reach a line that has no rows of its own when that line's centres are
 * shown, or all such lines together when a confirmed document is saved. The monthly allocation
 * replaces the rows of ElemDocXActiune, and its dialog closes only once their total is accepted. A
 * derived class for damaged goods switches the copying off and instead carries the head's person
 * to every line.
 */
#include "stock/adjustments/BODocBonConsum.h"

#include "ledger/accounts/CostCentrePicker.h"

#include <QDate>

#include "framework/data/DataModuleServices.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "stock/adjustments/FBonAlocarePerioada.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv {

namespace {

// An absent field and a null one both count as zero, so callers can multiply and add without
// testing first. The data set itself must exist.
Money moneyField(const ds::DataSet* d, const char* name)
{
    const ds::Field* f = d->findField(QLatin1String(name));
    return f && !f->isNull() ? f->asMoney() : Money();
}

} // namespace

TFBODocBonConsum::TFBODocBonConsum(QObject* owner) : TFBODocPV(owner) {}

TQivClientDataSet* TFBODocBonConsum::MasterXCentruCost() const
{
    return Component<TQivClientDataSet>(QStringLiteral("MasterXCentruCost"));
}

// GetMasterSQL reads IdPersoana from _BonConsum through a join, so the table and column named here
// have to stay in step with that select.
void TFBODocBonConsum::DataModuleCreate()
{
    // The receiver with the head, the deductibility with the line.
    AddExtensionRow(uMaster(), QStringLiteral("_BonConsum"), QStringLiteral("IdDocument"), {QStringLiteral("IdPersoana")});
    AddExtensionRow(uDetail(), QStringLiteral("_ElemDocumentEx"), QStringLiteral("IdElemDocument"),
                    {QStringLiteral("IdTipDeductibilitate")});
    TFBODocPV::DataModuleCreate();
}

// The two %d take the space and then the document. Left joins keep the head when it has no
// location or receiver yet, and min() reduces several cost centre rows to one name, so the head
// still comes back as a single row.
QString TFBODocBonConsum::GetMasterSQL()
{
    return QStringLiteral("select D.*, X.IdLocatie, L.Nume as Locatie, B.IdPersoana, (select min(C.Name) from "
                          "_DocumentXCentruCost DC inner join _C_CentruCost C on C.IdCentruCost = DC.IdCentruCost1 "
                          "where DC.IdSpatiu = D.IdSpatiu and DC.IdDocument = D.IdDocument) as CentruDest from _Document D "
                          "left join _C_DocXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                          "left join _PunctLucruPropriu L on L.IdSpatiu = X.IdLocatie "
                          "left join _BonConsum B on B.IdSpatiu = D.IdSpatiu and B.IdDocument = D.IdDocument "
                          "where D.IdSpatiu = %d and D.IdDocument = %d");
}

QList<ds::DataSet*> TFBODocBonConsum::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODocPV::SideDataSets();
    sides.prepend(MasterXCentruCost());
    return sides;
}

// Confirmed documents have a list of their own, so the head's cost centres must be added here as
// well as in SideDataSets.
QList<ds::DataSet*> TFBODocBonConsum::SideDataSetsOfConfirmed() const
{
    QList<ds::DataSet*> sides = TFBODocPV::SideDataSetsOfConfirmed();
    sides.prepend(MasterXCentruCost());
    return sides;
}

// ------------------------------------------------------------------ head

void TFBODocBonConsum::NewHeadDefaults()
{
    // A voucher may be dated today when it is made (an application
    // parameter); otherwise the user gives the date before picking.
    if (db::Connection* con = ProgramConnection())
        if (con->scalar(QStringLiteral("select fnAppParamGet('NEWDOC-defaultDateBonConsum', 'VAL')")).toInt() == 1)
            Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBODocBonConsum::OpenKindLists()
{
    ReopenDataSets({Component<ds::DataSet>(QStringLiteral("qTipDeductibilitate"))}, true);
}

void TFBODocBonConsum::BOManager_MD_OnSyncMasterDetail()
{
    // Names TFBODoc and not the direct base TFBODocPV, so nothing TFBODocPV might do in this
    // handler runs for a voucher.
    TFBODoc::BOManager_MD_OnSyncMasterDetail();
    ReopenForDocument(MasterXCentruCost());
    ReloadCostCentreLists();
}

// Ties a new row to the current document. ChooseHeadCostCentre sets only the centre after its
// append and relies on these keys.
void TFBODocBonConsum::MasterXCentruCostAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
}

// Narrows the shared cost centre list to the active type whose Ordine equals Level; if that type
// has id 7, the filter reads "IdTipCentruCost = 7". The filter stays on after the return.
bool TFBODocBonConsum::FilterCostCentresByLevel(int Level)
{
    const QVariant type = RequireProgramConnection().scalar(
        QStringLiteral("select min(IdTipCentruCost) from _C_TipCentruCost where IsActiv = 1 and Ordine = :o"),
        db::params({{QStringLiteral("o"), Level}}));
    // min() over no rows yields null, so null means that no active type exists for the level. The
    // list's filter is then left as it was.
    if (type.isNull())
        return false;
    ds::DataSet* list = CentruCost();
    list->setFilter(QStringLiteral("IdTipCentruCost = ") + QString::number(type.toInt()));
    list->setFiltered(true);
    return true;
}

// Lets the user pick a cost centre for one level of the head and stores it in the column
// IdCentruCost followed by that level's number. The lists are reloaded and filtered first, then
// the picker gets its starting point, and the head's row is touched only after a choice was made.
void TFBODocBonConsum::ChooseHeadCostCentre(int Key, int Level)
{
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    ReloadCostCentreLists();
    if (!FilterCostCentresByLevel(Level))
        Abort();
    ds::DataSet* list = CentruCost();
    // The picker is created once and reused, so whatever differs between openings, such as the
    // initial key, is set below this block each time.
    if (!m_costCentrePicker) {
        m_costCentrePicker = new TFFAlegereCentruCost(this);
        m_costCentrePicker->setWindowTitle(QStringLiteral("Alegere cont"));
        m_costCentrePicker->OnLocateName = LocateOnField(list, QStringLiteral("CentruCost"));
        m_costCentrePicker->OnLocateCode = LocateOnField(list, QStringLiteral("Cod"));
    }
    TQivClientDataSet* centres = MasterXCentruCost();
    // Taken before the dialog opens; it decides later between adding the head's row and editing
    // it.
    const bool hasRow = centres->isActive() && !centres->isEmpty();
    // A typed key starts the name search; the button starts on the name the
    // head shows at that level.
    QString current;
    // In ASCII 48 is '0' and 122 is 'z', so digits and letters count as typed, along with the few
    // signs that lie between them.
    if (Key >= 48 && Key <= 122) {
        m_costCentrePicker->InitialKey = QChar(Key);
    } else {
        m_costCentrePicker->InitialKey = QChar();
        if (hasRow)
            current = centres->fieldByName(QStringLiteral("CentruCost%1").arg(Level))->asString();
    }
    // The second level is chosen among the first level's siblings, under
    // the same parent, when the company files it so.
    QString root = QStringLiteral("0");
    // If the first-level centre has IdP 12, the root becomes "12". When a condition fails or the
    // centre is not found, the root stays "0".
    if (Level == 2 && hasRow && !centres->fieldByName(QStringLiteral("IdCentruCost1"))->isNull()
        && DictionaryGetInitDef(QStringLiteral("CentruCost2In1"), QStringLiteral("1")).trimmed() == QLatin1String("1")) {
        ds::DataSet* all = CentruCostLocate();
        if (all->isActive()
            && all->locate(QStringLiteral("IdCentruCost"), centres->fieldByName(QStringLiteral("IdCentruCost1"))->value()))
            root = all->fieldByName(QStringLiteral("IdP"))->asString();
    }
    // A cancelled pick changes nothing, and neither does an empty list, which has no current row
    // to take an id from.
    if (!PickCostCentre(*m_costCentrePicker, *list, current, root) || list->isEmpty())
        return;
    if (!hasRow)
        centres->append();
    else
        EditIfBrowse(*centres);
    // Only this level's column is written, so the centres chosen for other levels stay in the same
    // row.
    centres->fieldByName(QStringLiteral("IdCentruCost%1").arg(Level))
        ->setValue(list->fieldByName(QStringLiteral("IdCentruCost"))->value());
    centres->post();
}

// The levels are columns of one row, so deleting the current row clears them together. Without a
// row nothing happens.
void TFBODocBonConsum::DeleteHeadCostCentres()
{
    TQivClientDataSet* centres = MasterXCentruCost();
    if (centres->isActive() && !centres->isEmpty())
        centres->deleteRecord();
}

// ------------------------------------------------------------------ lines

void TFBODocBonConsum::BOManager_MD_OnPutDetailId()
{
    TFBODoc::BOManager_MD_OnPutDetailId();
    // The deductibility whose code is "100", else the list's first.
    const QVariant document = Master()->fieldByName(QStringLiteral("IdDocument"))->value();
    // The value is looked up once per document and reused for its further lines; a different
    // IdDocument triggers a new query.
    if (m_fullDeductibilityOf.isNull() || m_fullDeductibilityOf != document) {
        // With ids 5 (code '50') and 8 (code '100') the result is 8. Without a code '100' the
        // inner min() is null and coalesce falls back to 5.
        m_fullDeductibility = RequireProgramConnection().scalar(
            QStringLiteral("select coalesce(min(case when Cod = '100' then IdElemDic end), min(IdElemDic)) "
                           "from _ElemDictionar where IdDic = -542"));
        m_fullDeductibilityOf = document;
    }
    Detail()->fieldByName(QStringLiteral("IdTipDeductibilitate"))->setValue(m_fullDeductibility);
}

void TFBODocBonConsum::FillLineFromStock(double Quantity) { TFBODocPV::FillLineFromStock(Quantity); }

void TFBODocBonConsum::DetailPretDocChangeBon(ds::Field* Sender)
{
    DetailPretDocChange(Sender);
    // Set after the shared handler, so that PretCuDisc ends up equal to the document price
    // whatever that handler did to it.
    Detail()->fieldByName(QStringLiteral("PretCuDisc"))->setValue(Sender->value());
}

// Gives the current line one row for each row of the head, but only while the line has none. Rows
// entered by hand are therefore kept, and calling it again adds no duplicates.
void TFBODocBonConsum::CopyHeadCostCentresToLine()
{
    TQivClientDataSet* head = MasterXCentruCost();
    ds::DataSet* rows = DetailXCentruCost();
    if (!head->isActive() || head->isEmpty() || !rows || !rows->isEmpty())
        return;
    const Money quantity = moneyField(Detail(), "CantDoc");
    documents::GuardScope guard(CostCentreEditGuard);
    ds::DataSet all;
    // The clone has a cursor of its own, so walking through the rows does not move the head's
    // current record.
    all.cloneCursor(*head, false, false);
    for (all.first(); !all.eof(); all.next()) {
        rows->append();
        for (int level = 1; level <= 4; ++level) {
            const ds::Field* id = all.fieldByName(QStringLiteral("IdCentruCost%1").arg(level));
            if (!id->isNull())
                rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->setValue(id->value());
        }
        // Each copied row carries the line's full quantity, not a share: with quantity 10 and two
        // head rows, both get 10.
        rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(quantity);
        // Rounded to four decimals: 1.3 at 1.2346 gives 1.60498, stored as 1.6050.
        rows->fieldByName(QStringLiteral("Valoare"))
            ->setAsMoney((quantity * moneyField(Detail(), "PretDoc")).rounded(4));
        rows->post();
    }
}

void TFBODocBonConsum::ShowCostCentres()
{
    // Copied before the base class shows the rows, so that the user starts from the head's centres
    // and not from an empty list.
    CopyHeadCostCentresToLine();
    TFBODocPV::ShowCostCentres();
}

// Does for the whole document what CopyHeadCostCentresToLine does for one line. It first notes
// which lines already have rows, then reads the head's centres into memory, and last walks the
// lines and adds what is missing. The line the user stood on, the filter and the totals are
// restored on success and on failure alike.
void TFBODocBonConsum::CopyHeadCostCentresToLines()
{
    ds::DataSet* d = Detail();
    TQivClientDataSet* head = MasterXCentruCost();
    ds::DataSet* rows = DetailXCentruCost();
    const bool headHasRows = head->isActive() && !head->isEmpty();
    // The lines that have rows of their own, in one pass over the
    // document's rows (filtering the rows to each line in turn reads them
    // all once per line).
    QSet<int> covered;
    {
        ds::DataSet all;
        // The clone is reset so that the current line's filter does not carry over; with it, every
        // other line would look uncovered.
        all.cloneCursor(*rows, true);
        const ds::Field* line = all.fieldByName(QStringLiteral("IdElemDocument"));
        for (all.first(); !all.eof(); all.next())
            covered.insert(line->asInteger());
    }
    // The head's rows, read once.
    QList<QVariantList> centres;
    if (headHasRows) {
        ds::DataSet all;
        all.cloneCursor(*head, false, false);
        for (all.first(); !all.eof(); all.next()) {
            QVariantList ids;
            for (int level = 1; level <= 4; ++level)
                ids << all.fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->value();
            centres << ids;
        }
    }
    const ds::Field* lineId = d->fieldByName(QStringLiteral("IdElemDocument"));
    const ds::Field* lineQuantity = d->fieldByName(QStringLiteral("CantDoc"));
    const ds::Field* linePrice = d->fieldByName(QStringLiteral("PretDoc"));
    const int position = d->recNo();
    bool copied = false;
    // The rows of every line go in with the rows unfiltered; the current
    // line's filter and totals are put back once at the end.
    d->disableControls();
    rows->setFiltered(false);
    try {
        documents::GuardScope guard(CostCentreEditGuard);
        // Without this the totals would be worked out again for each posted row;
        // CalcCostCentreTotals does it once at the end.
        documents::GuardScope deferred(CostCentreTotalsDeferred);
        // Fields are looked up by name once here, not again for every line and row.
        ds::Field* quantityField = rows->fieldByName(QStringLiteral("Cant"));
        ds::Field* valueField = rows->fieldByName(QStringLiteral("Valoare"));
        QList<ds::Field*> levels;
        for (int level = 1; level <= 4; ++level)
            levels << rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(level));
        for (d->first(); !d->eof(); d->next()) {
            if (!lineId->isNull() && covered.contains(lineId->asInteger()))
                continue;
            // Raised only on reaching a line without rows, so a document whose lines all have
            // their own centres needs none on the head.
            if (!headHasRows)
                RaiseError(QStringLiteral("Nu ati introdus centre de cost!"));
            const Money quantity = lineQuantity->isNull() ? Money() : lineQuantity->asMoney();
            const Money price = linePrice->isNull() ? Money() : linePrice->asMoney();
            for (const QVariantList& ids : centres) {
                rows->append();
                for (int level = 0; level < 4; ++level)
                    if (!ids[level].isNull())
                        levels[level]->setValue(ids[level]);
                quantityField->setAsMoney(quantity);
                valueField->setAsMoney((quantity * price).rounded(4));
                rows->post();
            }
            copied = true;
        }
    } catch (...) {
        // A row left half entered must be dropped before the filter is put back. Rows already
        // posted for earlier lines stay.
        if (rows->state() != ds::DataSetState::Browse)
            rows->cancel();
        if (d->recordCount() > 0)
            d->setRecNo(position >= 1 && position <= d->recordCount() ? position : d->recordCount());
        d->enableControls();
        FollowCurrentLine();
        throw;
    }
    // A position outside the range goes to the last record: position 5 with 3 records becomes 3.
    // An empty set has no record to return to.
    if (d->recordCount() > 0)
        d->setRecNo(position >= 1 && position <= d->recordCount() ? position : d->recordCount());
    d->enableControls();
    FollowCurrentLine();
    // If no row was added, the totals have not changed.
    if (copied)
        CalcCostCentreTotals();
}

void TFBODocBonConsum::PrepareSave()
{
    TFBODocPV::PrepareSave();
    // A head row still being edited is posted first, so that the copying below sees it.
    PostIfEditing(*MasterXCentruCost());
    // Only a confirmed document must have centres on every line; an unconfirmed one can be saved
    // without them.
    if (documents::FlagSet(Master(), "IsConfirmat"))
        CopyHeadCostCentresToLines();
}

// ------------------------------------------------------------------ allocation over months

Money TFBODocBonConsum::AllocatedLineValue() const { return LineAmount(Detail(), "CantDoc", "PretDoc"); }

void TFBODocBonConsum::CheckInventoryObjectLine()
{
    // The procedure below gets only the line's keys and looks in the database, where unsaved
    // changes do not exist yet.
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati modificarile (fara a confirma) inainte de a face aceasta operatie!"));
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        Abort();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), d->fieldByName(QStringLiteral("IdSpatiu"))->value());
    p.set(QStringLiteral("@IdElemDocument"), d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    // The empty entry gives the procedure's result a place to come back in.
    p.set(QStringLiteral("@Rezultat"), QVariant());
    RequireProgramConnection().callProcedure(Procedure(QStringLiteral("spCheckObiectInventar"))->procedureName(), p);
    // Only 1 lets the line through; a result left null converts to 0 and is refused as well.
    if (p.byName(QStringLiteral("@Rezultat")).value.toInt() != 1)
        RaiseError(QStringLiteral("Operatiune disponibila numai pentru obiecte de inventar!"));
}

// Replaces the line's allocation with one row per month, each dated on the last day of its month.
// All checks come before the deletion, so a refused request leaves the earlier allocation as it
// was.
void TFBODocBonConsum::AllocateOverMonths(int Months, const QDate& StartDate)
{
    // Recalculates first, since the amount to split is read from the line's own fields.
    CalculValori();
    const Money value = AllocatedLineValue();
    if (value == Money())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (Months < 1)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!"));
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    const QList<Money> amounts = SplitEvenly(value, Months);
    ds::DataSet* rows = ElemDocXActiune();
    // Deleting shortens the set, so the loop goes back to the first row each time until none is
    // left.
    while (!rows->isEmpty()) {
        rows->first();
        rows->deleteRecord();
    }
    QDate running = StartDate;
    for (const Money& amount : amounts) {
        // A start on 15 January over three months gives 31 January, the last day of February and
        // 31 March.
        const QDate last(running.year(), running.month(), running.daysInMonth());
        rows->append();
        rows->fieldByName(QStringLiteral("Val1"))->setAsMoney(amount);
        rows->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
        rows->post();
        // The day after a month's end is the first of the next month, so no short month is skipped
        // and the year turns over by itself.
        running = last.addDays(1);
    }
}

// Tells whether the dialog may close. Too much allocated raises an error, too little is left to
// the user, and a line with no allocation passes.
bool TFBODocBonConsum::CheckAllocatedTotal()
{
    ds::DataSet* rows = ElemDocXActiune();
    if (!rows->isActive() || rows->isEmpty())
        return true;
    Money sum;
    ds::DataSet all;
    all.cloneCursor(*rows, false, true);
    for (all.first(); !all.eof(); all.next())
        sum += moneyField(&all, "Val1");
    const Money value = AllocatedLineValue();
    // An excess of up to 50 of Money's raw units passes as rounding; 51 is refused. A shortfall
    // has no such margin and always asks.
    if (sum - value > Money::fromRaw(50))
        RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
    if (sum < value)
        return TranslatedMessageDlg(Translate(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"))
                                        + QStringLiteral("\n") + Translate(QStringLiteral("Doriti sa continuati?")),
                                    MessageKind::Confirmation, MessageButtons::YesNo)
               == MessageButton::Yes;
    return true;
}

void TFBODocBonConsum::ElemDocXActiuneAfterInsertBon(ds::DataSet* DataSet)
{
    DocumentXActiuneAfterInsert(DataSet);
    // Marks the row as a monthly allocation and, below, binds it to the current line.
    // AllocateOverMonths adds only amount and date, so it depends on this.
    DataSet->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(stock::MonthlyAllocationAction);
    DataSet->fieldByName(QStringLiteral("IdElemDocument"))
        ->setValue(Detail()->fieldByName(QStringLiteral("IdElemDocument"))->value());
}

// Creates the dialog on first use and returns the same one afterwards. Its buttons work through
// the two callbacks, which call back into this object, so it must outlive the dialog.
TFFBonAlocarePerioada* TFBODocBonConsum::AllocationDialog()
{
    if (!m_allocation) {
        m_allocation = new TFFBonAlocarePerioada(this);
        m_allocation->OnAllocate = [this](int months, const QDate& start) { AllocateOverMonths(months, start); };
        m_allocation->OnCheckClose = [this](bool) {
            // A total that does not add up keeps the dialog open.
            if (!CheckAllocatedTotal())
                Abort();
        };
        m_allocation->SetDataSets(ElemDocXActiune(), Detail());
        m_allocation->SetStartDate(Master()->fieldByName(QStringLiteral("DataDocument"))->value().toDate());
    }
    return m_allocation;
}

void TFBODocBonConsum::ShowAllocation()
{
    // Runs before every opening, because the current line may have changed since the last one.
    CheckInventoryObjectLine();
    RunModal(*AllocationDialog());
}

// ------------------------------------------------------------------ damaged goods

TFBODocPVMarfaDeteriorata::TFBODocPVMarfaDeteriorata(QObject* owner) : TFBODocBonConsum(owner) {}

// Reloads the stock list for the current location with no product given; the search text plays no
// part. The list is closed first so that the new parameters take effect when it opens.
void TFBODocPVMarfaDeteriorata::FilterStock(const QString& Text)
{
    Q_UNUSED(Text);
    ds::DataSet* list = spStock();
    list->close();
    SetStockLocation();
    list->paramByName(QStringLiteral("IsModif")).value = 0;
    list->paramByName(QStringLiteral("IdProdus")).value = QVariant();
    list->open();
}

void TFBODocPVMarfaDeteriorata::FillLineFromStock(double Quantity)
{
    TFBODocBonConsum::FillLineFromStock(Quantity);
    // Set after the inherited filling, so the head's person wins. ApplyReceiverToLines keeps the
    // same field in step when that person changes later.
    Detail()->fieldByName(QStringLiteral("IdRaft"))->setValue(Master()->fieldByName(QStringLiteral("IdPersoana"))->value());
}

// Goes straight to TFBODocPV and so passes over the step in TFBODocBonConsum that copies the
// head's centres.
void TFBODocPVMarfaDeteriorata::ShowCostCentres() { TFBODocPV::ShowCostCentres(); }

// Empty on purpose of the override: PrepareSave calls it for a confirmed document, and here that
// neither adds rows nor demands centres on the head.
void TFBODocPVMarfaDeteriorata::CopyHeadCostCentresToLines() {}

// What the screen shows as the line's value.
Money TFBODocPVMarfaDeteriorata::AllocatedLineValue() const { return LineAmount(Detail(), "CantDoc", "PretCuDisc"); }

void TFBODocPVMarfaDeteriorata::MasterIdPersoanaChange(ds::Field* Sender)
{
    Q_UNUSED(Sender);
    ApplyReceiverToLines();
}

// Writes the head's person into IdRaft of every line, a null person included, then returns to the
// line that was current.
void TFBODocPVMarfaDeteriorata::ApplyReceiverToLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const QVariant person = Master()->fieldByName(QStringLiteral("IdPersoana"))->value();
    const int position = d->recNo();
    // Held for the whole walk, so that it covers the edit and post of each line.
    documents::GuardScope guard(LineEditGuard);
    d->disableControls();
    try {
        for (d->first(); !d->eof(); d->next()) {
            d->edit();
            d->fieldByName(QStringLiteral("IdRaft"))->setValue(person);
            d->post();
        }
    } catch (...) {
        // Controls must be enabled again before the error goes on, or the grid would stay frozen.
        d->enableControls();
        throw;
    }
    d->setRecNo(position >= 1 && position <= d->recordCount() ? position : d->recordCount());
    d->enableControls();
}

} // namespace pv

#include "moc_BODocBonConsum.cpp"
