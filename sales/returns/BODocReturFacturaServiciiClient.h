#pragma once
// The return of a client service invoice: a credit invoice like the goods
// invoice's return, without stock. Its lines are services taken from the
// invoice's lines with what is left to return (_StocReturServiciiClient),
// each linked to the invoice line it returns; every save of the return
// asks the database whether any invoice line would be returned beyond
// what was invoiced (two returns of one invoice included), and a
// confirmed return is numbered from its own counter.

#include "stock/cancellations/BODocReturFacturaClient.h"

namespace pv {

class TFBODocReturFacturaServiciiClient : public TFBODocReturFacturaClient {
    Q_OBJECT

public:
    explicit TFBODocReturFacturaServiciiClient(QObject* owner = nullptr);

    void FillLineFromStock(double Quantity) override;
    // The invoices offered are the client's (any of its work points): a
    // client is chosen first, and no invoice is changed under lines.
    void BeforeChooseInitialDocument() override;
    void AfterInitialDocumentChosen() override;
    Q_INVOKABLE void BOManager__AfterUpdatesTranServ();
};

} // namespace pv
