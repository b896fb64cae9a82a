/*
 * Builds the page of one work calendar and ties a month view to the business object through a
 * callback: a valid date passed to OnDateNotify becomes the selected day of the view. FormCreate
 * installs the callback and the destructor removes it.
 */
#include "payroll/setup/FCalendar.h"

#include <QCalendarWidget>
#include <QFormLayout>

#include "framework/data/Resource.h"
#include "payroll/database/SetupProcedures.h"
#include "payroll/setup/BOCalendar.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFCalendar::TFFCalendar(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = payroll::RecordForm(pnlDetaliuMaster());
    payroll::AddEdit(form, dsMaster(), "edtDenumire", "Denumire", QStringLiteral("Denumire"));
    m_month = new QCalendarWidget(form->parentWidget());
    m_month->setObjectName(QStringLiteral("MonthCalendar1"));
    form->addRow(QString(), m_month);
    payroll::AddCheck(form, dsMaster(), "chkSambata", "IsSambataLiber", QStringLiteral("Sambata libera"));
    payroll::AddCheck(form, dsMaster(), "chkDuminica", "IsDuminicaLiber", QStringLiteral("Duminica libera"));
    payroll::AddCheck(form, dsMaster(), "chkActiv", "IsActiv", QStringLiteral("Activ"));
    LoadClassResource(this, &staticMetaObject);
}

TFFCalendar::~TFFCalendar()
{
    // The callback captures this form, so it must be cleared here: a business object that outlives
    // the form would otherwise call into a destroyed widget.
    if (auto* bo = qobject_cast<TFBOCalendar*>(BO))
        bo->OnDateNotify = nullptr;
}

void TFFCalendar::FormCreate()
{
    TFFMasterDetail::FormCreate();
    if (auto* bo = qobject_cast<TFBOCalendar*>(BO)) {
        bo->OnDateNotify = [this](const QVariant& data) {
            // When no valid date comes out, the earlier selection stays.
            const QDate d = payroll::dateOf(data);
            if (d.isValid())
                m_month->setSelectedDate(d);
        };
        if (!bo->Master()->isActive())
            bo->Master()->open();
    }
}

} // namespace pv

#include "moc_FCalendar.cpp"
