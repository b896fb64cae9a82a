/*
 * Builds two dialogs: a picker of notes to add to a statement, and the larger one where rows read
 * from a bank file are checked and completed. The picker knows only its callbacks, while the file
 * dialog also works directly on the statement given to BindStatement. There, a change in a widget
 * calls a setter of the statement under guarded, and SyncRowPanel then reads the current row back
 * into the widgets. The shared flag m_syncing keeps that refill from being taken for user input.
 * Bind has to come before BindStatement, which connects to the grid's data source.
 */
#include "cashbank/bank/FExtrasBancaDialogs.h"
#include "cashbank/bank/FExtrasBancaPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cashbank/CashBankRows.h"
#include "cashbank/bank/BOExtrasBancaNota.h"
#include "cashbank/database/StatementImport.h"
#include "framework/data/DataModuleServices.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/documents/FIntroducere.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateLineEdit.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace statementdialogs {

// Auto-default is switched off because in a QDialog Enter presses such a button; ending a typed
// date or rate with Enter must not start an action.
QPushButton* button(QWidget* owner, QHBoxLayout* row, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Runs a handler of the owner; an error is shown and the dialog stays.
bool guarded(const std::function<void()>& step)
{
    try {
        // A callback that was not set counts as success, so "Adauga toate" without a handler
        // simply closes the dialog.
        if (step)
            step();
        return true;
    } catch (...) {
        // Catching everything keeps exceptions from leaving a Qt slot. std::current_exception
        // gives the error only while the handler is still running, so it is passed on right here.
        FormHostHandleError(std::current_exception());
        return false;
    }
}

} // namespace statementdialogs

using namespace statementdialogs;

