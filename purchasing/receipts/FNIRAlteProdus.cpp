/*
 * Builds the picker through CreateLookup, which makes the form, names it and hands it the caller's
 * list through Setup.
 */
#include "purchasing/receipts/FNIRAlteProdus.h"

namespace pv {

TFFNIRAlteProdus::TFFNIRAlteProdus(QObject* owner) : TFFFacturaIntrareAlteProdus(owner) {}

TFFNIRAlteProdus* TFFNIRAlteProdus::CreateLookup(QObject* owner, ds::DataSet* list)
{
    auto* f = CreateForm<TFFNIRAlteProdus>(owner);
    f->setObjectName(QStringLiteral("FFNIRAlteProdus"));
    f->Setup(list, QString(), QString(), false);
    return f;
}

} // namespace pv

#include "moc_FNIRAlteProdus.cpp"
