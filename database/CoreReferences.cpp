// The core schema's columns that name a partner or a product: the partner
// tables and product settings the core keeps for every subsystem.
#include "database/MasterReferences.h"

namespace pv::database {

QList<MasterReference> coreMasterReferences()
{
    const auto partner = [](const char* table, const char* column) {
        return partnerColumn(QString::fromLatin1(table), QString::fromLatin1(column));
    };
    const auto product = [](const char* table) {
        return productColumn(QString::fromLatin1(table), QStringLiteral("IdProdus"));
    };
    return {
        partner("_FirmaXPerioada", "IdFirma"),
        partner("_Furnizor", "IdFirma"),
        partner("_PunctLucru", "IdFirma"),
        partner("_ContBanca", "IdFirma"),
        partner("_Produs", "IdProducator"),
        product("_ProdusXCategorie"),
        product("_ProdusContare"),
        product("_ProdXCategXIer"),
    };
}

} // namespace pv::database
