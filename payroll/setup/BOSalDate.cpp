/*
 * Creates the data months and rows of performance pay and recalculates a row from its own fields.
 * The base class does the shared work and asks the derived classes for the month kind, the key
 * column and the calculation. The detail check runs CalcRow, which reads and writes the current
 * row through the two small accessor functions.
 */
#include "payroll/setup/BOSalDate.h"

#include "framework/data/UtilCounters.h"
#include "payroll/setup/PerformancePay.h"
#include "payroll/setup/SetupChecks.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {
payroll::RowGet Getter(ds::DataSet* d)
{
    // Only the dataset pointer is captured: the function reads the row current at the time of the
    // call and must not outlive the dataset.
    return [d](const char* c) { return d->fieldByName(QLatin1String(c))->value(); };
}
payroll::RowSet Setter(ds::DataSet* d)
{
    return [d](const char* c, const QVariant& v) { d->fieldByName(QLatin1String(c))->setValue(v); };
}
} // namespace

void TFBOSalDateDepozite::CalcRow() { payroll::CalcWarehouseRow(Getter(Detail()), Setter(Detail())); }

void TFBOSalDateFarmacii::CalcRow() { payroll::CalcPharmacyRow(Getter(Detail()), Setter(Detail())); }

void TFBOSalDateBase::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdDateMaster"))->setValue(GetNextId(QStringLiteral("IdDateMaster")));
    Master()->fieldByName(QStringLiteral("IdTip"))->setValue(MonthKind());
}

void TFBOSalDateBase::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    d->fieldByName(QStringLiteral("IdDateMaster"))->setValue(m->fieldByName(QStringLiteral("IdDateMaster"))->value());
    d->fieldByName(DetailKey())->setValue(GetNextId(DetailKey()));
    // Year and month are copied when the row is created; a later change in the master does not
    // reach it from here.
    d->fieldByName(QStringLiteral("An"))->setValue(m->fieldByName(QStringLiteral("An"))->value());
    d->fieldByName(QStringLiteral("Luna"))->setValue(m->fieldByName(QStringLiteral("Luna"))->value());
}

void TFBOSalDateBase::BOManager_MD_OnCheckDetail() { CalcRow(); }

void TFBOSalDateBase::BOManagerInitializeDictionary()
{
    payroll::Reopen(this, "qSalariat");
    payroll::Reopen(this, "qUnitate");
}

void TFBOSalariiParametrii::BOManager_M_OnPutMasterId()
{
    Master()->fieldByName(QStringLiteral("IdParametru"))->setValue(GetNextId(QStringLiteral("S_Parametrii")));
    Master()->fieldByName(QStringLiteral("IsActiv"))->setValue(1);
    Master()->fieldByName(QStringLiteral("IsObligatoriu"))->setValue(0);
}

} // namespace pv

#include "moc_BOSalDate.cpp"
