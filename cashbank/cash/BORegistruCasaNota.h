#pragma once
// The cash book per desk: each desk with its ledger account and the end
// date of its last printed cash book. Printing covers the days after that
// date up to the one asked (the first print starts at the desk's first
// register); the new end date is stored only once the report printed.

#include <QDate>

#include "framework/data/BOMaster.h"

namespace pv {

class TFBORegistruCasaNota : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The first day the current desk's next cash book covers.
    QDate NextStartDay();
    // Prints "C_RegistruCasa.rpt" for the current desk up to `endDay`
    // (inclusive), then stores `endDay` as its last printed day.
    void PrintCashBook(const QDate& endDay);

    Q_INVOKABLE void MasterDataValidate(pv::ds::Field* Sender);
};

} // namespace pv
