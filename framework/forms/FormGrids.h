#pragma once
// The grids of a form as the layout and grid hooks see them: which widgets
// are grids, and their column layout by field name.

#include <QList>
#include <QString>

#include "framework/forms/FBSaveForm.h"

class QWidget;

namespace pv {

// The grids of a form (not descending into a grid), in widget order.
QList<QWidget*> FormGrids(QWidget* form);
// The visible columns of a grid bound to a dataset: field name, position,
// width.
QList<TFBSaveForm::GridColumn> GridLayoutOf(QWidget* grid);
// Applies saved columns in ascending position: width, then position; a
// column that matches no field is skipped.
void ApplyGridLayout(QWidget* grid, const QList<TFBSaveForm::GridColumn>& columns);

} // namespace pv
