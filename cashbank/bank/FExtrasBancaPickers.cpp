#include "cashbank/bank/FExtrasBancaPickers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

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
    try {
        step();
        return true;
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return false;
    }
}

} // namespace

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
        connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
            guarded([&] {
                if (OnFilter)
                    OnFilter(text);
            });
        });
    }
    if (setup.amount) {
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
    connect(choose, &QPushButton::clicked, this, &TFFExtrasConfirmare::btnAlegeClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this,
            &TFFExtrasConfirmare::btnAlegeClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 480);
}

void TFFExtrasConfirmare::Bind(wdg::DataSource* list, const QList<std::tuple<const char*, const char*, int, bool>>& columns)
{
    m_grid->setDataSource(list);
    connect(list, &wdg::DataSource::dataChanged, this, &TFFExtrasConfirmare::ShowTotal);
    auto& cols = m_grid->columns();
    cols.clear();
    for (const auto& [field, title, width, editable] : columns) {
        wdg::GridColumn* c = cols.add(QString::fromLatin1(field), QString::fromLatin1(title), width);
        c->setReadOnly(!editable);
        if (QLatin1String(field) == QLatin1String("Selected"))
            c->setCheckBox(true, 1, 0);
    }
}

void TFFExtrasConfirmare::ShowTotal()
{
    // Only while shown, over an open list: the list also changes when its
    // owner closes it.
    ds::DataSet* list = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr;
    if (m_total && Total && isVisible() && list && list->isActive())
        guarded([&] { m_total->setText(QStringLiteral("Total selectat: ") + Total()); });
}

void TFFExtrasConfirmare::btnAlegeClick()
{
    // The pending edit of the list is part of the choice.
    if (ds::DataSet* d = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr)
        if (d->isActive() && d->state() != ds::DataSetState::Browse)
            d->post();
    const bool done = guarded([&] {
        if (OnChoose)
            OnChoose();
    });
    if (done && m_closeAfterChoose)
        accept();
}

void TFFExtrasConfirmare::showEvent(QShowEvent* e)
{
    if (m_filter)
        m_filter->clear();
    if (m_all) {
        const QSignalBlocker quiet(m_all);
        m_all->setChecked(false);
    }
    if (m_amount) {
        const QSignalBlocker quiet(m_amount);
        m_amount->clear();
    }
    QDialog::showEvent(e);
    ShowTotal();
}

} // namespace pv
