#include "framework/documents/database/DocumentsDatabase.h"

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentProcedures.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initDocumentsDatabaseResources() { Q_INIT_RESOURCE(documents_database); }

namespace pv {

void RegisterDocumentsDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("documents");
    side.scripts = [] {
        initDocumentsDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/documents"));
    };
    side.registerProcedures = documents::registerDocumentProcedures;
    // The partner of a document and the products of its lines, stock and
    // shelves.
    side.references = {pv::database::partnerColumn(QStringLiteral("_Document"), QStringLiteral("IdPartener")),
                       pv::database::productColumn(QStringLiteral("_ElemDocument"), QStringLiteral("IdProdus")),
                       pv::database::productColumn(QStringLiteral("_Stoc"), QStringLiteral("IdProdus")),
                       pv::database::productColumn(QStringLiteral("_ProdXRaft"), QStringLiteral("IdProdus")),
                       // Stock entries and the product a stock move changes to; the supplier of an entry.
                       pv::database::productColumn(QStringLiteral("_ElemTranzactie"), QStringLiteral("IdProdus")),
                       // The sums on hand per product and location (kept on SQLite):
                       // after the entries, whose move carries their sums over;
                       // what is left of the merged-away product's is added.
                       pv::database::productColumn(QStringLiteral("_StocGestiune"), QStringLiteral("IdProdus"),
                                                   {QStringLiteral("Cant"), QStringLiteral("Valoare")}),
                       pv::database::productColumn(QStringLiteral("_ElemPV"), QStringLiteral("IdProdusNou")),
                       // The product a line template of an invoice kind proposes.
                       pv::database::productColumn(QStringLiteral("_ElemMachetaDocument"), QStringLiteral("IdProdus")),
                       pv::database::partnerColumn(QStringLiteral("_ElemTranzactie"), QStringLiteral("IdFurnizor")),
                       // The partner of a contract, supplier's or client's, and its lines' products.
                       pv::database::partnerColumn(QStringLiteral("_ContractPartener"), QStringLiteral("IdPartener")),
                       pv::database::productColumn(QStringLiteral("_ElemContractPartener"), QStringLiteral("IdProdus"))};
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
