#pragma once
// The incoming documents of the fixed assets (the reception PV, the
// investment reception PV): their value, and their value at cost, is the
// sum of the lines' quantity x price, exact to the fourth decimal in fixed
// point (no rounding of the total, no floating sum).

#include "framework/documents/BODocIn.h"

namespace pv {

class TFBODocInMF : public TFBODocIn {
    Q_OBJECT

public:
    using TFBODocIn::TFBODocIn;

    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;

private:
    Money m_total;
};

} // namespace pv
