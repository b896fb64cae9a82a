/*
 * Sets up a TFFMaster list form by loading the resource of its class.
 */
#include "framework/forms/FPunctLucruPropriu.h"

#include "framework/data/Resource.h"

namespace pv {

TFFPunctLucruPropriu::TFFPunctLucruPropriu(QObject* owner) : TFFMaster(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

} // namespace pv

#include "moc_FPunctLucruPropriu.cpp"
