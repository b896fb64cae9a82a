/*
 * Shows two stacked grids, a master over its detail, and reports how the user left the dialog. The
 * grids read whatever datasets the caller attaches to the two data sources, and the detail and
 * save buttons hand their work to the caller's callbacks. OK and Inchide both go through
 * CloseWith, which records a result that done() picks up when the dialog ends. Closing only hides
 * the window, so the object and its grids remain for another showing.
 */
#include "framework/forms/FLookUpFormMasterDetail.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFLookUpFormMasterDetail::TFFLookUpFormMasterDetail(QObject* owner) : TFFBaseForm(owner)
{
    setObjectName(QStringLiteral("FFLookUpFormMasterDetail"));
    setWindowTitle(QStringLiteral("Facturi din comanda"));
    resize(707, 440);
    dsFactura = new wdg::DataSource(this);
    dsFactura->setObjectName(QStringLiteral("dsFactura"));
    dsElementFactura = new wdg::DataSource(this);
    dsElementFactura->setObjectName(QStringLiteral("dsElementFactura"));

    auto* outer = new QVBoxLayout(this);
    DBGridFactura = new wdg::DBGrid(this);
    DBGridFactura->setObjectName(QStringLiteral("DBGridFactura"));
    DBGridFactura->setDataSource(dsFactura);
    DBGridFactura->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFactura->setFixedHeight(213);
    outer->addWidget(DBGridFactura);

    auto* middle = new QHBoxLayout;
    btnVeziDetaliu = new QPushButton(QStringLiteral("Vezi detaliu"), this);
    btnVeziDetaliu->setObjectName(QStringLiteral("btnVeziDetaliu"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnInchide = new QPushButton(QStringLiteral("Inchide"), this);
    btnInchide->setObjectName(QStringLiteral("btnInchide"));
    btnSalveaza = new QPushButton(QStringLiteral("Salveaza"), this);
    btnSalveaza->setObjectName(QStringLiteral("btnSalveaza"));
    btnSalveaza->setVisible(false);
    // Without this, Enter in the dialog could press one of these buttons, as QDialog makes its
    // push buttons auto-default.
    for (QPushButton* b : {btnVeziDetaliu, btnOK, btnInchide, btnSalveaza})
        b->setAutoDefault(false);
    middle->addWidget(btnVeziDetaliu);
    middle->addWidget(btnSalveaza);
    middle->addStretch(1);
    middle->addWidget(btnOK);
    middle->addWidget(btnInchide);
    outer->addLayout(middle);

    DBGridElementFactura = new wdg::DBGrid(this);
    DBGridElementFactura->setObjectName(QStringLiteral("DBGridElementFactura"));
    DBGridElementFactura->setDataSource(dsElementFactura);
    DBGridElementFactura->setSelectionBehavior(QAbstractItemView::SelectRows);
    outer->addWidget(DBGridElementFactura, 1);

    connect(btnVeziDetaliu, &QPushButton::clicked, this, [this] {
        if (OnViewDetail)
            OnViewDetail(btnVeziDetaliu);
    });
    connect(btnSalveaza, &QPushButton::clicked, this, [this] {
        if (!OnSave)
            return;
        // Values still in a cell editor must reach the datasets first, or OnSave would work on the
        // old ones.
        DBGridFactura->commitEditor();
        DBGridElementFactura->commitEditor();
        try {
            OnSave();
        } catch (...) {
            // Qt does not support exceptions leaving a slot, so a failed save is reported here and
            // the dialog stays open.
            FormHostHandleError(std::current_exception());
        }
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // A cell still being typed counts as typed.
        DBGridFactura->commitEditor();
        DBGridElementFactura->commitEditor();
        CloseWith(QDialog::Accepted);
    });
    connect(btnInchide, &QPushButton::clicked, this, [this] { CloseWith(QDialog::Rejected); });
}

void TFFLookUpFormMasterDetail::CloseWith(int Result)
{
    // The result is recorded before close(), because close() by itself ends a QDialog as rejected.
    SetCloseResult(*this, Result);
    close();
}

void TFFLookUpFormMasterDetail::done(int r)
{
    // Replaces the plain code that arrives through close() with the one CloseWith recorded.
    TFFBaseForm::done(TakeCloseResult(*this, r));
}

void TFFLookUpFormMasterDetail::FormClose(TCloseAction& Action)
{
    TFFBaseForm::FormClose(Action);
    // Set after the base call, so that hiding has the last word whatever the base chose.
    Action = TCloseAction::caHide;
}

} // namespace pv

#include "moc_FLookUpFormMasterDetail.cpp"
