/*
 * Edits percentage splits over cost centres as a master record with detail lines. A new line,
 * whether added directly or needed because a centre was chosen with no line present, goes through
 * appendLine, which raises a flag that the before-insert handler checks. Choosing a centre turns
 * the level into a centre type, filters the centre rows to it and writes the picked id into the
 * column numbered after that level.
 */
#include "ledger/budgets/BOMachetaCentruCost.h"

#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/allocation/AllocationRows.h"
#include "ledger/budgets/CostCentreLevels.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DTClientTree.h"

namespace pv {

namespace {
ds::Field* FM(ds::DataSet* d, const QString& name) { return d->fieldByName(name); }
ds::Field* FM(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
} // namespace

ds::DataSet* TFBOMachetaCentruCost::CentruCost() const { return Component<ds::DataSet>(QStringLiteral("CentruCost")); }

void TFBOMachetaCentruCost::BOManagerInitializeDictionary()
{
    // Closing before opening makes the lookups read their rows again; a component that is not
    // found is skipped.
    for (const char* name : {"qTipDocument", "CentruCost", "CentruCostLocate"})
        if (auto* d = Component<ds::DataSet>(QLatin1String(name))) {
            d->close();
            d->open();
        }
    if (auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("TipCheltuiala")))) {
        types->close();
        types->open();
    }
}

void TFBOMachetaCentruCost::BOManager_M_OnPutMasterId()
{
    FM(Master(), "IdMachetaCentruCost")->setValue(GetNextId(QStringLiteral("MachetaCentruCost")));
    FM(Master(), "IsActiv")->setValue(1);
}

void TFBOMachetaCentruCost::BOManager_M_OnCheckMaster()
{
    if (FM(Master(), "Denumire")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea machetei"));
}

void TFBOMachetaCentruCost::appendLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        d->open();
    // The flag is up only while append() runs, so DetailBeforeInsert lets this insert pass. It
    // must also drop when append() throws, or later inserts from elsewhere would pass too.
    m_insertOpen = true;
    try {
        d->append();
    } catch (...) {
        m_insertOpen = false;
        throw;
    }
    m_insertOpen = false;
}

void TFBOMachetaCentruCost::BOManager_MD_OnAddDetail() { appendLine(); }

void TFBOMachetaCentruCost::DetailBeforeInsert(ds::DataSet*)
{
    // Abort() stops an insert that did not come from appendLine, such as one started by a grid.
    if (!m_insertOpen)
        Abort();
}

void TFBOMachetaCentruCost::BOManager_MD_OnPutDetailId()
{
    FM(Detail(), "IdElemMachetaCentruCost")->setValue(GetNextId(QStringLiteral("ElemMachetaCentruCost")));
    FM(Detail(), "IdMachetaCentruCost")->setValue(FM(Master(), "IdMachetaCentruCost")->value());
}

void TFBOMachetaCentruCost::BOManager_MD_OnModifyDetail() { FillRemainder(); }
bool TFBOMachetaCentruCost::BOManager_MD_OnCanInsertDetail() { return true; }
bool TFBOMachetaCentruCost::BOManager_MD_OnCanDeleteDetail()
{
    return Detail()->isActive() && !Detail()->isEmpty();
}
bool TFBOMachetaCentruCost::BOManager_MD_OnCanModifyDetail() { return BOManager_MD_OnCanDeleteDetail(); }

