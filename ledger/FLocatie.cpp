/*
 * Fills the locations form from the resource found through its class's meta-object.
 */
#include "ledger/FLocatie.h"

#include "framework/data/Resource.h"

namespace pv {

TFFLocatie::TFFLocatie(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

} // namespace pv

#include "moc_FLocatie.cpp"
