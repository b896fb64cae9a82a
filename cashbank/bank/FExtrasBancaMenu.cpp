// The statement form's line actions: the add-document menu, whose items
// open a document kind's form on a new document for the statement's own
// account and a date, then take up the notes it made; the line's document
// and note; the removal of a line with its document.
#include "cashbank/bank/FExtrasBanca.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "cashbank/CashBankRows.h"
#include "cashbank/NewDocuments.h"
#include "cashbank/bank/BOExtrasBancaNota.h"
#include "cashbank/bank/FExtrasBancaPickers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "framework/data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "payments/documents/NewDocumentContext.h"

namespace pv {

using namespace pv::cashbank;

namespace statementmenu {

// Picks the date handed to a new document, from the statement's DataInitial and Data. For a
// statement of 1 to 31 March, Start hands 1 March, End hands 31 March, and StartWhenOneDay hands a
// day 5000 days before the server's date. When both dates are 1 March, all three hand 1 March.
enum class DayOf { Start, End, StartWhenOneDay };

// One menu row in one of three shapes: a separator (null caption), an item that runs a
// confirmation method of the form, or an item that opens a document form. AddDocumentMenu() tests
// them in that order, so a row with a confirmation never has its formClass, action or day used.
struct MenuItem {
    const char* caption;  // nullptr: a separator
    const char* formClass;
    const char* action;   // empty: the form opened by its class
    DayOf day;
    // A confirmation of the statement instead of a new document.
    void (TFFExtrasBanca::*confirmation)() = nullptr;
};

// In the menu's order. An item whose form this program does not have is
// shown disabled.
const MenuItem Items[] = {
    {"Comision bancar", "TFFDocMultipluComision", "", DayOf::StartWhenOneDay},
    {"Dobanda bancara", "TFFDocMultipluDobanda", "", DayOf::StartWhenOneDay},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Retragere numerar", "TFFDocMultipluRetragere", "", DayOf::StartWhenOneDay},
    {"Transfer interbancar", "TFFDocFinanciarTransferBanca", "acTransferBanca", DayOf::Start},
    {"Foaie varsamant", "TFFDocFinanciarPropriuDepunere", "acDepunereNumerar", DayOf::End},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Plata prin banca", "TFFDocFinPlataBanca", "acPlataBanca", DayOf::Start},
    {"Alte plati prin banca", "TFFDocFinanciarPlataBancaFF", "acAltePlatiBanca", DayOf::Start},
    {"Plati salariati", "TFFDocFinanciarPlataAngajat", "acPlataSalariat", DayOf::Start},
    {"Plati banca documente fiscale", "TFFDocFinanciarPlataAlteDocBanca", "acPlataBancaFiscal", DayOf::Start},
    {"Plati taxe salarii", nullptr, nullptr, DayOf::Start, &TFFExtrasBanca::CreateSalaryTaxPayments},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Incasari prin banca", "TFFDocFinIncasareBanca", "acIncasariBanca", DayOf::Start},
    {"Confirmare incasari facturi", nullptr, nullptr, DayOf::Start, &TFFExtrasBanca::ConfirmInvoiceCollections},
    {"Alte incasari prin banca", "TFFDocFinanciarIncasareBancaFF", "acAlteIncasariBanca", DayOf::Start},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Dispozitie de plata", "TFFDocFinanciarPlataAvansDecontare", "acAvansDecontare", DayOf::Start},
    {"Dispozitie de incasare", "TFFDocFinanciarIncasareRestDecontare", "acRestDecont", DayOf::Start},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Confirmare incasare card", nullptr, nullptr, DayOf::Start, &TFFExtrasBanca::ConfirmCardCollections},
    {"Confirmare plati banca", nullptr, nullptr, DayOf::Start, &TFFExtrasBanca::ConfirmBankPayments},
    {nullptr, nullptr, nullptr, DayOf::Start},
    {"Confirmare incasare borderou chitante", nullptr, nullptr, DayOf::Start, &TFFExtrasBanca::ConfirmReceiptBorder},
};

} // namespace statementmenu

using namespace statementmenu;

// Builds the menu on the first call and returns the same one afterwards. Whether an item is
// enabled is therefore settled at that first call: a form class registered later stays disabled.
// The statement and its dates, by contrast, are read at each click.
QMenu* TFFExtrasBanca::AddDocumentMenu()
{
    if (m_addMenu)
        return m_addMenu;
    m_addMenu = new QMenu(this);
    m_addMenu->setObjectName(QStringLiteral("pmAdaugaDocument"));
    for (const MenuItem& item : Items) {
        // Must come before anything else is read from the row, since a separator has null in all
        // its text fields.
        if (!item.caption) {
            m_addMenu->addSeparator();
            continue;
        }
        QAction* a = m_addMenu->addAction(QString::fromLatin1(item.caption));
        if (item.confirmation) {
            const auto confirmation = item.confirmation;
            // The handlers call the business object directly and it may throw. Exceptions are
            // caught here because Qt does not support letting them pass out of a slot into its
            // event loop.
            connect(a, &QAction::triggered, this, [this, confirmation] {
                try {
                    (this->*confirmation)();
                } catch (...) {
                    FormHostHandleError(std::current_exception());
                }
            });
            continue;
        }
        const QString formClass = QString::fromLatin1(item.formClass);
        const QString action = QString::fromLatin1(item.action);
        const DayOf day = item.day;
        a->setEnabled(IsClassRegistered(formClass));
        connect(a, &QAction::triggered, this, [this, formClass, action, day] {
            // Looked up at the click and not captured, because the menu is kept between uses and
            // the current row may have changed or gone since it was built.
            TFBOExtrasBancaNota* bo = Statement();
            if (!bo || !hasRow(bo->Master()))
                return;
            ds::DataSet* m = bo->Master();
            // Only the day part is kept, so two times within the same day still count as a one-day
            // statement in the comparison below.
            const QDate start = F(m, "DataInitial")->asDateTime().date();
            const QDate end = F(m, "Data")->asDateTime().date();
            QDate handed = start;
            if (day == DayOf::End)
                handed = end;
            // Over a period the new documents keep their own default date.
            if (day == DayOf::StartWhenOneDay && start != end)
                handed = bo->GetServerDate().addDays(-5000);
            try {
                AddNewDocument(formClass, action, handed);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    }
    return m_addMenu;
}

// Needs a statement with a current master row and does not check for it; the menu handler does
// that before calling. If OpenNewDocuments() throws, the pending notes are not taken up by this
// call and the exception goes on to the handler's catch.
void TFFExtrasBanca::AddNewDocument(const QString& formClass, const QString& action, const QDate& day)
{
    TFBOExtrasBancaNota* bo = Statement();
    payments::NewDocumentValues values;
    values.bankAccount = F(bo->Master(), "IdContBanca")->asInteger();
    values.date = day;
    OpenNewDocuments(bo, formClass, action, values);
    // Whatever the form saved made its notes: they become lines.
    bo->AddPendingNotes();
}

// Created on first use and then reused; null as long as there is no statement. The callbacks keep
// the statement pointer seen at creation, so that object has to live as long as the picker can be
// used. OnReread runs the same ConfirmBankPayments() of the statement that the form calls before
// showing the picker.
TFFExtrasConfirmare* TFFExtrasBanca::PaymentPicker()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!m_paymentPicker && bo) {
        m_paymentPicker = MakePaymentPicker(this, bo->PlatiNeconfirmate(), bo);
        m_paymentPicker->OnChoose = [bo] { bo->ConfirmSelectedPayments(); };
        m_paymentPicker->OnSelectAll = [bo](bool on) { bo->SelectAllPayments(on); };
        m_paymentPicker->OnReread = [bo] { bo->ConfirmBankPayments(); };
    }
    return m_paymentPicker;
}

// Built once like the payment picker, but here the data source is made by hand: it gets its data
// set first and is then bound to the picker's columns. Both are children of the form, which
// deletes them with itself.
TFFExtrasConfirmare* TFFExtrasBanca::InvoicePicker()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!m_invoicePicker && bo) {
        m_dsFacturi = new wdg::DataSource(this);
        m_dsFacturi->setDataSet(bo->FacturiConfirmare());
        m_invoicePicker = new TFFExtrasConfirmare(
            {QStringLiteral("FFExtrasConfirmareFacturi"), QStringLiteral("Alegere facturi"), false, true, false}, this);
        m_invoicePicker->Bind(m_dsFacturi, {{"DataDocument", "Document|Data", 80, false},
                                            {"NumarDocument", "Document|Numar", 90, false},
                                            {"Client", "Document|Client", 200, false},
                                            {"ValDePlata", "Document|Valoare", 100, false},
                                            {"RestDePlata", "Valoare incasare", 100, true},
                                            {"Selected", "Selectat", 60, true}});
        m_invoicePicker->OnChoose = [bo] { bo->GenerateCollectionOrders(); };
        m_invoicePicker->OnFilter = [bo](const QString& text) { bo->FilterInvoicesByClient(text); };
        m_invoicePicker->OnReread = [bo] { bo->ConfirmInvoiceCollections(); };
    }
    return m_invoicePicker;
}

