#pragma once
// A date box that takes a date as it is typed (dd/mm/yyyy, ddmmyyyy,
// d/m/yy: parseTypedDate) and offers a calendar: the button at its right
// end, Alt+Down or F4 drop it down on the date shown, or on today when the
// box is blank. It shows dd/mm/yyyy; a blank box is no date. The data-aware
// DBDateEdit and the grid's date cells are built on it.

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QCalendarWidget;
class QFrame;

namespace pv::wdg {

class DateLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateLineEdit(QWidget* parent = nullptr);
    ~DateLineEdit() override;

    // The date shown: invalid when the box is blank or its text is no date.
    QDate date() const;
    // Shows `d` (blank for an invalid date).
    void setDate(const QDate& d);
    // Whether the text is blank or a date (what leaving the box checks).
    bool isAcceptable() const;
    // Why the text is no date, in the user's words (empty when it is one).
    QString rejection() const;

    // The calendar of the drop-down (made on first use) and whether it shows.
    QCalendarWidget* calendarWidget();
    bool isCalendarShown() const;
    void showCalendar();
    void hideCalendar();

signals:
    // A day was chosen in the calendar (already shown in the box).
    void dateChosen(const QDate& d);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void makeCalendar();
    void chooseFromCalendar(const QDate& d);

    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace pv::wdg
