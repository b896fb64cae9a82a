/*
 * Gives a document its totals, checks its lines and manages the rows that hang from them:
 * cost-centre splits, period allocations and attributes. The side datasets hold the rows of all
 * lines, and FollowCurrentLine filters three of them to the current detail line, so code that
 * moves through the lines with controls off calls it before it uses those rows. CalculValori is
 * the central pass: it sums the lines, checks their cost centres against data gathered beforehand,
 * and writes the totals to the master. Guard flags are held while the code itself edits rows, and
 * filters are changed or cloned cursors used where rows outside the current view are needed.
 */
#include "framework/documents/BODoc.h"

#include "framework/documents/forms/FCentreCost.h"

#include <QDate>
#include <QDebug>
#include <cmath>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace pv {

namespace {



using ds::moneyOf;

// The line filter that shows nothing (a document without lines).
const QString NoLineFilter = QStringLiteral("IdElemDocument = -345345");

} // namespace

TFBODoc::TFBODoc(QObject* owner) : TFBODocLife(owner, QStringLiteral("D")) {}

TFBODoc::~TFBODoc() = default;

// ------------------------------------------------------------------ components

TQivClientDataSet* TFBODoc::sideSet(TQivClientDataSet*& cached, const char* name) const
{
    // Looked up by name once: the save and its loops ask for them per line.
    if (!cached)
        cached = Component<TQivClientDataSet>(QLatin1String(name));
    // A failed lookup leaves the pointer null and is tried again on the next call; only a
    // component that was found is remembered.
    return cached;
}
TQivClientDataSet* TFBODoc::DetailXCentruCost() const { return sideSet(m_sides.DetailXCentruCost, "DetailXCentruCost"); }
// Unlike the side sets, these are looked up by name at every call, so a loop should keep the
// pointer.
ds::DataSet* TFBODoc::qTipCentruCost() const { return Component<ds::DataSet>(QStringLiteral("qTipCentruCost")); }
ds::DataSet* TFBODoc::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }
ds::DataSet* TFBODoc::CentruCostLocate() const { return Component<ds::DataSet>(QStringLiteral("CentruCostLocate")); }
ds::DataSet* TFBODoc::FakeCentru() const { return Component<ds::DataSet>(QStringLiteral("FakeCentru")); }
TQivClientDataSet* TFBODoc::DocumentXActiune() const { return sideSet(m_sides.DocumentXActiune, "DocumentXActiune"); }
TQivClientDataSet* TFBODoc::ElemDocXActiune() const { return sideSet(m_sides.ElemDocXActiune, "ElemDocXActiune"); }
TQivClientDataSet* TFBODoc::ElemDocumentXAtribut() const { return sideSet(m_sides.ElemDocumentXAtribut, "ElemDocumentXAtribut"); }
TQivClientDataSet* TFBODoc::AtributeDocument() const { return sideSet(m_sides.AtributeDocument, "AtributeDocument"); }
ds::DataSet* TFBODoc::qCauzaPV() const { return Component<ds::DataSet>(QStringLiteral("qCauzaPV")); }
ds::DataSet* TFBODoc::qSubTipDocument() const { return Component<ds::DataSet>(QStringLiteral("qSubTipDocument")); }
ds::DataSet* TFBODoc::qAtribut() const { return Component<ds::DataSet>(QStringLiteral("qAtribut")); }
// ------------------------------------------------------------------ creation

void TFBODoc::DataModuleCreate()
{
    // The inherited creation runs first; the parameters and datasets used below are touched only
    // after it.
    TFBOMasterDetail::DataModuleCreate();
    // AllowEmptyDocument and ForceNumbering are the kind's, as its resource
    // set them before this runs.
    const int tipTran = BODocument()->IdTipTran();
    // Not every master query has this parameter, so it is set only when the query declares it.
    if (Master()->params().find(QStringLiteral("IdTipTran")))
        Master()->paramByName(QStringLiteral("IdTipTran")).value = tipTran;
    FakeCentru()->createDataSet();
    // Without a connection the subtype list stays closed and creation still succeeds.
    if (ProgramConnection()) {
        ds::DataSet* sub = qSubTipDocument();
        sub->close();
        sub->paramByName(QStringLiteral("IdTipDocument")).value = tipTran;
        sub->open();
    }
}

// ------------------------------------------------------------------ inherited operations

void TFBODoc::AddDetail()
{
    // Set before the inherited call, so whatever that call triggers already sees whether a line is
    // being added or modified.
    ModifyMode = false;
    TFBOMasterDetail::AddDetail();
}

void TFBODoc::ModifyDetail()
{
    ModifyMode = true;
    TFBOMasterDetail::ModifyDetail();
}

void TFBODoc::ShowAccountingNote() { TFBOMasterDetail::ShowAccountingNote(); }

// ------------------------------------------------------------------ totals

void TFBODoc::ResetTotals()
{
    // Starts a new summing pass. The totals are members that AddRowToTotals adds to, so a pass
    // without this reset would count the lines of the previous one again.
    m_totalValue = Money();
    m_totalCost = Money();
}

