#pragma once
// Delivery routes: the work points one delivery agent serves on given days
// of the week. The days are Calendar, seven "0" / "1" characters from
// Monday, shown and edited as the flags Z1 to Z7 ("X" set, "." not).

#include "masterdata/common/BONomenclatorDetaliu.h"

namespace pv {

class TFBORutaLivrare : public TFBONomenclatorDetaliu {
    Q_OBJECT

public:
    using TFBONomenclatorDetaliu::TFBONomenclatorDetaliu;

    // "X" for "1", "." otherwise; typing "X" stores "1", anything else "0".
    Q_INVOKABLE void DayGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void DaySetText(pv::ds::Field* Sender, const QString& Text);
    // A changed day rebuilds Calendar from Z1 to Z7.
    Q_INVOKABLE void DayChange(pv::ds::Field* Sender);
};

} // namespace pv
