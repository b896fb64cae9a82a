/*
 * Shows the invoices above and the allocation's lines below, and hands the user's actions to
 * callbacks set by the owner; a callback that is not set is skipped. Bind supplies the data
 * sources and must come before the grids have anything to show. The actions that work on data go
 * through run, which reports errors and brings the available value up to date. The dialog itself
 * changes no values: it only sorts, searches and moves the current invoice.
 */
#include "ledger/allocation/FAlegereDocumentAlocare.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlegereDocumentAlocare::TFFAlegereDocumentAlocare(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFAlegereDocumentAlocare"));
    setWindowTitle(QStringLiteral("Documente de alocat"));
    auto* layout = new QVBoxLayout(this);

    m_invoices = new wdg::DBGrid(this);
    m_invoices->setObjectName(QStringLiteral("DBGridFacturi"));
    layout->addWidget(m_invoices, 3);
    // A click on a column title orders the invoices by it (what cannot be
    // ordered stays as it is).
    connect(m_invoices, &wdg::DBGrid::titleClicked, this, [this](int column, Qt::KeyboardModifiers) {
        try {
            m_invoices->sortByColumn(column, true);
        } catch (...) {
        }
    });

    auto* controls = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption, const std::function<void()>& step) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // box would then also click one of them. Enter in the value box must only add the value.
        b->setAutoDefault(false);
        controls->addWidget(b);
        connect(b, &QPushButton::clicked, this, step);
        return b;
    };
    button("btnFiltreaza", QStringLiteral("Filtreaza"), [this] { run([this] { if (OnRefresh) OnRefresh(); }); });
    controls->addWidget(new QLabel(QStringLiteral("Cautare numar"), this));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edCautare"));
    controls->addWidget(m_search);
    // textEdited fires for typing but not for clear(), so emptying the box in clearEdits starts no
    // search.
    connect(m_search, &QLineEdit::textEdited, this, &TFFAlegereDocumentAlocare::SearchNumber);
    controls->addWidget(new QLabel(QStringLiteral("Valoare alocata"), this));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("edValoare"));
    controls->addWidget(m_value);
    // The focus returns to the search box even when the value was refused, because run handles the
    // error instead of letting it out.
    connect(m_value, &QLineEdit::returnPressed, this, [this] {
        btnAdaugaComandaClick();
        m_search->setFocus();
    });
    // These buttons are collected so that up and down move the invoice list while one of them has
    // the focus. The buttons made outside this list keep the normal arrow key behaviour.
    m_moveKeysButtons << button("btnAdaugaComanda", QStringLiteral("Adauga val."), [this] { btnAdaugaComandaClick(); })
                      << button("btnAdaugaTot", QStringLiteral("Adauga tot"), [this] { btnAdaugaTotClick(); })
                      << button("btnAdaugaFifo", QStringLiteral("Adauga FIFO"), [this] { btnAdaugaFifoClick(); })
                      << button("btnDetaliu", QStringLiteral("Vezi detaliu"),
                                [this] { run([this] { if (OnShowDetail) OnShowDetail(); }); });
    button("btnSterge", QStringLiteral("Sterge"), [this] { btnStergeClick(); });
    // Only hides the dialog, so its data sources and callbacks are still in place when it is shown
    // again.
    button("btnInchide", QStringLiteral("Inchide"), [this] { hide(); });
    layout->addLayout(controls);

    auto* availableRow = new QHBoxLayout;
    availableRow->addWidget(new QLabel(QStringLiteral("Disponibil alocare:"), this));
    m_available = new QLabel(this);
    m_available->setObjectName(QStringLiteral("lblDisponibil"));
    QFont bold = m_available->font();
    bold.setBold(true);
    m_available->setFont(bold);
    availableRow->addWidget(m_available);
    availableRow->addStretch();
    layout->addLayout(availableRow);

    m_lines = new wdg::DBGrid(this);
    m_lines->setObjectName(QStringLiteral("DBGridAlocari"));
    layout->addWidget(m_lines, 2);

    m_value->installEventFilter(this);
    for (QPushButton* b : m_moveKeysButtons)
        b->installEventFilter(this);
    resize(900, 600);
}