void TFBODoc::AddRowToTotals()
{
    // The line's fields are looked up once (the totals run over every line
    // of every save).
    if (!m_lineFields.CantDoc) {
        ds::DataSet* d = Detail();
        m_lineFields = {d->fieldByName(QStringLiteral("CantDoc")), d->fieldByName(QStringLiteral("PretCuDisc")),
                        d->fieldByName(QStringLiteral("Cant")), d->fieldByName(QStringLiteral("PretDoc"))};
    }
    auto money = [](const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); };
    // Two independent sums: the document's value uses the document quantity and the discounted
    // price, the cost uses Cant and PretDoc. An empty factor makes that line's product zero.
    m_totalValue += money(m_lineFields.CantDoc) * money(m_lineFields.PretCuDisc);
    m_totalCost += money(m_lineFields.Cant) * money(m_lineFields.PretDoc);
}

// Rounds only the finished sums. Three lines of 0.3333 add up to 0.9999 and are written as 1.00,
// while rounding each line first would give 0.99. The master must already be in edit state, which
// CalculValori sees to.
void TFBODoc::WriteTotals()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_totalValue.rounded(2));
    m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_totalCost.rounded(2));
}

// Left unrounded. The cost-centre checks and the copied splits measure against this value, while
// LineValues gives the amounts rounded to cents.
Money TFBODoc::LineValue() const
{
    return moneyOf(Detail(), "CantDoc") * moneyOf(Detail(), "PretCuDisc");
}

// Recomputes the master's totals from all the lines and checks each line's cost centres on the
// way. A failed check leaves by exception before the totals are written.
void TFBODoc::CalculValori()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    if (!d->isActive())
        return;
    const int position = d->recNo();
    const bool closed = documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat");
    const bool pending = m->state() != ds::DataSetState::Browse || d->state() != ds::DataSetState::Browse
                         || m->updateStatus() != ds::UpdateStatus::Unmodified
                         || d->updateStatus() != ds::UpdateStatus::Unmodified;
    // Writing totals puts the master in edit state. A confirmed or cancelled document with nothing
    // pending is left alone, so that opening or recalculating it does not make it look changed.
    if (closed && !pending)
        return;
    d->disableControls();
    // The cost-centre types are read once for all the lines, and lines are
    // only checked when the document has cost-centre rows at all.
    m_checkingAllLines = false;
    try {
        // Cleared at every run, since the map and the flag describe the rows as they were when the
        // pass began.
        m_linesHaveCostCentres = false;
        m_lineCostCentres.clear();
        if (ds::DataSet* rows = DetailXCentruCost(); rows && rows->isActive()) {
            // Every line's rows: the current line's filter set aside, or a
            // current line without rows would spare the others the check.
            ds::DataSet all;
            all.cloneCursor(*rows, false, false);
            all.setFiltered(false);
            m_linesHaveCostCentres = !all.isEmpty();
            if (m_linesHaveCostCentres) {
                m_costCentreTypes = ActiveCostCentreTypes();
                // Each line's rows summed and checked in one pass, in the
                // rows' order: filtering the rows anew for every line made
                // a document of n lines cost n times its rows.
                for (all.first(); !all.eof(); all.next())
                    AddCostCentreRow(all, m_lineCostCentres[all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger()]);
            }
        }
        // Set only after the types and the sums are complete: from here on ActiveCostCentreTypes
        // returns the stored types and CheckLineCostCentres reads the stored sums.
        if (m_linesHaveCostCentres)
            m_checkingAllLines = true;
        d->first();
        ResetTotals();
        while (!d->eof()) {
            AddRowToTotals();
            if (m_linesHaveCostCentres)
                CheckLineCostCentres();
            d->next();
        }
        // The master is edited only once every line has passed, and posted at once with both
        // totals.
        EditIfBrowse(*m);
        WriteTotals();
        PostIfEditing(*m);
    } catch (...) {
        // Cleared on failure too, or later checks of a single line would keep using the sums and
        // types of this pass.
        m_checkingAllLines = false;
        d->enableControls();
        throw;
    }
    m_checkingAllLines = false;
    const int count = d->recordCount();
    // Record numbers start at 1. When fewer lines remain than before, the last one becomes
    // current: position 5 with 3 lines left gives 3.
    if (count > 0)
        d->setRecNo(position >= 1 && position <= count ? position : count);
    d->enableControls();
    // The side datasets must show the rows of the line the cursor was returned to, not those of a
    // line visited by the loop.
    FollowCurrentLine();
}

void TFBODoc::RecalculateDetails()
{
    TFBOMasterDetail::RecalculateDetails();
    FollowCurrentLine();
}

// ------------------------------------------------------------------ checks

void TFBODoc::CheckProductShelf(int IdProdus)
{
    // Off by default: only the setting "1" makes a shelf mandatory. A product without one is
    // refused by an exception.
    if (DictionaryGetInitDef(QStringLiteral("PickingList"), QStringLiteral("0")) != QLatin1String("1"))
        return;
    auto* q = Component<ds::DataSet>(QStringLiteral("ProdusXRaft"));
    q->close();
    q->paramByName(QStringLiteral("IdProdus")).value = IdProdus;
    q->open();
    const bool none = q->isEmpty();
    q->close();
    if (none)
        RaiseError(QStringLiteral("Produsul nu are asociat un raft!"));
}

// Returns the dataset as it stands, possibly closed or still holding another product. The caller
// sets IdProdus and reads it again, as CheckProductCategory does.
ds::DataSet* TFBODoc::ProductInfo()
{
    auto* info = Component<ds::DataSet>(QStringLiteral("InfoProdus"));
    // Read for every line added or given another product: kept prepared, the
    // server plans it once a session instead of at every line (planning it
    // was most of its time).
    if (auto* q = qobject_cast<TQivQuery*>(info))
        q->Query()->setPreparedOnServer(true);
    return info;
}

