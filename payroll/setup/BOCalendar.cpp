/*
 * Keeps a calendar and its exception days together and reports the current exception's date to one
 * listener. DataModuleCreate hooks the detail dataset's events, and both those hooks and
 * DetailDataChange end in NotifyDate. The remaining methods fill new rows and check required
 * fields.
 */
#include "payroll/setup/BOCalendar.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOCalendar::DataModuleCreate()
{
    // The base runs first: handlers it binds must exist before the loop copies and wraps them.
    TFBOMasterDetail::DataModuleCreate();
    ds::DataSet* d = Detail();
    // Chained after whatever the bases bound, so their work still runs.
    for (auto* ev : {&d->afterOpen, &d->afterScroll, &d->afterCancel}) {
        // Copied by value, because the assignment below replaces the handler; a captured reference
        // would make the new one call itself.
        auto previous = *ev;
        *ev = [this, previous](ds::DataSet& s) {
            if (previous)
                previous(s);
            NotifyDate();
        };
    }
}

void TFBOCalendar::NotifyDate()
{
    ds::DataSet* d = Detail();
    // With no exception row nothing is sent, so the listener keeps the last date it was given.
    if (!OnDateNotify || !d->isActive() || d->isEmpty())
        return;
    OnDateNotify(d->fieldByName(QStringLiteral("Data"))->value());
}

void TFBOCalendar::DetailDataChange(ds::Field*) { NotifyDate(); }

void TFBOCalendar::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdCalendar"))->setValue(GetNextId(QStringLiteral("Calendar")));
    for (const char* flag : {"IsSambataLiber", "IsDuminicaLiber", "IsActiv"})
        m->fieldByName(QLatin1String(flag))->setValue(1);
}

void TFBOCalendar::BOManager_M_OnCheckMaster()
{
    if (payroll::IsBlank(Master()->fieldByName(QStringLiteral("Denumire"))))
        RaiseError(QStringLiteral("Introduceti denumirea calendarului!"));
}

void TFBOCalendar::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("IdCalendar"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdCalendar"))->value());
    d->fieldByName(QStringLiteral("IsLiber"))->setValue(1);
}

void TFBOCalendar::BOManager_MD_OnCheckDetail()
{
    payroll::RequireInOrder(Detail(),
        {{QStringLiteral("Denumire"), QStringLiteral("Introduceti denumirea exceptiei!")},
            {QStringLiteral("Data"), QStringLiteral("Introduceti data exceptiei!")}});
}

} // namespace pv

#include "moc_BOCalendar.cpp"
