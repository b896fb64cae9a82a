// The payroll's columns that name a partner: an employee's insurance house,
// the payee of a deduction, and the employer of a declaration.
#include "payroll/database/PayrollDatabase.h"

namespace pv {

QList<pv::database::MasterReference> PayrollMasterReferences()
{
    using pv::database::partnerColumn;
    return {partnerColumn(QStringLiteral("_HR_AngajatAsigurare"), QStringLiteral("IdFirma")),
        partnerColumn(QStringLiteral("_HR_AngajatRetinere"), QStringLiteral("IdBeneficiar")),
        partnerColumn(QStringLiteral("_D112_Ang"), QStringLiteral("idFirma"))};
}

} // namespace pv