void TFFAlegereDocumentAlocare::Bind(wdg::DataSource* invoices, wdg::DataSource* lines, wdg::DataSource* header)
{
    m_invoiceSource = invoices;
    m_headerSource = header;
    m_invoices->setDataSource(invoices);
    auto& up = m_invoices->columns();
    // Cleared first, so that binding again does not add the columns twice.
    up.clear();
    up.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 150);
    up.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    up.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    up.add(QStringLiteral("Valoare"), QStringLiteral("Document|Valoare totala"), 100);
    up.add(QStringLiteral("DataScadenta"), QStringLiteral("Document|Data scadenta"), 80);
    up.add(QStringLiteral("ValoareNealocata"), QStringLiteral("Rest de alocat"), 100);
    m_lines->setDataSource(lines);
    auto& down = m_lines->columns();
    down.clear();
    down.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 150);
    down.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    down.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    down.add(QStringLiteral("Valoare"), QStringLiteral("Document|Valoare totala"), 100);
    down.add(QStringLiteral("DataScadenta"), QStringLiteral("Document|Data scadenta"), 80);
    down.add(QStringLiteral("ValoareAlocata"), QStringLiteral("Valoare alocata"), 100);
    // The header source is optional; without it the available value stays blank. With it, the
    // label also follows changes made outside this dialog's buttons.
    if (header)
        for (auto signal : {&wdg::DataSource::dataChanged, &wdg::DataSource::recordChanged})
            connect(header, signal, this, &TFFAlegereDocumentAlocare::RefreshAvailable);
    // The signals report later changes only, so the first value is set here.
    RefreshAvailable();
}

void TFFAlegereDocumentAlocare::RefreshAvailable()
{
    ds::DataSet* h = m_headerSource ? m_headerSource->dataSet() : nullptr;
    // With no open header row the label is emptied, so it does not keep the amount of an earlier
    // allocation.
    m_available->setText(h && h->isActive() && !h->isEmpty()
                             ? h->fieldByName(QStringLiteral("ValDisponibila"))->asMoney().toPlainString()
                             : QString());
}

Money TFFAlegereDocumentAlocare::CheckValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        RaiseError(QStringLiteral("Completati valoarea alocata!"));
    // A decimal comma is accepted as well as a point: "12,50" is parsed as 12.50. The line after
    // the test reads the parsed value, so RaiseError has to leave by throwing.
    const auto value = Money::parse(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!value)
        RaiseError(QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"));
    // Only the lower bound is checked here. How much is still available is a matter for the
    // OnAddValue callback.
    if (*value <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare mai mare decat 0!"));
    return *value;
}

void TFFAlegereDocumentAlocare::run(const std::function<void()>& step)
{
    // Stops exceptions at this point, since they must not pass through Qt's signal handling.
    try {
        step();
    } catch (...) {
        // Refreshed before the error is shown, so the amount beside the message is current even
        // when the step had saved something before it failed.
        RefreshAvailable();
        FormHostHandleError(std::current_exception());
        return;
    }
    RefreshAvailable();
}

void TFFAlegereDocumentAlocare::clearEdits()
{
    m_search->clear();
    m_value->clear();
}

void TFFAlegereDocumentAlocare::btnAdaugaComandaClick()
{
    run([this] {
        // A bad value throws here, before the callback and before clearEdits, so the typed text
        // stays in the box for correction.
        const Money value = CheckValue(m_value->text());
        if (OnAddValue)
            OnAddValue(value);
        clearEdits();
    });
}

void TFFAlegereDocumentAlocare::btnAdaugaTotClick()
{
    run([this] {
        if (OnAddAll)
            OnAddAll();
        // A value typed in the box plays no part in this action, but it is cleared too once the
        // step succeeds.
        clearEdits();
    });
}

void TFFAlegereDocumentAlocare::btnAdaugaFifoClick()
{
    run([this] {
        if (OnAddFifo)
            OnAddFifo();
        clearEdits();
    });
}

void TFFAlegereDocumentAlocare::btnStergeClick()
{
    run([this] {
        // The edit boxes are left alone here, so a number or value being typed survives a
        // deletion.
        if (OnDelete)
            OnDelete();
    });
}

void TFFAlegereDocumentAlocare::SearchNumber(const QString& text)
{
    ds::DataSet* d = m_invoiceSource ? m_invoiceSource->dataSet() : nullptr;
    // Empty text must be turned away, because every number starts with it and the list would jump
    // to its first row.
    if (!d || !d->isActive() || d->isEmpty() || text.isEmpty())
        return;
    ds::Field* number = d->fieldByName(QStringLiteral("DocumentNumber"));
    // Finds the first match in the order shown, by prefix and ignoring case: "12" finds "1204" but
    // not "3412". Without a match the current invoice stays.
    for (int row = 0; row < d->recordCount(); ++row)
        if (d->value(row, number).toString().startsWith(text, Qt::CaseInsensitive)) {
            // Rows are counted from 0 here and records from 1, so a match in row 0 selects record
            // 1.
            d->setRecNo(row + 1);
            return;
        }
}

bool TFFAlegereDocumentAlocare::eventFilter(QObject* watched, QEvent* event)
{
    // Up and down in the value box or on the add buttons move the invoices.
    if (event->type() == QEvent::KeyPress && m_invoiceSource && m_invoiceSource->dataSet()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        ds::DataSet* d = m_invoiceSource->dataSet();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && d->isActive()) {
            key == Qt::Key_Up ? d->prior() : d->next();
            // The key is consumed, otherwise an arrow on a button would also move the focus to a
            // neighbouring one. While the invoice list is closed the key goes on to the default
            // handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FAlegereDocumentAlocare.cpp"
