/*
 * Refines the return screen for client invoices by loading a further resource and showing the
 * series box as the business object asks.
 */
#include "stock/cancellations/FDocReturFacturaClient.h"

#include <QLabel>

#include "framework/data/Resource.h"
#include "stock/cancellations/BODocReturFacturaClient.h"

namespace pv {

TFFDocReturFacturaClient::TFFDocReturFacturaClient(QObject* owner) : TFFDocReturIesire(owner)
{
    setObjectName(QStringLiteral("FFDocReturFacturaClient"));
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocReturFacturaClient::ShowDetailView()
{
    TFFDocReturIesire::ShowDetailView();
    auto* bo = qobject_cast<TFBODocReturFacturaClient*>(BO);
    const bool series = bo && bo->UseInvoiceSeries;
    // Either widget may be absent from the resource; without a business object of the expected
    // class both are hidden.
    for (const char* name : {"dbSerie", "lbdbSerie"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(series);
}

} // namespace pv

#include "moc_FDocReturFacturaClient.cpp"
