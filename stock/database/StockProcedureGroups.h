#pragma once
// The stock documents' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
class ProcCall;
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
// The posting step of an incoming note that takes back goods sent to the
// firm's own work points: each line must take back a line of a confirmed,
// uncancelled outgoing note to the same work point; then the documents'
// own posting step. `_DoTranDocReturIesire` runs it for a return that has no
// returned document of its own.
void PostReturnedOwnUnitsNote(pv::db::ProcCall& call);
void LoadStockToolDemo(pv::db::Connection& con);

// The forecast approval's line approval, processing and cancellation.
void RegisterForecastProcedures();
void LoadForecastDemo(pv::db::Connection& con);

} // namespace pv::stock
