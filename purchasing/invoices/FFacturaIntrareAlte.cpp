/*
 * Puts the supplier invoice's operations on the screen as actions and decides when each can be
 * used. The constructor makes the actions, FormCreate hangs them on the lines grid and the
 * toolbar, and ActionList1Update sets their state from the invoice's kind and current row. Most
 * actions only forward to the business object BO, cast to the invoice class at each use and left
 * alone when the cast fails. The supplier picker and the dialogs for periods, investments and
 * leasing are made on first use and kept, so whatever depends on the current invoice or line is
 * set again at each showing.
 */
#include "purchasing/invoices/FFacturaIntrareAlte.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QToolBar>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "platform/db/Connection.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/PartnerPicker.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/forms/FLookupForm.h"
#include "stock/adjustments/FBonAlocarePerioada.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/database/PurchasingTypes.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"
#include "purchasing/invoices/FAlocariInvestitii.h"
#include "purchasing/invoices/FFacturaIntrareLeasing.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"
#include "purchasing/invoices/SupplierOrderLines.h"

namespace pv {

// Makes an action owned by the form, with `name` as its object name, by which the form's hook and
// findChild can reach it. With an empty `run` nothing is connected here.
QAction* TFFFacturaIntrareAlte::addMenuAction(const QString& name, const QString& caption, const std::function<void()>& run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // An action with an Execute method of its name is run by the form's own
    // hook; connecting it here too ran it twice.
    if (!run)
        return a;
    // `run` is copied into the connection, so it outlives the caller's temporary. Qt does not
    // support exceptions leaving a slot, so whatever the operation throws, a refusal included,
    // ends here and goes to the form host's error handler.
    connect(a, &QAction::triggered, this, [run] {
        try {
            run();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return a;
}

TFFFacturaIntrareAlte::TFFFacturaIntrareAlte(QObject* owner) : TFFDocIn(owner)
{
    // Looks BO up at each trigger, not now, while the form is still being constructed. The actions
    // below copy this lambda, which holds only `this`, so it may go out of scope with the
    // constructor.
    auto invoice = [this] { return qobject_cast<TFBOFacturaIntrareAlte*>(BO); };
    // The empty function is deliberate: acCloneazaFacturaExecute below carries this action's name
    // and is what runs it.
    m_acClone = addMenuAction(QStringLiteral("acCloneazaFactura"), QStringLiteral("Creeaza factura similara"), {});
    m_acSupplier = addMenuAction(QStringLiteral("acAlegeFurnizor"), QStringLiteral("..."), [this] { ChooseSupplier(QString()); });
    m_acApplyTemplate = addMenuAction(QStringLiteral("Alegemacheta1"), QStringLiteral("Alege macheta"), [invoice] {
        if (auto* bo = invoice())
            bo->ApplyTemplate();
    });
    m_acCreateTemplate = addMenuAction(QStringLiteral("Creeazamacheta1"), QStringLiteral("Creeaza macheta"), [invoice] {
        if (auto* bo = invoice())
            bo->CreateTemplate();
    });
    m_acNotReceived = addMenuAction(QStringLiteral("acAlegeFacturaNesosita"), QStringLiteral("Alege fact nesosita"), [invoice] {
        if (auto* bo = invoice())
            bo->ChooseNotReceivedInvoice();
    });
    m_acClearSource = addMenuAction(QStringLiteral("acStergeNesosit"), QStringLiteral("Sterge"), [invoice] {
        if (auto* bo = invoice())
            bo->ClearSourceDocument();
    });
    m_acDeliveryNotes = addMenuAction(QStringLiteral("acListaAvize"), QStringLiteral("Lista avize"), [invoice] {
        if (auto* bo = invoice())
            bo->ShowDeliveryNoteLines();
    });
    // Passes false because choosing the action already says what the user wants; no further
    // question is needed before the allocation.
    m_acAloca = addMenuAction(QStringLiteral("acAloca"), QStringLiteral("Aloca"), [invoice] {
        if (auto* bo = invoice())
            bo->OfferAdvanceAllocation(false);
    });
    m_acAlocari = addMenuAction(QStringLiteral("acAlocari"), QStringLiteral("Vezi alocari"), [invoice] {
        if (auto* bo = invoice())
            bo->ShowPayments();
    });
    m_acContracte = addMenuAction(QStringLiteral("acContracte"), QStringLiteral("Contracte"), [invoice] {
        if (auto* bo = invoice())
            bo->OpenContract();
    });
    m_acDiferente = addMenuAction(QStringLiteral("acTiparireDiferente"), QStringLiteral("Tip Diferente"), [invoice] {
        if (auto* bo = invoice())
            bo->PrintDifferences();
    });
    m_acPeriod = addMenuAction(QStringLiteral("Alocarepeperioada1"), QStringLiteral("Alocare pe perioada"),
                               [this] { ShowPeriodAllocation(); });
    m_acDVI = addMenuAction(QStringLiteral("acAlegeDVI"), QStringLiteral("DVI"), [invoice] {
        if (auto* bo = invoice())
            bo->ChooseCustomsDeclaration();
    });
    m_acLeasingRate = addMenuAction(QStringLiteral("acRataLeasing"), QStringLiteral("Rata leasing"), [invoice] {
        if (auto* bo = invoice())
            bo->BillLeasingRate();
    });
    m_acInvestments = addMenuAction(QStringLiteral("acInvestitii"), QStringLiteral("Investitii"),
                                    [this] { ShowInvestmentAllocations(); });
    m_acSchedule = addMenuAction(QStringLiteral("Alegescadenta1"), QStringLiteral("Scadenta leasing"), [this] { ShowLeasingSchedule(); });
}

// The base goes first, because the rest works on widgets found by name, the lines grid and the
// toolbar.
void TFFFacturaIntrareAlte::FormCreate()
{
    TFFDocIn::FormCreate();
    addAction(m_acSupplier);
    // Two ways lead to ChooseSupplier: a key typed in the supplier box passes the text along as
    // the start of the search, while the "..." action passes an empty string.
    documents::OpenOnTypedKey(
        findChild<QWidget*>(QStringLiteral("lcbFurnizor")), [this] { return SupplierBoxOpen(); },
        [this](const QString& typed) { ChooseSupplier(typed); });
    for (QAction* a : {m_acClone, m_acApplyTemplate, m_acCreateTemplate, m_acNotReceived, m_acClearSource, m_acDeliveryNotes,
                       m_acPeriod, m_acLeasingRate, m_acSchedule})
        DBGrid2()->addAction(a);
    DBGrid2()->addAction(purchasing::AddSupplierOrderLinesAction(this));
    // With this policy Qt builds the context menu from the grid's own actions, so adding an action
    // to the grid above is all it takes to show it there.
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
    ToolBar3()->addSeparator();
    for (QAction* a : {m_acAloca, m_acAlocari, m_acContracte, m_acDiferente, m_acDVI, m_acInvestments}) {
        addAction(a);
        ToolBar3()->addAction(a);
    }
    // The VAT code column is hidden where VAT may not be changed on the
    // invoice; a company without the setting keeps it (the screen opens).
    if (invoice_detail::settingText(QStringLiteral("ModificareTVAFacturaIn")).trimmed() == QLatin1String("1"))
        if (wdg::GridColumn* vat = DBGrid2()->columns().find(QStringLiteral("CodTVALK")))
            vat->setVisible(false);
    // The posting date shows only where the invoice keeps one.
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    // A foreign supplier's lines carry the customs duty and commission
    // percents their import VAT is reckoned on.
    if (invoice && invoice->Kind().foreignCurrency && !DBGrid2()->columns().find(QStringLiteral("ProcTaxaVamala"))) {
        // Both columns depend on the one check for "ProcTaxaVamala": a grid that already has it
        // gets neither, so the pair is not added twice.
        DBGrid2()->columns().add(QStringLiteral("ProcTaxaVamala"), QStringLiteral("Taxa vamala %"), 80);
        DBGrid2()->columns().add(QStringLiteral("ProcComisionVamal"), QStringLiteral("Comision vamal %"), 80);
    }
    // Without an invoice object the posting date stays visible. The edit box and its label are
    // switched together, and one that is not on the form is skipped.
    const bool postingDate = !invoice || invoice->UsesPostingDate();
    for (const char* name : {"edDataContabila", "lbedDataContabila"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setVisible(postingDate);
}

// Works everything out afresh from the current row and keeps no state between runs. As a rule the
// invoice's kind decides whether an action is visible and the row's state whether it is enabled;
// the source document actions are hidden by state as well.
void TFFFacturaIntrareAlte::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    m_acClone->setVisible(invoice && invoice->Kind().cloning);
    // The copy is made by the database from the stored invoice, so it needs an id, and changes not
    // yet saved would be missing from it.
    m_acClone->setEnabled(invoice && invoice->CurrentIdDocument() != 0 && !invoice->HasChanges());
    // The order matters: the flags are read only once there is an invoice with an active,
    // non-empty master. `open` being true therefore also means `invoice` is not null, which the
    // payments panel at the end relies on when it calls Kind().
    const bool open = invoice && invoice->Master()->isActive() && !invoice->Master()->isEmpty()
                      && !documents::FlagSet(invoice->Master(), "IsConfirmat") && !documents::FlagSet(invoice->Master(), "IsAnulat");
    // `open` and `linked` are independent. An open invoice without a source offers "Alege fact
    // nesosita"; an open one with a source offers "Sterge" instead; a confirmed one with a source
    // offers neither but still shows the source panel.
    const bool linked = invoice && invoice->Master()->isActive() && !invoice->Master()->isEmpty()
                        && !invoice->Master()->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull();
    m_acSupplier->setEnabled(SupplierBoxOpen());
    m_acNotReceived->setVisible(open && !linked);
    // The source document stays in sight while the invoice may take one, or
    // once it has one.
    if (auto* source = findChild<QWidget*>(QStringLiteral("bndNesosit")))
        source->setVisible(open || linked);
    m_acClearSource->setVisible(open && linked);
    m_acApplyTemplate->setEnabled(open);
    m_acDeliveryNotes->setVisible(invoice && invoice->Kind().idTipTran != -12001);
    m_acDeliveryNotes->setEnabled(open);
    if (auto* orderLines = findChild<QAction*>(QStringLiteral("acListaComenzi")))
        orderLines->setEnabled(open);
    // An id of 0 stands for no stored invoice. The actions that only consult or print need just
    // this, so they stay enabled on confirmed and cancelled invoices too.
    const bool stored = invoice && invoice->CurrentIdDocument() != 0;
    // This is not the opposite of `open`: an invoice flagged both confirmed and cancelled is
    // neither, so it can be neither changed nor given advance payments.
    const bool confirmed = stored && documents::FlagSet(invoice->Master(), "IsConfirmat")
                           && !documents::FlagSet(invoice->Master(), "IsAnulat");
    m_acAloca->setVisible(invoice && invoice->Kind().payments);
    m_acAloca->setEnabled(confirmed);
    m_acAlocari->setEnabled(stored);
    // A sponsorship has no supplier contracts.
    m_acContracte->setVisible(invoice && !invoice->Kind().deductions);
    m_acContracte->setEnabled(stored);
    m_acDiferente->setEnabled(stored);
    m_acDVI->setVisible(invoice && invoice->Kind().foreignCurrency);
    m_acDVI->setEnabled(open);
    // The supplier invoice bills leasing rates here; the service invoice
    // keeps its own schedule actions.
    m_acLeasingRate->setVisible(invoice && invoice->Kind().idTipTran == purchasing::SupplierInvoiceType);
    m_acLeasingRate->setEnabled(open);
    m_acSchedule->setVisible(invoice && invoice->Kind().idTipTran == purchasing::SupplierInvoiceType);
    // Having lines is enough here, even on a confirmed invoice: the dialog may be opened to look,
    // and ShowLeasingSchedule decides whether its rows can be edited. The investments action below
    // follows the same rule.
    m_acSchedule->setEnabled(invoice && invoice->Detail()->isActive() && !invoice->Detail()->isEmpty());
    m_acInvestments->setVisible(invoice && invoice->HasInvestments());
    m_acInvestments->setEnabled(invoice && invoice->Detail()->isActive() && !invoice->Detail()->isEmpty());
    // Payments are typed only while the invoice is open, and only where the
    // company keeps them on the invoice.
    if (auto* payments = findChild<QWidget*>(QStringLiteral("grdPlatiPanel")))
        payments->setVisible(open && invoice->Kind().payments
                             && GetAppParam(QStringLiteral("FACTIN-StarePlati"), QStringLiteral("VAL"), 0).toInt() == 1);
}

// The one test behind the "..." action's state, the typed key and ChooseSupplier itself, so the
// three cannot disagree.
bool TFFFacturaIntrareAlte::SupplierBoxOpen()
{
    // The supplier is chosen while the invoice may change (the box is then
    // not read-only).
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->Master()->isActive() || invoice->Master()->isEmpty())
        return false;
    // A disabled box closes the choice even on an open invoice; a form without the box is not held
    // back by this check.
    if (auto* box = findChild<QWidget*>(QStringLiteral("lcbFurnizor")); box && !box->isEnabled())
        return false;
    return !documents::FlagSet(invoice->Master(), "IsConfirmat") && !documents::FlagSet(invoice->Master(), "IsAnulat");
}

// `typed` is the text the picker starts from, empty when it is opened from the action. The state
// is checked again here, so a call that did not pass through the action's enabled state is refused
// as well.
void TFFFacturaIntrareAlte::ChooseSupplier(const QString& typed)
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !SupplierBoxOpen())
        return;
    auto* suppliers = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Furnizor")));
    if (!suppliers)
        return;
    // Made at the first choice and owned by the form; later choices reuse the same picker over the
    // shared supplier list.
    if (!m_supplierPicker)
        m_supplierPicker = TFFLookupForm::Create2(this, true, {MakeLookupFilter(QStringLiteral("Nume"), QStringLiteral("Furnizor"))},
                                                  QStringLiteral("Furnizor"), suppliers);
    documents::ChoosePartner(*invoice, suppliers, m_supplierPicker, QStringLiteral("Furnizor"), typed, QStringLiteral("IdFirma"));
}

void TFFFacturaIntrareAlte::ShowPeriodAllocation()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->Detail()->isActive() || invoice->Detail()->isEmpty())
        return;
    // Returns nothing, so it can refuse only by throwing. It stands before the dialog is made or
    // shown, so a refused line leaves no window behind and the message comes from the handler in
    // addMenuAction.
    invoice->CheckAllocationAllowed();
    ds::DataSet* m = invoice->Master();
    if (!m_periodDialog) {
        // Made once; its rows are the current line's period rows.
        m_periodDialog = CreateForm<TFFBonAlocarePerioada>(this);
        // The callbacks keep the invoice object of the first showing for as long as the dialog
        // lives. They are not assigned again later, so replacing BO would also require making the
        // dialog anew.
        m_periodDialog->OnAllocate = [invoice](int months, const QDate& start) { invoice->AllocateOverPeriod(months, start); };
        m_periodDialog->OnCheckClose = [invoice](bool strict) { invoice->CheckPeriodAllocation(strict); };
        m_periodDialog->SetDataSets(invoice->ElemDocXActiune(), invoice->Detail());
    }
    const ds::Field* day = m->fieldByName(QStringLiteral("DataDocument"));
    // Set at each showing because the kept dialog may last have served another invoice. The
    // allocation starts from the invoice's own date, 15 March for an invoice of 15 March, or from
    // today when the date is still empty.
    m_periodDialog->SetStartDate(day->isNull() ? QDate::currentDate() : day->asDateTime().date());
    // A confirmed invoice shows its allocation without changing it.
    m_periodDialog->SetEditable(!documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat"));
    RunModal(*m_periodDialog);
}

void TFFFacturaIntrareAlte::ShowInvestmentAllocations()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->HasInvestments() || !invoice->Detail()->isActive() || invoice->Detail()->isEmpty())
        return;
    if (!m_investmentsDialog) {
        // Made once; its lower grid is the current line's investment.
        m_investmentsDialog = CreateForm<TFFAlocariInvestitii>(this);
        // AddInvestmentAllocation answers false when nothing was added; that needs no handling
        // here, since the grid shows the rows as they stand.
        m_investmentsDialog->OnAdd = [invoice] { invoice->AddInvestmentAllocation(); };
        m_investmentsDialog->OnDelete = [invoice] { invoice->DeleteInvestmentAllocation(); };
        m_investmentsDialog->OnLineChanged = [invoice] { invoice->FollowLineInvestments(); };
        m_investmentsDialog->SetDataSets(invoice->Detail(), invoice->DetailXInvestitie());
    }
    // The dialog's own callback runs only when the user moves to another line, so the line that is
    // current at opening has to be followed explicitly. Without this the lower grid could still
    // show the rows of an earlier line.
    invoice->FollowLineInvestments();
    m_investmentsDialog->SetEditable(invoice->CanEditInvestments());
    RunModal(*m_investmentsDialog);
    // A value still being typed when the dialog closes is posted to its row, so the edit is not
    // left pending behind a closed window.
    if (invoice->DetailXInvestitie()->isActive())
        PostIfEditing(*invoice->DetailXInvestitie());
}

