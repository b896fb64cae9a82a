#pragma once
// The cession take-over ("Preluare cesiune"): the assignor's claim booked
// as a supplier service invoice, with the debtor client's document (of the
// client service invoice type) created beside it and linked under it,
// carrying the client and the sum due. Its list shows only take-overs.
// Confirmed, the database confirms the debtor document and records what
// the client owes.

#include "purchasing/services/BODocServFurn.h"

namespace pv {

class TFBODocPreluareCesiune : public TFBODocServFurn {
    Q_OBJECT

public:
    explicit TFBODocPreluareCesiune(QObject* owner = nullptr);

    Q_INVOKABLE void BOManager_M_OnPutMasterIdCession();
    // "Creaza factura similara": after the question, a new unconfirmed
    // take-over copied from the current one (lines, cost centres, a new
    // debtor document of the same client and sum), shown in the list.
    // Returns its id; 0 when not made.
    int CloneTakeOver();
    // Its own posting date only where the company keeps one for incoming
    // invoices (the application parameter FACTIN_DATACONT set to 1).
    bool UsesPostingDate() const override;

protected:
    QString ListCondition() const override;
    QString ListColumns() const override;
    // The debtor document and its link, in the save's transaction.
    void WriteOwnRowsInTran() override;
    void RunPostingChain() override;
    // The assigned claim's lines carry the sum taken over as it stands: no
    // per-line VAT, quantity or price checks.
    void RecalculateDetailRow() override;
    // Nor are cost centres asked for: the claim is the assignor's, not a
    // cost of the company.
    void CheckCostCentres() override {}
};

} // namespace pv