TFFExtrasConfirmare* TFFExtrasBanca::CardPicker()
{
    TFBOExtrasBancaNota* bo = Statement();
    // Only the creation is guarded by the null test; the callbacks below are set again on each
    // call, replacing whatever another user of the picker left in them.
    if (!m_cardPicker && bo)
        m_cardPicker = MakeCardPicker(this, bo);
    // Bound each time: the rows' dialog binds its own.
    if (m_cardPicker) {
        m_cardPicker->OnChoose = [bo] { bo->ConfirmSelectedCards(); };
        m_cardPicker->OnReread = [bo] { bo->ConfirmCardCollections(); };
    }
    return m_cardPicker;
}

// The statement reads the card list first, then the picker is prepared for it and shown. The
// dialog's result is not used, as the confirming itself is done by OnChoose. If the reading
// throws, the picker does not open and the menu handler reports the error.
void TFFExtrasBanca::ConfirmCardCollections()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    bo->ConfirmCardCollections();
    TFFExtrasConfirmare* picker = CardPicker();
    PrepareCardPicker(picker, bo);
    RunModal(*picker);
}

// Unlike the other pickers it sets no OnChoose: the choice is carried out by
// ConfirmReceiptBorder() once the dialog has been accepted.
TFFExtrasConfirmare* TFFExtrasBanca::BorderPicker()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!m_borderPicker && bo) {
        m_dsBorderouri = new wdg::DataSource(this);
        m_dsBorderouri->setDataSet(bo->qGetBorderouri());
        m_borderPicker = new TFFExtrasConfirmare(
            {QStringLiteral("FFConfirmareBorderou"), QStringLiteral("Confirmare borderou chitante"), false, false, true}, this);
        m_borderPicker->Bind(m_dsBorderouri, {{"Agent", "Agent", 160, false},
                                              {"Data", "Data", 80, false},
                                              {"Numar", "Numar", 80, false},
                                              {"ValoareTotala", "Valoare", 100, false},
                                              {"Descriere", "Descriere", 240, false}});
        m_borderPicker->OnReread = [bo] { bo->ConfirmReceiptBorder(); };
    }
    return m_borderPicker;
}

