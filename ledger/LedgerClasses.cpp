/*
 * Makes the ledger's business objects and forms known to the class registry at start-up.
 * RegisterLedgerClasses first sets up what the ledger builds on, then the embedded resources, then
 * registers single classes, and finally calls the functions of the ledger's sub-areas. A class is
 * registered by its C++ type, which is why the headers of the classes named here are included,
 * while some kinds are given by name alone.
 */
#include "ledger/LedgerClasses.h"
#include "ledger/LedgerControlClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "framework/forms/FrameworkFormsClasses.h"
#include "ledger/BOLocatie.h"
#include "ledger/FLocatie.h"
#include "ledger/accounts/AccountPicker.h"
#include "ledger/allocation/AllocationClasses.h"
#include "ledger/budgets/BudgetsClasses.h"
#include "ledger/accounts/BOAtributeCont.h"
#include "ledger/accounts/FAtributeCont.h"
#include "ledger/accounts/BOCont.h"
#include "ledger/accounts/CostCentrePicker.h"
#include "ledger/costcentres/BOCentruCost.h"
#include "ledger/costcentres/FCentruCost.h"
#include "ledger/accounts/FCont.h"
#include "ledger/doctypes/BOMachetaContare.h"
#include "ledger/doctypes/BOTipDocPrimar.h"
#include "ledger/doctypes/FMachetaContare.h"
#include "ledger/doctypes/FTipDocPrimar.h"
#include "ledger/documents/BODocumentConta.h"
#include "ledger/documents/BODocumentDefinire.h"
#include "ledger/documents/FDocumentDefinire.h"
#include "ledger/documents/FDocumentConta.h"
#include "ledger/database/LedgerDatabase.h"
#include "ledger/journals/JournalsClasses.h"
#include "ledger/models/ModelsClasses.h"
#include "ledger/notes/NotesClasses.h"
#include "ledger/periods/PeriodClasses.h"
#include "ledger/postingruns/BOContareDocumentePrimare.h"
#include "ledger/postingruns/FAlegereDocContare.h"
#include "ledger/postingruns/FContareDocumentePrimare.h"
#include "ledger/returns/ReturnForms.h"
#include "ledger/journalimport/FImportExcel.h"
#include "ledger/statements/FBilant.h"
#include "ledger/profittax/FCalculImpozitProfit.h"
#include "ledger/userdocs/UserDocsClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initLedgerResources() { Q_INIT_RESOURCE(ledger_bo); }

namespace pv {

void RegisterLedgerClasses()
{
    // The framework's forms come first, since the ledger's forms build on them.
    RegisterFrameworkFormsClasses();
    RegisterLedgerDatabase();
    // Makes the embedded ledger_bo collection available even when the linker would otherwise drop
    // it from a static library. It has to come before the rescan, or the scan would not see these
    // files.
    initLedgerResources();
    RescanResources();
    // A business object and its form are registered as a pair; a new screen of this kind needs
    // both lines.
    RegisterClass<TFBOLocatie>();
    RegisterClass<TFFLocatie>();
    RegisterClass<TFBOCont>();
    RegisterClass<TFFCont>();
    RegisterClass<TFBOAtributeCont>();
    RegisterClass<TFFAtributeCont>();
    // The account picker stands without a business object because its caller supplies the dataset.
    RegisterClass<TFFAlegereCont>();
    RegisterClass<TFBOMachetaContare>();
    RegisterClass<TFFMachetaContare>();
    RegisterClass<TFBOTipDocPrimar>();
    RegisterClass<TFFTipDocPrimar>();
    RegisterClass<TFFAlegereCentruCost>();
    RegisterClass<TFBODocumentConta>();
    RegisterClass<TFFDocumentConta>();
    RegisterClass<TFBODocumentDefinire>();
    RegisterClass<TFFDocumentDefinire>();
    // The posting set-up's lists (posting transactions, VAT options).
    RegisterKinds(QStringLiteral("TFBONomenclator"), {QStringLiteral("TFBOContareTran"), QStringLiteral("TFBOTVAEx")});
    // The forms for the two lists above: each name differs from its business object's only in TFF
    // for TFB O's prefix, as TFBOTVAEx and TFFTVAEx. The first argument names the class they are
    // kinds of, so no C++ type is mentioned for them here.
    RegisterKinds(QStringLiteral("TFFMaster"), {QStringLiteral("TFFContareTran"), QStringLiteral("TFFTVAEx")});
    RegisterClass<TFBOCentruCost>();
    RegisterClass<TFFCentruCost>();
    RegisterClass<TFBOContareDocumentePrimare>();
    RegisterClass<TFBOContareAutomata>();
    RegisterClass<TFFContareDocumentePrimare>();
    RegisterClass<TFFContareAutomata>();
    RegisterClass<TFFAlegereDocPrimarContare>();
    RegisterClass<TFFAlegereDocumenteContare>();
    // From here on each area registers its own classes. A new class of such an area belongs in
    // that area's function, and a new area needs its call added to this list.
    RegisterNoteClasses();
    RegisterLedgerModelsClasses();
    RegisterPeriodClasses();
    RegisterJournalsClasses();
    RegisterAllocationClasses();
    RegisterReturnClasses();
    RegisterJournalImportClasses();
    RegisterStatementClasses();
    RegisterProfitTaxClasses();
    RegisterUserDocsClasses();
    RegisterBudgetClasses();
    RegisterLedgerControlClasses();
}

} // namespace pv