void TFBODoc::CheckProductCategory(int IdProdus)
{
    // The setting works the opposite way to the shelf one: the check runs unless it is "1".
    if (DictionaryGetInitDef(QStringLiteral("NoCategory"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    // The product's own read answers it (read afresh here, then kept for
    // the prices the line copies); a product that read finds no row of
    // (one without a VAT rate) is asked on its own.
    ds::DataSet* info = ProductInfo();
    info->paramByName(QStringLiteral("IdProdus")).value = IdProdus;
    documents::ReadAgain(*info);
    if (!info->isEmpty()) {
        if (info->fieldByName(QStringLiteral("AreCategorie"))->asInteger() == 0)
            RaiseError(QStringLiteral("Produsul nu are asociat o categorie!"));
        return;
    }
    auto* q = Component<ds::DataSet>(QStringLiteral("ProdusXCategorie"));
    q->close();
    q->paramByName(QStringLiteral("IdProdus")).value = IdProdus;
    q->open();
    const bool none = q->isEmpty();
    q->close();
    if (none)
        RaiseError(QStringLiteral("Produsul nu are asociat o categorie!"));
}

// ------------------------------------------------------------------ numbering, unconfirm, delete

void TFBODoc::ShowCostCentres()
{
    ds::DataSet* d = Detail();
    ds::DataSet* rows = DetailXCentruCost();
    if (!rows || !d->isActive() || d->isEmpty())
        return;
    // A line still being typed is posted first, so the split is shown against a line that is
    // already in the dataset.
    PostIfEditing(*d);
    if (!rows->isActive())
        rows->open();
    FollowCurrentLine();
    // Created at the first showing and reused afterwards, so the lists and the current line's
    // filter are refreshed before each showing.
    if (!m_costCentreWindow)
        m_costCentreWindow = CreateForm<TFFCentreCost>(this);
    ReloadCostCentreLists();
    const ds::DataSet* m = Master();
    // The split of a confirmed or cancelled document can be looked at but not changed.
    const bool editable = !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    m_costCentreWindow->ShowSplit(*this, editable);
    CalcCostCentreTotals();
}

ds::DataSet* TFBODoc::CostCentreRows() const { return DetailXCentruCost(); }

// Position in the result is the order number minus one, matching the columns IdCentruCost1 to
// IdCentruCost4. Empty names at the end are dropped but gaps are kept: with only orders 1 and 3
// active the result is first name, empty, third name.
QStringList TFBODoc::CostCentreLevels()
{
    const QHash<int, QPair<QString, bool>> types = ActiveCostCentreTypes();
    QStringList names(4);
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        names[it.key() - 1] = it.value().first;
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

// The value of the split rows the dataset shows (the current line's), the
// row being typed as it stands now. Read in place: a copy of the cursor
// would post the row being typed, and the change of a value that brings
// the totals here comes in the middle of a routine's edit of the row.
static Money ShownSplitValue(ds::DataSet& rows)
{
    const ds::Field* value = rows.fieldByName(QStringLiteral("Valoare"));
    Money sum;
    // The row being edited is skipped here and added from its live field afterwards. Otherwise it
    // would count twice, or with its old value.
    for (int row = 0, shown = rows.recordCount(); row < shown; ++row)
        if (!rows.isEditingRow(row)) {
            const QVariant v = rows.value(row, value);
            if (!v.isNull())
                sum += v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
        }
    if (rows.state() == ds::DataSetState::Edit || rows.state() == ds::DataSetState::Insert)
        sum += moneyOf(&rows, "Valoare");
    return sum;
}

// The rest may be negative. For a line of 100 split as 60 and 25 it is 15; with another 20 added
// it is -5.
void TFBODoc::RecalcCostCentreRest()
{
    m_costCentreSplit = Money();
    ds::DataSet* rows = DetailXCentruCost();
    if (rows && rows->isActive()) {
        // The rows the current line's filter shows, the one being typed as
        // it stands now.
        m_costCentreSplit = ShownSplitValue(*rows);
    }
    m_costCentreRest = LineValue() - m_costCentreSplit;
}

void TFBODoc::AddCostCentreRow()
{
    ds::DataSet* d = Detail();
    ds::DataSet* rows = DetailXCentruCost();
    if (!rows || !d->isActive() || d->isEmpty())
        return;
    // The row being typed is posted first, so its quantity counts among those already taken.
    PostIfEditing(*rows);
    FollowCurrentLine();
    Money taken;
    {
        ds::DataSet clone;
        // The clone takes over the current line's filter, so only this line's rows are summed and
        // the visible cursor does not move.
        clone.cloneCursor(*rows, false, false);
        for (clone.first(); !clone.eof(); clone.next())
            taken += moneyOf(&clone, "Cant");
    }
    documents::GuardScope guard(CostCentreEditGuard);
    rows->append();
    // The new row is offered what is left: with CantDoc 10 and rows of 4 and 3 it gets 3. When
    // nothing is left the row is still added, with its quantity not filled in.
    const Money left = moneyOf(d, "CantDoc") - taken;
    // The quantity gives the row its value (Cant x PretDoc).
    if (left > Money())
        rows->fieldByName(QStringLiteral("Cant"))->setAsMoney(left);
    rows->post();
}

// The VAT is computed from the value already rounded to cents, so the stored VAT agrees with the
// stored value. These are amounts per line; their sum can differ by cents from ValDocument, which
// rounds only the total.
TFBODoc::LineAmounts TFBODoc::LineValues() const
{
    const ds::DataSet* d = Detail();
    LineAmounts a;
    a.Valoare = (moneyOf(d, "CantDoc") * moneyOf(d, "PretCuDisc")).rounded(2);
    a.ValTVA = (a.Valoare * moneyOf(d, "ProcTVA") / Money::fromDouble(100)).rounded(2);
    a.ValCost = (moneyOf(d, "Cant") * moneyOf(d, "PretDoc")).rounded(2);
    return a;
}

void TFBODoc::WriteOwnRowsInTran()
{
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return;
    db::Connection& con = RequireProgramConnection();
    const int spatiu = CurrentIdSpatiu();
    // Deleted lines are no longer in the detail dataset, so the loop further down cannot reach
    // them; their stored values are removed by id.
    for (int line : m_deletedLines)
        con.execute(QStringLiteral("delete from _ElemDocumentValoare where IdSpatiu = :s and IdElemDocument = :l"),
                    db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), line}}));
    m_deletedLines.clear();
    // Every line's values, read through a cursor of its own so the user's
    // line and the side rows stay where they are; written together.
    const int position = d->recNo();
    // The walk moves the detail's own cursor, so controls are off and the position is put back
    // both on success and on error.
    d->disableControls();
    try {
        QList<db::Params> rows;
        rows.reserve(d->recordCount());
        for (d->first(); !d->eof(); d->next()) {
            const ds::Field* id = d->fieldByName(QStringLiteral("IdElemDocument"));
            // A line without an id has no key to store its values under and is passed over.
            if (id->isNull())
                continue;
            const LineAmounts a = LineValues();
            db::Params p = db::params({{QStringLiteral("s"), spatiu}, {QStringLiteral("l"), id->asInteger()}});
            p.set(QStringLiteral("v"), QVariant::fromValue(a.Valoare));
            p.set(QStringLiteral("t"), QVariant::fromValue(a.ValTVA));
            p.set(QStringLiteral("c"), QVariant::fromValue(a.ValCost));
            rows << p;
        }
        // A line stored before is overwritten instead of inserted again, so the same document can
        // be saved repeatedly. All rows go in one call after the walk is complete.
        con.executeEach(QStringLiteral("insert into _ElemDocumentValoare (IdSpatiu, IdElemDocument, Valoare, ValTVA, ValCost) "
                                       "values (:s, :l, :v, :t, :c) on conflict (IdSpatiu, IdElemDocument) do update "
                                       "set Valoare = excluded.Valoare, ValTVA = excluded.ValTVA, ValCost = excluded.ValCost"),
                        rows);
    } catch (...) {
        if (position >= 1 && position <= d->recordCount())
            d->setRecNo(position);
        d->enableControls();
        throw;
    }
    if (position >= 1 && position <= d->recordCount())
        d->setRecNo(position);
    d->enableControls();
    FollowCurrentLine();
}

