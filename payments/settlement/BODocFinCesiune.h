#pragma once
// A client receivable assigned to a third party (the assignee, "Cesionar"):
// a collection that allocates the client's open invoices with the assigned
// value, and beside it a companion document, a client service invoice to the
// assignee for the sum to be received from it, with an extension row. When
// the cession is confirmed the database completes the companion
// (_C_InsertDocAfterUpdates): from then on the assignee owes that sum.
// Deleting a cession removes its financial row, its companion and its
// extension row together.

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFBODocFinCesiune : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinCesiune(QObject* owner = nullptr);

    QString GetMasterSQL() override;
    void ValidateHeader() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdCesiune();

protected:
    void DataModuleCreate() override;
    void RunPostingChain() override;
};

} // namespace pv
