/*
 * Builds the template editor: the header fields, the cost-centre grid, the expression menus and
 * the command that checks a template. The constructor creates the widgets and their handlers, and
 * FormCreate ties them to the business object's data sets. The object lists travel from the
 * business object to the combos by object name, once at start and then at each objectListsChanged
 * signal.
 */
#include "ledger/models/FMachetaContareEx.h"

#include <QAction>
#include <QFormLayout>
#include <QToolBar>

#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "framework/forms/RecordPage.h"
#include "ledger/models/BOMachetaContareEx.h"
#include "ledger/models/SideGrid.h"
#include "ledger/models/TemplateFieldMenu.h"
#include "ledger/models/TemplateObjectField.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

// The combo names given here are the ones FillObjectLists searches for, so a name has to be
// changed in both places.
TFFMachetaContareEx::TFFMachetaContareEx(QObject* owner) : TFFMasterDetail(owner)
{
    m_acValideaza = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acValideazaMacheta"),
                               QStringLiteral("Valideaza macheta"));
    // Run by its Execute method, which the form hooks with its error box (a
    // connection of its own ran the check twice, the second time unguarded).
    if (ToolBar3())
        ToolBar3()->addAction(m_acValideaza);

    // The template's header: its name, kind code and the objects it names,
    // each list offering the objects of the chosen kind code.
    QFormLayout* head = RecordForm(pnlDetaliuMaster());
    AddEdit(head, dsMaster(), "edDenumire", "Denumire", QStringLiteral("Denumire"));
    auto* tip = new wdg::DBComboBox(pnlDetaliuMaster());
    tip->setObjectName(QStringLiteral("cbTip"));
    tip->setDataSource(dsMaster());
    tip->setDataField(QStringLiteral("Tip"));
    tip->setItems({QStringLiteral("D"), QStringLiteral("DF"), QStringLiteral("DFM"), QStringLiteral("MF"),
                   QStringLiteral("MFM"), QStringLiteral("L")});
    head->addRow(QStringLiteral("Tip"), tip);
    // One handler serves all four object fields and receives the name of the field it was used on.
    // The business object is looked up at that moment, not when the form is built.
    const auto openSql = [this](const QString& field) {
        RunShowingErrors([this, field] {
            if (auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD()))
                bo->OpenObjectSql(field);
        });
    };
    AddTemplateObjectField(head, dsMaster(), "cbObiectMacheta", "ObiectMacheta", QStringLiteral("Obiect macheta"),
                           openSql);
    AddTemplateObjectField(head, dsMaster(), "cbObiectCentruCost", "ObiectCentruCost",
                           QStringLiteral("Obiect macheta centru cost"), openSql);
    AddTemplateObjectField(head, dsMaster(), "cbProceduraGrupare", "ProceduraGrupare", QStringLiteral("Obiect grupare"),
                           openSql);
    AddTemplateObjectField(head, dsMaster(), "cbProceduraValidare", "ProceduraValidare",
                           QStringLiteral("Procedura validare"), openSql);
    LoadClassResource(this, &staticMetaObject);
}

// Replaces the items of the four object combos with the lists of the current kind code; a combo
// that is not found is skipped.
void TFFMachetaContareEx::FillObjectLists()
{
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD());
    if (!bo)
        return;
    const std::pair<const char*, const QStringList*> lists[] = {{"cbObiectMacheta", &bo->SourceObjects()},
                                                                {"cbObiectCentruCost", &bo->CostCentreObjects()},
                                                                {"cbProceduraGrupare", &bo->GroupingObjects()},
                                                                {"cbProceduraValidare", &bo->ValidationObjects()}};
    for (const auto& [name, items] : lists)
        if (auto* combo = findChild<wdg::DBComboBox*>(QLatin1String(name)))
            combo->setItems(*items);
}

void TFFMachetaContareEx::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD());
    // Without the cost-centre set the form keeps only what the base class has set up.
    if (!bo || !bo->ElementCentruCost())
        return;
    // The connection comes before the master set is opened, so lists read during the opening still
    // reach the combos; the call below shows those already read.
    connect(bo, &TFBOMachetaContareEx::objectListsChanged, this, [this] { FillObjectLists(); });
    FillObjectLists();
    // A short list: shown at once, without a filter first.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    wdg::DBGrid* g = AddSideGrid(this, QStringLiteral("DBGridCentruCost"), bo->ElementCentruCost());
    auto& cols = g->columns();
    cols.clear();
    cols.add(QStringLiteral("Procedura"), QStringLiteral("Procedura"), 150);
    // The field names count from 1, so i = 1 gives the field IdCentruCost1 under the title "Centru
    // cost 1", and i = 4 ends the series.
    for (int i = 1; i <= 4; ++i)
        cols.add(QStringLiteral("IdCentruCost%1").arg(i), QStringLiteral("Centru cost %1").arg(i), 120);
    cols.add(QStringLiteral("Procent"), QStringLiteral("Procent"), 60);
    // Both grids offer the source's fields to their expressions.
    for (wdg::DBGrid* grid : {DBGrid2(), g})
        InstallTemplateFieldMenu(this, grid, [bo] { return bo->GetFieldList(); });
}

// ValidateTemplate raises the first fault, so the message below is reached only when it returns
// normally.
void TFFMachetaContareEx::acValideazaMachetaExecute()
{
    if (auto* bo = qobject_cast<TFBOMachetaContareEx*>(BOMD())) {
        bo->ValidateTemplate();
        ShowMessage(QStringLiteral("Macheta este valida."));
    }
}

// Ctrl+C and Ctrl+V are taken before the base class sees them and act on the current template
// line, whichever grid sent the key. The base class gets the other keys, and these two as well
// when there is no business object.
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

#include "moc_FMachetaContareEx.cpp"
