/*
 * Ties the columns CentruCost1 to CentruCost4 of a split grid to the cost-centre types by their
 * Ordine, and checks the finished rows. A key typed in the grid goes through an event filter to
 * TypedColumnLevel, and the level found is handed with the character to the caller's callback.
 * FilterToLevel and StartColumnPicker prepare the list and the picker for such a choice. The
 * datasets belong to the caller, but the cursor of the types is moved and the filter on the
 * centres stays on.
 */
#include "assets/documents/CostCentreSplit.h"

#include <QKeyEvent>

#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"
#include "platform/widgets/DBGrid.h"

namespace pv::assets::split {

bool FilterToLevel(ds::DataSet* types, ds::DataSet* centres, int level)
{
    if (!types->isActive())
        types->open();
    // The locate leaves the types on the row whose id the filter below needs. When it fails, the
    // centres keep the filter they had, so callers must test the result.
    if (!types->locate(QStringLiteral("Ordine"), level))
        return false;
    if (!centres->isActive())
        centres->open();
    centres->setFilter(QStringLiteral("IdTipCentruCost = %1").arg(types->fieldByName(QStringLiteral("IdTipCentruCost"))->asInteger()));
    centres->setFiltered(true);
    return true;
}

void Check(ds::DataSet* split, ds::DataSet* types)
{
    // A row still being edited is posted first, so that its values count in the walk below.
    PostIfEditing(*split);
    if (!split->isActive() || split->isEmpty())
        RaiseError(QStringLiteral("Introduceti centre de cost!"));
    if (!types->isActive())
        types->open();
    Money total;
    // An error raised inside the loop leaves the cursor on the row it concerns; only a completed
    // walk returns to the bookmark.
    const auto here = split->bookmark();
    for (split->first(); !split->eof(); split->next()) {
        // A level without a type, or whose IsMandatory is not 1, asks for nothing.
        for (int level = 1; level <= 4; ++level)
            if (types->locate(QStringLiteral("Ordine"), level)
                && types->fieldByName(QStringLiteral("IsMandatory"))->asInteger() == 1
                && split->fieldByName(QStringLiteral("IdCentruCost%1").arg(level))->isNull())
                RaiseError(QStringLiteral("Introduceti %1!").arg(types->fieldByName(QStringLiteral("Name"))->asString()));
        if (split->fieldByName(QStringLiteral("Procent"))->isNull())
            RaiseError(QStringLiteral("Introduceti Procentul pe centrul de cost!"));
        total += split->fieldByName(QStringLiteral("Procent"))->asMoney();
    }
    split->gotoBookmark(here);
    // The sum must match exactly: 33.33 + 33.33 + 33.34 passes, three times 33.33 gives 99.99 and
    // is refused.
    if (total != Money::fromInt(100))
        RaiseError(QStringLiteral("Valoarea alocata pe centrele de cost trebuie sa fie 100!"));
}

QString StartColumnPicker(TFFAlegereCentruCost& picker, QChar key, ds::DataSet* names, const QVariant& current)
{
    // The range runs from '0' to 'z', so letters with diacritics fall outside it and are treated
    // as no key.
    if (!key.isNull() && key.unicode() >= 48 && key.unicode() <= 122) {
        picker.InitialKey = key;
        return QString();
    }
    // Cleared so that a character left from an earlier opening of the same picker is not searched
    // again.
    picker.InitialKey = QChar();
    if (current.isNull() || !names)
        return QString();
    if (!names->isActive())
        names->open();
    return names->lookup(QStringLiteral("IdCentruCost"), current, QStringLiteral("CentruCost")).toString();
}

int TypedColumnLevel(const wdg::DBGrid& grid, const QKeyEvent& key)
{
    const QString text = key.text();
    const int column = grid.currentIndex().column();
    const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    if (!plain || text.size() != 1 || text.at(0).unicode() < '0' || text.at(0).unicode() > 'z' || column < 0
        || column >= grid.columns().count())
        return 0;
    // The level comes from the column's field name, not its position, so reordering the columns
    // does not change it.
    const QString field = grid.columns().at(column)->fieldName();
    for (int level = 1; level <= 4; ++level)
        if (field == QStringLiteral("CentruCost%1").arg(level))
            return level;
    return 0;
}

namespace {

// Watches the grid's keys (the grid gets them before its cell editor opens).
class TypedKeyPicker : public QObject {
public:
    // The grid is the parent, so it owns the watcher and m_grid stays valid for the watcher's
    // life.
    TypedKeyPicker(wdg::DBGrid* grid, std::function<void(int, QChar)> choose)
        : QObject(grid), m_grid(grid), m_choose(std::move(choose))
    {
        setObjectName(QStringLiteral("splitTypedKeyPicker"));
    }
    void setChoose(std::function<void(int, QChar)> choose) { m_choose = std::move(choose); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While a cell editor is open the keys belong to it, and a read-only grid must not open a
        // picker; returning false lets the key go on as usual.
        if (watched != m_grid || event->type() != QEvent::KeyPress || m_grid->isEditing() || m_grid->readOnly())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int level = TypedColumnLevel(*m_grid, *key);
        if (!level)
            return false;
        const QChar typed = key->text().at(0);
        RunShowingErrors([this, level, typed] { m_choose(level, typed); });
        return true;
    }

private:
    wdg::DBGrid* m_grid;
    std::function<void(int, QChar)> m_choose;
};

} // namespace

void ChooseOnTypedKey(wdg::DBGrid* grid, std::function<void(int level, QChar typed)> choose)
{
    if (!grid)
        return;
    // A second call for the same grid swaps the callback instead of adding a filter, so one key
    // opens one picker. The object name is what justifies the static_cast, so no other direct
    // child of the grid may carry it.
    if (QObject* existing = grid->findChild<QObject*>(QStringLiteral("splitTypedKeyPicker"), Qt::FindDirectChildrenOnly)) {
        static_cast<TypedKeyPicker*>(existing)->setChoose(std::move(choose));
        return;
    }
    grid->installEventFilter(new TypedKeyPicker(grid, std::move(choose)));
}

} // namespace pv::assets::split
