/*
 * Turns the buttons and actions of the financial year page into calls on its
 * TFBOExercitiuFinanciar object and shows the dialogs that go with them. A click passes through
 * the wrapper made by addButton, which sends exceptions to the error box, then to a handler that
 * calls the business object and, where the month's state may have changed, recomputes the buttons.
 * UpdateButtons also runs whenever the detail data source reports a change. The state, close
 * action and balance dialogs are made on first use and kept, while the partner rows get a new
 * screen each time.
 */
#include "ledger/periods/FExercitiuFinanciar.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/periods/BOExercitiuFinanciar.h"
#include "ledger/periods/FExercitiuFinClose.h"
#include "ledger/periods/FExercitiuModificare.h"
#include "ledger/periods/FSoldCont.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

#include "framework/forms/FormHostServices.h"

namespace pv {

namespace {

// Used for note and account rows as well as for months.
ds::Field* monthField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

} // namespace

// Empty by default. When set, it replaces the close actions dialog in askCloseActions, and its
// result counts as OK or Cancel.
std::function<bool(TFBOExercitiuFinanciar*)> TFFExercitiuFinanciar::CloseActionsDialog;
// The state, balance and partner screens are run through this function, so replacing it avoids
// their modal loop. The close actions dialog does not use it and has its own replacement above.
std::function<void(QDialog*)> TFFExercitiuFinanciar::ShowDialogs = [](QDialog* dialog) { dialog->exec(); };

TFFExercitiuFinanciar::TFFExercitiuFinanciar(QObject* owner) : TFFMasterDetail(owner)
{
    // The record page (name, year) is described in FExercitiuFinanciar.xml.
    // The buttons of the month, right of the months' list.
    auto* panel = new QWidget(pnlDetailGrid());
    panel->setObjectName(QStringLiteral("pnlButoane"));
    auto* column = new QVBoxLayout(panel);
    addButton(panel, "btnInactiv", QStringLiteral("Inactiveaza"), &TFFExercitiuFinanciar::btnInactivClick);
    addButton(panel, "btnDeschide", QStringLiteral("Deschide"), &TFFExercitiuFinanciar::btnDeschideClick);
    addButton(panel, "btnInchide", QStringLiteral("Inchide"), &TFFExercitiuFinanciar::btnInchideClick);
    addButton(panel, "btnInchideOp", QStringLiteral("Inchide operational"), &TFFExercitiuFinanciar::btnInchideOpClick);
    addButton(panel, "btnDeschideOp", QStringLiteral("Deschide operational"), &TFFExercitiuFinanciar::btnDeschideOpClick);
    addButton(panel, "BitBtn1", QStringLiteral("Seteaza prima luna"), &TFFExercitiuFinanciar::BitBtn1Click);
    addButton(panel, "btnOperatii", QStringLiteral("Operatii inchidere"), &TFFExercitiuFinanciar::btnOperatiiClick);
    addButton(panel, "btnNoteInchidere", QStringLiteral("Vezi note inchidere"), &TFFExercitiuFinanciar::btnNoteInchidereClick);
    addButton(panel, "btnValideazaNote", QStringLiteral("Valideaza note"), &TFFExercitiuFinanciar::btnValideazaNoteClick);
    addButton(panel, "cxButton1", QStringLiteral("Seteaza prima\nluna IFRS"), &TFFExercitiuFinanciar::cxButton1Click);
    addButton(panel, "btnDeschideIFRS", QStringLiteral("Deschide IFRS"), &TFFExercitiuFinanciar::btnDeschideIFRSClick);
    addButton(panel, "btnTransferaRAS", QStringLiteral("Transfera note din RAS"), &TFFExercitiuFinanciar::btnTransferaRASClick);
    addButton(panel, "btnInchidePPIFRS", QStringLiteral("Inchide Profit / Pierdere"),
              &TFFExercitiuFinanciar::btnInchidePPIFRSClick);
    addButton(panel, "btnInchideIFRS", QStringLiteral("Inchide IFRS"), &TFFExercitiuFinanciar::btnInchideIFRSClick);
    addButton(panel, "BitBtn2", QStringLiteral("Vezi solduri IFRS"), &TFFExercitiuFinanciar::BitBtn2Click);
    column->addStretch(1);
    if (auto* box = qobject_cast<QBoxLayout*>(pnlDetailGrid()->layout())) {
        // The grid and the buttons side by side.
        auto* row = new QHBoxLayout;
        // Each takeAt(0) removes the first item, so the count falls to zero and the loop ends with
        // the box empty, ready to take the new row as its content.
        while (box->count() > 0) {
            QLayoutItem* item = box->takeAt(0);
            if (item->widget())
                row->addWidget(item->widget(), 1);
            else if (item->layout())
                row->addLayout(item->layout(), 1);
            delete item;
        }
        // Added with no stretch, while the items moved before it have stretch 1: the buttons keep
        // their own width and the grid takes the remaining space.
        row->addWidget(panel);
        box->addLayout(row);
    }

    acAddDetail()->setText(QStringLiteral("Genereaza perioade"));
    acModifyDetail()->setText(QStringLiteral("Stare perioada"));
    auto* solduri = new QAction(QStringLiteral("Vezi solduri"), this);
    solduri->setObjectName(QStringLiteral("acSolduri"));
    auto* documente = new QAction(QStringLiteral("Documente"), this);
    documente->setObjectName(QStringLiteral("acDocumente"));
    // Both run by their Execute methods, which the form hooks with its
    // error box (a connection of their own ran them twice).
    if (ToolBar2()) {
        ToolBar2()->addAction(solduri);
        ToolBar2()->addAction(documente);
    }
    DBGrid2()->setReadOnly(true);
    // Which buttons are allowed depends on the current month, so moving to another month or
    // changing its data has to recompute them.
    connect(dsDetail(), &wdg::DataSource::dataChanged, this, [this] { UpdateButtons(); });
    LoadClassResource(this, &staticMetaObject);
}

// The panel must already have its layout, since the button is added to it. The name becomes the
// object name, and Button and the table in UpdateButtons find the button by it, so a name changed
// here must be changed there too.
QPushButton* TFFExercitiuFinanciar::addButton(QWidget* panel, const char* name, const QString& caption,
                                              void (TFFExercitiuFinanciar::*slot)())
{
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QLatin1String(name));
    panel->layout()->addWidget(b);
    // A refusal of the month's step is said in the error box.
    connect(b, &QPushButton::clicked, this, [this, slot] {
        // Qt does not support exceptions leaving a slot, so this is the last place where one
        // thrown by a handler can be caught.
        try {
            (this->*slot)();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    return b;
}

QPushButton* TFFExercitiuFinanciar::Button(const char* name) const
{
    // Null when no button has this name; the callers test for it.
    return findChild<QPushButton*>(QLatin1String(name));
}

TFBOExercitiuFinanciar* TFFExercitiuFinanciar::BOEF() const { return qobject_cast<TFBOExercitiuFinanciar*>(BO); }

void TFFExercitiuFinanciar::FormCreate()
{
    TFFMasterDetail::FormCreate();
    TFBOExercitiuFinanciar* bo = BOEF();
    if (bo && !bo->Master()->isActive())
        bo->Master()->open();
    // Setting the first month of the books is a right of its own.
    if (QPushButton* b = Button("BitBtn1"))
        b->setVisible(bo && bo->CanSetFirstMonth());
    // Comes last, when the master is open and ComputeButtons can read the loaded data.
    UpdateButtons();
}

void TFFExercitiuFinanciar::UpdateButtons()
{
    // If ComputeButtons causes a change in the detail data source, dataChanged calls this method
    // again. The flag makes that nested call return at once instead of recursing.
    TFBOExercitiuFinanciar* bo = BOEF();
    if (!bo || m_updatingButtons)
        return;
    m_updatingButtons = true;
    TFBOExercitiuFinanciar::Buttons b;
    try {
        b = bo->ComputeButtons();
    } catch (...) {
        // Without this reset a single failure would leave the flag set, and every later call would
        // return without touching the buttons.
        m_updatingButtons = false;
        throw;
    }
    m_updatingButtons = false;
    // CloseIFRS governs three buttons: closing, the transfer of notes and the profit and loss
    // closing. BitBtn1, btnNoteInchidere, cxButton1 and BitBtn2 are not listed, so their enabling
    // is not changed here.
    const std::pair<const char*, bool> states[] = {
        {"btnInactiv", b.Inactivate},           {"btnDeschide", b.Open},
        {"btnInchide", b.Close},                {"btnOperatii", b.CloseActions},
        {"btnInchideOp", b.CloseOperational},   {"btnDeschideOp", b.OpenOperational},
        {"btnValideazaNote", b.ValidateNotes},  {"btnInchideIFRS", b.CloseIFRS},
        {"btnTransferaRAS", b.CloseIFRS},       {"btnInchidePPIFRS", b.CloseIFRS},
        {"btnDeschideIFRS", b.OpenIFRS}};
    for (const auto& [name, on] : states)
        if (QPushButton* button = Button(name))
            button->setEnabled(on);
}

void TFFExercitiuFinanciar::ModifyDetail()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    if (!bo || bo->CurrentAccountPeriod() == 0)
        return;
    // "Stare perioada": made once, shown for the current month.
    if (!m_stateDialog)
        m_stateDialog = CreateForm<TFFExercitiuModificare>(this);
    // The dialog is reused, so it is given the months' dataset again at each opening.
    m_stateDialog->ShowPeriod(bo->Detail());
    ShowDialogs(m_stateDialog);
}

TFFExercitiuFinClose* TFFExercitiuFinanciar::CloseDialog()
{
    if (!m_closeDialog)
        m_closeDialog = CreateForm<TFFExercitiuFinClose>(this);
    return m_closeDialog;
}

// The close actions ticked in their dialog (or by the test's answer); true
// for OK.
bool TFFExercitiuFinanciar::askCloseActions(TFBOExercitiuFinanciar* bo)
{
    // The refresh comes before either form of the question, so the ticks are made on the current
    // month's actions and not on those of a month viewed earlier.
    bo->RefreshCloseActions();
    if (CloseActionsDialog)
        return CloseActionsDialog(bo);
    TFFExercitiuFinClose* dialog = CloseDialog();
    dialog->SetActions(bo->CloseAction());
    return dialog->exec() == QDialog::Accepted;
}

void TFFExercitiuFinanciar::BackToList()
{
    TFFMasterDetail::BackToList();
    // Computed after the base method, from the state it leaves behind.
    UpdateButtons();
}

// --- handlers

void TFFExercitiuFinanciar::btnInactivClick() { BOEF()->InactivatePeriod(); UpdateButtons(); }
// If the business object throws, UpdateButtons is skipped and the wrapper from addButton reports
// the error. The other one-line handlers of this kind work the same way.
void TFFExercitiuFinanciar::btnDeschideClick() { BOEF()->OpenPeriod(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnInchideOpClick() { BOEF()->CloseOperational(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnDeschideOpClick() { BOEF()->OpenOperational(); UpdateButtons(); }
void TFFExercitiuFinanciar::BitBtn1Click() { BOEF()->SetFirstMonth(); UpdateButtons(); }

void TFFExercitiuFinanciar::btnInchideClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    // Cancel returns before ClosePeriod is called, so the month is not closed.
    if (!askCloseActions(bo))
        return;
    bo->ClosePeriod();
    UpdateButtons();
}

void TFFExercitiuFinanciar::btnOperatiiClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    // The same question as for closing, but OK leads only to the ticked actions; ClosePeriod is
    // not called.
    if (!askCloseActions(bo))
        return;
    bo->ExecuteSelectedCloseActions();
}

void TFFExercitiuFinanciar::btnNoteInchidereClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    bo->OpenCloseNotes();
    ds::DataSet* notes = bo->CloseNotes();
    // The dialog can be accepted over an empty list, and then there is no current row to read an
    // id from.
    if (PickFromDataSet(notes, this, QStringLiteral("Alegeti nota contabila generata!")) != QDialog::Accepted
        || notes->isEmpty())
        return;
    // Without a registered dictionary the choice has no further effect.
    if (TFBODictionary* d = FBODictionary())
        d->ShowAccountingNote(monthField(notes, "IdAccountingNote")->asInteger());
}

void TFFExercitiuFinanciar::btnValideazaNoteClick() { BOEF()->ValidateNotes(); }
void TFFExercitiuFinanciar::cxButton1Click() { BOEF()->SetFirstIFRSMonth(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnDeschideIFRSClick() { BOEF()->OpenPeriodIFRS(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnInchideIFRSClick() { BOEF()->ClosePeriodIFRS(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnInchidePPIFRSClick() { BOEF()->CloseProfitLossIFRS(); }

void TFFExercitiuFinanciar::btnTransferaRASClick()
{
    const auto shown = BOEF()->TransferNotesToIFRS();
    for (int i = 0; i < shown.size(); ++i) {
        // Two lists mean the previous month came first; a single list is the current month's. With
        // two lists, index 0 gets the "luna precedenta" text and index 1 the other; with one list,
        // index 0 gets the current month's text.
        const bool previous = shown.size() == 2 && i == 0;
        QStringList lines;
        for (const QVariantList& r : shown[i]) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            lines << cells.join(QStringLiteral(" | "));
        }
        // One message per list, with one line per row: cells 15 and 200 show as "15 | 200". An
        // empty list still gives its heading, without the line break.
        TranslatedMessageDlg(Translate(previous ? QStringLiteral("S-au transferat notele din luna precedenta!")
                                                : QStringLiteral("S-au transferat notele din luna!"))
                                 + (lines.isEmpty() ? QString() : QStringLiteral("\n") + lines.join(QLatin1Char('\n'))),
                             MessageKind::Information, MessageButtons::Ok);
    }
}

void TFFExercitiuFinanciar::showBalances(bool ifrs)
{
    // The balances are opened before any screen is made or shown, so an exception here leaves the
    // user on the year's page.
    TFBOExercitiuFinanciar* bo = BOEF();
    if (ifrs)
        bo->ShowBalancesIFRS();
    else
        bo->ShowBalances();
    // "Solduri si rulaje": made once, over the chart last opened.
    if (!m_balances) {
        m_balances = CreateForm<TFFSoldCont>(this);
        // Set once, when the screen is made. It stays valid for both charts because
        // showPartnerRows asks the business object for the current datasets at each double click.
        m_balances->OnAccountDoubleClick = [this] { showPartnerRows(); };
    }
    // Repeated at each opening, as the kept screen may still hold the account list of the other
    // chart.
    m_balances->SetAccounts(bo->BalanceAccounts());
    ShowDialogs(m_balances);
}

// "Solduri si rulaje partener": the current account's partner and currency
// rows of the chart shown, made for each double click.
void TFFExercitiuFinanciar::showPartnerRows()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    ds::DataSet* accounts = bo->BalanceAccounts();
    // Without a current account there is no id to filter by.
    if (!accounts->isActive() || accounts->isEmpty())
        return;
    ds::DataSet* p = bo->BalancePartners();
    const int account = monthField(accounts, "IdAccount")->asInteger();
    // The read-only marks depend on the account's type and analytics, so they are set before the
    // rows can be edited.
    bo->ApplyOpeningSides(monthField(accounts, "Type")->asInteger(), monthField(accounts, "HasAnalitics")->asInteger());
    // For account 412 the filter reads "IdAccount = 412", which limits the partner dataset to that
    // account's rows.
    p->setFilter(QStringLiteral("IdAccount = %1").arg(account));
    p->setFiltered(true);
    // Guards run in reverse order of declaration: refused rows are discarded first, with the
    // filter still on, then the screen is destroyed, and the filter is removed last. This also
    // holds when an exception ends the method early, for the guards already declared.
    const auto unfilter = qScopeGuard([p] { p->setFiltered(false); });
    FormPtr<TFFSoldContPartener> rows(CreateForm<TFFSoldContPartener>(m_balances.data()));
    rows->SetRows(p);
    // The rows are saved as they are posted or deleted; what the database
    // refused is dropped when the screen closes.
    const auto discard = qScopeGuard([bo] { bo->DiscardBalanceRows(); });
    ShowDialogs(rows.get());
}

void TFFExercitiuFinanciar::BitBtn2Click() { showBalances(true); }
void TFFExercitiuFinanciar::acSolduriExecute() { showBalances(false); }

void TFFExercitiuFinanciar::acDocumenteExecute()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    // Opened at each call, so the viewer gets the documents of the month current now.
    bo->OpenPeriodDocuments();
    ShowDataSetCX(bo->PeriodDocuments(), nullptr, QStringLiteral("Documente perioada"));
}

} // namespace pv

#include "moc_FExercitiuFinanciar.cpp"
