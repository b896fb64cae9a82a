#include "framework/data/ClassRegistry.h"
#include "payments/maintenance/BODocumenteFB.h"
#include "payments/maintenance/BODocumenteFBDetalii.h"
#include "payments/maintenance/BOImportDeconturi.h"
#include "payments/maintenance/FDocumenteFB.h"
#include "payments/maintenance/FImportDeconturi.h"

namespace pv::payments {

// The registers kept beside the document road: the expense-report import and the
// document maintenance with cost-centre lines and payments.
void RegisterMaintenanceClasses()
{
    RegisterClass<TFBOImportDeconturi>();
    RegisterClass<TFFImportDeconturi>();
    RegisterClass<TFBODocumenteFB>();
    RegisterClass<TFFDocumenteFB>();
    RegisterClass<TFBODocumenteFBDetalii>();
    // The detailed register's screen is a kind of the register's: its window
    // is not taken for the register's, nor the register's for it.
    RegisterKind(QStringLiteral("TFFDocumenteFBDetalii"), QStringLiteral("TFFDocumenteFB"));
}

} // namespace pv::payments