TFFExtrasContNote::TFFExtrasContNote(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFExtrasContNote"));
    setWindowTitle(QStringLiteral("Adaugare documente extras"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    QPushButton* add = button(this, row, QStringLiteral("Adauga document"), "btnAdaugaDocument");
    // The one default button of this dialog: Enter adds the current note.
    add->setDefault(true);
    QPushButton* all = button(this, row, QStringLiteral("Adauga toate"), "btnAdaugaToate");
    row->addStretch();
    QPushButton* close = button(this, row, QStringLiteral("Inchide"), "btnInchide");
    layout->addLayout(row);
    // Adding one note leaves the dialog open so that more can follow. Adding all closes it, but
    // only when the handler raised no error.
    connect(add, &QPushButton::clicked, this, [this] { guarded(OnAddNote); });
    connect(all, &QPushButton::clicked, this, [this] {
        if (guarded(OnAddAll))
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(850, 450);
}

// The columns are cleared first, so binding again does not double them.
void TFFExtrasContNote::Bind(wdg::DataSource* notes)
{
    m_grid->setDataSource(notes);
    auto& cols = m_grid->columns();
    cols.clear();
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 160);
    cols.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    cols.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    cols.add(QStringLiteral("Debit"), QStringLiteral("Debit"), 100);
    cols.add(QStringLiteral("Credit"), QStringLiteral("Credit"), 100);
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 180);
    cols.add(QStringLiteral("Comment"), QStringLiteral("Comentariu"), 200);
}

// Lays out widgets and handlers only; rows come with Bind, and kinds, partners and detail lists
// with BindStatement. The panels that depend on the row's kind are created hidden, and
// SyncRowPanel shows those that fit.
TFFExtrasConfirmareFisier::TFFExtrasConfirmareFisier(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFExtrasConfirmareFisier"));
    setWindowTitle(QStringLiteral("Confirmare fisier extras"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblFisier"));
    layout->addWidget(m_file);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlAntet"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    // Adds a caption and an empty value label to the header and returns the value label, which
    // ShowHeader fills later.
    const auto headerLabel = [&](const char* caption, const char* name) {
        header->addWidget(new QLabel(QString::fromLatin1(caption), m_header));
        auto* value = new QLabel(m_header);
        value->setObjectName(QString::fromLatin1(name));
        header->addWidget(value);
        return value;
    };
    m_account = headerLabel("Cont", "lblCont");
    m_currency = headerLabel("Valuta", "lblValuta");
    m_opening = headerLabel("Sold initial", "lblSoldInitial");
    m_explanation = new QLabel(m_header);
    m_explanation->setObjectName(QStringLiteral("lblBalanta"));
    header->addWidget(m_explanation);
    m_difference = new QLabel(m_header);
    m_difference->setObjectName(QStringLiteral("lblDiferentaSold"));
    m_difference->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    header->addWidget(m_difference);
    header->addStretch();
    // Hidden until ShowHeader is called, so a statement without file data shows no empty captions.
    m_header->hide();
    layout->addWidget(m_header);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* row = new QHBoxLayout;
    QPushButton* reimport = button(this, row, QStringLiteral("Reimporta fisier"), "btnReimporta");
    row->addStretch();
    QPushButton* process = button(this, row, QStringLiteral("Prelucreaza"), "btnPrelucreaza");
    QPushButton* close = button(this, row, QStringLiteral("Inchide"), "btnInchide");
    layout->addLayout(row);
    // The current row: its tick, kind and partner, and the invoices it is
    // allocated to (shown for bank collections and payments).
    auto* rowPanel = new QHBoxLayout;
    m_selected = new QCheckBox(QStringLiteral("Selectat"), this);
    m_selected->setObjectName(QStringLiteral("chkSelectat"));
    rowPanel->addWidget(m_selected);
    rowPanel->addWidget(new QLabel(QStringLiteral("Tip document"), this));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbTipDocument"));
    rowPanel->addWidget(m_kind, 1);
    rowPanel->addWidget(new QLabel(QStringLiteral("Partener"), this));
    m_partnerFilter = new QLineEdit(this);
    m_partnerFilter->setObjectName(QStringLiteral("edFiltruPartener"));
    m_partnerFilter->setPlaceholderText(QStringLiteral("Nume"));
    rowPanel->addWidget(m_partnerFilter);
    m_partner = new QComboBox(this);
    m_partner->setObjectName(QStringLiteral("cbPartener"));
    rowPanel->addWidget(m_partner, 1);
    // The row panel is put at position 2, between the header and the grid, and pushes the grid
    // down to 3. The panels inserted later at 3 to 8 push it further, so the grid ends at 9 and
    // the button row at 10. A new panel has to fit into this numbering.
    layout->insertLayout(2, rowPanel);
    m_invoicePanel = new QWidget(this);
    m_invoicePanel->setObjectName(QStringLiteral("pnlFacturi"));
    auto* invoices = new QVBoxLayout(m_invoicePanel);
    invoices->setContentsMargins(0, 0, 0, 0);
    auto* invoiceButtons = new QHBoxLayout;
    QPushButton* add = button(m_invoicePanel, invoiceButtons, QStringLiteral("Adauga"), "btnAdaugaFacturi");
    QPushButton* remove = button(m_invoicePanel, invoiceButtons, QStringLiteral("Sterge"), "btnStergeFactura");
    invoiceButtons->addStretch();
    invoices->addLayout(invoiceButtons);
    m_allocationSource = new wdg::DataSource(this);
    m_allocations = new wdg::DBGrid(m_invoicePanel);
    m_allocations->setObjectName(QStringLiteral("gridAlocari"));
    // Read-only, because allocations change only through the two buttons above, which go through
    // the statement.
    m_allocations->setReadOnly(true);
    m_allocations->setDataSource(m_allocationSource);
    m_allocations->columns().add(QStringLiteral("Factura"), QStringLiteral("Factura"), 150);
    m_allocations->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
    invoices->addWidget(m_allocations);
    layout->insertWidget(3, m_invoicePanel);
    m_invoicePanel->setVisible(false);
    // The payment saved unconfirmed a payment row confirms.
    m_paymentPanel = new QWidget(this);
    m_paymentPanel->setObjectName(QStringLiteral("pnlPlataConfirmata"));
    auto* paymentRow = new QHBoxLayout(m_paymentPanel);
    paymentRow->setContentsMargins(0, 0, 0, 0);
    paymentRow->addWidget(new QLabel(QStringLiteral("Plata confirmata"), m_paymentPanel));
    m_payment = new QLabel(m_paymentPanel);
    m_payment->setObjectName(QStringLiteral("lblPlataConfirmata"));
    paymentRow->addWidget(m_payment, 1);
    QPushButton* pickPayment = button(m_paymentPanel, paymentRow, QStringLiteral("Alege"), "btnAlegePlata");
    layout->insertWidget(4, m_paymentPanel);
    m_paymentPanel->setVisible(false);
    connect(pickPayment, &QPushButton::clicked, this, [this] { guarded([this] { choosePayment(); }); });
    // The card collections a card settlements row confirms.
    m_cardPanel = new QWidget(this);
    m_cardPanel->setObjectName(QStringLiteral("pnlCarduri"));
    auto* cards = new QVBoxLayout(m_cardPanel);
    cards->setContentsMargins(0, 0, 0, 0);
    auto* cardButtons = new QHBoxLayout;
    cardButtons->addWidget(new QLabel(QStringLiteral("Carduri confirmate"), m_cardPanel));
    QPushButton* pickCards = button(m_cardPanel, cardButtons, QStringLiteral("Alege carduri"), "btnAlegeCarduri");
    QPushButton* dropCards = button(m_cardPanel, cardButtons, QStringLiteral("Sterge carduri"), "btnStergeCarduri");
    cardButtons->addStretch();
    cards->addLayout(cardButtons);
    m_cardSource = new wdg::DataSource(this);
    auto* cardGrid = new wdg::DBGrid(m_cardPanel);
    cardGrid->setObjectName(QStringLiteral("gridCarduri"));
    cardGrid->setReadOnly(true);
    cardGrid->setDataSource(m_cardSource);
    cardGrid->columns().add(QStringLiteral("IncasareCard"), QStringLiteral("Incasare card"), 150);
    cardGrid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
    cards->addWidget(cardGrid);
    layout->insertWidget(5, m_cardPanel);
    m_cardPanel->setVisible(false);
    // The cash desk of a deposit or withdrawal row, the other own account
    // of a transfer row, the settlement of an advance row.
    auto panel = [&](const char* name, int at) {
        // Starts hidden and gives back both the panel, to be shown or hidden later, and its row,
        // to be filled by the helpers below. The position counts the panels inserted before it, so
        // the calls have to stay in rising order.
        auto* w = new QWidget(this);
        w->setObjectName(QLatin1String(name));
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        layout->insertWidget(at, w);
        w->setVisible(false);
        return std::pair{w, row};
    };
    auto combo = [&](QWidget* owner, QHBoxLayout* row, const QString& caption, const char* name) {
        row->addWidget(new QLabel(caption, owner));
        auto* c = new QComboBox(owner);
        c->setObjectName(QLatin1String(name));
        row->addWidget(c, 1);
        return c;
    };
    auto date = [&](QWidget* owner, QHBoxLayout* row, const QString& caption, const char* name) {
        row->addWidget(new QLabel(caption, owner));
        // The program's date box: a date typed or chosen in its calendar, a
        // blank box no date.
        auto* d = new wdg::DateLineEdit(owner);
        d->setObjectName(QLatin1String(name));
        row->addWidget(d);
        return d;
    };
    auto [cash, cashRow] = panel("pnlCasa", 6);
    m_cashPanel = cash;
    m_desk = combo(cash, cashRow, QStringLiteral("Casa"), "cbCasa");
    m_cashDay = date(cash, cashRow, QStringLiteral("Data casa"), "edDataCasa");
    auto [bank, bankRow] = panel("pnlBanca", 7);
    m_bankPanel = bank;
    m_transferAccount = combo(bank, bankRow, QStringLiteral("Banca transfer"), "cbBancaTransfer");
    m_bankDay = date(bank, bankRow, QStringLiteral("Data banca"), "edDataBanca");
    bankRow->addWidget(new QLabel(QStringLiteral("Curs"), bank));
    m_rate = new QLineEdit(bank);
    m_rate->setObjectName(QStringLiteral("edCurs"));
    bankRow->addWidget(m_rate);
    auto [settlement, settlementRow] = panel("pnlDecont", 8);
    m_settlementPanel = settlement;
    m_settlement = combo(settlement, settlementRow, QStringLiteral("Decont"), "cbDecont");
    // The common way to store a completion field of the current row. The value is written only for
    // a real user change with a statement bound. The panel is refreshed in either case, so after a
    // refused value the widgets show again what the row holds. The lambdas below copy it, since it
    // is a local of the constructor.
    auto complete = [this](const char* column, const QVariant& value) {
        if (!m_syncing && m_statement)
            guarded([&] { m_statement->SetRowCompletion(QLatin1String(column), value); });
        SyncRowPanel();
    };
    // A day is taken when it is chosen in the calendar, or typed and the box
    // left with a date (or blank) in it; a text that is no date stays in the
    // box and is not taken.
    auto dayOf = [](wdg::DateLineEdit* d) {
        // A blank box gives a null value, which clears the field. A date gives midnight of that
        // day, because QDateTime replaces an invalid time by 00:00.
        return d->date().isValid() ? QVariant(QDateTime(d->date(), QTime())) : QVariant();
    };
    auto typedDay = [complete, dayOf](wdg::DateLineEdit* d) {
        // editingFinished also comes when the box is left without a change, and can come twice, on
        // Enter and again on losing focus. The modified mark lets one typed text be stored once,
        // and it is cleared before storing because the store refills the box.
        if (!d->isModified() || !d->isAcceptable())
            return;
        d->setModified(false);
        complete("DataCasa", dayOf(d));
    };
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // refilling the list writes nothing.
    connect(m_desk, qOverload<int>(&QComboBox::activated), this,
            [this, complete](int i) { complete("IdCasa", m_desk->itemData(i)); });
    connect(m_transferAccount, qOverload<int>(&QComboBox::activated), this,
            [this, complete](int i) { complete("IdContBancaTransfer", m_transferAccount->itemData(i)); });
    connect(m_settlement, qOverload<int>(&QComboBox::activated), this,
            [this, complete](int i) { complete("IdDecont", m_settlement->itemData(i)); });
    // Both day boxes write the same field, DataCasa. Their panels belong to different kinds of
    // row, so no more than one of them is visible at a time.
    for (wdg::DateLineEdit* day : {m_cashDay, m_bankDay}) {
        connect(day, &QLineEdit::editingFinished, this, [day, typedDay] { typedDay(day); });
        connect(day, &wdg::DateLineEdit::dateChosen, this, [day, complete, dayOf] {
            // The mark is cleared here too, so that leaving the box afterwards does not store the
            // chosen day a second time.
            day->setModified(false);
            complete("DataCasa", dayOf(day));
        });
    }
    connect(m_rate, &QLineEdit::editingFinished, this, [this, complete] {
        const QString text = m_rate->text().trimmed();
        // A decimal comma is accepted: "4,9765" is parsed as 4.9765. Blank text, or text that is
        // no number, stores null.
        const std::optional<Money> rate = Money::parse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        complete("Curs", text.isEmpty() || !rate ? QVariant() : QVariant::fromValue(*rate));
    });
    connect(pickCards, &QPushButton::clicked, this, [this] { guarded([this] { chooseCards(); }); });
    connect(dropCards, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_statement)
                m_statement->DeleteRowCards();
        });
    });

    // Unlike activated, toggled also fires when the program sets the tick. Without the m_syncing
    // test, moving to a row with another tick would write that row's own value back to it.
    connect(m_selected, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing && m_statement)
            guarded([&] { m_statement->SetRowSelected(on); });
        SyncRowPanel();
    });
    // The item's data holds the kind's id, so the stored value does not depend on the position in
    // a list that changes from row to row.
    connect(m_kind, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!m_syncing && m_statement && index >= 0)
            guarded([&] { m_statement->SetRowKind(m_kind->itemData(index)); });
        SyncRowPanel();
    });
    // The typed name narrows this dialog's own list of partners: no list
    // another screen shares is filtered by it.
    connect(m_partnerFilter, &QLineEdit::textEdited, this, [this](const QString& text) { fillPartners(text); });
    connect(m_partner, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!m_syncing && m_statement && index >= 0)
            guarded([&] { m_statement->SetRowPartner(m_partner->itemData(index)); });
        SyncRowPanel();
    });
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { allocate(); }); });
    connect(remove, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_statement)
                m_statement->DeleteRowAllocation();
        });
    });

    connect(reimport, &QPushButton::clicked, this, [this] { guarded(OnReimport); });
    connect(process, &QPushButton::clicked, this, [this] {
        // There are two ways to stay open: the check throws, and guarded returns false, or it
        // returns false itself. Without a statement there is nothing to check and the dialog is
        // accepted.
        bool go = true;
        // Errors and declined warnings keep the dialog open, with the
        // messages in the rows.
        if (m_statement && !guarded([&] { go = m_statement->ValidateFileRows(); }))
            go = false;
        // Accepting is the signal for the caller: the statement form processes the ticked rows
        // only when the modal run ends as accepted.
        if (go)
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
}

// Takes the statement without owning it, so it has to stay alive as long as the dialog uses it.
// Kinds and partners are copied into plain lists here, and later refills of the two boxes need no
// query.
void TFFExtrasConfirmareFisier::BindStatement(TFBOExtrasBancaNota* statement)
{
    m_statement = statement;
    m_allocationSource->setDataSet(statement->FisierBancaDetaliu());
    m_cardSource->setDataSet(statement->FisierBancaCard());
    // Holds back SyncRowPanel while the lists are half filled. It has to be off again before
    // fillPartners, whose closing refresh would otherwise return at once.
    m_syncing = true;
    m_kind->clear();
    m_kinds.clear();
    if (ds::DataSet* kinds = statement->Component<ds::DataSet>(QStringLiteral("TipDocumentBanca"))) {
        if (!kinds->isActive())
            kinds->open();
        for (int r = 0; r < kinds->recordCount(); ++r)
            m_kinds.append({kinds->value(r, kinds->fieldByName(QStringLiteral("IdElemDic"))),
                            kinds->value(r, kinds->fieldByName(QStringLiteral("Nume"))).toString()});
    }
    m_partners.clear();
    // Only active firms are offered. The id as second sort key keeps firms with the same name in a
    // steady order.
    const db::ResultSet firms = RequireProgramConnection().select(
        QStringLiteral("select IdFirma, Nume from _Firma where IsActiv = 1 order by Nume, IdFirma"));
    for (const auto& r : firms.rows)
        m_partners.append({r[0].toInt(), r[1].toString()});
    m_syncing = false;
    fillPartners(QString());
    // Moving to another row and changing its data both refresh the panel. The unique connection
    // keeps a second BindStatement on the same source from refreshing it twice for each signal.
    for (auto signal : {&wdg::DataSource::recordChanged, &wdg::DataSource::scrolled, &wdg::DataSource::dataChanged})
        connect(m_grid->dataSource(), signal, this, &TFFExtrasConfirmareFisier::SyncRowPanel, Qt::UniqueConnection);
    SyncRowPanel();
}

// Rebuilds the partner box from the copied list; an empty filter keeps every firm. With "Alfa" and
// "Beta" loaded, typing "al" leaves "Alfa", as case is ignored. If the row's partner is filtered
// out, the box shows no choice but the row keeps its value, because only a choice by the user is
// stored.
void TFFExtrasConfirmareFisier::fillPartners(const QString& filter)
{
    // The old value is restored rather than set to false, so a call made during another refill
    // does not end the protection early.
    const bool was = m_syncing;
    m_syncing = true;
    m_partner->clear();
    for (const auto& [id, name] : m_partners)
        if (filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive))
            m_partner->addItem(name, id);
    m_syncing = was;
    SyncRowPanel();
}

