#pragma once
// The partners' side of the database: the merge of two partners and the
// application of the split-VAT register's results.

namespace pv::masterdata {

// _DoPartnerMerge (@IdPartenerSource, @IdPartenerDest) and
// _sp_PrelucreazaSplit (@IdLot).
void registerPartnerProcedures();

// The column names that hold a partner's key in the tables of any
// subsystem; a merge moves every one of them.
extern const char* const PartnerKeyColumns[4];

} // namespace pv::masterdata
