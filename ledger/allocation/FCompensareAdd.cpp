/*
 * Shows a grid of invoices and turns its buttons into calls of the owner's hooks, holding no data
 * or rules of its own. The owner sets the hooks and calls Bind before showing it; the hooks are
 * looked up at each click, so they can also be set or changed later. Errors from a hook go to the
 * application's error handling and leave the dialog open.
 */
#include "ledger/allocation/FCompensareAdd.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFCompensareAdd::TFFCompensareAdd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFCompensareAdd"));
    setWindowTitle(QStringLiteral("Adaugare documente "));
    auto* layout = new QVBoxLayout(this);
    m_grid = new wdg::DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Adauga document"), this);
    add->setObjectName(QStringLiteral("btnAdaugaDocument"));
    // Enter runs this button. The other two have autoDefault switched off, since in a QDialog an
    // autoDefault button would take over as default when it gets the focus.
    add->setDefault(true);
    auto* closing = new QPushButton(QStringLiteral("Adauga Inchidere"), this);
    closing->setObjectName(QStringLiteral("btnAdaugaInchidere"));
    closing->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("btnInchide"));
    close->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(closing);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TFFCompensareAdd::btnAdaugaDocumentClick);
    connect(closing, &QPushButton::clicked, this, &TFFCompensareAdd::btnAdaugaInchidereClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 450);
}

void TFFCompensareAdd::Bind(wdg::DataSource* invoices)
{
    m_grid->setDataSource(invoices);
    auto& cols = m_grid->columns();
    // Clearing first lets Bind be called again without doubling the columns.
    cols.clear();
    cols.add(QStringLiteral("TipDocument"), QStringLiteral("Document|Tip"), 160);
    cols.add(QStringLiteral("DocumentNumber"), QStringLiteral("Document|Numar"), 90);
    cols.add(QStringLiteral("DocumentDate"), QStringLiteral("Document|Data"), 80);
    cols.add(QStringLiteral("Disponibil"), QStringLiteral("Disponibil"), 100);
    cols.add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 100);
    cols.add(QStringLiteral("Alocat"), QStringLiteral("Alocat"), 100);
}

void TFFCompensareAdd::btnAdaugaDocumentClick()
{
    try {
        if (OnAddDocument)
            OnAddDocument();
    } catch (...) {
        FormHostHandleError(std::current_exception());
    }
}

void TFFCompensareAdd::btnAdaugaInchidereClick()
{
    try {
        if (OnAddClosing)
            OnAddClosing();
    } catch (...) {
        FormHostHandleError(std::current_exception());
        // Leaving here keeps the chooser open after an error, so the user can try again; accept()
        // is reached after a hook that succeeded or when none is set.
        return;
    }
    accept();
}

} // namespace pv

#include "moc_FCompensareAdd.cpp"
