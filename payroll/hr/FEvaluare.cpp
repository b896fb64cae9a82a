/*
 * Adds to the master-detail base only an object name and the resource loaded for its class.
 */
#include "payroll/hr/FEvaluare.h"

#include "framework/data/Resource.h"

namespace pv {

TFFEvaluare::TFFEvaluare(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFEvaluare"));
    LoadClassResource(this, &staticMetaObject);
}

} // namespace pv

#include "moc_FEvaluare.cpp"
