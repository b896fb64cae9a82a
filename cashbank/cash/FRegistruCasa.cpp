/*
 * Drives the page of fiscal receipts: the four extra actions, the grid of allocations under the
 * receipts and the allocation dialog. The constructor creates the actions and the data source;
 * FormCreate later connects that source to the business object's AlocariChitanta dataset, which
 * the grid, the dialog and the enabling rules all share. Moving to another receipt, or closing the
 * dialog, makes the business object read the allocations again.
 */
#include "cashbank/cash/FRegistruCasa.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

#include "cashbank/CashBankRows.h"
#include "cashbank/cash/BORegistruCasa.h"
#include "framework/data/Resource.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/documents/FIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

TFFRegistruCasa::TFFRegistruCasa(QObject* owner) : TFFMasterDetail(owner)
{
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlocare = makeAction(list, QStringLiteral("acAlocareFacturi"), QStringLiteral("Alocare facturi"));
    m_acStergeAlocare = makeAction(list, QStringLiteral("acStergeAlocare"), QStringLiteral("Sterge alocare"));
    m_acStergeRegistru = makeAction(list, QStringLiteral("acStergeRegistru"), QStringLiteral("Sterge registru"));
    m_acTiparire = makeAction(list, QStringLiteral("acTiparire"), QStringLiteral("Tiparire"));
    SetActionHandler(m_acAlocare, [this] { allocate(); });
    SetActionHandler(m_acStergeAlocare, [this] {
        if (TFBORegistruCasa* bo = Register())
            bo->DeleteAllocation();
    });
    SetActionHandler(m_acStergeRegistru, [this] {
        if (TFBORegistruCasa* bo = Register()) {
            // The page goes back to the list only after the deletion returns; if it throws, the
            // user stays on the register.
            bo->DeleteRegister();
            BackToList();
        }
    });
    SetActionHandler(m_acTiparire, [this] {
        if (TFBORegistruCasa* bo = Register())
            bo->PrintRegister();
    });
    ToolBar2()->addSeparator();
    for (QAction* a : {m_acAlocare, m_acStergeAlocare, m_acStergeRegistru, m_acTiparire})
        ToolBar2()->addAction(a);
    // Has to exist before FormCreate, which gives it its dataset and attaches the grid to it.
    m_allocationSource = new wdg::DataSource(this);
    LoadClassResource(this, &staticMetaObject);
}

TFBORegistruCasa* TFFRegistruCasa::Register() const { return qobject_cast<TFBORegistruCasa*>(BO); }

// The base class runs first, then the master is opened if needed. Meant to run once per form: each
// run adds a new allocations grid and another scroll connection.
void TFFRegistruCasa::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBORegistruCasa* bo = Register();
    if (!bo)
        return;
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // A receipt's work point is one of its client's own: the column offers
    // only those (the cells name any client's).
    if (wdg::GridColumn* point = DBGrid2()->columns().find(QStringLiteral("PunctLucru")))
        point->setLookupOffer([bo](ds::DataSet& points, int row) {
            // Evaluated at each call against the receipt current at that time, so the offer
            // follows the cursor. Points with IdFirma 7 are offered for a receipt whose IdPartener
            // is 7; with no receipt nothing is offered.
            ds::DataSet* d = bo->Detail();
            return d->isActive() && !d->isEmpty()
                   && points.value(row, points.fieldByName(QStringLiteral("IdFirma"))).toLongLong()
                          == d->fieldByName(QStringLiteral("IdPartener"))->value().toLongLong();
        });
    // The current receipt's allocations, under the receipts.
    m_allocations = new wdg::DBGrid(pnlDetailGrid());
    m_allocations->setObjectName(QStringLiteral("gridAlocari"));
    m_allocationSource->setDataSet(bo->AlocariChitanta());
    m_allocations->setDataSource(m_allocationSource);
    m_allocations->setReadOnly(true);
    auto& cols = m_allocations->columns();
    cols.clear();
    cols.add(QStringLiteral("NumarDocument"), QStringLiteral("Numar factura"), 120);
    cols.add(QStringLiteral("DataDocument"), QStringLiteral("Data factura"), 90);
    cols.add(QStringLiteral("ValDePlata"), QStringLiteral("Valoare factura"), 100);
    cols.add(QStringLiteral("TermenPlata"), QStringLiteral("Termen de plata"), 80);
    cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare alocata"), 100);
    if (QLayout* l = pnlDetailGrid()->layout())
        l->addWidget(m_allocations);
    // The signal below reports only later moves, so the receipt that is current at the start needs
    // this call.
    bo->RefreshAllocations();
    // Refreshes in Browse state only, leaving the allocations alone while a receipt is being typed
    // or edited.
    connect(bo->Detail(), &ds::DataSet::scrolled, this, [this] {
        if (TFBORegistruCasa* r = Register(); r && r->Detail()->state() == ds::DataSetState::Browse)
            r->RefreshAllocations();
    });
}

// Allocating needs an open register and a current receipt; removing an allocation needs one in the
// lower grid. IsFinalizat is judged by oldValue(), not by the value being edited, and a null
// counts as open. Deleting the register is hidden, not just disabled, unless it has no receipts,
// and printing stays available on a finalised one.
void TFFRegistruCasa::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    TFBORegistruCasa* bo = Register();
    const bool any = bo && hasRow(bo->Master());
    const bool open = any && F(bo->Master(), "IsFinalizat")->oldValue().toInt() != 1;
    m_acAlocare->setEnabled(open && hasRow(bo->Detail()));
    m_acStergeAlocare->setEnabled(open && hasRow(bo->AlocariChitanta()));
    m_acStergeRegistru->setVisible(any && bo->HasNoReceipts());
    m_acTiparire->setEnabled(any);
}

// The dialog is built once and reused, its callbacks bound to the business object of the first
// call.
void TFFRegistruCasa::allocate()
{
    TFBORegistruCasa* bo = Register();
    if (!bo)
        return;
    // Runs at every opening, also when the dialog already exists, because it prepares the
    // allocation for the receipt that is current now.
    bo->PrepareAllocation();
    if (!m_dialog) {
        m_dialog = new TFFIntroducere(this);
        m_dialog->ShowAllocationDate(false);
        // The dialog hands over more than is needed here: the second amount, and the one given to
        // OnAllocateInvoice, are ignored.
        m_dialog->OnAllocateAmount = [bo](double amount, double) { bo->AllocateAmount(amount); };
        m_dialog->OnRefresh = [bo] { bo->RefreshOpenInvoices(); };
        m_dialog->OnAllocateInvoice = [bo](double) { bo->AllocateInvoice(); };
        m_dialog->OnAllocateFIFO = [bo] { bo->AllocateFIFO(); };
        m_dialog->SetDataSets(bo->FacturiDePlata(), bo->AlocariChitanta(), bo->Detail());
    }
    RunModal(*m_dialog);
    // Brings the grid under the receipts up to date with whatever was done in the dialog, however
    // it was closed.
    bo->RefreshAllocations();
}

} // namespace pv

#include "moc_FRegistruCasa.cpp"
