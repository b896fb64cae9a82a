/*
 * Builds the screen of the bonus lists around the business object's three operations and the tree
 * of persons. Each action runs its operation inside one shared wrapper that reports errors and
 * refreshes the page. The constructor creates the actions and the tree; FormCreate() later gives
 * the tree its lines. ActionList1Update() and ShowDetailView() then fit the buttons and check
 * boxes to the current list and the user's rights.
 */
#include "sales/bonuses/FAcordareBonus.h"

#include <QAction>
#include <QCheckBox>
#include <QBoxLayout>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "sales/bonuses/BOAcordareBonus.h"
#include "sales/bonuses/BonusGroupTree.h"

namespace pv {

TFFAcordareBonus::TFFAcordareBonus(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFAcordareBonus"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    // Takes the operation as a pointer to a member function, so the buttons differ only in name,
    // caption and what they call.
    const auto action = [this, list](const char* name, const char* caption, void (TFBOAcordareBonus::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            // Exceptions must not leave a slot and run into Qt's event loop, so each refusal
            // raised by an operation is caught and shown here.
            try {
                if (auto* bo = qobject_cast<TFBOAcordareBonus*>(BO))
                    (bo->*operation)();
                // An operation can change whether the list is editable, so the page's check boxes
                // are set again.
                if (InDetailView)
                    ShowDetailView();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acCalcul = action("acGetCalculBonus", "Calculeaza bonus", &TFBOAcordareBonus::CalculateBonuses);
    m_acDeconfirmare = action("acDeconfirmare", "Deconfirmare", &TFBOAcordareBonus::Unconfirm);
    m_acStergere = action("acStergere", "Sterge", &TFBOAcordareBonus::DeleteList);
    ToolBar2()->addAction(m_acDeconfirmare);
    ToolBar2()->addAction(m_acStergere);
    LoadClassResource(this, &staticMetaObject);
    // The person groups below the lines grid, following its lines.
    m_groups = new sales::BonusGroupTree(DBGrid2()->parentWidget());
    // Places the tree directly below the grid when the parent has a box layout; with another kind
    // of layout it is not placed here.
    if (auto* box = qobject_cast<QBoxLayout*>(DBGrid2()->parentWidget()->layout()))
        box->insertWidget(box->indexOf(DBGrid2()) + 1, m_groups);
    auto* expand = new QAction(QStringLiteral("Expandeaza tot"), this);
    expand->setObjectName(QStringLiteral("acExpandeazaTot"));
    connect(expand, &QAction::triggered, m_groups, &QTreeView::expandAll);
    auto* collapse = new QAction(QStringLiteral("Restrange tot"), this);
    collapse->setObjectName(QStringLiteral("acRestrangeTot"));
    connect(collapse, &QAction::triggered, m_groups, &QTreeView::collapseAll);
    // Both widgets share the same two actions, which act on the tree wherever the menu was opened.
    for (QWidget* w : {static_cast<QWidget*>(DBGrid2()), static_cast<QWidget*>(m_groups)}) {
        w->addAction(expand);
        w->addAction(collapse);
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // A calculation shows the groups collapsed.
    connect(m_acCalcul, &QAction::triggered, m_groups, [this] {
        m_groups->refresh();
        m_groups->collapseAll();
    });
}

// The base class goes first. If the business object is of another type, the tree is left without
// lines.
void TFFAcordareBonus::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (auto* bo = qobject_cast<TFBOAcordareBonus*>(BO))
        m_groups->setLines(bo->Detail());
}

void TFFAcordareBonus::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBOAcordareBonus*>(BO);
    const bool current = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    // Calculating needs an editable list. The other two need only a current one: they check
    // confirmation and rights themselves and explain a refusal in a message.
    m_acCalcul->setEnabled(current && bo->IsEditable());
    m_acDeconfirmare->setEnabled(current);
    m_acStergere->setEnabled(current);
}

void TFFAcordareBonus::ShowDetailView()
{
    // The base class sets up the page first, so the states set below are the ones that last.
    TFFMasterDetail::ShowDetailView();
    auto* bo = qobject_cast<TFBOAcordareBonus*>(BO);
    if (!bo)
        return;
    const bool editable = bo->IsEditable();
    if (auto* cancelled = findChild<QCheckBox*>(QStringLiteral("chkAnulat")))
        cancelled->setEnabled(editable);
    // With an editable list, level 1 can use the cancelled box but not this one; level 2 can use
    // both. On a list no longer editable both are off, and confirmation is undone through the
    // Deconfirmare action.
    if (auto* confirmed = findChild<QCheckBox*>(QStringLiteral("chkConfirmat")))
        confirmed->setEnabled(editable && bo->RightsLevel() >= TFBOAcordareBonus::ConfirmingRight);
}

} // namespace pv

#include "moc_FAcordareBonus.cpp"
