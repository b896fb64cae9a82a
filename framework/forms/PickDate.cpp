/*
 * Lets the user pick one date from a calendar dialog that is built once and then reused. PickDate
 * gets the dialog from PickDateForm, resets its calendar, applies the caller's limits, runs it
 * modally and reads the selection back. Since the calls share one calendar, range and selection
 * must be set afresh before it is shown.
 */
#include "framework/forms/PickDate.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"

namespace pv {

TFFPickDate::TFFPickDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFPickDate"));
    setWindowTitle(QStringLiteral("Alegere data"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(279, 163);
    auto* layout = new QVBoxLayout(this);
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    Calendar->setGridVisible(true);
    QPalette pal = Calendar->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase)); // the info colour
    Calendar->setPalette(pal);
    layout->addWidget(Calendar);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // A double click on a day chooses it as OK would.
    connect(Calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    TranslateForm(this);
}

TFFPickDate& PickDateForm()
{
    // Owned by the application object; kept for the rest of the process.
    static QPointer<TFFPickDate> form;
    // QPointer turns null when the dialog is deleted, so the next call builds a new one instead of
    // using a dangling pointer.
    if (!form) {
        form = new TFFPickDate();
        form->setParent(nullptr);
        QObject::connect(qApp, &QObject::destroyed, form.data(), &QObject::deleteLater);
    }
    return *form;
}

QDate PickDate(const QDate& MinDate, const QDate& MaxDate)
{
    TFFPickDate& form = PickDateForm();
    QCalendarWidget* cal = form.Calendar;
    // Widened first, or the limits of the previous call would still hold.
    cal->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    cal->setSelectedDate(QDate::currentDate());
    // Limits come after today is selected: the calendar moves a selection that falls outside them
    // to the nearest limit. With today 10 March and MaxDate 31 January, 31 January starts
    // selected.
    if (MinDate.isValid())
        cal->setMinimumDate(MinDate);
    if (MaxDate.isValid())
        cal->setMaximumDate(MaxDate);
    if (RunModal(form) != QDialog::Accepted)
        return QDate();
    return cal->selectedDate();
}

} // namespace pv

#include "moc_PickDate.cpp"
