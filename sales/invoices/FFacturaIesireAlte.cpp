/*
 * Runs the commands of a client invoice document and decides, by the invoice's kind and state,
 * which of them the user sees and may start. The constructor makes the actions, FormCreate then
 * places them in the list's menu or the document's menu, and ActionList1Update sets their state
 * from the current record. The work itself is done elsewhere: Invoice() gives the business object
 * to call, while export, e-mail and printing go to the base class. Generating invoices goes from a
 * question and a date to GenerateInvoices and on to OpenGeneratedInvoices, which shows the result
 * in a second window of this same class.
 */
#include "sales/invoices/FFacturaIesireAlte.h"

#include <QAction>
#include <QDir>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QDateEdit>
#include <algorithm>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilSystem.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/FormHostServices.h"
#include "framework/forms/PickDate.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/ClientInvoiceSteps.h"
#include "framework/documents/forms/FFacturaAlocarePerioada.h"

namespace pv {

// The invoice's kind is not consulted here: the actions are made for any kind, and FormCreate
// sorts them out once the business object can be asked.
TFFFacturaIesireAlte::TFFFacturaIesireAlte(QObject* owner) : TFFClientInvoice(owner)
{
    FailuresHeading = QStringLiteral("Nu s-au putut trimite toate facturile:");
    m_acClone = makeAction(QStringLiteral("Creeaza factura similara"), "acCloneazaFactura",
                           &TFFFacturaIesireAlte::acCloneazaFacturaExecute);
    m_acExport = makeAction(QStringLiteral("Export PDF"), "acExportPDF", &TFFFacturaIesireAlte::acExportPDFExecute);
    m_acEmail = makeAction(QStringLiteral("Trimite PDF email"), "acEmailPDF", &TFFFacturaIesireAlte::acEmailPDFExecute);
    m_acPrint = makeAction(QStringLiteral("Tipareste facturi"), "acTiparireMultipla", &TFFFacturaIesireAlte::acTiparireMultiplaExecute);
    m_acOrder = makeAction(QStringLiteral("Generare comanda din factura"), "acGenerareComanda",
                           &TFFFacturaIesireAlte::acGenerareComandaExecute);
    m_acGenerate = makeAction(QStringLiteral("Genereaza factura"), "acGenereazaFactura",
                              &TFFFacturaIesireAlte::acGenereazaFacturaExecute);
    // This handler is a method of the base class; its member pointer converts implicitly to one of
    // this class, so the slot overload of makeAction takes it.
    m_acClient = makeAction(QStringLiteral("..."), "acAlegeClient", &TFFFacturaIesireAlte::acAlegeClientExecute);
    m_acDelegate = makeAction(QStringLiteral("..."), "acAlegeDelegat", [](TFBOFacturaIesireAlte& bo) { bo.ChooseDelegate(); });
    m_acProforma = makeAction(QStringLiteral("Alege factura proforma"), "acFactproforma",
                              [](TFBOFacturaIesireAlte& bo) { bo.ChooseProforma(); });
    m_acClearProforma = makeAction(QStringLiteral("Sterge proforma"), "acstergeproforma",
                                   [](TFBOFacturaIesireAlte& bo) { bo.ClearSourceDocument(); });
    m_acApplyTemplate = makeAction(QStringLiteral("Alege macheta"), "acAlegeMacheta",
                                   [](TFBOFacturaIesireAlte& bo) { bo.ChooseTemplate(); });
    m_acCreateTemplate = makeAction(QStringLiteral("Creeaza macheta"), "acCreeazaMacheta",
                                    &TFFFacturaIesireAlte::acCreeazaMachetaExecute);
    m_acPeriod = makeAction(QStringLiteral("Alocare pe perioada"), "acAlocarePerioada",
                            &TFFFacturaIesireAlte::acAlocarePerioadaExecute);
    m_acAdvances = makeAction(QStringLiteral("Alocari"), "acAlocari", [](TFBOFacturaIesireAlte& bo) { bo.OfferAdvanceAllocation(false); });
    m_acCollections = makeAction(QStringLiteral("Vezi alocari"), "acVeziAlocari", [](TFBOFacturaIesireAlte& bo) { bo.ShowCollections(); });
    m_acContract = makeAction(QStringLiteral("Vezi contract"), "acContract", [](TFBOFacturaIesireAlte& bo) { bo.OpenContract(); });
    m_acAdvanceLine = makeAction(QStringLiteral("Factura de avans"), "acFacturaAvans", [](TFBOFacturaIesireAlte& bo) { bo.AddAdvanceLine(); });
    m_acReverseAdvances = makeAction(QStringLiteral("Storneaza avansuri"), "acStornareAvans",
                                     [](TFBOFacturaIesireAlte& bo) { bo.ReverseOpenAdvances(); });
}

// For commands that are methods of the screen. The object name lets findChild reach the action by
// name, so renaming one can break a lookup that the compiler does not see.
QAction* TFFFacturaIesireAlte::makeAction(const QString& caption, const char* name, void (TFFFacturaIesireAlte::*slot)())
{
    // The form is the action's parent, so the action dies with it and the captured this does not
    // outlive the form.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    SetActionHandler(a, [this, slot] { (this->*slot)(); });
    return a;
}

// For commands that are a single call on the business object, which spares them a method of their
// own.
QAction* TFFFacturaIesireAlte::makeAction(const QString& caption, const char* name, std::function<void(TFBOFacturaIesireAlte&)> run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    // The business object is looked up at each trigger instead of being captured, so the action
    // can be made before there is one, and triggering it without one does nothing.
    SetActionHandler(a, [this, run] {
        if (TFBOFacturaIesireAlte* bo = Invoice())
            run(*bo);
    });
    return a;
}

// qobject_cast gives null both when there is no document object and when it is of another class,
// so callers have one null test to make.
TFBOFacturaIesireAlte* TFFFacturaIesireAlte::Invoice() const { return qobject_cast<TFBOFacturaIesireAlte*>(BODoc()); }

bool TFFFacturaIesireAlte::SupportsCSVImport()
{
    const TFBOFacturaIesireAlte* bo = Invoice();
    return bo && bo->Kind().idTipTran == sales::TipFacturaClient;
}

void TFFFacturaIesireAlte::FormCreate()
{
    // TFFClientInvoice declares no FormCreate, so calling TFFDocOut's skips nothing; if one is
    // added there, this call must name it instead.
    TFFDocOut::FormCreate();
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo)
        return;
    const sales::SalesInvoiceKind& k = bo->Kind();
    // The returned answer is not needed here, because the call itself shows or hides the series
    // box.
    UseSeries(k.series);
    OpenClientPickerOnTypedKey(m_acClient);
    // The runs over several invoices read the grid's selection, which needs a mode that lets more
    // than one row be selected.
    DBGrid1()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list's menu: copies of invoices, their PDF, e-mail and printing.
    if (k.idTipTran == sales::TipFacturaClient)
        DBGrid1()->addAction(m_acClone);
    if (k.print == sales::InvoicePrint::Search) {
        DBGrid1()->addAction(m_acExport);
        DBGrid1()->addAction(m_acEmail);
        DBGrid1()->addAction(m_acPrint);
    }
    // With this policy Qt builds the context menu from the grid's own actions, so the addAction
    // calls above are what fills it, in that order.
    DBGrid1()->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The document's actions.
    const bool invoice = k.idTipTran == sales::TipFacturaClient;
    // An invoice also passes this test, so its menu gets the period allocation, a separator, the
    // templates and then the order and advance commands. A proforma or an order gets none of
    // these, at most "Genereaza factura".
    const bool templates = k.idTipTran != sales::TipProforma && k.idTipTran != sales::TipComandaFactura;
    if (invoice)
        popupActiuni()->addAction(m_acPeriod);
    if (templates) {
        if (invoice)
            popupActiuni()->addSeparator();
        popupActiuni()->addAction(m_acApplyTemplate);
        popupActiuni()->addAction(m_acCreateTemplate);
    }
    if (invoice) {
        popupActiuni()->addAction(m_acOrder);
        popupActiuni()->addSeparator();
        popupActiuni()->addAction(m_acAdvanceLine);
        popupActiuni()->addAction(m_acReverseAdvances);
    }
    // The generator is dereferenced without a null test, so each kind must hold a non-null one; a
    // zero first element means that the kind generates nothing.
    if (*k.generator)
        popupActiuni()->addAction(m_acGenerate);
    // Visibility belongs to the action and not to the menu, so this also hides it in any other
    // place that shows the same action.
    m_acPeriod->setVisible(invoice);
    m_acAdvanceLine->setVisible(invoice);
    m_acReverseAdvances->setVisible(invoice);
    m_acApplyTemplate->setVisible(templates);
    m_acCreateTemplate->setVisible(templates);
    m_acAdvances->setVisible(k.collections && k.idTipTran == sales::TipFacturaClient);
    // The collections panel: for a kind that takes collections, when the
    // company asks for it (FACTOUT-StareIncasari 1).
    if (QWidget* paid = findChild<QWidget*>(QStringLiteral("grpIncasari")))
        paid->setVisible(k.collections
                         && sales::steps::AppParam(QStringLiteral("FACTOUT-StareIncasari"), QStringLiteral("VAL")) == u"1");
    // No delivering person on an order or a proforma.
    m_acDelegate->setVisible(k.idTipTran == sales::TipFacturaClient || k.idTipTran == sales::TipAvizClient);
}