// Copies the current row into the widgets and picks the panels for its kind. It is called after
// each edit and each move in the grid, and returns at once if a refill is already running. With no
// current row the tick is cleared, both boxes show no choice and the kind counts as 0.
void TFFExtrasConfirmareFisier::SyncRowPanel()
{
    if (!m_statement || m_syncing)
        return;
    ds::DataSet* rows = m_statement->FisierBanca();
    const bool has = cashbank::hasRow(rows);
    m_syncing = true;
    m_selected->setChecked(has && cashbank::F(rows, "Selectat")->asInteger() == 1);
    // The direction of the money comes from Credit alone: a row with Credit 250 is money in, one
    // with Credit 0 is money out. The kinds are filled before the current one is looked up, since
    // the refill empties the box.
    fillKinds(has && cashbank::moneyOf(cashbank::F(rows, "Credit")->value()) > Money(),
              has ? cashbank::F(rows, "IdTipDocument")->value() : QVariant());
    m_kind->setCurrentIndex(has ? m_kind->findData(cashbank::F(rows, "IdTipDocument")->value()) : -1);
    m_partner->setCurrentIndex(has ? m_partner->findData(cashbank::F(rows, "IdPartener")->value()) : -1);
    const int kind = has ? cashbank::F(rows, "IdTipDocument")->asInteger() : 0;
    // A bank payment shows two panels, the invoices and the payment it confirms; a bank collection
    // shows only the invoices.
    m_invoicePanel->setVisible(kind == cashbank::KindBankCollection || kind == cashbank::KindBankPayment);
    m_cardPanel->setVisible(kind == cashbank::KindCardCollections);
    m_paymentPanel->setVisible(kind == cashbank::KindBankPayment);
    m_payment->setText(has ? cashbank::F(rows, "DocumentFinanciar")->asString() : QString());
    const bool cashKind = kind == cashbank::KindCashDepositCollected || kind == -10006;
    m_cashPanel->setVisible(cashKind);
    m_bankPanel->setVisible(kind == cashbank::KindTransferOwnAccounts);
    m_settlementPanel->setVisible(kind == cashbank::KindSettlementAdvance);
    // Rebuilds a box and selects the stored id. A null id, or one missing from the list, leaves
    // the box without a choice instead of on its first item.
    auto fill = [](QComboBox* box, const QList<QPair<QVariant, QString>>& items, const QVariant& current) {
        box->clear();
        for (const auto& [id, name] : items)
            box->addItem(name, id);
        box->setCurrentIndex(current.isNull() ? -1 : box->findData(current));
    };
    auto showDay = [](wdg::DateLineEdit* d, const QVariant& v) { d->setDate(v.isNull() ? QDate() : v.toDateTime().date()); };
    // The lists of desks, accounts and settlements are asked for only when their panel is shown,
    // which spares the other rows that work.
    if (cashKind) {
        fill(m_desk, m_statement->CashDesks(), cashbank::F(rows, "IdCasa")->value());
        showDay(m_cashDay, cashbank::F(rows, "DataCasa")->value());
    }
    if (kind == cashbank::KindTransferOwnAccounts) {
        fill(m_transferAccount, m_statement->TransferAccounts(), cashbank::F(rows, "IdContBancaTransfer")->value());
        showDay(m_bankDay, cashbank::F(rows, "DataCasa")->value());
        // A missing rate shows as blank, which is also what the rate handler stores for a blank
        // box.
        m_rate->setText(cashbank::F(rows, "Curs")->isNull() ? QString() : cashbank::F(rows, "Curs")->asMoney().toString(4));
    }
    if (kind == cashbank::KindSettlementAdvance)
        fill(m_settlement, m_statement->RowSettlements(), cashbank::F(rows, "IdDecont")->value());
    m_syncing = false;
    // The allocations and cards belong to the current row, so both lists are reopened after each
    // move, even while their panels are hidden.
    m_statement->ReopenRowAllocations();
    m_statement->ReopenRowCards();
}

