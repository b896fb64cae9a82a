#pragma once
// The screen of the client invoice return: the return screen with the
// client, its work point and, when the company numbers its client invoices
// by series ("Serii factura client" = "1"), the series box.

#include "stock/cancellations/FDocReturIesire.h"

namespace pv {

class TFFDocReturFacturaClient : public TFFDocReturIesire {
    Q_OBJECT
public:
    explicit TFFDocReturFacturaClient(QObject* owner = nullptr);

    void ShowDetailView() override;
};

} // namespace pv
