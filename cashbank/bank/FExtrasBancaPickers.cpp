/*
 * Builds the dialogs in which the user ticks entries for a bank statement, and the one that makes
 * payments from salary notes. The general dialog creates just the widgets its Setup asks for, so
 * pointers to the others stay null and are tested before use. It knows nothing of the statement:
 * its signals run std::function hooks, which the factories and their callers fill in after
 * construction. Those hooks run inside guarded, so an error ends in the program's error box. The
 * dialogs are reused between openings, so state left from the last one is reset in showEvent,
 * PrepareCardPicker or Prepare.
 */
#include "cashbank/bank/FExtrasBancaPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "cashbank/bank/BOExtrasBancaNota.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace {

// Runs a bound step; an error goes to the program's error box.
template <class Step>
bool guarded(Step step)
{
    // Qt does not support exceptions that leave a slot, so they stop here. The result tells the
    // caller whether the step ran to its end; closing a dialog depends on it.
    try {
        step();
        return true;
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return false;
    }
}

} // namespace

// Rows are added to the layout in the order they are built here, which is also their order on
// screen. The hooks are still empty at this point, so each handler tests its hook when the signal
// comes, not when it is connected.
TFFExtrasConfirmare::TFFExtrasConfirmare(const Setup& setup, QWidget* parent)
    : QDialog(parent), m_closeAfterChoose(setup.closeAfterChoose)
{
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    auto* layout = new QVBoxLayout(this);
    if (setup.clientFilter) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Filtrare client"), this));
        m_filter = new QLineEdit(this);
        m_filter->setObjectName(QStringLiteral("edFiltru"));
        row->addWidget(m_filter);
        layout->addLayout(row);
        // Fires on typing and also when code changes the text, so the clear in showEvent reaches
        // OnFilter too.
        connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
            guarded([&] {
                if (OnFilter)
                    OnFilter(text);
            });
        });
    }
    if (setup.amount) {
        // The label and the box are children of this panel and not of the dialog, so hiding the
        // panel takes the whole row away; PrepareCardPicker relies on that.
        m_amountPanel = new QWidget(this);
        m_amountPanel->setObjectName(QStringLiteral("pnlSumaAlocare"));
        auto* row = new QHBoxLayout(m_amountPanel);
        row->addWidget(new QLabel(QStringLiteral("Suma alocare"), m_amountPanel));
        m_amount = new QLineEdit(m_amountPanel);
        m_amount->setObjectName(QStringLiteral("edSumaAlocare"));
        row->addWidget(m_amount);
        row->addStretch();
        layout->addWidget(m_amountPanel);
        connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& text) {
            guarded([&] {
                if (OnAmount)
                    OnAmount(text);
            });
        });
    }
    if (setup.dates) {
        // Each date counts while its box is ticked.
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Filtrare"), this));
        // Takes the two member pointers by reference, so one call creates a box with its date and
        // stores both. The lambda is used only inside this block, which is why it may capture the
        // local row by reference.
        auto bound = [&](const QString& caption, const char* box, const char* edit, QCheckBox*& on, QDateEdit*& date) {
            on = new QCheckBox(caption, this);
            on->setObjectName(QLatin1String(box));
            date = new QDateEdit(QDate::currentDate(), this);
            date->setObjectName(QLatin1String(edit));
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            // Matches the box, which starts unticked; from then on the toggled signal keeps the
            // two in step.
            date->setEnabled(false);
            row->addWidget(on);
            row->addWidget(date);
            connect(on, &QCheckBox::toggled, date, &QWidget::setEnabled);
            // Connected after the starting values are set. Otherwise building the first pair could
            // call datesChanged while the second pair is still null.
            connect(on, &QCheckBox::toggled, this, &TFFExtrasConfirmare::datesChanged);
            connect(date, &QDateEdit::dateChanged, this, &TFFExtrasConfirmare::datesChanged);
        };
        bound(QStringLiteral(" De la"), "chkDeLa", "edDeLa", m_fromOn, m_from);
        bound(QStringLiteral(" pana la"), "chkPanaLa", "edPanaLa", m_toOn, m_to);
        row->addStretch();
        layout->addLayout(row);
    }
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    if (setup.amount) {
        m_total = new QLabel(this);
        m_total->setObjectName(QStringLiteral("lblTotal"));
        layout->addWidget(m_total);
    }
    auto* buttons = new QHBoxLayout;
    if (setup.selectAll) {
        m_all = new QCheckBox(QStringLiteral("Selecteaza tot"), this);
        m_all->setObjectName(QStringLiteral("chkSelecteazaTot"));
        buttons->addWidget(m_all);
        connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
            guarded([&] {
                if (OnSelectAll)
                    OnSelectAll(on);
            });
        });
    }
    auto* reread = new QPushButton(QStringLiteral("Reciteste date"), this);
    reread->setObjectName(QStringLiteral("btnReciteste"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the filter or
    // amount box would press one of them.
    reread->setAutoDefault(false);
    auto* choose = new QPushButton(QStringLiteral("Alege (F12)"), this);
    choose->setObjectName(QStringLiteral("btnAlege"));
    choose->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Inchide (esc)"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(reread);
    buttons->addWidget(choose);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(reread, &QPushButton::clicked, this, [this] {
        guarded([&] {
            if (OnReread)
                OnReread();
        });
    });
    // The button and F12 share one method, so the posting of a pending edit and the closing rule
    // hold for both.
    connect(choose, &QPushButton::clicked, this, &TFFExtrasConfirmare::btnAlegeClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this,
            &TFFExtrasConfirmare::btnAlegeClick);
    // The same path that Esc takes in a QDialog: the dialog is hidden, not destroyed, and can be
    // shown again.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 480);
}

// To be called once for each dialog: every call adds another connection to ShowTotal. Field names
// and titles are read as Latin-1, so a title with letters outside it would come out wrong.
void TFFExtrasConfirmare::Bind(wdg::DataSource* list, const QList<std::tuple<const char*, const char*, int, bool>>& columns)
{
    m_grid->setDataSource(list);
    connect(list, &wdg::DataSource::dataChanged, this, &TFFExtrasConfirmare::ShowTotal);
    auto& cols = m_grid->columns();
    // The grid starts with no columns, so what it shows follows the given list in content and
    // order.
    cols.clear();
    for (const auto& [field, title, width, editable] : columns) {
        wdg::GridColumn* c = cols.add(QString::fromLatin1(field), QString::fromLatin1(title), width);
        c->setReadOnly(!editable);
        if (QLatin1String(field) == QLatin1String("Selected"))
            c->setCheckBox(true, 1, 0);
    }
}

// Runs on each change of the list, on showing and from PrepareCardPicker. The label is set only
// after Total has returned, so a failing Total leaves the former text in place.
void TFFExtrasConfirmare::ShowTotal()
{
    // Only while shown, over an open list: the list also changes when its
    // owner closes it.
    ds::DataSet* list = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr;
    if (m_total && Total && isVisible() && list && list->isActive())
        guarded([&] { m_total->setText(QStringLiteral("Total selectat: ") + Total()); });
}

// Passes the whole range whichever part changed. Testing m_fromOn is enough, as the four widgets
// are created together. An unticked date is passed too, so the receiver must look at the flags:
// with only " De la" ticked it gets true, the first date, false, and a second date that does not
// count.
void TFFExtrasConfirmare::datesChanged()
{
    guarded([&] {
        if (OnDates && m_fromOn)
            OnDates(m_fromOn->isChecked(), m_from->date(), m_toOn->isChecked(), m_to->date());
    });
}

void TFFExtrasConfirmare::btnAlegeClick()
{
    // The pending edit of the list is part of the choice.
    if (ds::DataSet* d = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr)
        if (d->isActive() && d->state() != ds::DataSetState::Browse)
            d->post();
    // Without an OnChoose hook the step does nothing and still counts as done.
    const bool done = guarded([&] {
        if (OnChoose)
            OnChoose();
    });
    // After an error the dialog stays open with the ticks as they were, so the user can correct
    // them and choose again.
    if (done && m_closeAfterChoose)
        accept();
}

void TFFExtrasConfirmare::showEvent(QShowEvent* e)
{
    // Signals stay on here, so a text left from the last opening is also taken off the list
    // through OnFilter. An already empty box emits nothing.
    if (m_filter)
        m_filter->clear();
    if (m_all) {
        // Unticking must stay silent: it only resets the box, while OnSelectAll(false) would act
        // on the ticks of the list.
        const QSignalBlocker quiet(m_all);
        m_all->setChecked(false);
    }
    if (m_amount) {
        const QSignalBlocker quiet(m_amount);
        m_amount->clear();
    }
    QDialog::showEvent(e);
    // ShowTotal does nothing while the dialog is hidden, so changes made to the list in the
    // meantime are caught up here.
    ShowTotal();
}

namespace {

// The picker's "Filtrare" dates are the statement's range.
void bindDates(TFFExtrasConfirmare* picker, TFBOExtrasBancaNota* statement)
{
    // The picker belongs to its parent, not to the statement, and may outlive it; the QPointer
    // then turns null.
    picker->OnDates = [owner = QPointer<TFBOExtrasBancaNota>(statement)](bool fromOn, const QDate& from, bool toOn,
                                                                         const QDate& to) {
        // The range takes both flags first and then both dates, unlike the hook's arguments.
        // Nothing is read here: the new range is only stored.
        if (owner)
            owner->PickerRange = {fromOn, toOn, from, to};
    };
}

} // namespace

// OnChoose, OnReread and OnSelectAll are not set here, so the caller has to fill them before the
// buttons and the box have an effect.
TFFExtrasConfirmare* MakePaymentPicker(QWidget* parent, ds::DataSet* list, TFBOExtrasBancaNota* statement)
{
    auto* source = new wdg::DataSource(parent);
    source->setDataSet(list);
    // The flags go by position: select all, no client box, close after choosing, no amount, and
    // dates only when there is a statement to receive them.
    auto* picker = new TFFExtrasConfirmare({QStringLiteral("FFExtrasConfirmarePlati"), QStringLiteral("Confirmare plati banca"),
                                            true, false, true, false, statement != nullptr},
                                           parent);
    if (statement)
        bindDates(picker, statement);
    picker->Bind(source, {{"Selected", "Selectat", 60, true},
                          {"Data", "Data", 80, false},
                          {"Numar", "Numar", 80, false},
                          {"Furnizor", "Furnizor", 200, false},
                          {"PunctLucruFurnizor", "Punct de lucru", 160, false},
                          {"ValDocument", "Valoare", 100, false},
                          {"Locatie", "Locatie", 120, false}});
    return picker;
}

// The statement must not be null: its card list is taken at once.
TFFExtrasConfirmare* MakeCardPicker(QWidget* parent, TFBOExtrasBancaNota* statement)
{
    auto* source = new wdg::DataSource(parent);
    source->setDataSet(statement->CarduriNeconfirmate());
    // Unlike the payment picker this one stays open after choosing, so several choices can follow
    // one another.
    auto* picker = new TFFExtrasConfirmare(
        {QStringLiteral("FFExtrasConfirmareCard"), QStringLiteral("Alegere incasari card"), true, false, false, true, true},
        parent);
    bindDates(picker, statement);
    // The tick first: the value columns are hidden outside amount mode.
    picker->Bind(source, {{"Selected", "Selectat", 60, true},
                          {"Data", "Data", 80, false},
                          {"DocumentNumber", "Numar", 90, false},
                          {"Valoare", "Valoare", 100, false},
                          {"ValoareDisponibila", "Valoare disponibila", 110, false},
                          {"ValoareAlocata", "Valoare alocata", 110, true}});
    picker->OnSelectAll = [statement](bool on) { statement->SelectAllCards(on); };
    // Runs on each keystroke, so half-typed text is normal: what cannot be parsed, like an empty
    // box, counts as a zero amount.
    picker->OnAmount = [statement](const QString& text) {
        statement->CardAmount = Money::parse(text.trimmed()).value_or(Money());
    };
    // The list also changes while its owner goes away.
    picker->Total = [owner = QPointer<TFBOExtrasBancaNota>(statement)] {
        return owner ? owner->UpdateCardTotal().toString(2) : QString();
    };
    return picker;
}

// The picker is built once while the allocation mode may differ between openings, so visibility is
// set again each time.
void PrepareCardPicker(TFFExtrasConfirmare* picker, TFBOExtrasBancaNota* statement)
{
    const bool bySum = statement->CardAllocationBySum();
    picker->pnlSumaAlocare()->setVisible(bySum);
    // A column that is not in the grid is skipped.
    for (const char* column : {"ValoareDisponibila", "ValoareAlocata"})
        if (wdg::GridColumn* c = picker->Grid()->columns().find(QLatin1String(column)))
            c->setVisible(bySum);
    // Has an effect only if the picker is already on screen; otherwise showEvent brings the total
    // up to date.
    picker->ShowTotal();
}

// The statement is used at once and kept as a plain pointer, so it must not be null and must live
// as long as the dialog is used.
TFFPlatiTaxeSalarii::TFFPlatiTaxeSalarii(TFBOExtrasBancaNota* statement, QWidget* parent)
    : QDialog(parent), m_statement(statement)
{
    setObjectName(QStringLiteral("FFPlatiTaxeSalarii"));
    setWindowTitle(QStringLiteral("Plati taxe salarii"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Alegeti documentul initial:"), this));
    m_notes = new QComboBox(this);
    m_notes->setObjectName(QStringLiteral("cbNota"));
    row->addWidget(m_notes, 1);
    layout->addLayout(row);
    m_accounts = new wdg::DataSource(this);
    m_accounts->setDataSet(statement->NCSDetail());
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_accounts);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("selectat"), QStringLiteral("Selectat"), 60)->setCheckBox(true, 1, 0);
    // These three columns only inform and cannot be edited; the payment and its explanation, added
    // after them, are for typing.
    for (const auto& [field, title, width] :
         {std::tuple{"ContC", "Cont credit", 240}, std::tuple{"DebitValue", "Suma (lei)", 100},
          std::tuple{"DePlata", "De platit", 100}}) {
        cols.add(QString::fromLatin1(field), QString::fromLatin1(title), width)->setReadOnly(true);
    }
    cols.add(QStringLiteral("ValoarePlata"), QStringLiteral("Plata curenta"), 100);
    cols.add(QStringLiteral("Explicatie"), QStringLiteral("Explicatie"), 200);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    m_all = new QCheckBox(QStringLiteral("Selecteaza toate"), this);
    m_all->setObjectName(QStringLiteral("chkSelecteazaToate"));
    auto* create = new QPushButton(QStringLiteral("Creeaza plati"), this);
    create->setObjectName(QStringLiteral("btnCreeazaPlati"));
    create->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Renunta"), this);
    cancel->setObjectName(QStringLiteral("btnRenunta"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_all);
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The index is -1 when nothing is chosen, so it is checked before m_keys is read. Item i of
    // the box belongs to key i.
    connect(m_notes, &QComboBox::currentIndexChanged, this, [this](int at) {
        if (at < 0 || at >= m_keys.size())
            return;
        guarded([&] { m_statement->LoadNoteAccounts(m_keys[at].first, m_keys[at].second); });
    });
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) { guarded([&] { m_statement->SelectAllNoteAccounts(on); }); });
    connect(create, &QPushButton::clicked, this, &TFFPlatiTaxeSalarii::btnCreeazaClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 420);
}