// ------------------------------------------------------------------ cost centres and side rows

QList<ds::DataSet*> TFBODoc::SideDataSets() const
{
    return {DetailXCentruCost(), DocumentXActiune(), ElemDocXActiune(), ElemDocumentXAtribut(), AtributeDocument()};
}

// The same sets as SideDataSets without AtributeDocument. A side set added to one list has to be
// considered for the other.
QList<ds::DataSet*> TFBODoc::SideDataSetsOfConfirmed() const
{
    return {DetailXCentruCost(), DocumentXActiune(), ElemDocXActiune(), ElemDocumentXAtribut()};
}

// Filters the cost-centre, line action and line attribute rows to the current line, for example
// "IdElemDocument = 7". With no line, or one without an id, the filter matches nothing, so rows of
// other lines do not show under an empty one.
void TFBODoc::FollowCurrentLine()
{
    ds::DataSet* d = Detail();
    const QString filter = (!d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdElemDocument"))->isNull())
        ? NoLineFilter
        : QStringLiteral("IdElemDocument = ") + QString::number(d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger());
    for (ds::DataSet* side : {static_cast<ds::DataSet*>(DetailXCentruCost()), static_cast<ds::DataSet*>(ElemDocXActiune()),
                              static_cast<ds::DataSet*>(ElemDocumentXAtribut())}) {
        // An unchanged filter is not set again. This makes the method cheap to call after every
        // possible move of the line.
        if (!side || (side->filtered() && side->filter() == filter))
            continue;
        side->setFilter(filter);
        side->setFiltered(true);
    }
}

// Also covers DocumentXActiune, which FollowCurrentLine does not filter. Each set's own filter is
// saved and put back, because the line being deleted need not be the one shown.
void TFBODoc::DeleteSideRowsOfLine(int IdElemDocument)
{
    for (ds::DataSet* side : {static_cast<ds::DataSet*>(DetailXCentruCost()), static_cast<ds::DataSet*>(DocumentXActiune()),
                              static_cast<ds::DataSet*>(ElemDocXActiune()),
                              static_cast<ds::DataSet*>(ElemDocumentXAtribut())}) {
        if (!side || !side->isActive())
            continue;
        const QString filter = side->filter();
        const bool filtered = side->filtered();
        side->setFilter(QStringLiteral("IdElemDocument = ") + QString::number(IdElemDocument));
        side->setFiltered(true);
        documents::GuardScope guard(CostCentreEditGuard);
        // Each deletion shrinks the filtered view, so the first remaining row is taken until none
        // is left; stepping forward as well would pass over rows.
        while (!side->isEmpty()) {
            side->first();
            side->deleteRecord();
        }
        side->setFilter(filter);
        side->setFiltered(filtered);
    }
}

// The lists depend on the document's day, or on today when the document has no date. The time of
// day is cut off, so two times on the same day do not cause a reload.
void TFBODoc::ReloadCostCentreLists()
{
    const QVariant date = Master()->isActive() ? Master()->fieldByName(QStringLiteral("DataDocument"))->value()
                                               : QVariant();
    const QVariant day = date.isNull() ? QVariant(QDate::currentDate()) : QVariant(date.toDateTime().date());
    const bool byCode = DictionaryGetInitDef(QStringLiteral("Ordonare CC dupa cod"), QStringLiteral("1"))
                        == QLatin1String("1");
    for (ds::DataSet* list : {CentruCost(), CentruCostLocate()}) {
        if (list->isActive() && SameValue(list->paramByName(QStringLiteral("Data")).value, day))
            continue;
        list->close();
        list->paramByName(QStringLiteral("Data")).value = day;
        list->open();
    }
    // Only the list to choose from is ordered, by code unless the setting says otherwise; the
    // locating list keeps its own order.
    CentruCost()->setIndexFieldNames(byCode ? QStringLiteral("Cod") : QStringLiteral("CentruCost"));
}

// Raises when a mandatory centre or a value is missing, or when the split does not match the
// line's value. A line without any split rows passes.
void TFBODoc::CheckLineCostCentres()
{
    ds::DataSet* rows = DetailXCentruCost();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive() || d->isEmpty())
        return;
    const int line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    LineCostCentres centres;
    // A line missing from the map gives an empty entry with count 0, and so passes.
    if (m_checkingAllLines) {
        // Worked out for every line at once by CalculValori.
        centres = m_lineCostCentres.value(line);
    } else {
        m_costCentreTypes = ActiveCostCentreTypes();
        ds::DataSet clone;
        // A cursor of its own lets the check run through the rows without moving the one the user
        // is on.
        clone.cloneCursor(*rows, false, false);
        clone.setFilter(QStringLiteral("IdElemDocument = ") + QString::number(line));
        clone.setFiltered(true);
        for (clone.first(); !clone.eof(); clone.next())
            AddCostCentreRow(clone, centres);
    }
    // Must come before the comparison of sums: adding stops at the first error, so the sum may be
    // incomplete.
    if (!centres.firstError.isEmpty())
        RaiseError(centres.firstError);
    if (centres.count > 0) {
        // Raw units are 1/10000, so 100 is one cent and a difference of exactly one cent is
        // accepted. For a line of 100.00, a split of 99.99 passes and 99.98 is refused.
        const Money diff = centres.sum - LineValue();
        if (diff > Money::fromRaw(100) || diff < Money::fromRaw(-100))
            RaiseError(QStringLiteral("Valoarea alocata pe centrele de cost difera de valoarea de alocat!"));
    }
}

