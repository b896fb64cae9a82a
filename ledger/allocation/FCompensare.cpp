#include "ledger/allocation/AllocationRows.h"
#include "ledger/allocation/FCompensare.h"
#include "framework/forms/PrintAction.h"


#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/LedgerForms.h"
#include "ledger/allocation/BOCompensare.h"
#include "ledger/allocation/FCompensareAdd.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFCompensare::TFFCompensare(QObject* owner) : TFFMasterDetail(owner)
{
    dsDeAlocat = new wdg::DataSource(this);
    dsDeAlocat->setObjectName(QStringLiteral("dsDeAlocat"));
    // The head is described in FCompensare.xml and built with the business
    // object (FormCreate).
    acModifyDetail()->setVisible(false);

    // The boxes follow the row shown, not each tick: a tick on "Anulat"
    // stays undoable until the document is saved.
    connect(dsMaster(), &wdg::DataSource::scrolled, this, [this] {
        if (InDetailView)
            UpdateStateControls();
    });
    LoadClassResource(this, &staticMetaObject);
    // The compensation's minutes, signed by both parties.
    AddPrintAction(this, ToolBar2(), QStringLiteral("TFBOCompensare.rpt"), {QStringLiteral("IdDocumentC")});
}

TFBOCompensare* TFFCompensare::Compensare() const { return qobject_cast<TFBOCompensare*>(BO); }

void TFFCompensare::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    chkAnulat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkAnulat"));
    chkConfirmat = findChild<wdg::DBCheckBox*>(QStringLiteral("chkConfirmat"));
}

void TFFCompensare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    acModifyDetail()->setVisible(false);
    TFBOCompensare* bo = Compensare();
    if (!bo)
        return;
    dsDeAlocat->setDataSet(bo->spDeAlocat());
    // The list shows the compensations from the start.
    if (!bo->Master()->isActive())
        bo->Master()->open();
    UpdateStateControls();
}

void TFFCompensare::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    UpdateStateControls();
}

void TFFCompensare::SetDetailEditable() {}

void TFFCompensare::UpdateStateControls()
{
    TFBOCompensare* bo = Compensare();
    if (!bo || !chkAnulat || !chkConfirmat)
        return; // the head is built in FormCreate
    const allocation::DocumentState st = allocation::documentState(bo->Master());
    const bool editable = st.has && bo->IsEditable();
    // Neither confirmed nor cancelled, and a user allowed to change it.
    SetEditable(pnlDetail(), editable && RightsMatch());
    chkAnulat->setVisible(bo->Master()->isActive() && st.saved);
    chkAnulat->setEnabled(editable);
    chkConfirmat->setEnabled(editable && bo->RightsLevel() == 2);
}

TFFCompensareAdd* TFFCompensare::Chooser()
{
    TFBOCompensare* bo = Compensare();
    if (!m_chooser && bo) {
        m_chooser = new TFFCompensareAdd(this);
        m_chooser->OnAddDocument = [bo] { bo->AddDocument(); };
        m_chooser->OnAddClosing = [bo] { bo->AddClosingDocument(); };
        m_chooser->Bind(dsDeAlocat);
    }
    return m_chooser;
}

void TFFCompensare::AddDetail()
{
    TFBOCompensare* bo = Compensare();
    if (!bo || !bo->CanInsertDetail())
        return;
    TFFCompensareAdd* chooser = Chooser();
    bo->ReloadInvoices();
    RunModal(*chooser);
}

} // namespace pv

#include "moc_FCompensare.cpp"