// Offers the kinds that can be turned into a document and that fit the direction of the money. For
// a row with money out, a kind that has a maker but fits only money in is left out.
void TFFExtrasConfirmareFisier::fillKinds(bool moneyIn, const QVariant& current)
{
    m_kind->clear();
    for (const auto& [id, name] : m_kinds) {
        const int kind = id.toInt();
        // A kind may be made from one row or from several together; either maker is enough.
        const bool made = cashbank::FindStatementRowMaker(kind) || cashbank::FindStatementRowsMaker(kind);
        // The row's own kind stays shown, whatever it is.
        if ((made && cashbank::KindFitsRow(kind, moneyIn)) || (!current.isNull() && id == current))
            m_kind->addItem(name, id);
    }
}

// Opens the allocation form for the current row. The invoices are prepared before the data sets
// are handed over, and the panel is refreshed after closing, since the allocations may have
// changed.
void TFFExtrasConfirmareFisier::allocate()
{
    if (!m_statement)
        return;
    TFBOExtrasBancaNota* bo = m_statement;
    bo->PrepareRowAllocation();
    // Created once and kept for later rows; the date is not asked for here.
    if (!m_allocation) {
        m_allocation = new TFFIntroducere(this);
        m_allocation->ShowAllocationDate(false);
    }
    // Bound each time: the side follows the current row.
    m_allocation->OnAllocateAmount = [bo](double amount, double) { bo->AllocateAmountToInvoice(amount); };
    m_allocation->OnRefresh = [bo] { bo->RefreshRowInvoices(); };
    m_allocation->OnAllocateInvoice = [bo](double) { bo->AllocateInvoice(); };
    m_allocation->OnAllocateFIFO = [bo] { bo->AllocateInvoicesFIFO(); };
    m_allocation->SetDataSets(bo->RowInvoices(), bo->FisierBancaDetaliu(), bo->FisierBanca());
    RunModal(*m_allocation);
    SyncRowPanel();
}