// One cost-centre row of a line: counted and summed; the first row that
// misses a mandatory centre or its value gives the line's error (the
// types in m_costCentreTypes).
void TFBODoc::AddCostCentreRow(const ds::DataSet& Rows, LineCostCentres& Centres) const
{
    // Counted even after an error, so the count is the number of rows, while the error kept is
    // that of the first faulty row.
    ++Centres.count;
    if (!Centres.firstError.isEmpty())
        return;
    for (int order = 1; order <= 4; ++order) {
        const auto type = m_costCentreTypes.find(order);
        // An order without an active type, or with an optional one, may stay empty.
        if (type == m_costCentreTypes.end() || !type->second)
            continue;
        if (Rows.fieldByName(QStringLiteral("IdCentruCost%1").arg(order))->isNull()) {
            Centres.firstError = QStringLiteral("Introduceti ") + type->first + QStringLiteral("!");
            return;
        }
    }
    const ds::Field* value = Rows.fieldByName(QStringLiteral("Valoare"));
    if (value->isNull()) {
        Centres.firstError = QStringLiteral("Introduceti valoare pe centrul de cost!");
        return;
    }
    Centres.sum += value->asMoney();
}

QHash<int, QPair<QString, bool>> TFBODoc::ActiveCostCentreTypes() const
{
    // Read once while CalculValori checks every line.
    if (m_checkingAllLines)
        return m_costCentreTypes;
    // Keyed by order number, with the name and whether it is mandatory. The query limits the keys
    // to 1 to 4, which CostCentreLevels relies on when it uses them as indexes. Without a
    // connection the result is empty, so no centre is mandatory.
    QHash<int, QPair<QString, bool>> types;
    if (db::Connection* con = ProgramConnection()) {
        const db::ResultSet t = con->select(QStringLiteral(
            "select Ordine, Name, IsMandatory from _C_TipCentruCost where IsActiv = 1 and Ordine between 1 and 4"));
        for (const auto& row : t.rows)
            types.insert(row[0].toInt(), {row[1].toString(), row[2].toInt() == 1});
    }
    return types;
}