// Signals are blocked while the box is refilled: clearing it and adding the first item both change
// the current index, which would load accounts from a half-built list.
void TFFPlatiTaxeSalarii::Prepare()
{
    const QSignalBlocker quiet(m_notes);
    const QSignalBlocker quietAll(m_all);
    m_all->setChecked(false);
    m_notes->clear();
    m_keys.clear();
    ds::DataSet* notes = m_statement->NCS();
    // A closed list is never asked for its records and simply gives an empty box.
    for (int r = 0; notes->isActive() && r < notes->recordCount(); ++r) {
        auto value = [&](const char* name) { return notes->value(r, notes->fieldByName(QLatin1String(name))); };
        // The key and the item are added in the same pass, so both lists keep the same positions;
        // skipping a row for only one of them would load the wrong note.
        m_keys.append({value("IdSpatiu"), value("IdAccountingNote")});
        m_notes->addItem(value("DocumentDate").toDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ")
                         + value("DocumentNumber").toString() + QStringLiteral("  ") + value("Comment").toString());
    }
    m_notes->setCurrentIndex(m_keys.isEmpty() ? -1 : 0);
}

// Closes only when the payments were made; after an error the amounts typed stay on screen.
void TFFPlatiTaxeSalarii::btnCreeazaClick()
{
    if (guarded([&] { m_statement->CreatePaymentsForNotes(); }))
        accept();
}

} // namespace pv

#include "moc_FExtrasBancaPickers.cpp"
