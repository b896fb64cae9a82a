#pragma once
// The earlier client order, over the older order tables (COMANDACLIENT,
// ELEMCOMANDACLIENT) on the plain master-detail base: no document locking,
// no _Document row, no posting and no picking list. No screen opens it; it
// is made by its class name. A new order takes its ids from the counters
// "ComandaClient" and "ElemComandaClient" and its number, when first saved,
// from NextComandaClient.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOComandaClientOld : public TFBOMasterDetail {
    Q_OBJECT

public:
    explicit TFBOComandaClientOld(QObject* owner = nullptr);

    void CalculValori() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdOld();
    Q_INVOKABLE void BOManager_MD_OnPutDetailIdOld();
    Q_INVOKABLE void BOManager_M_OnCheckMasterOld();
    Q_INVOKABLE void BOManager_MD_OnCheckDetailOld();
    Q_INVOKABLE void BOManager__BeforeUpdatesOld();
    Q_INVOKABLE void BOManager__BeforeUpdatesTranOld();
};

} // namespace pv
