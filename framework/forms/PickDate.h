#pragma once
// The calendar dialog and PickDate, with which a form asks for one date.

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace pv {

class TFFPickDate : public QDialog {
    Q_OBJECT
public:
    explicit TFFPickDate(QWidget* parent = nullptr);

    QCalendarWidget* Calendar = nullptr;
    QPushButton* btnOK = nullptr;
};

// Shows the one calendar window of the process (made on the first call)
// with today selected and the dates limited to [MinDate, MaxDate] (a null
// date: no limit on that side). Returns the chosen date on OK; a null date
// when the user cancels (Escape or the window's close button), so that a
// caller never takes a date nobody chose.
QDate PickDate(const QDate& MinDate = QDate(), const QDate& MaxDate = QDate());

// The calendar window PickDate uses (made on the first call).
TFFPickDate& PickDateForm();

} // namespace pv
