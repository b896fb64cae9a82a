#pragma once
// The NIR's article picker ("Articole factura"): the invoice lines still to
// receive, with one filter box on the product's name (the lines carry no
// product code to search by). "Adauga (F12)" runs the NIR's duplicate
// check first; closing hides it, so the NIR keeps it for the next line.

#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"

namespace pv {

class TFFNIRAlteProdus : public TFFFacturaIntrareAlteProdus {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFNIRAlteProdus(QObject* owner = nullptr);

    static TFFNIRAlteProdus* CreateLookup(QObject* owner, ds::DataSet* list);
};

} // namespace pv
