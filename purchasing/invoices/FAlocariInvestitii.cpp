/*
 * The constructor lays out two grids, each on a DataSource of its own, and a row of three buttons.
 * The dialog holds no rows and knows nothing of invoices: the caller supplies both data sets
 * through SetDataSets and its operations as callbacks. A click or a move in the upper grid goes
 * through run(), which hands the callback to RunShowingErrors. SetEditable is separate from the
 * set-up, so a dialog that is kept can switch between open and confirmed invoices.
 */
#include "purchasing/invoices/FAlocariInvestitii.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/ButtonRow.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFAlocariInvestitii::TFFAlocariInvestitii(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFAlocariInvestitii"));
    setWindowTitle(QStringLiteral("Alocari pe investitii"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_lines = new wdg::DataSource(this);
    m_linesGrid = new wdg::DBGrid(this);
    m_linesGrid->setObjectName(QStringLiteral("gridLinii"));
    m_linesGrid->setDataSource(m_lines);
    m_linesGrid->setReadOnly(true);
    m_linesGrid->columns().add(QStringLiteral("Produs"), QStringLiteral("Produs"));
    m_linesGrid->columns().add(QStringLiteral("Descriere"), QStringLiteral("Descriere"));
    m_linesGrid->columns().add(QStringLiteral("CantDoc"), QStringLiteral("Cantitate"));
    m_linesGrid->columns().add(QStringLiteral("PretDoc"), QStringLiteral("Pret"));
    m_linesGrid->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"));
    layout->addWidget(m_linesGrid, 1);
    m_rows = new wdg::DataSource(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("gridAlocari"));
    m_grid->setDataSource(m_rows);
    for (const auto& [field, title] : {std::pair{"Produs", "Produs|Produs"}, std::pair{"Descriere", "Produs|Descriere"},
                                       std::pair{"Valoare", "Investitie|Valoare alocata"},
                                       std::pair{"Denumire", "Investitie|Denumire"}, std::pair{"MijFix", "Investitie|Mijloc fix"}}) {
        wdg::GridColumn* c = m_grid->columns().add(QString::fromLatin1(field), QString::fromLatin1(title));
        // Only the allocated value is typed.
        c->setReadOnly(QLatin1String(field) != QLatin1String("Valoare"));
    }
    layout->addWidget(m_grid, 1);
    const QList<QPushButton*> buttons = AddButtonRow(this, layout, {{QStringLiteral("btnAdauga"), QStringLiteral("Adauga")},
                                                                   {QStringLiteral("btnSterge"), QStringLiteral("Sterge")},
                                                                   {QStringLiteral("btnInchide"), QStringLiteral("Inchide")}});
    // The indexes follow the order of the list given to AddButtonRow; reordering the buttons there
    // means changing them here.
    m_add = buttons[0];
    m_delete = buttons[1];
    m_close = buttons[2];
    // OnAdd is read at the click, not now, so the caller may assign the callbacks after the dialog
    // is made.
    connect(m_add, &QPushButton::clicked, this, [this] { run(OnAdd); });
    connect(m_delete, &QPushButton::clicked, this, [this] { run(OnDelete); });
    connect(m_close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_lines, &wdg::DataSource::scrolled, this, [this] { run(OnLineChanged); });
}

// An empty callback is a plain no-op, which lets events arrive before the caller has assigned its
// callbacks.
void TFFAlocariInvestitii::run(const std::function<void()>& step)
{
    if (step)
        RunShowingErrors(step);
}

void TFFAlocariInvestitii::SetDataSets(ds::DataSet* Lines, ds::DataSet* Allocations)
{
    m_lines->setDataSet(Lines);
    m_rows->setDataSet(Allocations);
}

void TFFAlocariInvestitii::SetEditable(bool editable)
{
    m_add->setVisible(editable);
    m_delete->setVisible(editable);
    // Lifting the grid's read-only state does not open every column: the constructor marked all
    // but "Valoare" read-only one by one.
    m_grid->setReadOnly(!editable);
}

// The "Inchide" button comes here too, with Accepted. The base handles the result first, then the
// window is hidden, not deleted, so the same object can be shown again.
void TFFAlocariInvestitii::done(int result)
{
    TFFBaseForm::done(result);
    hide();
}

} // namespace pv

#include "moc_FAlocariInvestitii.cpp"
