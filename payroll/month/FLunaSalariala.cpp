/*
 * Adds a command that changes the month's state, and the year and month pick lists, to the base
 * list form. The constructor makes the command and loads the class resource; FormCreate fills the
 * lists after the base has run, and ActionList1Update keeps the command enabled while the Master
 * dataset is open. A click goes through RunShowingErrors to ToggleMonthState on the business
 * object.
 */
#include "payroll/month/FLunaSalariala.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include <QDate>

#include "payroll/month/BOLunaSalariala.h"
#include "payroll/month/PayrollText.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFFLunaSalariala::TFFLunaSalariala(QObject* owner) : TFFMaster(owner)
{
    m_acStareLuna = new QAction(QStringLiteral("Finalizeaza / redeschide luna"), this);
    m_acStareLuna->setObjectName(QStringLiteral("acStareLuna"));
    QObject::connect(m_acStareLuna, &QAction::triggered, this, [this] {
        RunShowingErrors([this] {
            // BO is looked up at the click, so a form without an object of this type lets the
            // click pass with no effect.
            if (auto* bo = qobject_cast<TFBOLunaSalariala*>(BO))
                bo->ToggleMonthState();
        });
    });
    if (ToolBar1())
        ToolBar1()->addAction(m_acStareLuna);
    LoadClassResource(this, &staticMetaObject);
}

QStringList TFFLunaSalariala::YearItems(int CurrentYear)
{
    QStringList years;
    // qMax keeps the list from being empty when the clock is set too early: a CurrentYear of 2010
    // gives 2012 alone, 2014 gives 2012, 2013 and 2014.
    for (int y = 2012; y <= qMax(2012, CurrentYear); ++y)
        years << QString::number(y);
    return years;
}

void TFFLunaSalariala::FormCreate()
{
    TFFMaster::FormCreate();
    if (!DBGrid1())
        return;
    // The year and month are chosen from their lists.
    if (wdg::GridColumn* an = DBGrid1()->columns().find(QStringLiteral("An")))
        an->setPickList(YearItems(QDate::currentDate().year()));
    if (wdg::GridColumn* luna = DBGrid1()->columns().find(QStringLiteral("Luna"))) {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << payroll::MonthNameText(m);
        luna->setPickList(months);
    }
}

void TFFLunaSalariala::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    // The month's state needs its own right (checked by the object); the
    // command is there whenever a month is.
    m_acStareLuna->setEnabled(BO && BO->findChild<ds::DataSet*>(QStringLiteral("Master")) &&
                              BO->findChild<ds::DataSet*>(QStringLiteral("Master"))->isActive());
}

} // namespace pv

#include "moc_FLunaSalariala.cpp"
