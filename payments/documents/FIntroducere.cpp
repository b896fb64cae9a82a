/*
 * Builds the allocation dialog and turns its buttons, keys and search box into calls on the
 * callbacks its owner sets. The dialog allocates nothing itself: it parses the typed numbers,
 * hands them over and clears the boxes when the callback returns normally. Allocating, refreshing
 * and showing lines go through run, which deals with exceptions in one place. SetDataSets connects
 * the grids and the available figure to the owner's data, and the search and the arrow keys move
 * the cursor of that same invoice data set.
 */
#include "payments/documents/FIntroducere.h"

#include <QDateEdit>
#include <QGridLayout>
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
#include "platform/db/Money.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

namespace introducere {

// A number typed in a box: blank is nothing; anything else must read as
// a number ("." or "," as the decimal mark).
std::optional<double> numberOf(const QLineEdit* box, bool& blank)
{
    // Blank and unreadable input are told apart: a box with only spaces returns 0.0 with blank
    // set, while text that Money::parse rejects returns nullopt with blank false.
    QString text = box->text().trimmed();
    blank = text.isEmpty();
    if (blank)
        return 0.0;
    // The parser gets a point whichever mark was typed: "12,5" is read as "12.5".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Money> value = Money::parse(text);
    if (!value)
        return std::nullopt;
    return value->toDouble();
}

} // namespace introducere

TFFIntroducere::TFFIntroducere(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFIntroducere"));
    setWindowTitle(QStringLiteral("Facturi"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);

    m_invoiceSource = new wdg::DataSource(this);
    m_invoices = new wdg::DBGrid(this);
    m_invoices->setObjectName(QStringLiteral("gridFacturi"));
    m_invoices->setDataSource(m_invoiceSource);
    m_invoices->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"Tip", "Tip document"}, {"NumarDocument", "Numar "},
                                       {"DataDocument", "Data document"}, {"ValDePlata", "Val de plata"},
                                       {"RestDePlata", "Rest de plata"}, {"DataScadenta", "Data Scadenta"}})
        m_invoices->columns().add(QLatin1String(field), QLatin1String(title));
    // Stretch 3 here against 2 for the lines grid shares the spare height between them in that
    // ratio.
    layout->addWidget(m_invoices, 3);

    auto* boxes = new QGridLayout();
    // Takes two grid columns, the label's and the next one for the widget, so callers pass 0 or 2.
    // The label is returned for the date box, whose label must be hidden along with it.
    auto labelled = [&](int row, int column, const char* caption, QWidget* w) {
        auto* label = new QLabel(QLatin1String(caption), this);
        label->setBuddy(w);
        boxes->addWidget(label, row, column);
        boxes->addWidget(w, row, column + 1);
        return label;
    };
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("edValoare"));
    labelled(0, 0, "Valoare alocata", m_amount);
    m_equivalent = new QLineEdit(this);
    m_equivalent->setObjectName(QStringLiteral("edEchivalent"));
    labelled(0, 2, "Valoare echivalenta valuta cont", m_equivalent);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edCautare"));
    labelled(1, 0, "Cautare numar", m_search);
    m_headSource = new wdg::DataSource(this);
    m_available = new wdg::DBEdit(this);
    m_available->setObjectName(QStringLiteral("edDisponibil"));
    m_available->setDataSource(m_headSource);
    m_available->setDataField(QStringLiteral("ValDisponibila"));
    m_available->setReadOnly(true);
    labelled(1, 2, "Disponibil alocare:", m_available);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("dtpDataAlocare"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_dateLabel = labelled(2, 0, "Data alocare", m_date);
    layout->addLayout(boxes);

    auto* buttons = new QHBoxLayout();
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter would press an auto-default button; here Enter in the two value boxes
        // must reach addValue through eventFilter.
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
        m_buttons << b;
        // Up and Down would otherwise move the focus between the buttons; the filter makes them
        // move the invoice row.
        b->installEventFilter(this);
        return b;
    };
    QPushButton* add = button("btnAdaugaVal", "Adauga val.");
    QPushButton* filter = button("btnFiltreaza", "Filtreaza");
    QPushButton* whole = button("btnAdaugaTot", "Adauga tot");
    QPushButton* fifo = button("btnAdaugaPeRand", "Adauga pe rand");
    QPushButton* lines = button("btnVeziDetaliu", "Vezi detaliu");
    QPushButton* close = button("btnInchide", "Inchide");
    layout->addLayout(buttons);

    m_lineSource = new wdg::DataSource(this);
    m_lines = new wdg::DBGrid(this);
    m_lines->setObjectName(QStringLiteral("gridAlocari"));
    m_lines->setDataSource(m_lineSource);
    m_lines->setReadOnly(true);
    for (const auto& [field, title] : {std::pair{"Tip", "Tip Document"}, {"NumarDocument", "Numar "}, {"Valoare", "Valoare"},
                                       {"ValDePlata", "ValDePlata"}, {"TermenPlata", "TermenPlata"},
                                       {"DataDocument", "DataDocument"}, {"EchivalentValuta", "Val echivalenta valuta cont"}})
        m_lines->columns().add(QLatin1String(field), QLatin1String(title));
    layout->addWidget(m_lines, 2);

    // These two boxes need the filter for Enter as well as for the arrow keys.
    for (QLineEdit* box : {m_amount, m_equivalent})
        box->installEventFilter(this);
    connect(add, &QPushButton::clicked, this, [this] { addValue(); });
    connect(filter, &QPushButton::clicked, this, [this] {
        run([this] {
            if (OnRefresh)
                OnRefresh();
        });
    });
    connect(whole, &QPushButton::clicked, this, [this] {
        run([this] {
            // The amount box is not read for a whole invoice. A blank equivalent is passed on as
            // 0.0, while unreadable text raises the error before the callback is reached.
            bool blank = false;
            const std::optional<double> equivalent = introducere::numberOf(m_equivalent, blank);
            if (!equivalent)
                RaiseError(QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"));
            if (OnAllocateInvoice)
                OnAllocateInvoice(*equivalent);
            // Reached only when nothing was thrown, so what was typed is still there after an
            // error.
            clearBoxes();
        });
    });
    connect(fifo, &QPushButton::clicked, this, [this] {
        run([this] {
            if (OnAllocateFIFO)
                OnAllocateFIFO();
            clearBoxes();
        });
    });
    connect(lines, &QPushButton::clicked, this, [this] {
        run([this] {
            if (OnShowLines)
                OnShowLines();
        });
    });
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // textEdited fires for the user's typing only, so clearing the box in clearBoxes starts no
    // search.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (OnAllocationDate)
            OnAllocationDate(day);
    });
}