// Brings the split back in line after the line's price changed: a row with quantity 4 at price 25
// gets 100. Only the rows the filter shows are touched, so the side set must already follow the
// current line.
void TFBODoc::RecomputeCostCentreValues()
{
    ds::DataSet* rows = DetailXCentruCost();
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    const Money price = moneyOf(Detail(), "PretDoc");
    documents::GuardScope guard(CostCentreEditGuard);
    rows->first();
    while (!rows->eof()) {
        rows->edit();
        rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rows, "Cant") * price);
        rows->post();
        rows->next();
    }
}

// Works out the same sum and rest as RecalcCostCentreRest, but writes them to the FakeCentru
// dataset instead of keeping them in members.
void TFBODoc::CalcCostCentreTotals()
{
    ds::DataSet* rows = DetailXCentruCost();
    ds::DataSet* fake = FakeCentru();
    if (!rows || !fake)
        return;
    Money sum;
    if (rows->isActive()) {
        // Only the rows the current line's filter shows.
        sum = ShownSplitValue(*rows);
    }
    WriteSplitTotals(*fake, sum, LineValue() - sum);
}

// ------------------------------------------------------------------ period allocation of a line

void TFBODoc::AllocateLineOverPeriod(Money Value, int Months, const QDate& Start, int IdActiuneDocument)
{
    // Everything is checked before the existing allocation is deleted, so a refused request leaves
    // the old rows in place.
    if (Value.isZero())
        RaiseError(QStringLiteral("Nu aveti valoare de alocat!"));
    if (Months <= 0)
        RaiseError(QStringLiteral("Numarul de luni de alocat trebuie sa fie mai mare de 1!"));
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    ds::DataSet* d = Detail();
    ds::DataSet* rows = ElemDocXActiune();
    // The loop below deletes whatever the filter shows. Without this call it could delete the
    // allocation of another line.
    FollowCurrentLine();
    while (!rows->isEmpty())
        rows->deleteRecord();
    QDate from = Start.isValid() ? Start : Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    // One row for each month, dated on its last day; the next month is reached by adding a day to
    // that. Starting on 15 January with three months gives 31 January, the last day of February
    // and 31 March, with no trouble from months of different length.
    for (const Money& part : SplitEvenly(Value, Months)) {
        const QDate last(from.year(), from.month(), from.daysInMonth());
        rows->append();
        rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
        rows->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(IdActiuneDocument);
        rows->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
        rows->fieldByName(QStringLiteral("Val1"))->setAsMoney(part);
        rows->post();
        from = last.addDays(1);
    }
}