// Fills the list, shows the picker and confirms the current row only on acceptance; closing the
// dialog any other way confirms nothing.
void TFFExtrasBanca::ConfirmReceiptBorder()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    bo->ConfirmReceiptBorder();
    // An empty list still opens the picker, after its notice.
    if (RunModal(*BorderPicker()) == QDialog::Accepted)
        bo->ConfirmCurrentBorder();
}

// Kept after the first call, so values from an earlier run may still be in it; the caller runs
// Prepare() before each showing.
TFFPlatiTaxeSalarii* TFFExtrasBanca::SalaryTaxDialog()
{
    if (!m_salaryTaxes && Statement())
        m_salaryTaxes = new TFFPlatiTaxeSalarii(Statement(), this);
    return m_salaryTaxes;
}

void TFFExtrasBanca::CreateSalaryTaxPayments()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    // Runs before the dialog is prepared and shown, so an exception here leaves it closed.
    bo->CreateSalaryTaxPayments();
    TFFPlatiTaxeSalarii* dialog = SalaryTaxDialog();
    dialog->Prepare();
    RunModal(*dialog);
}

void TFFExtrasBanca::ConfirmBankPayments()
{
    // The check also guards the dereference below, since PaymentPicker() can return null when
    // there is no statement.
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    bo->ConfirmBankPayments();
    RunModal(*PaymentPicker());
}

// Follows the same course as the bank payments: load, then show. Orders are generated from the
// picker's OnChoose, so the result of RunModal() is ignored.
void TFFExtrasBanca::ConfirmInvoiceCollections()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo)
        return;
    bo->ConfirmInvoiceCollections();
    RunModal(*InvoicePicker());
}

// Edits no line itself: it opens the add-document menu beside its button, after making sure that
// the master row is posted and has an account and a start date.
void TFFExtrasBanca::ModifyDetail()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo || !hasRow(bo->Master()))
        return;
    ds::DataSet* m = bo->Master();
    // A row still being edited or inserted is posted first, so that the documents opened from the
    // menu start from stored header values. The null checks come after it and see the row as
    // posted.
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    if (F(m, "IdContBanca")->isNull() || F(m, "DataInitial")->isNull())
        return;
    QMenu* menu = AddDocumentMenu();
    // Fallback position, the form's top left corner, used when no visible tool button carries the
    // action. Otherwise the menu opens at the button's top right corner.
    QPoint at = mapToGlobal(rect().topLeft());
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->defaultAction() == acModifyDetail() && b->isVisible())
            at = b->mapToGlobal(b->rect().topRight());
    // popup() returns at once, without waiting for a choice. The items' handlers run later, which
    // is why they check the statement and its row again.
    menu->popup(at);
}

// Without a current line it does nothing and asks nothing. Any answer other than Yes leaves the
// line and its document untouched.
void TFFExtrasBanca::DeleteDetail()
{
    TFBOExtrasBancaNota* bo = Statement();
    if (!bo || !hasRow(bo->Detail()))
        return;
    if (ShowMessage(QStringLiteral("Doriti sa stergeti definitiv documentul selectat?"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    bo->DeleteLineDocument();
}

// Acts on the statement's current line; without a statement the action silently does nothing.
void TFFExtrasBanca::acVeziDocumentExecute()
{
    if (TFBOExtrasBancaNota* bo = Statement())
        bo->OpenPrimaryDocument();
}

void TFFExtrasBanca::acVeziNotaExecute()
{
    if (TFBOExtrasBancaNota* bo = Statement())
        bo->ShowLineNote();
}

} // namespace pv
