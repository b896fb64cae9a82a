/*
 * Builds the advance stage screen on the common month-stage form, binding the shared header to
 * StareAvans and its comment and giving two fetch buttons their own captions.
 */
#include "payroll/month/FAvans.h"

#include <QPushButton>

#include "framework/data/Resource.h"

namespace pv {

TFFAvans::TFFAvans(QObject* owner) : TFFStageMonth(owner)
{
    BuildStageHeader(QStringLiteral("StareAvans"), QStringLiteral("StareAvansComment"),
                     QStringLiteral("Calculeaza avans "));
    btnFetchMissing()->setText(QStringLiteral("Salariati lipsa"));
    btnFetchCurrent()->setText(QStringLiteral("Salariat Curent"));
    LoadClassResource(this, &staticMetaObject);
}

} // namespace pv

#include "moc_FAvans.cpp"