void TFBOMachetaCentruCost::ChooseCostCentre(int Key, int Level)
{
    const auto level = ActiveCostCentreLevel(Level);
    if (!level)
        return;
    ds::DataSet* c = CentruCost();
    if (!c->isActive())
        c->open();
    // The filter stays on after the method returns, so CentruCost keeps showing the centres of the
    // last chosen level's type.
    c->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(level->IdTipCentruCost.toLongLong()));
    c->setFiltered(true);
    if (!m_picker) {
        m_picker = new TFFAlegereCentruCost(this);
        m_picker->OnLocateName = LocateOnField(c, QStringLiteral("CentruCost"));
        m_picker->OnLocateCode = LocateOnField(c, QStringLiteral("Cod"));
    }
    ds::DataSet* d = Detail();
    // An empty dataset in Insert state still counts as having a line, because its first row is not
    // posted yet.
    const bool hasLine = d->isActive() && (!d->isEmpty() || d->state() == ds::DataSetState::Insert);
    // The range runs from '0' to 'z'. A typed key takes the place of the line's present centre as
    // the starting point, so `current` then stays empty.
    const bool typed = Key >= 48 && Key <= 122;
    m_picker->InitialKey = typed ? QChar(Key) : QChar();
    QString current;
    if (!typed && hasLine) {
        const QVariant id = FM(d, QStringLiteral("IdCentruCost%1").arg(Level))->value();
        if (!id.isNull()) {
            const QVariant name = c->lookup(QStringLiteral("IdCentruCost"), id, QStringLiteral("CentruCost"));
            if (!name.isNull())
                current = name.toString();
        }
    }
    // With the second level inside the first, the tree starts at the line's
    // first-level centre's parent; otherwise it keeps the root it had.
    QString root = m_picker->DTClientTree1->parentOfRootValue();
    // For example, if the line's first-level centre is 12 and its IdP is 5, the root becomes "5";
    // a null IdP gives "0". Without a first-level centre, or when locate does not find it, the
    // picker's previous root remains.
    if (FBODictionary() && FBODictionary()->IsCentruCost2In1()) {
        const QVariant first = hasLine ? FM(d, "IdCentruCost1")->value() : QVariant();
        const QVariant parent =
            first.isNull() ? QVariant() : c->lookup(QStringLiteral("IdCentruCost"), first, QStringLiteral("IdP"));
        if (!first.isNull() && c->locate(QStringLiteral("IdCentruCost"), first))
            root = parent.isNull() ? QStringLiteral("0") : parent.toString();
    } else {
        root = QStringLiteral("0");
    }
    if (root.isEmpty())
        root = QStringLiteral("0");
    // Leaving here without a choice happens before a line is appended or put into edit, so the
    // detail is unchanged.
    if (!PickCostCentre(*m_picker, *c, current, root) || c->isEmpty())
        return;
    const QVariant chosen = FM(c, "IdCentruCost")->value();
    if (!hasLine)
        appendLine();
    else
        EditIfBrowse(*d);
    FM(d, QStringLiteral("IdCentruCost%1").arg(Level))->setValue(chosen);
}

void TFBOMachetaCentruCost::FillRemainder()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || (d->isEmpty() && d->state() != ds::DataSetState::Insert))
        return;
    // Posting puts the line's pending values into the rows scanned below; edit() then reopens it,
    // so a line that was being inserted continues as an edit.
    if (d->state() != ds::DataSetState::Browse) {
        d->post();
        d->edit();
    }
    const ds::Field* key = FM(d, "IdElemMachetaCentruCost");
    const ds::Field* percent = FM(d, "Procent");
    const QVariant self = key->value();
    Money others;
    for (int row = 0; row < d->recordCount(); ++row) {
        // The current line is recognised by its key and left out, since its own percentage is what
        // gets replaced. Null percentages count as zero.
        if (d->value(row, key) == self)
            continue;
        const QVariant p = d->value(row, percent);
        if (!p.isNull())
            others += allocation::moneyOf(p);
    }
    if (others >= Money::fromInt(100))
        return;
    EditIfBrowse(*d);
    // With other lines at 30 and 45.5 the current line gets 24.5, whatever it held before. With 60
    // and 40 the method has already returned and the line keeps its percentage.
    FM(d, "Procent")->setAsMoney(Money::fromInt(100) - others);
}

} // namespace pv

#include "moc_BOMachetaCentruCost.cpp"
