/*
 * Runs the screens for money transfers and for cash deposit vouchers, leaving the work on the data
 * to the business object in BO. The base form creates the actions and sets the controls from the
 * state of the current master row; the voucher form calls the base step first and then adjusts
 * what concerns the bank side. Cancelling and unconfirming go through the business object and then
 * return to the list. In statement mode the voucher form gathers the ids of the ticked list rows
 * and confirms them together. BO is cast again where it is used, so the methods have to cope with
 * a null result.
 */
#include "cashbank/ops/FDocFinanciarTransfer.h"
#include "framework/forms/PrintAction.h"

#include <QAction>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/ops/BODocFinanciarTransfer.h"
#include "framework/data/MessageHook.h"
#include "framework/data/Resource.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

using namespace pv::cashbank;

TFFDocFinanciarTransfer::TFFDocFinanciarTransfer(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarTransfer"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAnuleazaDoc = makeAction(list, QStringLiteral("acAnuleazaDoc"), QStringLiteral("Anuleaza document"));
    m_acDeconfirmaDocument = makeAction(list, QStringLiteral("acDeconfirmaDocument"), QStringLiteral("Deconfirma document"));
    // The actions are created before this call, so they already exist when the resource is applied
    // to the form.
    LoadClassResource(this, &staticMetaObject);
    // The transfer's disposition: from where, to where, how much.
    AddPrintAction(this, ToolBar2(), QStringLiteral("TFBODocFinanciarTransfer.rpt"),
                   {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocumentFinanciarMaster")});
}

TFBODocFinanciarTransfer* TFFDocFinanciarTransfer::Transfer() const { return qobject_cast<TFBODocFinanciarTransfer*>(BO); }

// Each box disables the other when it is ticked and enables it again when it is cleared. Only
// toggles made after this call count, and nothing is linked if either box is missing.
void TFFDocFinanciarTransfer::LinkExclusiveFlags(const char* first, const char* second)
{
    auto* a = findChild<wdg::DBCheckBox*>(QLatin1String(first));
    auto* b = findChild<wdg::DBCheckBox*>(QLatin1String(second));
    if (!a || !b)
        return;
    connect(a, &QCheckBox::toggled, b, [b](bool on) { b->setEnabled(!on); });
    connect(b, &QCheckBox::toggled, a, [a](bool on) { a->setEnabled(!on); });
}

void TFFDocFinanciarTransfer::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // A transfer has no lines: its incoming leg is part of its head.
    if (pnlDetailGrid())
        pnlDetailGrid()->hide();
    for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail()})
        a->setVisible(false);
    LinkExclusiveFlags("chkAnulat", "chkConfirmat");
    if (TFBODocFinanciarTransfer* bo = Transfer()) {
        // The dictionary handler runs before the master is opened. A master that is already active
        // is not opened a second time.
        bo->BOManager__OnInitializeDictionary();
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

// True only when the master stands on a row whose IdSpatiu is set; an empty list gives false.
bool TFFDocFinanciarTransfer::IsDocumentForm()
{
    TFBODocFinanciarTransfer* bo = Transfer();
    return bo && hasRow(bo->Master()) && !F(bo->Master(), "IdSpatiu")->isNull();
}

// Cancelling and unconfirming are offered for a finished, uncancelled transfer with nothing
// unsaved: IsFinalizat 1 and IsAnulat 0 with a pending edit still give false. The voucher form
// replaces this rule with its own.
bool TFFDocFinanciarTransfer::ActionsVisible()
{
    TFBODocFinanciarTransfer* bo = Transfer();
    if (!bo || !hasRow(bo->Master()))
        return false;
    ds::DataSet* m = bo->Master();
    return F(m, "IsFinalizat")->asInteger() == 1 && F(m, "IsAnulat")->asInteger() == 0 && !bo->HasChanges();
}

void TFFDocFinanciarTransfer::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    TFBODocFinanciarTransfer* bo = Transfer();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    const bool editable = bo->IsEditable() && RightsLevel > 0;
    // Both tests are needed: after a post the row is no longer in the Insert state, but
    // updateStatus still reports Inserted until the change is written.
    const bool stored = m->updateStatus() != ds::UpdateStatus::Inserted && m->state() != ds::DataSetState::Insert;
    if (auto* anulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat"))) {
        anulat->setVisible(stored);
        anulat->setEnabled(editable);
    }
    // This box asks for rights level 2, where editable asks only for a level above 0: at level 1
    // editable is true and the box gets setEnabled(false).
    if (auto* confirmat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat")))
        confirmat->setEnabled(editable && RightsLevel == 2);
    SetEditable(pnlDetail(), editable);
}

void TFFDocFinanciarTransfer::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    // The inherited update runs first, so the visibility set here is the one that stays.
    // ActionsVisible is virtual, so on the voucher form its own rule decides.
    const bool visible = InDetailView && ActionsVisible();
    m_acAnuleazaDoc->setVisible(visible);
    m_acDeconfirmaDocument->setVisible(visible);
}

// The page is left for the list only after Cancel has returned; if it throws, the user stays on
// the document.
void TFFDocFinanciarTransfer::acAnuleazaDocExecute()
{
    if (TFBODocFinanciarTransfer* bo = Transfer()) {
        bo->Cancel();
        LeaveDetail();
        ShowListView();
    }
}

void TFFDocFinanciarTransfer::acDeconfirmaDocumentExecute()
{
    if (TFBODocFinanciarTransfer* bo = Transfer()) {
        bo->Unconfirm();
        LeaveDetail();
        ShowListView();
    }
}

// --- the cash deposit voucher

