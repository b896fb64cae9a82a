#pragma once
// The makers of the statement rows' documents that the cash and bank writes
// over the payments' kinds: bank collections (-250) and bank payments
// (2032), each allocated to the invoices chosen for its row.

namespace pv::cashbank {

void RegisterBankDocumentMakers();

} // namespace pv::cashbank
