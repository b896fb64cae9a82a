#pragma once
// "Calendar": the work calendars, the page of one with its flags and a
// month calendar that follows the exception being edited, and the grid of
// its exception days.

#include "framework/forms/FMasterDetail.h"

class QCalendarWidget;

namespace pv {

class TFFCalendar : public TFFMasterDetail {
    Q_OBJECT

public:
    explicit TFFCalendar(QObject* owner = nullptr);
    ~TFFCalendar() override;

    void FormCreate() override;
    QCalendarWidget* MonthCalendar() const { return m_month; }

private:
    QCalendarWidget* m_month = nullptr;
};

} // namespace pv
