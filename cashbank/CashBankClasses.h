#pragma once
// Registers the cash and bank's classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterCashBankClasses();

namespace cashbank {
// One registration per folder of documents, called by RegisterCashBankClasses().
void RegisterBankClasses();
void RegisterCashClasses();
void RegisterOnlineClasses();
void RegisterOpsClasses();
void RegisterBudgetDebtClasses();
void RegisterFiscalClasses();
void RegisterExpenseClasses();
void RegisterMultipleClasses();
void RegisterRegularisationClasses();
} // namespace cashbank

} // namespace pv