void TFFIntroducere::SetDataSets(ds::DataSet* Invoices, ds::DataSet* Lines, ds::DataSet* Head)
{
    // The invoice source also serves search and eventFilter, which do nothing to the rows while it
    // has no data set.
    m_invoiceSource->setDataSet(Invoices);
    m_lineSource->setDataSet(Lines);
    m_headSource->setDataSet(Head);
}

void TFFIntroducere::ShowBlockingDate(bool show)
{
    // The column is looked up first, so repeated calls neither add it twice nor remove one that is
    // not there.
    wdg::GridColumn* column = m_invoices->columns().find(QStringLiteral("DataBlocare"));
    if (show && !column)
        m_invoices->columns().add(QStringLiteral("DataBlocare"), QStringLiteral("Data Blocare"));
    else if (!show && column)
        m_invoices->columns().remove(m_invoices->columns().indexOf(QStringLiteral("DataBlocare")));
}

void TFFIntroducere::ShowAllocationDate(bool show)
{
    m_date->setVisible(show);
    // The label goes with its box, or a caption would stand beside an empty place.
    m_dateLabel->setVisible(show);
}

void TFFIntroducere::SetAllocationDate(const QDate& date)
{
    // An invalid date leaves the box as it was. A date different from the one shown emits
    // dateChanged, so it also reaches OnAllocationDate, just as a date picked by the user does.
    if (date.isValid())
        m_date->setDate(date);
}

void TFFIntroducere::run(const std::function<void()>& operation)
{
    // EAbort ends the operation silently and everything else goes to the form host's handler.
    // Nothing thrown by the operation itself may travel on into Qt's event loop, which does not
    // support exceptions leaving a slot.
    try {
        operation();
    } catch (const EAbort&) {
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

void TFFIntroducere::clearBoxes()
{
    m_amount->clear();
    m_search->clear();
    m_equivalent->clear();
}

void TFFIntroducere::addValue()
{
    run([this] {
        bool blankAmount = false, blankEquivalent = false;
        const std::optional<double> amount = introducere::numberOf(m_amount, blankAmount);
        // A blank amount needs its own test, because numberOf returns 0.0 for it and the check for
        // unreadable numbers below would let it through.
        if (blankAmount)
            RaiseError(QStringLiteral("Completati valoarea alocata!"));
        const std::optional<double> equivalent = introducere::numberOf(m_equivalent, blankEquivalent);
        // The equivalent may be blank: "100" with an empty second box calls OnAllocateAmount(100,
        // 0).
        if (!amount || !equivalent)
            RaiseError(QStringLiteral("Introduceti doar cifre in rubricile cu cantitati si valori!"));
        if (OnAllocateAmount)
            OnAllocateAmount(*amount, *equivalent);
        clearBoxes();
    });
}

void TFFIntroducere::search(const QString& text)
{
    ds::DataSet* invoices = m_invoiceSource->dataSet();
    if (text.isEmpty() || !invoices || !invoices->isActive() || invoices->isEmpty())
        return;
    // The scan moves the data set's real cursor, so the position is kept for the case where
    // nothing matches.
    const int position = invoices->recNo();
    // The first match in list order wins and becomes the current invoice: with the numbers 7, 120
    // and 12, typing "12" stops at 120.
    for (invoices->first(); !invoices->eof(); invoices->next())
        if (invoices->fieldByName(QStringLiteral("NumarDocument"))->asString().startsWith(text, Qt::CaseInsensitive))
            return;
    // No number begins with the text, so the list returns to the row it was on.
    invoices->setRecNo(position);
}

bool TFFIntroducere::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TFFBaseForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    ds::DataSet* invoices = m_invoiceSource->dataSet();
    // The key is consumed even at the first or last row, so the box or button never acts on it.
    // Without an open invoice list it takes the normal path.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && invoices && invoices->isActive()) {
        key->key() == Qt::Key_Up ? invoices->prior() : invoices->next();
        return true;
    }
    // Limited to the two value boxes, since the buttons share this filter and Enter on them must
    // not add a value.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (watched == m_amount || watched == m_equivalent)) {
        addValue();
        // run has already dealt with any error by now, so the focus moves to the search box
        // whether or not the value was taken.
        m_search->setFocus();
        return true;
    }
    return TFFBaseForm::eventFilter(watched, event);
}

} // namespace pv

#include "moc_FIntroducere.cpp"
