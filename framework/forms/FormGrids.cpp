/*
 * Finds the grids on a form and converts their column layout to and from saved rows. FormGrids
 * walks the widget tree; GridLayoutOf reads a layout, and ApplyGridLayout puts one back, matching
 * columns by field name so that a changed column order does no harm.
 */
#include "framework/forms/FormGrids.h"

#include <QHeaderView>
#include <QWidget>

#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {
void collectGrids(QWidget* parent, QList<QWidget*>& out)
{
    // Direct children are read one level at a time, so the walk can stop at a grid.
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (qobject_cast<wdg::DBGrid*>(c)) {
            out.append(c);
            continue; // a grid is a leaf
        }
        collectGrids(c, out);
    }
}
} // namespace

QList<QWidget*> FormGrids(QWidget* form)
{
    QList<QWidget*> out;
    if (form)
        collectGrids(form, out);
    return out;
}

QList<TFBSaveForm::GridColumn> GridLayoutOf(QWidget* widget)
{
    QList<TFBSaveForm::GridColumn> out;
    auto* grid = qobject_cast<wdg::DBGrid*>(widget);
    if (!grid || !grid->dataSet())
        return out;
    const QHeaderView* h = grid->horizontalHeader();
    for (int l = 0; l < grid->columns().count(); ++l) {
        wdg::GridColumn* c = grid->columns().at(l);
        // Hidden columns keep their older rows.
        if (!c->visible() || c->fieldName().isEmpty())
            continue;
        // l is the column's fixed index and visualIndex its place on screen: column 2 dragged to
        // the front is saved with position 0.
        out.append({c->fieldName(), h->visualIndex(l), h->sectionSize(l)});
    }
    return out;
}

void ApplyGridLayout(QWidget* widget, const QList<TFBSaveForm::GridColumn>& columns)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(widget);
    if (!grid)
        return;
    QHeaderView* h = grid->horizontalHeader();
    // Ascending positions matter because a move shifts other columns. With A, B, C and saved B=0,
    // C=1, the steps give B, A, C and then B, C, A.
    for (const TFBSaveForm::GridColumn& saved : columns) {
        const int l = grid->columns().indexOf(saved.columnName);
        if (l < 0)
            continue;
        grid->columns().at(l)->setWidth(saved.width);
        h->resizeSection(l, saved.width);
        // A position outside the header is ignored, but the width set above stays.
        if (saved.indexId >= 0 && saved.indexId < h->count())
            h->moveSection(h->visualIndex(l), saved.indexId);
    }
}

} // namespace pv
