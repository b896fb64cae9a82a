#pragma once
// The stock adjustment family's posting templates (one per transaction
// type of the family, over the documents' posting view) and the demo
// company's documents of several kinds, confirmed and posted.

namespace pv::db {
class Connection;
}

namespace pv::stock {

// Gives each transaction type of the family that has none a template: the
// goods that leave stock at their cost against the kind's expense, the
// moves inside stock on the stock account, the plus correction's goods
// against the income from surpluses. Accounts with analytics post to their
// first analytic.
void LoadAdjustmentPostingTemplates(pv::db::Connection& con);

} // namespace pv::stock