// The card list is read again at each opening, before the picker is prepared and shown, so it
// follows the row that is current now.
void TFFExtrasConfirmareFisier::chooseCards()
{
    if (!m_statement)
        return;
    TFBOExtrasBancaNota* bo = m_statement;
    if (!m_cardPicker)
        m_cardPicker = MakeCardPicker(this, bo);
    // Bound each time: the statement's menu binds its own.
    m_cardPicker->OnChoose = [bo] { bo->StoreRowCards(); };
    m_cardPicker->OnReread = [bo] { bo->RefreshRowCards(); };
    bo->RefreshRowCards();
    PrepareCardPicker(m_cardPicker, bo);
    RunModal(*m_cardPicker);
    SyncRowPanel();
}

// The payments are looked up before the picker is made or shown, and "reread" repeats the same
// lookup. The callbacks are set once, with the statement of the first opening, and act on
// whichever row is current when they run.
void TFFExtrasConfirmareFisier::choosePayment()
{
    if (!m_statement)
        return;
    TFBOExtrasBancaNota* bo = m_statement;
    bo->ChooseRowPayment();
    if (!m_paymentPicker) {
        m_paymentPicker = MakePaymentPicker(this, bo->PlatiNeconfirmateFisier());
        m_paymentPicker->OnChoose = [bo] { bo->TakeRowPayment(); };
        m_paymentPicker->OnSelectAll = [bo](bool on) { bo->SelectAllRowPayments(on); };
        m_paymentPicker->OnReread = [bo] { bo->ChooseRowPayment(); };
    }
    RunModal(*m_paymentPicker);
    SyncRowPanel();
}

