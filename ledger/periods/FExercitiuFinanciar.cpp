#include "ledger/periods/FExercitiuFinanciar.h"

#include <QAction>
#include <QColor>
#include <cmath>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/LedgerForms.h"
#include "ledger/periods/BOExercitiuFinanciar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DTDBTreeView.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

ds::Field* monthField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

const char* const BalanceAmountFormat = "###,###,###,###,##0.00";

// "Actiuni inchidere luna": the month's close actions to tick.
bool showCloseActions(TFBOExercitiuFinanciar* bo)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FFExercitiuFinClose"));
    dialog.setWindowTitle(QStringLiteral("Actiuni inchidere luna"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* source = new wdg::DataSource(bo->CloseAction(), &dialog);
    auto* grid = new wdg::DBGrid(&dialog);
    grid->setDataSource(source);
    auto* ticked = grid->columns().add(QStringLiteral("Executed"), QStringLiteral("De rulat"), 60);
    ticked->setCheckBox(true, 1, 0);
    grid->columns().add(QStringLiteral("ExecuteOrder"), QStringLiteral("Ordine executie"), 90)->setReadOnly(true);
    grid->columns().add(QStringLiteral("ActionName"), QStringLiteral("Actiune"), 250)->setReadOnly(true);
    auto* was = grid->columns().add(QStringLiteral("WasExecuted"), QStringLiteral("A fost executat"), 90);
    was->setCheckBox(true, 1, 0);
    was->setReadOnly(true);
    layout->addWidget(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// What the balance grids share: a click on a column title with Shift held
// searches the column (the form's title search), and amounts that round to
// a whole 0 are drawn grey so that the figures stand out (a selected cell
// keeps the selection's colours).
void dressBalanceGrid(TFFExercitiuFinanciar* form, wdg::DBGrid* grid)
{
    QObject::connect(grid, &wdg::DBGrid::titleClicked, grid, [form, grid](int column, Qt::KeyboardModifiers mods) {
        if (mods & Qt::ShiftModifier)
            form->SearchGridColumn(grid, column);
    });
    grid->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        const wdg::GridColumn* c = cell.gridColumn();
        ds::Field* f = c ? c->field() : nullptr;
        if (!f || (f->dataType() != db::FieldType::Money && f->dataType() != db::FieldType::Float))
            return;
        const QVariant v = cell.value(f->fieldName());
        const double amount = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(4).toDouble()
                                                                      : v.toDouble();
        if (std::llround(amount) == 0)
            style.foreground = QColor(Qt::gray);
    });
}

// "Solduri si rulaje partener": the current account's partner and currency
// rows of the chart shown; a row posted or deleted is saved at once.
void showPartnerRows(TFFExercitiuFinanciar* form, TFBOExercitiuFinanciar* bo, ds::DataSet* accounts)
{
    ds::DataSet* p = bo->BalancePartners();
    const int account = monthField(accounts, "IdAccount")->asInteger();
    bo->ApplyOpeningSides(monthField(accounts, "Type")->asInteger(), monthField(accounts, "HasAnalitics")->asInteger());
    p->setFilter(QStringLiteral("IdAccount = %1").arg(account));
    p->setFiltered(true);
    QDialog rows(form);
    rows.setObjectName(QStringLiteral("FFSoldContPartener"));
    rows.setWindowTitle(QStringLiteral("Solduri si rulaje partener"));
    auto* l = new QVBoxLayout(&rows);
    auto* s = new wdg::DataSource(p, &rows);
    auto* g = new wdg::DBGrid(&rows);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setDataSource(s);
    g->columns().add(QStringLiteral("Partener"), QStringLiteral("Partener"), 160);
    g->columns().add(QStringLiteral("Valuta"), QStringLiteral("Valuta"), 60);
    for (const auto& [n, title] :
         {std::pair{"InitialDebitBalance", "Sold initial|Debit|Lei"},
          std::pair{"InitialDebitBalanceValuta", "Sold initial|Debit|Valuta"},
          std::pair{"InitialCreditBalance", "Sold initial|Credit|Lei"},
          std::pair{"InitialCreditBalanceValuta", "Sold initial|Credit|Valuta"},
          std::pair{"DebitMovement", "Miscari|Debit|Lei"}, std::pair{"DebitMovementValuta", "Miscari|Debit|Valuta"},
          std::pair{"CreditMovement", "Miscari|Credit|Lei"}, std::pair{"CreditMovementValuta", "Miscari|Credit|Valuta"},
          std::pair{"FinalDebitBalance", "Sold final|Debit|Lei"},
          std::pair{"FinalDebitBalanceValuta", "Sold final|Debit|Valuta"},
          std::pair{"FinalCreditBalance", "Sold final|Credit|Lei"},
          std::pair{"FinalCreditBalanceValuta", "Sold final|Credit|Valuta"}})
        g->columns().add(QLatin1String(n), QLatin1String(title), 90)->setFooter(wdg::FooterKind::Sum);
    g->setFooterVisible(true);
    dressBalanceGrid(form, g);
    l->addWidget(g);
    auto* save = new QPushButton(QStringLiteral("OK"), &rows);
    QObject::connect(save, &QPushButton::clicked, &rows, [bo, &rows] {
        bo->SaveBalanceRows();
        rows.accept();
    });
    l->addWidget(save, 0, Qt::AlignRight);
    TFFExercitiuFinanciar::BalanceDialogs(&rows);
    p->setFiltered(false);
}

// "Solduri si rulaje": the account tree beside the balance grid; a double
// click opens the account's partner rows of the same chart, where the
// opening amounts are entered.
void showBalanceList(TFFExercitiuFinanciar* form, TFBOExercitiuFinanciar* bo)
{
    ds::DataSet* accounts = bo->BalanceAccounts();
    QDialog dialog(form);
    dialog.setObjectName(QStringLiteral("FFSoldCont"));
    dialog.setWindowTitle(QStringLiteral("Solduri si rulaje"));
    auto* source = new wdg::DataSource(accounts, &dialog);
    auto* layout = new QHBoxLayout(&dialog);
    auto* left = new QVBoxLayout;
    auto* search = new QLineEdit(&dialog);
    search->setObjectName(QStringLiteral("edCautare"));
    search->setPlaceholderText(QStringLiteral("Cautare"));
    left->addWidget(search);
    auto* tree = new wdg::TDTClientTree(&dialog);
    tree->setKeyFieldName(QStringLiteral("IdAccount"));
    tree->setParentFieldName(QStringLiteral("IdP"));
    tree->setListFieldName(QStringLiteral("Symbol"));
    tree->setParentOfRootValue(QStringLiteral("0"));
    tree->SetDataSource(source);
    left->addWidget(tree);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* grid = new wdg::DBGrid(&dialog);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(source);
    grid->setReadOnly(true);
    grid->columns().add(QStringLiteral("Symbol"), QStringLiteral("Cont|Cont"), 70);
    grid->columns().add(QStringLiteral("Name"), QStringLiteral("Cont|Denumire"), 200);
    for (const auto& [field, title] : {std::pair{"InitialDebitBalance", "Sold initial|Debit|Lei"},
                                       std::pair{"InitialCreditBalance", "Sold initial|Credit|Lei"},
                                       std::pair{"DebitMovement", "Miscari|Debit|Lei"},
                                       std::pair{"CreditMovement", "Miscari|Credit|Lei"},
                                       std::pair{"FinalDebitBalance", "Sold final|Debit|Lei"},
                                       std::pair{"FinalCreditBalance", "Sold final|Credit|Lei"}}) {
        auto* c = grid->columns().add(QLatin1String(field), QLatin1String(title), 100);
        c->setDisplayFormat(QLatin1String(BalanceAmountFormat));
        c->setFooter(wdg::FooterKind::Sum, QLatin1String(BalanceAmountFormat));
    }
    grid->setFooterVisible(true);
    dressBalanceGrid(form, grid);
    right->addWidget(grid);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    right->addWidget(ok, 0, Qt::AlignRight);
    layout->addLayout(right, 3);
    // Typing finds the first account whose symbol begins with the text.
    QObject::connect(search, &QLineEdit::textChanged, &dialog, [accounts](const QString& text) {
        if (!accounts->isActive() || text.isEmpty())
            return;
        const ds::Bookmark mark = accounts->bookmark();
        for (accounts->first(); !accounts->eof(); accounts->next())
            if (monthField(accounts, "Symbol")->asString().startsWith(text, Qt::CaseInsensitive))
                return;
        accounts->gotoBookmark(mark);
    });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &dialog,
                     [form, bo, accounts] { showPartnerRows(form, bo, accounts); });
    TFFExercitiuFinanciar::BalanceDialogs(&dialog);
}

} // namespace

