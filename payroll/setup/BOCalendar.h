#pragma once
// Work calendars (_HR_Calendar) and their exception days
// (_HR_CalendarExceptii): which weekdays are free, and the days that differ
// from that rule.

#include <QVariant>
#include <functional>

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOCalendar : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The one routine told the current exception's date: after the
    // exceptions open, scroll or cancel, and when an exception's Data
    // changes. The form sets it.
    std::function<void(const QVariant& Data)> OnDateNotify;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void DetailDataChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;

private:
    void NotifyDate();
};

} // namespace pv
