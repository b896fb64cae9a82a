#pragma once
// The partners' side of the database: the merge of two partners and the
// application of the split-VAT register's results.

namespace pv::masterdata {

// _DoPartnerMerge (@IdPartenerSource, @IdPartenerDest) and
// _sp_PrelucreazaSplit (@IdLot).
void registerPartnerProcedures();


} // namespace pv::masterdata
