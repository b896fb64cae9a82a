#include "ledger/database/LedgerDatabase.h"

#include <QDateTime>

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/AccountProcedures.h"
#include "ledger/database/AllocationProcedures.h"
#include "ledger/database/BudgetProcedures.h"
#include "ledger/database/CostCentreTree.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/FormulaAttributes.h"
#include "ledger/database/ModelApplication.h"
#include "ledger/database/UserDocuments.h"
#include "ledger/database/NoteProcedures.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/LedgerReferences.h"
#include "ledger/database/PeriodProcedures.h"
#include "ledger/database/PostingRuns.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "ledger/database/JournalImportProcedures.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initLedgerDatabaseResources() { Q_INIT_RESOURCE(ledger_database); }

namespace pv {

using pv::db::Connection;

namespace {

void loadLedgerDemo(Connection& con)
{
    // The locations of the ledger's set-up (keys chosen by hand).
    con.execute(QStringLiteral("insert into _Locatie (IdSpatiu, IsActiv, Tip, Denumire) values "
                               "(1, 1, 'Sediu', 'Sediu central'), (2, 1, 'Depozit', 'Depozit Arad'), "
                               "(3, 0, 'Magazin', 'Magazin Cluj')"));
    // The administrator finds the ledger's screens among the recent
    // commands of the File menu (they stand in no visible menu).
    const QDateTime now = con.serverTime();
    int minutes = 0;
    for (const auto& [command, caption] : QList<QPair<const char*, const char*>>{
             {"acLocatie", "Locatii"},
             {"acMachetaContareEx", "Macheta contare"},
             {"acModelContare", "Modele contare"},
             {"acCont", "Plan contabil"},
             {"acNotaContabila", "Note contabile"},
             {"acContareDocPrim", "Contare documente primare"},
             {"acContare", "Contare din documente primare"},
             {"acTranzactiiContare", "Tranzactii contare automata"},
             {"acTVAEx", "Optiune TVA"},
             {"acCentreCost", "Centre de cost"}})
        con.execute(QStringLiteral("insert into _LatestMenus (IdPersoana, Meniu, Data, Caption) "
                                   "values (1, :Meniu, :Data, :Caption)"),
                    pv::db::params({{QStringLiteral("Meniu"), QString::fromLatin1(command)},
                                    {QStringLiteral("Data"), now.addSecs(60 * minutes++)},
                                    {QStringLiteral("Caption"), QString::fromLatin1(caption)}}));
    pv::ledger::loadAccountsDemo(con);
    pv::ledger::FitShippedTemplatesToChart(con);
    pv::ledger::LoadNotesDemo(con);
    pv::ledger::loadPostingDemo(con);
    // The books start with the first month the demo has; closing a month
    // runs the closing of income and expenses.
    con.execute(QStringLiteral("update _C_AccountPeriod set IsFirst = 1 where StartDate = "
                               "(select min(StartDate) from _C_AccountPeriod)"));
    con.execute(QStringLiteral("insert into _C_AccountPeriodCloseAction (IdCloseAction, ActionName, ActionProcedure, "
                               "ExecuteOrder, IsActiv) values (:Id, 'Inchidere venituri si cheltuieli', "
                               "'_C_Close_InchidereVenituriCheltuieli', 10, 1)"),
                pv::db::params({{QStringLiteral("Id"), pv::ledger::NextCounterId(con, QStringLiteral("CloseAction"))}}));
    pv::ledger::loadPostingRunsDemo(con);
    pv::ledger::linkDemoPrimaryTypes(con);
    pv::ledger::LoadCostCentreDemo(con);
    pv::ledger::loadUserDocumentsDemo(con);
}

void registerLedgerProcedures()
{
    // Each procedure group's registration is called from here.
    pv::ledger::registerAccountProcedures();
    pv::ledger::RegisterNoteProcedures();
    pv::ledger::registerPostingProcedures();
    pv::ledger::registerModelProcedures();
    pv::ledger::registerUserDocumentProcedures();
    pv::ledger::RegisterPeriodProcedures();
    pv::ledger::registerFormulaAttributeProcedures();
    pv::ledger::RegisterAllocationProcedures();
    pv::ledger::registerPostingRunProcedures();
    pv::ledger::RegisterCostCentreProcedures();
    pv::ledger::RegisterTaxReturnProcedures();
    pv::ledger::RegisterJournalImportProcedures();
    pv::ledger::RegisterBudgetProcedures();
}

} // namespace

void RegisterLedgerDatabase()
{
    pv::database::SubsystemDatabase side;
    // The ledger posts the documents: their side comes first, and the
    // ledger's posting hook replaces the one that only queues.
    RegisterDocumentsDatabase();
    side.name = QStringLiteral("ledger");
    // The notes' views read the primary documents' cross-reference.
    side.dependsOn = {QStringLiteral("documents")};
    side.scripts = [] {
        initLedgerDatabaseResources();
        // The tax returns' scripts (200-249) are the "taxreturns" side's.
        QList<pv::database::SchemaScript> scripts;
        for (const auto& script : pv::database::scriptsFromResources(QStringLiteral(":/database/ledger")))
            if (!pv::ledger::IsTaxReturnScript(script.version))
                scripts << script;
        return scripts;
    };
    side.registerProcedures = registerLedgerProcedures;
    side.loadDemo = loadLedgerDemo;
    // The allocation demo's notes are of the master data's demo partners.
    side.loadLinkedDemo = pv::ledger::LoadAllocationDemo;
    side.references = pv::ledger::LedgerMasterReferences();
    side.beforeMerge = pv::ledger::MarkMergedPartnerMonthsStale;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
