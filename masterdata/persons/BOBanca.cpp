/*
 * Gives a new bank its address key and keeps country, county and town consistent: a change at one
 * level clears the next, and the filter methods narrow the lists behind the boxes before they drop
 * down.
 */
#include "masterdata/persons/BOBanca.h"

#include "framework/data/UtilCounters.h"
#include "masterdata/common/AddressLists.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

void TFBOBanca::BOManager_M_OnPutMasterId()
{
    TFBONomenclator::BOManager_M_OnPutMasterId();
    // The base call above deals with the bank's own key; the address key comes from a separate
    // counter.
    Master()->fieldByName(QStringLiteral("IdAdresa"))->setValue(GetNextId(QStringLiteral("Adresa")));
}

void TFBOBanca::MasterIdTaraChange(ds::Field*) { Master()->fieldByName(QStringLiteral("IdJudet"))->clear(); }

void TFBOBanca::MasterIdJudetChange(ds::Field*) { Master()->fieldByName(QStringLiteral("IdOras"))->clear(); }

void TFBOBanca::FilterCounties()
{
    FilterAddressList(Component<ds::DataSet>(QStringLiteral("qJudet")), QStringLiteral("IdTara"),
        Master()->fieldByName(QStringLiteral("IdTara")));
}

void TFBOBanca::FilterTowns()
{
    FilterAddressList(Component<ds::DataSet>(QStringLiteral("qOras")), QStringLiteral("IdJudet"),
        Master()->fieldByName(QStringLiteral("IdJudet")));
}

} // namespace pv

#include "moc_BOBanca.cpp"
