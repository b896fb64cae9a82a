/*
 * Adds an end date and a print button under the list of desks and passes the chosen date to the
 * business object. FormCreate opens the list and proposes the server's date; btnPrintClick prints
 * for whichever desk is current in the master dataset, so selecting the row is the user's way of
 * choosing the desk.
 */
#include "cashbank/cash/FRegistruCasaNota.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include "cashbank/cash/BORegistruCasaNota.h"
#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

TFFRegistruCasaNota::TFFRegistruCasaNota(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFRegistruCasaNota"));
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Data de sfarsit al raportului (inclusiv)"), ClientArea());
    edDataRegistru = new QDateEdit(ClientArea());
    edDataRegistru->setObjectName(QStringLiteral("edDataRegistru"));
    edDataRegistru->setCalendarPopup(true);
    edDataRegistru->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* print = new QPushButton(QStringLiteral("Tipareste registrii de casa"), ClientArea());
    print->setObjectName(QStringLiteral("btnPrint"));
    row->addWidget(caption);
    row->addWidget(edDataRegistru);
    row->addWidget(print);
    row->addStretch();
    // The row goes under the list only when the client area has a box layout; otherwise the
    // controls are left without one.
    if (auto* column = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        column->addLayout(row);
    connect(print, &QPushButton::clicked, this, &TFFRegistruCasaNota::btnPrintClick);
    LoadClassResource(this, &staticMetaObject);
}

TFBORegistruCasaNota* TFFRegistruCasaNota::CashBook() const { return qobject_cast<TFBORegistruCasaNota*>(BO); }

void TFFRegistruCasaNota::FormCreate()
{
    TFFMaster::FormCreate();
    if (TFBORegistruCasaNota* bo = CashBook()) {
        if (!bo->Master()->isActive())
            bo->Master()->open();
        // The server's day, not the workstation's, so a wrong local clock does not change the
        // proposed date.
        edDataRegistru->setDate(bo->GetServerDate());
    }
}

void TFFRegistruCasaNota::btnPrintClick()
{
    // The errors raised for a missing or too early date are caught here, since an exception must
    // not leave a Qt slot.
    if (TFBORegistruCasaNota* bo = CashBook())
        try {
            bo->PrintCashBook(edDataRegistru->date());
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
}

} // namespace pv

#include "moc_FRegistruCasaNota.cpp"
