/*
 * Builds the invoice picking dialog in code and leaves the payment work to its owner. SetDataSet
 * gives the grid its rows, and the sum to display arrives through ShowTotal. In the other
 * direction, the choose button, F12 and the select-all box reach the owner through OnChoose and
 * OnSelectAll, both called inside run so that an exception ends there.
 */
#include "payments/multiple/FAlegeFacturiPM.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/data/QivError.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlegeFacturiPM::TFFAlegeFacturiPM(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFAlegeFacturiPM"));
    setWindowTitle(QStringLiteral("Alege facturi plata multipla"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    m_selectAll = new QCheckBox(QStringLiteral("Selecteaza tot"), this);
    m_selectAll->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(m_selectAll);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Suma totala plata"), this));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    top->addWidget(m_total);
    layout->addLayout(top);

    m_source = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridFacturi"));
    m_grid->setDataSource(m_source);
    struct Col {
        const char* field;
        const char* title;
        bool editable;
        bool check;
    };
    // ValoareAlocata and Selected alone can be edited; IsTVA is drawn as a check box yet stays
    // read-only, as the two flags are independent. The first entry spells out Col because the
    // list's element type is deduced from it.
    for (const Col& c : {Col{"Partener", "Partener", false, false}, {"IdDocument", "IdDocument", false, false},
                         {"NumarDocument", "Factura|Numar", false, false}, {"DataDocument", "Factura|Data", false, false},
                         {"ValDePlata", "Factura|Valoare", false, false}, {"DataScadenta", "Factura|Data scadenta", false, false},
                         {"RestDePlata", "Rest plata", false, false}, {"ZileScadenta", "Zile scadenta", false, false},
                         {"ValoareAlocata", "Valoare platita", true, false}, {"Selected", "Selectat", true, true},
                         {"IsTVA", "Cu split TVA", false, true}, {"Mesaj", "Mesaj", false, false}}) {
        wdg::GridColumn* column = m_grid->columns().add(QLatin1String(c.field), QLatin1String(c.title));
        column->setReadOnly(!c.editable);
        if (c.check)
            column->setCheckBox(true, 1, 0);
        if (QLatin1String(c.field) == QLatin1String("IdDocument"))
            column->setVisible(false);
    }
    layout->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Inchide (esc)"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    // Qt makes the push buttons of a dialog auto-default, so without this Enter could press one of
    // them while the user works elsewhere in the window.
    close->setAutoDefault(false);
    auto* choose = new QPushButton(QStringLiteral("Alege (F12)"), this);
    choose->setObjectName(QStringLiteral("BitBtn2"));
    choose->setAutoDefault(false);
    bottom->addWidget(close);
    bottom->addWidget(choose);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(choose, &QPushButton::clicked, this, [this] {
        run([this] {
            // Tested at the click, so the owner may set the callback after construction; calling
            // an empty std::function would throw.
            if (OnChoose)
                OnChoose();
        });
    });
    // clicked reports the user's action but not setChecked, so the reset in showEvent clears the
    // box without calling OnSelectAll; toggled would fire there too.
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool checked) {
        run([this, checked] {
            if (OnSelectAll)
                OnSelectAll(checked);
        });
    });
}

void TFFAlegeFacturiPM::SetDataSet(ds::DataSet* invoices) { m_source->setDataSet(invoices); }

void TFFAlegeFacturiPM::ShowTotal(const Money& total) { m_total->setText(total.toString(2)); }

void TFFAlegeFacturiPM::showEvent(QShowEvent* event)
{
    TFFBaseForm::showEvent(event);
    m_selectAll->setChecked(false);
}

// F12 clicks the button itself, so it takes the same path as the mouse and does nothing while the
// button is disabled. The button is looked up by the object name given in the constructor, so the
// two names must stay equal.
void TFFAlegeFacturiPM::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        return;
    }
    TFFBaseForm::keyPressEvent(event);
}

// Exceptions must not escape a slot into Qt's event loop. EAbort is a silent cancel; anything else
// goes to the form host's handler.
void TFFAlegeFacturiPM::run(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EAbort&) {
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

} // namespace pv

#include "moc_FAlegeFacturiPM.cpp"
