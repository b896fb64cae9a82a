#pragma once
// "Alocare cheltuiala pe perioada (Elemente)": a consumption voucher line's
// expense spread over months, in the documents' period-allocation dialog.

#include "framework/documents/forms/FFacturaAlocarePerioada.h"

namespace pv {

class TFFBonAlocarePerioada : public TFFFacturaAlocarePerioada {
    Q_OBJECT

public:
    explicit TFFBonAlocarePerioada(QObject* owner = nullptr);
};

} // namespace pv
