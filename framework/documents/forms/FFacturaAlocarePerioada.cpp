/*
 * Shows one amount next to the rows it is spread over, and leaves both the spreading and the
 * checking to its caller. SetDataSets binds the two sources, SetStartDate and SetEditable prepare
 * the controls for a line, and the allocate button then hands the months and the date to
 * OnAllocate. Closing runs through done, where OnCheckClose keeps the dialog up by raising.
 * Neither callback is required: without OnAllocate the button does nothing, and without
 * OnCheckClose closing goes straight to the base class.
 */
#include "framework/documents/forms/FFacturaAlocarePerioada.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFFacturaAlocarePerioada::TFFFacturaAlocarePerioada(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFFacturaAlocarePerioada"));
    setWindowTitle(QStringLiteral("Alocare factura pe perioada"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    m_allocate = new QPushButton(QStringLiteral("Aloca pe "), this);
    m_allocate->setObjectName(QStringLiteral("btnAloca"));
    m_months = new QSpinBox(this);
    m_months->setObjectName(QStringLiteral("seLuni"));
    // Zero and negative counts can be entered and reach OnAllocate unchanged, so the callback
    // decides what a value such as -3 means.
    m_months->setRange(-999, 999);
    m_months->setValue(1);
    top->addWidget(m_allocate);
    top->addWidget(m_months);
    top->addWidget(new QLabel(QStringLiteral("luni"), this));
    layout->addLayout(top);
    auto* value = new QHBoxLayout();
    value->addWidget(new QLabel(QStringLiteral("Valoare de alocat"), this));
    m_lines = new wdg::DataSource(this);
    m_value = new wdg::DBEdit(this);
    m_value->setObjectName(QStringLiteral("edValoare"));
    m_value->setDataSource(m_lines);
    m_value->setDataField(QStringLiteral("Valoare"));
    m_value->setReadOnly(true);
    value->addWidget(m_value);
    value->addWidget(new QLabel(QStringLiteral("Data incepere alocare"), this));
    m_start = new QDateEdit(this);
    m_start->setObjectName(QStringLiteral("dtpStart"));
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    value->addWidget(m_start);
    layout->addLayout(value);
    m_rows = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridAlocare"));
    m_grid->setDataSource(m_rows);
    m_grid->columns().add(QStringLiteral("DataActiune"), QStringLiteral("Data"));
    m_grid->columns().add(QStringLiteral("Val1"), QStringLiteral("Valoare"));
    layout->addWidget(m_grid, 1);
    m_close = new QPushButton(QStringLiteral("Inchide"), this);
    m_close->setObjectName(QStringLiteral("btnInchide"));
    layout->addWidget(m_close);
    // Push buttons in a Qt dialog are auto-default, so Enter in the spin box or the date field
    // would press one of them; with both switches off, Enter neither allocates nor closes.
    for (QPushButton* b : {m_allocate, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(m_allocate, &QPushButton::clicked, this, [this] {
        if (!OnAllocate)
            return;
        // An exception must not leave a slot into Qt's event loop, so whatever the callback raises
        // is reported here and the dialog stays open.
        try {
            OnAllocate(m_months->value(), m_start->date());
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    connect(m_close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TFFFacturaAlocarePerioada::SetDataSets(ds::DataSet* Rows, ds::DataSet* Lines)
{
    m_rows->setDataSet(Rows);
    m_lines->setDataSet(Lines);
}

void TFFFacturaAlocarePerioada::SetStartDate(const QDate& date)
{
    // An invalid date leaves the one already shown, which in a reused dialog may come from an
    // earlier line.
    if (date.isValid())
        m_start->setDate(date);
}

void TFFFacturaAlocarePerioada::SetEditable(bool editable)
{
    m_allocate->setVisible(editable);
    m_months->setEnabled(editable);
    m_start->setEnabled(editable);
    m_grid->setReadOnly(!editable);
}

void TFFFacturaAlocarePerioada::done(int result)
{
    // Every way of closing asks the caller first (not strictly: a shortfall
    // may be accepted); an error or a No keeps the dialog as it is.
    if (OnCheckClose) {
        // EAbort is a quiet refusal and has to be caught before the catch-all, which would report
        // it as an error.
        try {
            OnCheckClose(false);
        } catch (const EAbort&) {
            return;
        } catch (...) {
            FormHostHandleError(std::current_exception());
            return;
        }
    }
    TFFBaseForm::done(result);
    hide();
}

} // namespace pv

#include "moc_FFacturaAlocarePerioada.cpp"