// Works from the record as it stands at each call and keeps nothing between calls. What depends on
// the kind alone is settled in FormCreate.
void TFFFacturaIesireAlte::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    // The tests below put this first, so that short-circuiting keeps them from reading fields of a
    // closed or empty data set.
    const bool has = m->isActive() && !m->isEmpty();
    // Also false when there is no record, so !closed alone does not mean an editable invoice; it
    // has to be paired with has.
    const bool closed = has && (documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"));
    const sales::SalesInvoiceKind& k = bo->Kind();
    const bool takesSource = k.idTipTran != sales::TipProforma;
    // Unsaved changes keep the source open even on a closed record. A confirmed invoice with
    // pending changes gives true; the same invoice without them gives false.
    const bool sourceOpen = takesSource && has && (bo->HasChanges() || !closed);
    m_acClearProforma->setVisible(sourceOpen);
    // On a closed invoice the action stays visible while a source document is linked. With
    // IdDocumentNesosit 57, confirmed and unchanged, it is shown but disabled by the next line;
    // with a null field it is hidden.
    m_acProforma->setVisible(takesSource && has && (!closed || !m->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull()));
    m_acProforma->setEnabled(sourceOpen);
    m_acClient->setEnabled(has && !closed);
    m_acDelegate->setEnabled(has && !closed);
    m_acApplyTemplate->setEnabled(has && !closed);
    m_acAdvanceLine->setEnabled(has && !closed);
    // Needs a chosen client as well as an open invoice, unlike the advance line above.
    m_acReverseAdvances->setEnabled(has && !closed && !m->fieldByName(QStringLiteral("IdPartener"))->isNull());
    m_acCreateTemplate->setEnabled(has && bo->Detail()->isActive() && !bo->Detail()->isEmpty());
    m_acPeriod->setEnabled(has && bo->Detail()->isActive() && !bo->Detail()->isEmpty());
    // The reverse of the editing commands: allocation needs a confirmed invoice that is not
    // cancelled, so closed cannot be used here because it covers both states.
    m_acAdvances->setEnabled(has && documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat"));
    m_acCollections->setEnabled(has && bo->CurrentIdDocument() != 0);
    m_acContract->setVisible(has && !m->fieldByName(QStringLiteral("IdContractClient"))->isNull());
}

void TFFFacturaIesireAlte::acCloneazaFacturaExecute()
{
    if (TFBOFacturaIesireAlte* bo = Invoice())
        bo->CloneInvoice();
}

void TFFFacturaIesireAlte::acExportPDFExecute() { ExportSelectedPdf(); }

void TFFFacturaIesireAlte::acEmailPDFExecute() { EmailSelectedPdf(); }

void TFFFacturaIesireAlte::acTiparireMultiplaExecute() { PrintSelected(); }

void TFFFacturaIesireAlte::acGenerareComandaExecute()
{
    if (TFBOFacturaIesireAlte* bo = Invoice())
        bo->GenerateOrderFromInvoice();
}

// Settles the rights first, so a user without access gets the error before any window is made. The
// window is then filled, by proforma or by date, before it is shown.
TFFFacturaIesireAlte* TFFFacturaIesireAlte::OpenGeneratedInvoices(QObject* Owner, int IdDocProforma, const QDate& Date,
                                                                   int CallerRights)
{
    // Owned by the main window, the new window would take no right from its
    // owner: without one, the invoice it shows could not be confirmed there.
    std::optional<int> level;
    // The level stays unset when there is no dictionary host or when the host has no level for
    // this class; both cases fall back to CallerRights.
    if (DictionaryHost* host = dictionaryHost())
        level = host->classRightLevel(QStringLiteral("TFFFacturaIesireAlte"));
    // Tests that a level is present before its value. A negative level refuses, while a level of 0
    // is a real answer: it passes and is not replaced by CallerRights.
    if (level && *level < 0)
        RaiseError(Translate(QStringLiteral("Nu aveti drept de acces la acest tip de document!")));
    // The lambda holds the locals by reference, so it may be used only while this function runs.
    auto* f = CreateFormPrepared<TFFFacturaIesireAlte>(
        Owner, [&](TFFFacturaIesireAlte& form) { form.KindRightsLevel = level ? *level : CallerRights; });
    TFBOFacturaIesireAlte* bo = f->Invoice();
    // A proforma id takes precedence and Date is then not read, which is why a caller with an id
    // may pass an invalid date.
    if (IdDocProforma)
        bo->OpenByProforma(IdDocProforma);
    else
        bo->ShowInvoicesOfDate(Date);
    // A window opened for one proforma's invoices does not offer these two actions. The lookup by
    // name allows for a form that lacks either of them.
    if (IdDocProforma)
        for (const char* name : {"acNewMaster", "acAddMasterFromDetail"})
            if (QAction* a = f->findChild<QAction*>(QLatin1String(name)))
                a->setVisible(false);
    f->show();
    return f;
}

void TFFFacturaIesireAlte::acGenereazaFacturaExecute()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    if (!bo || !bo->Master()->isActive() || bo->Master()->isEmpty())
        return;
    const bool proforma = bo->Kind().idTipTran == sales::TipProforma;
    // Taken before anything is generated, so the new window opens for the proforma the user was
    // asked about, even if GenerateInvoices moves the current record.
    const int id = bo->CurrentIdDocument();
    if (TranslatedMessageDlg(proforma ? QStringLiteral("Doriti sa generati factura din proforma selectata?")
                                      : QStringLiteral("Doriti sa generati factura din comanda ?"),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        == MessageButton::Yes) {
        const QDate date = PickDate();
        // Without a valid date the command ends here: nothing is generated and no window opens,
        // for a proforma too.
        if (!date.isValid())
            return;
        // An exception from this call skips both the success message and the new window.
        bo->GenerateInvoices(date);
        TranslatedMessageDlg(proforma ? QStringLiteral("Factura a fost generata cu succes!")
                                      : QStringLiteral("Facturile au fost generate cu succes!"));
        // Proforma 412 opens the invoices made from 412; an order passes 0, so the window lists
        // the invoices of the chosen date. The owner is this window's own parent when it has one,
        // so that the new window does not depend on this one staying open.
        OpenGeneratedInvoices(parent() ? parent() : this, proforma ? id : 0, date, RightsLevel);
    } else if (proforma) {
        // The proforma's invoices are shown whatever the answer.
        OpenGeneratedInvoices(parent() ? parent() : this, id, QDate(), RightsLevel);
    }
}

TFFFacturaAlocarePerioada* TFFFacturaIesireAlte::PeriodDialog()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    // The dialog is built and connected once, then reused. Without a business object nothing is
    // built, and a first call returns null.
    if (!m_period && bo) {
        m_period = CreateForm<TFFFacturaAlocarePerioada>(this);
        // The callbacks keep the raw business object pointer, so that object must live as long as
        // the dialog can call them.
        m_period->OnAllocate = [bo](int Months, const QDate& Start) { bo->AllocateOverPeriod(Months, Start); };
        m_period->OnCheckClose = [bo](bool) { bo->CheckPeriodAllocation(false); };
        m_period->SetDataSets(bo->ElemDocXActiune(), bo->Detail());
        m_period->SetStartDate(bo->Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date());
    }
    return m_period;
}

void TFFFacturaIesireAlte::acAlocarePerioadaExecute()
{
    TFBOFacturaIesireAlte* bo = Invoice();
    // Returning without a business object also guarantees that PeriodDialog() below does not give
    // null.
    if (!bo || bo->Detail()->isEmpty())
        return;
    TFFFacturaAlocarePerioada* dialog = PeriodDialog();
    // A confirmed invoice's allocation is shown, not changed.
    const bool editable = !documents::FlagSet(bo->Master(), "IsConfirmat") && !documents::FlagSet(bo->Master(), "IsAnulat");
    // Set at each opening, in both directions, because the reused dialog still has the state left
    // by the invoice shown before.
    dialog->btnAloca()->setEnabled(editable);
    dialog->seLuni()->setEnabled(editable);
    dialog->dtpStart()->setEnabled(editable);
    RunModal(*dialog);
}

} // namespace pv

#include "moc_FFacturaIesireAlte.cpp"