TFFDocFinanciarPropriuDepunere::TFFDocFinanciarPropriuDepunere(QObject* owner) : TFFDocFinanciarTransfer(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarPropriuDepunere"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acConfirmaExtras = makeAction(list, QStringLiteral("acConfirmaExtras"), QStringLiteral("Confirma foile selectate"));
    if (QToolBar* bar = ToolBar2())
        bar->addAction(m_acConfirmaExtras);
    // The base constructor has loaded the resource for its own class; this call loads the one for
    // the derived class, once the extra action exists.
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarPropriuDepunere* TFFDocFinanciarPropriuDepunere::Voucher() const
{
    return qobject_cast<TFBODocFinanciarPropriuDepunere*>(BO);
}

void TFFDocFinanciarPropriuDepunere::FormCreate()
{
    TFFDocFinanciarTransfer::FormCreate();
    // Rows can be ticked only in statement mode; acConfirmaExtrasExecute later reads the ticks
    // from the Selectat column.
    if (TFBODocFinanciarPropriuDepunere* bo = Voucher(); bo && bo->StatementMode())
        LetListTick(QStringLiteral("Selectat"));
}

// Chooses one of three ways in. Statement mode ignores both ids, a positive IdDocument opens a
// single voucher through its bank leg, and anything else goes to the inherited method. Without a
// voucher object nothing happens, not even the resize.
void TFFDocFinanciarPropriuDepunere::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFBODocFinanciarPropriuDepunere* bo = Voucher();
    if (!bo)
        return;
    if (bo->StatementMode()) {
        // From the bank statement: the vouchers waiting for its account.
        bo->LoadStatementVouchers();
        ShowListView();
    } else if (IdDocument > 0) {
        // The document navigation passes the bank side's ids.
        bo->OpenByIncomingLeg(IdSpatiu, IdDocument);
        OpenedOnOneDocument = true;
        ShowDetailView();
        bo->InDetail = true;
        // ShowDetailView works out its own editability, so the panel is closed to editing after
        // it; in the opposite order ShowDetailView could open it again.
        SetEditable(pnlDetail(), false);
    } else {
        TFFDocFinanciarTransfer::OpenDocument(IdSpatiu, IdDocument);
    }
    resize(1000, 370);
}

// The voucher goes by IsConfirmat where the base form goes by IsFinalizat; unsaved changes hide
// the actions here too.
bool TFFDocFinanciarPropriuDepunere::ActionsVisible()
{
    TFBODocFinanciarPropriuDepunere* bo = Voucher();
    if (!bo || !hasRow(bo->Master()))
        return false;
    return F(bo->Master(), "IsConfirmat")->asInteger() == 1 && !bo->HasChanges();
}

void TFFDocFinanciarPropriuDepunere::ShowDetailView()
{
    TFFDocFinanciarTransfer::ShowDetailView();
    TFBODocFinanciarPropriuDepunere* bo = Voucher();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    // The bank side follows its own rule: open until it is confirmed.
    bool bankOpen = F(m, "IsAnulat")->asInteger() != 1 && F(m, "IsConfirmatExtras")->asInteger() != 1;
    // With unsaved changes IsConfirmatExtras is left out of the test: a user who has just ticked
    // it, so that the row holds 1, can still correct the bank fields before saving. A cancelled
    // voucher stays closed either way.
    if (bo->HasChanges())
        bankOpen = F(m, "IsAnulat")->asInteger() != 1;
    bankOpen = bankOpen && RightsLevel > 0;
    for (const char* name : {"edDataExtras", "chkConfirmatExtras", "cbContPropriu"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) {
            // The inherited method may have disabled these controls together with the panel. They
            // are enabled again and locked through their data link instead, so the bank side can
            // stay open on a voucher that is otherwise closed.
            w->setEnabled(true);
            if (auto* dac = wdg::DataAwareControl::of(w))
                dac->setReadOnly(!bankOpen);
        }
}

void TFFDocFinanciarPropriuDepunere::ActionList1Update()
{
    TFFDocFinanciarTransfer::ActionList1Update();
    TFBODocFinanciarPropriuDepunere* bo = Voucher();
    m_acConfirmaExtras->setVisible(bo && bo->StatementMode());
}

// The inherited steps come first; the sync has to follow them to reflect the row as it stands
// after the unconfirm.
void TFFDocFinanciarPropriuDepunere::acDeconfirmaDocumentExecute()
{
    TFFDocFinanciarTransfer::acDeconfirmaDocumentExecute();
    if (TFBODocFinanciarPropriuDepunere* bo = Voucher())
        bo->SyncMasterDetail();
}

void TFFDocFinanciarPropriuDepunere::acConfirmaExtrasExecute()
{
    TFBODocFinanciarPropriuDepunere* bo = Voucher();
    if (!bo || !hasRow(bo->Master()))
        return;
    // Only what the user ticked is confirmed.
    ds::DataSet* m = bo->Master();
    // The ids are collected before the question is asked, so that with nothing ticked the method
    // ends without a prompt.
    QList<int> ticked;
    for (int row = 0; row < m->recordCount(); ++row)
        if (m->value(row, F(m, "Selectat")).toInt() == 1)
            ticked << m->value(row, F(m, "IdDocumentFinanciarMaster")).toInt();
    if (ticked.isEmpty())
        return;
    if (ShowMessage(QStringLiteral("Doriti confirmarea foilor de varsamant cu prima zi din extras?"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // If ConfirmVouchers throws, close is not reached and the form stays open.
    bo->ConfirmVouchers(ticked);
    close();
}

} // namespace pv

#include "moc_FDocFinanciarTransfer.cpp"
