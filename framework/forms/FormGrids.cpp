#include "framework/forms/FormGrids.h"

#include <QWidget>

namespace pv {

QList<QWidget*> FormGrids(QWidget*)
{
    return {};
}

QList<TFBSaveForm::GridColumn> GridLayoutOf(QWidget*)
{
    return {};
}

void ApplyGridLayout(QWidget*, const QList<TFBSaveForm::GridColumn>&) {}

} // namespace pv
