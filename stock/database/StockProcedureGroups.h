#pragma once
// The stock documents' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
}

namespace pv::stock {

// The adjustment reports, consumption vouchers, transfers and notes.
void RegisterAdjustmentProcedures();
void LoadAdjustmentDemo(pv::db::Connection& con);

// The cancellations and returns of outgoing documents.
void RegisterCancellationProcedures();
void LoadCancellationDemo(pv::db::Connection& con);

// Forecast approval, text correction, own-units notes, shelves, returned notes.
void RegisterStockToolProcedures();
void LoadStockToolDemo(pv::db::Connection& con);

} // namespace pv::stock
