#include "payroll/hr/FRetineri.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "framework/data/Resource.h"
#include "framework/forms/FLookupDinamic.h"
#include "payroll/hr/BORetineri.h"
#include "payroll/hr/HrCommon.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFRetineri::TFFRetineri(QObject* owner) : TFFMaster(owner)
{
    setObjectName(QStringLiteral("FFRetineri"));
    auto* row = new QWidget(ClientArea());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_alege = new QPushButton(QStringLiteral("Alege"), row);
    m_alege->setObjectName(QStringLiteral("btnAlege"));
    m_x = new QPushButton(QStringLiteral("X"), row);
    m_x->setObjectName(QStringLiteral("btnX"));
    layout->addWidget(m_alege);
    layout->addWidget(m_x);
    layout->addStretch();
    ClientArea()->layout()->addWidget(row);
    connect(m_alege, &QPushButton::clicked, this, [this] {
        if (BORetineri() && ChooseEmployeeDialog())
            BORetineri()->ChooseEmployee();
    });
    connect(m_x, &QPushButton::clicked, this, [this] {
        if (BORetineri())
            BORetineri()->EndScheduled();
    });
    LoadClassResource(this, &staticMetaObject);
}

TFBORetineri* TFFRetineri::BORetineri() const { return qobject_cast<TFBORetineri*>(BO); }

bool TFFRetineri::ChooseEmployeeDialog()
{
    TFFLookupDinamic dlg;
    dlg.setWindowTitle(QStringLiteral("Angajati"));
    auto* source = new wdg::DataSource(&dlg);
    ds::DataSet* employees = hr::DS(BORetineri(), "qAngajati");
    if (!employees->isActive())
        employees->open();
    source->setDataSet(employees);
    dlg.DataSource1 = source;
    dlg.SetListField(QStringLiteral("Nume"), QStringLiteral("Angajat"));
    return dlg.exec() == QDialog::Accepted;
}

void TFFRetineri::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    TFBORetineri* bo = BORetineri();
    const bool row =
        bo && bo->Master()->isActive() && !bo->Master()->isEmpty() && bo->Master()->state() == ds::DataSetState::Browse;
    // "X" only for a row a month has applied.
    m_x->setVisible(
        row && !bo->IsRowEditable() && bo->Master()->fieldByName(QStringLiteral("IsProgramata"))->asInteger() == 1);
    m_alege->setEnabled(RightsMatch());
}

} // namespace pv
