#include "ledger/models/FMachetaContareEx.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/SideGrid.h"
#include "ledger/models/TemplateFieldMenu.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFMachetaContareEx::TFFMachetaContareEx(QObject* owner) : TFFMasterDetail(owner)
{
    m_acValideaza = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acValideazaMacheta"),
                               QStringLiteral("Valideaza macheta"));
    connect(m_acValideaza, &QAction::triggered, this, [this] { acValideazaMachetaExecute(); });
    if (ToolBar3())
        ToolBar3()->addAction(m_acValideaza);
    LoadClassResource(this, &staticMetaObject);
}

void TFFMachetaContareEx::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD());
    if (!bo || !bo->ElementCentruCost())
        return;
    // A short list: shown at once, without a filter first.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    wdg::DBGrid* g = AddSideGrid(this, QStringLiteral("DBGridCentruCost"), bo->ElementCentruCost());
    auto& cols = g->columns();
    cols.clear();
    cols.add(QStringLiteral("Procedura"), QStringLiteral("Procedura"), 150);
    for (int i = 1; i <= 4; ++i)
        cols.add(QStringLiteral("IdCentruCost%1").arg(i), QStringLiteral("Centru cost %1").arg(i), 120);
    cols.add(QStringLiteral("Procent"), QStringLiteral("Procent"), 60);
    // Both grids offer the source's fields to their expressions.
    for (wdg::DBGrid* grid : {DBGrid2(), g})
        InstallTemplateFieldMenu(this, grid, [bo] { return bo->GetFieldList(); });
}

void TFFMachetaContareEx::acValideazaMachetaExecute()
{
    if (auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD())) {
        bo->ValidateTemplate();
        ShowMessage(QStringLiteral("Macheta este valida."));
    }
}

bool TFFMachetaContareEx::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD());
    if (bo && (Shift & Qt::ControlModifier) && (Key == Qt::Key_C || Key == Qt::Key_V)) {
        if (Key == Qt::Key_C)
            bo->CopyLine();
        else
            bo->PasteLine();
        return true;
    }
    return TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv
