#include "ledger/database/LedgerDatabase.h"

#include <QDateTime>

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/AccountProcedures.h"
#include "ledger/database/DocumentPosting.h"
#include "ledger/database/ModelApplication.h"
#include "ledger/database/UserDocuments.h"
#include "ledger/database/NoteProcedures.h"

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
             {"acNotaContabila", "Note contabile"}})
        con.execute(QStringLiteral("insert into _LatestMenus (IdPersoana, Meniu, Data, Caption) "
                                   "values (1, :Meniu, :Data, :Caption)"),
                    pv::db::params({{QStringLiteral("Meniu"), QString::fromLatin1(command)},
                                    {QStringLiteral("Data"), now.addSecs(60 * minutes++)},
                                    {QStringLiteral("Caption"), QString::fromLatin1(caption)}}));
    pv::ledger::loadAccountsDemo(con);
    pv::ledger::LoadNotesDemo(con);
    pv::ledger::loadPostingDemo(con);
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
        return pv::database::scriptsFromResources(QStringLiteral(":/database/ledger"));
    };
    side.registerProcedures = registerLedgerProcedures;
    side.loadDemo = loadLedgerDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
