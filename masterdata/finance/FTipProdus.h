#pragma once
// "Tip produs": the product types, each with its posting account per
// posting kind. The accounts change only through the account grid's "Cont"
// column: its ellipsis opens the account picker, a digit typed in it opens
// the picker searching by that digit, Delete clears the account.

#include "masterdata/common/FNomenclatorDetaliu.h"

namespace pv {

class TFBOTipProdus;

class TFFTipProdus : public TFFNomenclatorDetaliu {
    Q_OBJECT

public:
    explicit TFFTipProdus(QObject* owner = nullptr);

    TFBOTipProdus* TipProdus() const;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