// An allocation above the line's value is always refused. One below it is refused when Strict, and
// otherwise left to the user, where any answer but Yes aborts.
void TFBODoc::CheckLinePeriodAllocation(Money Value, bool Strict)
{
    ds::DataSet* rows = ElemDocXActiune();
    if (!rows || !rows->isActive())
        return;
    const int line = Detail()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    // Every row of the line, whatever the side dataset's filter shows.
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    int count = 0;
    Money sum;
    for (all.first(); !all.eof(); all.next())
        if (all.fieldByName(QStringLiteral("IdElemDocument"))->asInteger() == line) {
            ++count;
            sum += moneyOf(&all, "Val1");
        }
    // No rows means the line is not allocated over periods, which is allowed.
    if (count == 0)
        return;
    const Money diff = sum - Value;
    // Half a cent either way is tolerated. Against a value of 100, a sum of 99.995 passes, while
    // 99.99 counts as too small.
    const Money half = Money::fromDouble(0.005);
    if (diff > half)
        RaiseError(QStringLiteral("Valoarea alocata este mai mare decat valoarea detaliului!"));
    if (diff < -half) {
        if (Strict)
            RaiseError(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!"));
        if (TranslatedMessageDlg(QStringLiteral("Valoarea alocata este mai mica decat valoarea detaliului!\r\nDoriti sa continuati?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
    }
}

// ------------------------------------------------------------------ line templates

void TFBODoc::FillLineFromTemplate(const TemplateLine&) {}

// Adds the template's lines after the existing ones and returns how many were added. It returns 0
// for a closed dataset, for a confirmed or cancelled document, and when the template is not of the
// given type, since the query then finds nothing.
int TFBODoc::AppendTemplateLines(int IdMachetaDoc, int TemplateType)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return 0;
    const db::ResultSet rows = RequireProgramConnection().select(
        QStringLiteral("select E.IdProdus, P.Nume, E.Descriere, E.CantDoc, E.PretDoc, E.ProcTVA, coalesce(P.IsServici, 0), "
                       "coalesce(P.IsMijlocFix, 0), PC.IdCentruCost2 from _ElemMachetaDocument E "
                       "inner join _MachetaDocument M on M.IdMachetaDoc = E.IdMachetaDoc "
                       "inner join _Produs P on P.IdProdus = E.IdProdus "
                       "left join _ProdusCentruCost PC on PC.IdProdus = E.IdProdus "
                       "where E.IdMachetaDoc = :m and M.IdTipDocument = :t order by E.IdElemMachetaDoc"),
        db::params({{QStringLiteral("m"), IdMachetaDoc}, {QStringLiteral("t"), TemplateType}}));
    PostIfEditing(*m);
    ds::DataSet* d = Detail();
    documents::GuardScope applying(ApplyingTemplate);
    int appended = 0;
    for (const auto& r : rows.rows) {
        // Filled by position, so the order of the columns in the select and of the members of
        // TemplateLine must change together.
        const TemplateLine line{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]};
        {
            // This guard covers only the post of the previous line and the append. The assignments
            // that follow run without it, with ApplyingTemplate still set.
            documents::GuardScope guard(LineEditGuard);
            PostIfEditing(*d);
            d->append();
        }
        // The product comes first: the assignments after it overwrite whatever a change of product
        // may have filled in, so the template's text, price and VAT are written last.
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(line.IdProdus);
        d->fieldByName(QStringLiteral("Produs"))->setValue(line.Produs);
        d->fieldByName(QStringLiteral("Descriere"))->setValue(line.Descriere);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(line.CantDoc);
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(line.PretDoc);
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(line.ProcTVA);
        // Called after the common fields are set and before the post, so it can still add to or
        // replace them.
        FillLineFromTemplate(line);
        // Points at a local of this loop turn and is valid only during the post. It is cleared on
        // both ways out, or it would be left pointing at a line that no longer exists.
        CurrentTemplateLine = &line;
        try {
            d->post();
        } catch (...) {
            CurrentTemplateLine = nullptr;
            throw;
        }
        CurrentTemplateLine = nullptr;
        ++appended;
    }
    return appended;
}

// Gives parts - 1 equal amounts in whole cents and a last one that takes the difference, so the
// parts add up to the total exactly. 100 in 3 parts gives 33.33, 33.33 and 33.34. With no parts,
// or a negative number of them, the list is empty.
QList<Money> TFBODoc::SplitEvenly(Money total, int parts)
{
    QList<Money> out;
    if (parts <= 0)
        return out;
    // total / parts in cents, a half rounded to the even cent; the raw
    // value is in 1/10000.
    const qint64 den = qint64(parts) * 100;
    // 100 in 3 parts is raw 1000000 / 300 = 3333, remainder 100; twice that is below 300, so
    // nothing is added. An exact half goes to the even cent: 0.05 in 2 parts stays at 0.02 with
    // 0.03 last, and 0.03 in 2 goes up to 0.02 with 0.01 last.
    qint64 q = total.raw() / den;
    const qint64 r = total.raw() % den;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // Division truncates towards zero, so the correction has to move away from zero, downwards for
    // a negative total.
    if (twice > den || (twice == den && q % 2 != 0))
        q += total.raw() >= 0 ? 1 : -1;
    const Money amount = Money::fromRaw(q * 100);
    for (int i = 0; i < parts - 1; ++i)
        out << amount;
    out << total - amount * qint64(parts - 1);
    return out;
}

void TFBODoc::CopyCostCentresToOtherLines()
{
    ds::DataSet* rows = DetailXCentruCost();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive() || rows->isEmpty() || d->isEmpty())
        return;
    // Copied out before the walk, because the filter moves to other lines and the source row is
    // then no longer shown.
    QVariantList centres;
    for (int i = 1; i <= 4; ++i)
        centres << rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(i))->value();
    documents::GuardScope guard(CostCentreEditGuard);
    // A line that already has a split keeps it. The others get a single row with the whole value
    // of the line and the centres of the source row.
    ForOtherLines([&](int) {
        if (!rows->isEmpty())
            return;
        rows->append();
        rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(LineValue());
        for (int i = 0; i < 4; ++i)
            if (!centres[i].isNull())
                rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(i + 1))->setValue(centres[i]);
        rows->post();
    });
}

// Runs fill for every line except the current one, with the detail standing on that line and the
// side rows filtered to it. Afterwards the original line is located by its id and its side rows
// are shown again.
void TFBODoc::ForOtherLines(const std::function<void(int Line)>& fill)
{
    ds::DataSet* d = Detail();
    const int current = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    // The side rows are filled with their controls off too: a grid still
    // bound to them (the cost-centre window's, kept between showings) would
    // take the row being filled for the user's and post it half filled.
    QList<ds::DataSet*> sides;
    for (ds::DataSet* side : {static_cast<ds::DataSet*>(DetailXCentruCost()), static_cast<ds::DataSet*>(ElemDocXActiune())})
        if (side) {
            side->disableControls();
            sides << side;
        }
    // Turns the side controls back on when the scope is left, also when fill throws, so each
    // disable has its matching enable.
    struct SidesBack {
        QList<ds::DataSet*>& sides;
        ~SidesBack()
        {
            for (ds::DataSet* side : sides)
                side->enableControls();
        }
    } sidesBack{sides};
    d->disableControls();
    try {
        for (d->first(); !d->eof(); d->next()) {
            const int line = d->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
            if (line == current)
                continue;
            // The callbacks rely on this: their isEmpty tests and appended rows concern whatever
            // line the filter is on.
            FollowCurrentLine();
            fill(line);
        }
        d->locate(QStringLiteral("IdElemDocument"), current);
        FollowCurrentLine();
    } catch (...) {
        d->enableControls();
        throw;
    }
    d->enableControls();
}

