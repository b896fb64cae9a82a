/*
 * Drives the maintenance screens for state change, cancellation and reversal from one form. The
 * constructor puts the actions of all three on the toolbar, and ActionList1Update shows those that
 * fit the business object's mode and the current document. An action calls its operation on the
 * business object and then finished(), which leads back from the detail view to the list. Editing
 * actions inherited from the family are hidden.
 */
#include "payments/settlement/FDocFinIntretinere.h"

#include <QAction>
#include <QDateEdit>
#include <QToolBar>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/Resource.h"
#include "payments/settlement/BODocFinIntretinere.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"

namespace pv {

TFFDocFinIntretinere::TFFDocFinIntretinere(QObject* owner) : TFFDocFinanciar(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acDealocare = makeAction(list, QStringLiteral("acDealocare"), QStringLiteral("Dealocare"));
    m_acAnulareDocument = makeAction(list, QStringLiteral("acAnulareDocument"), QStringLiteral("Anuleaza document"));
    m_acStornare = makeAction(list, QStringLiteral("acStornare"), QStringLiteral("Stornare"));
    m_reversalDate = new QDateEdit(ToolBar2());
    m_reversalDate->setObjectName(QStringLiteral("DBEdit6"));
    m_reversalDate->setCalendarPopup(true);
    m_reversalDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The workstation's date is a first value; FormCreate replaces it with the server's when it
    // opens the list.
    m_reversalDate->setDate(QDate::currentDate());
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(m_acDealocare);
    ToolBar2()->addAction(m_acAnulareDocument);
    // A widget on a toolbar is shown and hidden through the action that addWidget returns, so that
    // action gets a name by which ActionList1Update finds it.
    ToolBar2()->addWidget(m_reversalDate)->setObjectName(QStringLiteral("actDBEdit6"));
    ToolBar2()->addAction(m_acStornare);
    NameToolButton(ToolBar2(), m_acDealocare, "tbDealocare");
    NameToolButton(ToolBar2(), m_acAnulareDocument, "tbAnulareDocument");
    NameToolButton(ToolBar2(), m_acStornare, "tbStornare");
    // The family's delete action is reused: here it deletes a reversal, through acStergereExecute.
    acStergere()->setText(QStringLiteral("Sterge document stornare"));
}

TFBODocFinIntretinere* TFFDocFinIntretinere::BOIntretinere() const { return qobject_cast<TFBODocFinIntretinere*>(BO); }

void TFFDocFinIntretinere::FormCreate()
{
    TFFDocFinanciar::FormCreate();
    // The list is opened here unless it is already open; without a program connection neither the
    // server's date nor the rows can be read.
    if (TFBODocFinIntretinere* bo = BOIntretinere(); bo && ProgramConnection() && !bo->Master()->isActive()) {
        m_reversalDate->setDate(DataModuleServerTime().date());
        bo->Master()->open();
    }
}

// The boxes are disabled after the family's method has run, so that nothing it sets can leave them
// editable; the flags change through the procedures.
void TFFDocFinIntretinere::ShowDetailView()
{
    TFFDocFinanciar::ShowDetailView();
    for (QWidget* box : {static_cast<QWidget*>(chkAnulat()), static_cast<QWidget*>(chkConfirmat()),
                         static_cast<QWidget*>(chkAlocat())})
        if (box)
            box->setEnabled(false);
}

// The family's update comes first and the settings here override it, so the order matters each
// time the actions are refreshed.
void TFFDocFinIntretinere::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinIntretinere* bo = BOIntretinere();
    for (QAction* a : {acNewMaster(), acAddDetail(), acDeleteDetail(), acModifyDetail(), acSalveaza(), acAnuleaza()})
        if (a)
            a->setVisible(false);
    using Mode = TFBODocFinIntretinere::Mode;
    const Mode mode = bo ? bo->ScreenMode() : Mode::StateChange;
    // `any` also implies that bo is not null, so each bo-> call below must stay behind it.
    const bool any = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    m_acDealocare->setVisible(mode == Mode::StateChange && any && bo->CanDeallocate());
    acDeconfirmare()->setVisible(mode == Mode::StateChange && any && bo->CanUnconfirm());
    m_acAnulareDocument->setVisible(mode == Mode::Cancel);
    m_acAnulareDocument->setEnabled(any && bo->CanCancel());
    m_acStornare->setVisible(mode == Mode::Reverse);
    m_acStornare->setEnabled(any && bo->CanReverse());
    // The date box follows the reversal button: it is hidden when the current document cannot be
    // reversed.
    if (QAction* box = ToolBar2()->findChild<QAction*>(QStringLiteral("actDBEdit6")))
        box->setVisible(mode == Mode::Reverse && m_acStornare->isEnabled());
    acStergere()->setVisible(mode == Mode::Reverse && any && bo->CanDeleteReversal());
    acStergere()->setEnabled(acStergere()->isVisible());
}

// It runs whatever the operation did, also when the user answered No. An exception skips it, so
// after a refused reversal date the detail view stays open.
void TFFDocFinIntretinere::finished()
{
    if (InDetailView)
        BackToList();
}

void TFFDocFinIntretinere::acDealocareExecute()
{
    if (TFBODocFinIntretinere* bo = BOIntretinere()) {
        bo->Deallocate();
        finished();
    }
}

void TFFDocFinIntretinere::acDeconfirmareExecute()
{
    TFBODocFinIntretinere* bo = BOIntretinere();
    // The mode is tested here as well, since this handler belongs to an action the family also
    // has.
    if (!UnconfirmAllowed || !bo || bo->ScreenMode() != TFBODocFinIntretinere::Mode::StateChange)
        return;
    bo->UnconfirmState();
    finished();
}

void TFFDocFinIntretinere::acAnulareDocumentExecute()
{
    if (TFBODocFinIntretinere* bo = BOIntretinere()) {
        bo->CancelDocument();
        finished();
    }
}

void TFFDocFinIntretinere::acStornareExecute()
{
    if (TFBODocFinIntretinere* bo = BOIntretinere()) {
        // The date must be handed over before the call, because ReverseDocument checks and sends
        // ReversalDate, not the editor's value.
        bo->ReversalDate = m_reversalDate->date();
        bo->ReverseDocument();
        finished();
    }
}

void TFFDocFinIntretinere::acStergereExecute()
{
    if (TFBODocFinIntretinere* bo = BOIntretinere()) {
        bo->DeleteReversal();
        finished();
    }
}

} // namespace pv

#include "moc_FDocFinIntretinere.cpp"
