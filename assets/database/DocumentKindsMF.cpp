/*
 * Registers the two document kinds over cards, giving for each its code, label, head table, key,
 * link, date and type columns and lock type.
 */
#include "assets/database/DocumentKindsMF.h"

#include "framework/documents/database/DocumentKinds.h"

namespace pv::assets {

void RegisterAssetDocumentKinds()
{
    documents::registerDocumentKind({QStringLiteral("MF"), QStringLiteral("documentele de mijloace fixe"),
                                     QStringLiteral("_MF_Document"), QStringLiteral("IdDocumentMF"),
                                     QStringLiteral("IdDocumentMF"), QStringLiteral("DataDocument"),
                                     QStringLiteral("IdTipTran"), DocumentLockType});
    // The head of a group. Its code is what the group procedures ask for, and its lock type
    // differs from the single document's.
    documents::registerDocumentKind({QStringLiteral("MFM"), QStringLiteral("documentele master de mijloace fixe"),
                                     QStringLiteral("_MF_DocumentMaster"), QStringLiteral("IdDocumentMFMaster"),
                                     QStringLiteral("IdDocumentMFMaster"), QStringLiteral("DataDocument"),
                                     QStringLiteral("IdTipTran"), MasterLockType});
}

} // namespace pv::assets