void TFFExtrasConfirmareFisier::Bind(wdg::DataSource* rows)
{
    m_grid->setDataSource(rows);
    auto& cols = m_grid->columns();
    // Clearing first lets the dialog be bound again without repeating its columns.
    cols.clear();
    // The tick first and the check's message before the long texts: both
    // stay in sight on a screen 1200 pixels wide.
    cols.add(QStringLiteral("Selectat"), QStringLiteral("Selectat"), 50);
    cols.add(QStringLiteral("Prelucrat"), QStringLiteral("Prelucrat"), 55);
    cols.add(QStringLiteral("Data"), QStringLiteral("Data"), 75);
    cols.add(QStringLiteral("TipTran"), QStringLiteral("Cod tran"), 55);
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Tip document"), 140);
    cols.add(QStringLiteral("Debit"), QStringLiteral("Debit"), 80);
    cols.add(QStringLiteral("Credit"), QStringLiteral("Credit"), 80);
    cols.add(QStringLiteral("Partener"), QStringLiteral("Partener"), 150);
    cols.add(QStringLiteral("PartenerGasit"), QStringLiteral("Gasit dupa"), 65);
    cols.add(QStringLiteral("MesajValidare"), QStringLiteral("Mesaj validare"), 300);
    cols.add(QStringLiteral("Referinta"), QStringLiteral("Referinta"), 150);
    cols.add(QStringLiteral("Descriere"), QStringLiteral("Descriere"), 300);
    cols.add(QStringLiteral("Comentariu"), QStringLiteral("Comentariu"), 150);
}

void TFFExtrasConfirmareFisier::ShowFile(const QString& fileName) { m_file->setText(QStringLiteral("Fisier: ") + fileName); }

void TFFExtrasConfirmareFisier::ShowHeader(const QString& account, const QString& currency, const QString& opening,
                                           const QString& explanation, const QString& difference)
{
    m_account->setText(account);
    m_currency->setText(currency);
    m_opening->setText(opening);
    m_explanation->setText(explanation);
    m_difference->setText(difference);
    // An empty text means there is no difference to report, so the red label is hidden. It is
    // shown again by a later file that has one.
    m_difference->setVisible(!difference.isEmpty());
    m_header->show();
}

// Hides the whole panel but leaves the old texts in its labels; ShowHeader replaces them all
// before the panel is seen again.
void TFFExtrasConfirmareFisier::HideHeader() { m_header->hide(); }

} // namespace pv

#include "moc_FExtrasBancaDialogs.cpp"
