/*
 * Drives the voucher's list and page on top of TFFDoc, leaving every change of data to the
 * business object behind BOBon(). HeadBuilt fits the split grid's columns to the cost-centre types
 * and routes the "..." click and typed keys to ChooseSplitCostCentre. ActionList1Update sets the
 * buttons from the state of the head, the split and unsaved changes, and the Execute slots pass
 * the press on to the business object. Cancelling also leaves the page for the list.
 */
#include "assets/documents/movement/FBonMiscareMF.h"

#include <QAction>
#include <QKeyEvent>

#include "assets/documents/CostCentreSplit.h"
#include "assets/documents/movement/BOBonMiscareMF.h"
#include "framework/data/Resource.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFBonMiscareMF::TFFBonMiscareMF(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFBonMiscareMF"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acSursa = makeAction(list, QStringLiteral("acSursa"), QStringLiteral("..."));
    m_acAdaugaSplit = makeAction(list, QStringLiteral("acAdaugaSplit"), QStringLiteral("Adauga"));
    m_acStergeSplit = makeAction(list, QStringLiteral("acStergeSplit"), QStringLiteral("Sterge"));
    m_acAnuleazaDocument = makeAction(list, QStringLiteral("acAnuleazaDocument"), QStringLiteral("Anulare doc"));
    for (QAction* a : {acCalcul(), acCentruCost(), acCentruBugetat(), acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
    LoadClassResource(this, &staticMetaObject);
}

// Null when BO is unset or of another class, so callers test the result before using it.
TFBOBonMiscareMF* TFFBonMiscareMF::BOBon() const { return qobject_cast<TFBOBonMiscareMF*>(BO); }

void TFFBonMiscareMF::FormCreate()
{
    TFFDoc::FormCreate();
    for (QAction* a : {acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
}

// The split's cost-centre columns: shown for the active types of their
// order, under the type's name; "..." opens the picker.
void TFFBonMiscareMF::HeadBuilt()
{
    TFFDoc::HeadBuilt();
    auto* grid = findChild<wdg::DBGrid*>(QStringLiteral("grdSplit"));
    TFBOBonMiscareMF* bo = BOBon();
    if (!grid || !bo)
        return;
    // The types may not be open yet when the head is built, and locate below needs their rows.
    ds::DataSet* types = bo->qTipCentruCost();
    if (!types->isActive())
        types->open();
    // With types of Ordine 1 and 3, CentruCost1 and CentruCost3 show under their types' names
    // while 2 and 4 are hidden.
    for (int order = 1; order <= 4; ++order) {
        wdg::GridColumn* c = grid->columns().find(QStringLiteral("CentruCost%1").arg(order));
        if (!c)
            continue;
        // locate also moves to the row it finds, so the title must be read right after it, and
        // only when it succeeded.
        const bool shown = types->locate(QStringLiteral("Ordine"), order);
        c->setVisible(shown);
        if (shown)
            c->setTitle(types->fieldByName(QStringLiteral("Name"))->asString());
        c->setEllipsisButton(true);
        // The order is captured by value, one per column, and the business object is looked up at
        // the click. The empty QChar means that no typed character starts the search.
        c->setOnEllipsis([this, order] {
            RunShowingErrors([this, order] {
                if (TFBOBonMiscareMF* b = BOBon())
                    b->ChooseSplitCostCentre(QChar(), order);
            });
        });
    }
    assets::split::ChooseOnTypedKey(grid, [this](int order, QChar typed) {
        if (TFBOBonMiscareMF* b = BOBon())
            b->ChooseSplitCostCentre(typed, order);
    });
}

void TFFBonMiscareMF::ActionList1Update()
{
    // The base runs first, so the settings below have the last word on the actions it also
    // handles.
    TFFDoc::ActionList1Update();
    acStergere()->setVisible(false);
    acDeconfirmare()->setVisible(false);
    TFBOBonMiscareMF* bo = BOBon();
    const bool editable = bo && bo->Master()->isActive() && bo->IsEditable();
    m_acSursa->setEnabled(editable);
    m_acAdaugaSplit->setEnabled(editable);
    m_acStergeSplit->setEnabled(editable && bo->Split()->isActive() && !bo->Split()->isEmpty());
    // A voucher with IsConfirmat 1 and IsAnulat 0 can be cancelled; one already cancelled cannot,
    // nor one with unsaved changes.
    const bool confirmed = bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                           && documents::FlagSet(bo->Master(), "IsConfirmat") && !documents::FlagSet(bo->Master(), "IsAnulat");
    m_acAnuleazaDocument->setVisible(MayCancelDocument);
    m_acAnuleazaDocument->setEnabled(MayCancelDocument && confirmed && !bo->HasChanges());
}

void TFFBonMiscareMF::acSursaExecute()
{
    if (TFBOBonMiscareMF* bo = BOBon())
        bo->ChooseSourceCostCentre();
}

void TFFBonMiscareMF::acAdaugaSplitExecute()
{
    if (TFBOBonMiscareMF* bo = BOBon())
        bo->AddSplitRow();
}

void TFFBonMiscareMF::acStergeSplitExecute()
{
    if (TFBOBonMiscareMF* bo = BOBon())
        bo->DeleteSplitRow();
}

void TFFBonMiscareMF::acAnuleazaDocumentExecute()
{
    TFBOBonMiscareMF* bo = BOBon();
    // When CancelDocument returns false the page stays as it is.
    if (!bo || !bo->CancelDocument())
        return;
    if (InDetailView)
        LeaveDetail();
    ShowListView();
}

} // namespace pv

#include "moc_FBonMiscareMF.cpp"