void TFBODoc::CopyExpensePeriodsToOtherLines()
{
    ds::DataSet* periods = ElemDocXActiune();
    ds::DataSet* d = Detail();
    if (!periods || !periods->isActive() || periods->isEmpty() || d->isEmpty())
        return;
    // The server procedure below is given only the space and the line's id, so pending changes are
    // refused before it is asked about a line.
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati modificarile (fara a confirma) inainte de a face aceasta operatie!"));
    // The number of rows and the earliest date are taken before the walk, since the filter will
    // then show the rows of other lines. The copied periods run month by month from that earliest
    // date.
    const int n = periods->recordCount();
    QDate start;
    for (periods->first(); !periods->eof(); periods->next()) {
        const QDate day = periods->fieldByName(QStringLiteral("DataActiune"))->value().toDate();
        if (day.isValid() && (!start.isValid() || day < start))
            start = day;
    }
    // Without a single valid date there is no month to start from, and nothing is copied.
    if (!start.isValid())
        return;
    ForOtherLines([&](int line) {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
        p.set(QStringLiteral("@IdElemDocument"), line);
        p.set(QStringLiteral("@Rezultat"), QVariant());
        RequireProgramConnection().callProcedure(Procedure(QStringLiteral("spCheckObiectInventar"))->procedureName(), p);
        // A line is filled only when the procedure answers 1 and the line has no periods yet, so
        // existing allocations are never overwritten.
        if (p.byName(QStringLiteral("@Rezultat")).value.toInt() != 1 || !periods->isEmpty())
            return;
        // Each line spreads its own value over the same number of months; the source line's
        // amounts are not reused.
        const QList<Money> amounts = SplitEvenly(LineValue(), n);
        QDate running = start;
        for (int i = 0; i < n; ++i) {
            const QDate last(running.year(), running.month(), running.daysInMonth());
            periods->append();
            periods->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(line);
            periods->fieldByName(QStringLiteral("Val1"))->setAsMoney(amounts[i]);
            periods->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(last, QTime(0, 0)));
            periods->post();
            running = last.addDays(1);
        }
    });
}

void TFBODoc::ShowLineProduct()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdProdus"))->isNull())
        return;
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFProdus"), this, 0,
                               d->fieldByName(QStringLiteral("IdProdus"))->asInteger());
}

// Matches the beginning of the name whatever the case, so "adm" can find "Administrativ". Empty
// text does not move the list.
void TFBODoc::LocateCostCentreByName(const QString& Text)
{
    if (!Text.isEmpty())
        CentruCost()->locate(QStringLiteral("CentruCost"), Text,
                             ds::LocateOptions(ds::LocateOption::CaseInsensitive) | ds::LocateOption::PartialKey);
}

void TFBODoc::LocateCostCentreByCode(const QString& Text)
{
    if (!Text.isEmpty())
        CentruCost()->locate(QStringLiteral("Cod"), Text,
                             ds::LocateOptions(ds::LocateOption::CaseInsensitive) | ds::LocateOption::PartialKey);
}

void TFBODoc::UpdateExchangeRate()
{
    ds::DataSet* m = Master();
    ds::Field* rate = m->findField(QStringLiteral("Curs"));
    TFBODictionary* dictionary = FBODictionary();
    // The rate stays as it is when the master has no Curs field, when there is no dictionary or
    // when no currency is chosen.
    if (!rate || !dictionary || m->fieldByName(QStringLiteral("IdValuta"))->isNull())
        return;
    // The national currency is 1; another without a rate on the day is 1
    // too, with the dictionary's "Nu s-a gasit cursul!" in the status line.
    const int currency = m->fieldByName(QStringLiteral("IdValuta"))->asInteger();
    if (currency == documents::RonCurrencyId()) {
        rate->setAsMoney(Money::fromInt(1));
        return;
    }
    rate->setAsFloat(dictionary->GetExchangeRate(currency, m->fieldByName(QStringLiteral("DataDocument"))->value().toDateTime(),
                                                 true));
}

void TFBODoc::ShowAttributes()
{
    TFFAttributeDocumentView::ShowFor(*this);
}

void TFBODoc::ExportExternal(int IdExport, const QString& TipDocument)
{
    try {
        RunDocumentProcedure(QStringLiteral("spExportExtern"),
                             {{QStringLiteral("@IdExport"), IdExport}, {QStringLiteral("@TipDocument"), TipDocument}});
    } catch (const std::exception& e) {
        // The server's own text is kept after the fixed message, so that the
        // user (and support) see what failed.
        RaiseError(QStringLiteral("Exportul a esuat! Contactati departamentul de suport!\n")
                   + QString::fromUtf8(e.what()));
    }
}

void TFBODoc::ShowExportLog(int IdExport)
{
    // A local dataset, so it exists only until this method returns.
    TQivClientDataSet log;
    log.Set_Connection(&RequireProgramConnection());
    // Only entries marked final are listed, those of one document together and in the order of
    // their log ids.
    log.Set_SQL({QStringLiteral("SELECT L.IdDocument, D.Partener, D.ValDocument, Status, Mesaj FROM _ExportExternLOG L "
                                "INNER JOIN _Document D ON D.IdSpatiu = L.IdSpatiu AND D.IdDocument = L.IdDocument "
                                "WHERE Final = 1 AND IdExport = :IdExport ORDER BY L.IdDocument, IdLog")});
    // The parameters of the text just set are read from it first.
    log.UseInternalProvider();
    log.fetchParams();
    log.paramByName(QStringLiteral("IdExport")).value = IdExport;
    log.open();
    ShowDataSetCX(&log, nullptr, QStringLiteral("Export"));
}

} // namespace pv

#include "moc_BODoc.cpp"
