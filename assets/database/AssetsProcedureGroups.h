#pragma once
// The fixed-asset subsystem's procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
}

namespace pv::assets {

// Fixed-asset and inventory-object cards, their depreciation schedules and dictionaries
void RegisterCardsProcedures();
void LoadCardsDemo(pv::db::Connection& con);

// Documents over one card and over several: their procedures and the
// ledger's templates; the demo's commissioning and monthly sheets
void RegisterDocumentsProcedures();
void LoadDocumentsDemo(pv::db::Connection& con);

// The decomposition PVs: a card's quantity split into new cards
void RegisterDecompositionProcedures();

// Investments: the reception PV's costs and a finished investment on its card;
// the demo's investment, its reception PV and a movement voucher
void RegisterInvestmentProcedures();

// The fixed-asset reception PV: its cards made and taken back
void RegisterReceptionProcedures();

// The quantity documents: a card's stock taken out of management
void RegisterQuantityProcedures();
// A fixed asset sold on a client invoice: taken out of use with the invoice
// (_MF_DoScoatereUzDinVanzare) and put back when the invoice is unconfirmed
void RegisterSaleProcedures();
// The monthly depreciation sheet's confirmation of all its lines at once.
void RegisterSheetProcedures();
void LoadInvestmentsDemo(pv::db::Connection& con);
// The composition and decomposition PVs of the demo company.
void LoadCompositionDemo(pv::db::Connection& con);

} // namespace pv::assets
