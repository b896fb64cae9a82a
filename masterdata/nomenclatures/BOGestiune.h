#pragma once
// Stock locations. The account symbol of a location (the default of the
// products' stock-location rows) is chosen with the account picker.

#include <QPointer>

#include "framework/data/BONomenclator.h"

namespace pv {

class TFFAlegereCont;

class TFBOGestiune : public TFBONomenclator {
    Q_OBJECT

public:
    using TFBONomenclator::TFBONomenclator;

    // The picker over the chart of accounts, started on the row's symbol
    // (and with `Key`, a digit typed, in its symbol search; 0 for none); on
    // OK the chosen account's symbol becomes the row's SymbolCont and the
    // row is posted.
    void ChooseAccountSymbol(int Key);

private:
    QPointer<TFFAlegereCont> m_picker;
};

} // namespace pv
