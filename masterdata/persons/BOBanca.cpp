#include "masterdata/persons/BOBanca.h"

#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace {

// "IdTara = 2", or a value no row has when the parent is empty.
void FilterBy(ds::DataSet* list, const QString& column, const ds::Field* parent)
{
    if (!list)
        return;
    if (!list->isActive())
        list->open();
    list->setFilter(QStringLiteral("%1 = %2").arg(column).arg(parent->isNull() ? -3 : parent->asInteger()));
    list->setFiltered(true);
}

} // namespace

void TFBOBanca::BOManager_M_OnPutMasterId()
{
    TFBONomenclator::BOManager_M_OnPutMasterId();
    Master()->fieldByName(QStringLiteral("IdAdresa"))->setValue(GetNextId(QStringLiteral("Adresa")));
}

void TFBOBanca::MasterIdTaraChange(ds::Field*) { Master()->fieldByName(QStringLiteral("IdJudet"))->clear(); }

void TFBOBanca::MasterIdJudetChange(ds::Field*) { Master()->fieldByName(QStringLiteral("IdOras"))->clear(); }

void TFBOBanca::FilterCounties()
{
    FilterBy(Component<ds::DataSet>(QStringLiteral("qJudet")), QStringLiteral("IdTara"),
        Master()->fieldByName(QStringLiteral("IdTara")));
}

void TFBOBanca::FilterTowns()
{
    FilterBy(Component<ds::DataSet>(QStringLiteral("qOras")), QStringLiteral("IdJudet"),
        Master()->fieldByName(QStringLiteral("IdJudet")));
}

} // namespace pv
