#pragma once
// The report file a financial document prints.

#include <QString>

namespace pv {

// The kind's own form (the kind's name without its leading T, ".rpt") when
// the report folder has it; else a payment through the bank prints the
// payment order (FBODocFinPlataBanca.rpt), the paper the bank receives;
// else the financial documents' common form (TFBODocFinanciar.rpt).
QString FinancialDocumentForm(const QString& kindName, bool bankPayment, const QString& reportFolder);

} // namespace pv
