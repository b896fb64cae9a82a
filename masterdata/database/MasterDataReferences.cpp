// The master data's columns that name a partner or a product: the partner
// card's side tables and the product card's settings.
#include "masterdata/database/MasterDataDatabase.h"

namespace pv {

QList<pv::database::MasterReference> MasterDataReferences()
{
    QList<pv::database::MasterReference> out;
    for (const char* table : {"_Client", "_Client_Istoric", "_Contract", "_FirmaXAnaf", "_FirmaXAnafSplit",
             "_FirmaXElemDictionar", "_FirmaXTipAutorizatie", "_FirmaXTVASplit"})
        out << pv::database::partnerColumn(QString::fromLatin1(table), QStringLiteral("IdFirma"));
    // The fiscal codes the upgrade changed follow their partner, and so does
    // the partner a code became the same as.
    out << pv::database::partnerColumn(QStringLiteral("_FirmaCodFiscalNormalizat"), QStringLiteral("IdFirma"))
        << pv::database::partnerColumn(QStringLiteral("_FirmaCodFiscalNormalizat"), QStringLiteral("IdFirmaAcelasiCod"));
    for (const char* table : {"_ProdusCentruCost", "_ProdusContareModel", "_ProdusXElemDictionar", "_ProdusXGestiune",
             "_ProdusXGreutateAmbalaj", "_ProdusXTipAutorizatie", "_ProdusXZonaRaft", "_ProdXCelula"})
        out << pv::database::productColumn(QString::fromLatin1(table), QStringLiteral("IdProdus"));
    return out;
}

} // namespace pv