std::function<bool(TFBOExercitiuFinanciar*)> TFFExercitiuFinanciar::CloseActionsDialog = showCloseActions;
std::function<void(QDialog*)> TFFExercitiuFinanciar::BalanceDialogs = [](QDialog* dialog) { dialog->exec(); };

TFFExercitiuFinanciar::TFFExercitiuFinanciar(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = ledger::RecordForm(pnlDetaliuMaster());
    ledger::AddEdit(form, dsMaster(), "edName", "Name", QStringLiteral("Denumire"));
    ledger::AddEdit(form, dsMaster(), "edYear", "Year", QStringLiteral("An fiscal"));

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
        while (box->count() > 0) {
            QLayoutItem* item = box->takeAt(0);
            if (item->widget())
                row->addWidget(item->widget(), 1);
            else if (item->layout())
                row->addLayout(item->layout(), 1);
            delete item;
        }
        row->addWidget(panel);
        box->addLayout(row);
    }

    acAddDetail()->setText(QStringLiteral("Genereaza perioade"));
    acModifyDetail()->setText(QStringLiteral("Stare perioada"));
    auto* solduri = new QAction(QStringLiteral("Vezi solduri"), this);
    solduri->setObjectName(QStringLiteral("acSolduri"));
    connect(solduri, &QAction::triggered, this, &TFFExercitiuFinanciar::acSolduriExecute);
    auto* documente = new QAction(QStringLiteral("Documente"), this);
    documente->setObjectName(QStringLiteral("acDocumente"));
    connect(documente, &QAction::triggered, this, &TFFExercitiuFinanciar::acDocumenteExecute);
    if (ToolBar2()) {
        ToolBar2()->addAction(solduri);
        ToolBar2()->addAction(documente);
    }
    DBGrid2()->setReadOnly(true);
    connect(dsDetail(), &wdg::DataSource::dataChanged, this, [this] { UpdateButtons(); });
    LoadClassResource(this, &staticMetaObject);
}

