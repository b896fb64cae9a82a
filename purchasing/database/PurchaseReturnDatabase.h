#pragma once
#include <QVariant>
// The parts of the database side of the cancellations of incoming
// documents and the returns to the supplier, by file: the returns'
// procedures and the demo documents.

namespace pv::db {
class Connection;
}

namespace pv::purchasing {

// _StocReturFurnizor, _StocReturFurnizorAviz, _StocOutReturFurnizor,
// _DoTranDocReturFacturaFurn, _DoAvizTransferAvizRetur, _DoTranDocReturAviz,
// _StocReturServiciiFurnizor, _DoDocFinReturFurn.
void RegisterSupplierReturnProcedures();

// A supplier invoice received and cancelled, another partly returned, all
// posted; the templates of the cancellation and return types.
void loadPurchaseReturnDemo(pv::db::Connection& con);
// The demo's returns to the supplier of the firm's work point, of the
// product from the store.
void loadReturnDemoDocuments(pv::db::Connection& con, const QVariant& firm, const QVariant& workPoint,
                             const QVariant& product, const QVariant& store);

} // namespace pv::purchasing