void TFFFacturaIntrareAlte::ShowLeasingSchedule()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->Detail()->isActive() || invoice->Detail()->isEmpty())
        return;
    if (!m_leasingDialog) {
        // Made once; it shows the current line's links and those no line
        // carries yet.
        m_leasingDialog = CreateForm<TFFFacturaIntrareLeasing>(this);
        m_leasingDialog->OnChoose = [invoice] { invoice->ChooseScheduleRate(); };
        m_leasingDialog->OnCheckClose = [invoice] { invoice->CheckLeasingRate(); };
        m_leasingDialog->SetDataSet(invoice->ScadentaLeasing());
    }
    // Narrows the links to the current line before the dialog is seen. It has to be repeated at
    // each showing, because the filter is taken off again after closing.
    invoice->FollowLineLeasingRates();
    m_leasingDialog->SetEditable(invoice->CanEditLeasingRates());
    RunModal(*m_leasingDialog);
    // The invoice's other lines' links are seen again.
    if (invoice->ScadentaLeasing()->isActive()) {
        // The order matters: the row being edited is posted while the filter it was typed under
        // still holds, and only then is the filter lifted. Left on, it would hide the other lines'
        // links from any later code that walks this data set.
        PostIfEditing(*invoice->ScadentaLeasing());
        invoice->ScadentaLeasing()->setFiltered(false);
    }
}

// The kind alone decides, whatever the invoice's state; without an invoice object there is no
// import.
bool TFFFacturaIntrareAlte::SupportsCSVImport()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    return invoice && invoice->Kind().csvImport;
}

// Run by the form's hook through its name, which must stay the action's name followed by
// "Execute"; renaming either one would leave the menu entry without effect.
void TFFFacturaIntrareAlte::acCloneazaFacturaExecute()
{
    auto* invoice = qobject_cast<TFBOFacturaIntrareAlte*>(BO);
    if (!invoice || !invoice->CurrentIdDocument())
        return;
    // Only an explicit Yes goes on; any other way of leaving the question creates nothing.
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creati o factura similara?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The copy is dated today, not on the original's date. The returned id is not needed, since
    // CloneInvoice already leaves the list standing on the new invoice.
    invoice->CloneInvoice(QDate::currentDate());
}

} // namespace pv

#include "moc_FFacturaIntrareAlte.cpp"