QPushButton* TFFExercitiuFinanciar::addButton(QWidget* panel, const char* name, const QString& caption,
                                              void (TFFExercitiuFinanciar::*slot)())
{
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QLatin1String(name));
    panel->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    return b;
}

QPushButton* TFFExercitiuFinanciar::Button(const char* name) const
{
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
    UpdateButtons();
}

void TFFExercitiuFinanciar::UpdateButtons()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    if (!bo || m_updatingButtons)
        return;
    m_updatingButtons = true;
    TFBOExercitiuFinanciar::Buttons b;
    try {
        b = bo->ComputeButtons();
    } catch (...) {
        m_updatingButtons = false;
        throw;
    }
    m_updatingButtons = false;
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
    // "Stare perioada": the month's state, shown and not changed.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FFExercitiuModificare"));
    dialog.setWindowTitle(QStringLiteral("Stare perioada"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(QStringLiteral("Stare perioada"), &dialog);
    auto* radios = new QVBoxLayout(group);
    const int state = monthField(bo->Detail(), "State")->asInteger();
    for (const auto& [text, value] : {std::pair{"Inactiva", -1}, std::pair{"Deschisa", 1}, std::pair{"Inchisa", 0}}) {
        auto* r = new QRadioButton(QLatin1String(text), group);
        r->setChecked(state == value);
        radios->addWidget(r);
    }
    group->setEnabled(false);
    layout->addWidget(group);
    auto* closed = new QCheckBox(QStringLiteral("Inchisa operational"), &dialog);
    closed->setChecked(monthField(bo->Detail(), "IsOperationalClosed")->asInteger() == 1);
    closed->setEnabled(false);
    layout->addWidget(closed);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(ok, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    dialog.exec();
}

void TFFExercitiuFinanciar::BackToList()
{
    TFFMasterDetail::BackToList();
    UpdateButtons();
}

// --- handlers

void TFFExercitiuFinanciar::btnInactivClick() { BOEF()->InactivatePeriod(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnDeschideClick() { BOEF()->OpenPeriod(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnInchideOpClick() { BOEF()->CloseOperational(); UpdateButtons(); }
void TFFExercitiuFinanciar::btnDeschideOpClick() { BOEF()->OpenOperational(); UpdateButtons(); }
void TFFExercitiuFinanciar::BitBtn1Click() { BOEF()->SetFirstMonth(); UpdateButtons(); }

void TFFExercitiuFinanciar::btnInchideClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    bo->RefreshCloseActions();
    if (!CloseActionsDialog || !CloseActionsDialog(bo))
        return;
    bo->ClosePeriod();
    UpdateButtons();
}

void TFFExercitiuFinanciar::btnOperatiiClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    bo->RefreshCloseActions();
    if (!CloseActionsDialog || !CloseActionsDialog(bo))
        return;
    bo->ExecuteSelectedCloseActions();
}

void TFFExercitiuFinanciar::btnNoteInchidereClick()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    bo->OpenCloseNotes();
    ds::DataSet* notes = bo->CloseNotes();
    if (PickFromDataSet(notes, this, QStringLiteral("Alegeti nota contabila generata!")) != QDialog::Accepted
        || notes->isEmpty())
        return;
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
        const bool previous = shown.size() == 2 && i == 0;
        QStringList lines;
        for (const QVariantList& r : shown[i]) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            lines << cells.join(QStringLiteral(" | "));
        }
        TranslatedMessageDlg(Translate(previous ? QStringLiteral("S-au transferat notele din luna precedenta!")
                                                : QStringLiteral("S-au transferat notele din luna!"))
                                 + (lines.isEmpty() ? QString() : QStringLiteral("\n") + lines.join(QLatin1Char('\n'))),
                             MessageKind::Information, MessageButtons::Ok);
    }
}

void TFFExercitiuFinanciar::showBalances(bool ifrs)
{
    TFBOExercitiuFinanciar* bo = BOEF();
    if (ifrs)
        bo->ShowBalancesIFRS();
    else
        bo->ShowBalances();
    showBalanceList(this, bo);
}

void TFFExercitiuFinanciar::BitBtn2Click() { showBalances(true); }
void TFFExercitiuFinanciar::acSolduriExecute() { showBalances(false); }

void TFFExercitiuFinanciar::acDocumenteExecute()
{
    TFBOExercitiuFinanciar* bo = BOEF();
    bo->OpenPeriodDocuments();
    ShowDataSetCX(bo->PeriodDocuments(), nullptr, QStringLiteral("Documente perioada"));
}

} // namespace pv
