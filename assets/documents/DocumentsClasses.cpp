/*
 * Registers the business objects and forms of the documents over cards under their class names.
 * Classes with C++ code of their own go through RegisterClass, while RegisterKind and
 * RegisterKinds tie further names to an existing class, so several documents share one
 * implementation. Where a kind's base is registered in this function, the base comes first, and
 * new entries should keep that order. The kind names are plain strings, so the compiler does not
 * catch a misspelled one.
 */
#include "assets/AssetsClasses.h"

#include "assets/documents/BODocumentMF.h"
#include "assets/documents/BODocumentMFIstoric.h"
#include "assets/documents/BODocumentMasterMF.h"
#include "assets/documents/BOMFModificareCentruCost.h"
#include "assets/documents/BOPVMFReevaluare.h"
#include "assets/documents/FFisaAmortizareLunara.h"
#include "assets/documents/FDocumentMF.h"
#include "assets/documents/composition/BOPVMFCompunere.h"
#include "assets/documents/composition/FPVMFCompunere.h"
#include "assets/documents/decomposition/BOPVMFDescompunere.h"
#include "assets/documents/quantity/BODocumentMFCantitate.h"
#include "assets/documents/quantity/FDocumentObInvCantitate.h"
#include "assets/documents/reception/BODocPVReceptieMF.h"
#include "assets/documents/movement/BOBonMiscareMF.h"
#include "assets/documents/movement/FBonMiscareMF.h"
#include "framework/data/ClassRegistry.h"
#include "framework/documents/forms/DocumentFormsClasses.h"

namespace pv::assets {

void RegisterDocumentsClasses()
{
    // TFFDocumentMF derives from TFFDoc, a form of framework/documents/forms, so that group is
    // registered ahead of the forms here.
    RegisterDocumentFormsClasses();
    RegisterClass<TFBODocumentMF>();
    RegisterClass<TFBODocumentMFIstoric>();
    RegisterClass<TFFDocumentMF>();
    RegisterClass<TFFDocumentMFIstoric>();
    RegisterClass<TFFDocumentObInv>();
    RegisterClass<TFBOMFModificareCentruCost>();
    // The inventory-object change of cost centre runs on the same C++ class as the fixed-asset
    // one.
    RegisterKind(QStringLiteral("TFBOModificareCentruCostObInv"), QStringLiteral("TFBOMFModificareCentruCost"));
    RegisterClass<TFBOPVMFReevaluare>();
    RegisterClass<TFBODocumentMasterMF>();
    RegisterClass<TFBOFisaAmortizareLunara>();
    RegisterClass<TFFFisaAmortizareLunara>();
    // The kinds: each names its type, counter, procedure and cards in its
    // resource (assets/documents/kinds).
    RegisterKinds(QStringLiteral("TFBODocumentMFIstoric"),
                  {QStringLiteral("TFBOPVPunereInFunctiune"), QStringLiteral("TFBODocumentMFModificare"),
                   QStringLiteral("TFBODocumentObInvModificare")});
    // The form names cannot be derived from the object names by swapping the prefix:
    // TFBOPVPunereInFunctiune stands beside TFFMFPVPunereInFunctiune. Both must be listed by hand.
    RegisterKinds(QStringLiteral("TFFDocumentMFIstoric"),
                  {QStringLiteral("TFFMFPVPunereInFunctiune"), QStringLiteral("TFFDocumentMFModificare"),
                   QStringLiteral("TFFDocumentObInvModificare")});
    RegisterKinds(QStringLiteral("TFBODocumentMF"),
                  {QStringLiteral("TFBOPVPunereInConservare"), QStringLiteral("TFBOPVPunereInObiectInventar"),
                   QStringLiteral("TFBOPVRePunereInFunctiune"), QStringLiteral("TFBOPVScoatereUz"),
                   QStringLiteral("TFBOPVScoatereUzObInv"), QStringLiteral("TFBOPVPunereInMF")});
    // This list also holds the forms of the cost-centre change and the revaluation, whose business
    // objects are classes of their own. TFFDocumentMF::FormCreate tells such documents apart by
    // the type of the business object, not by the form's name.
    RegisterKinds(QStringLiteral("TFFDocumentMF"),
                  {QStringLiteral("TFFMFPVPunereInConservare"), QStringLiteral("TFFMFPVPunereInObiectInventar"),
                   QStringLiteral("TFFMFPVRePunereInFunctiune"), QStringLiteral("TFFMFPVScoatereUz"),
                   QStringLiteral("TFFMFModificareCentruCost"), QStringLiteral("TFFPVMFReevaluare")});
    // These take TFFDocumentObInv for its different captions and for MayDelete being false. Their
    // business objects are registered above: two as kinds of TFBODocumentMF, the third as the kind
    // of TFBOMFModificareCentruCost.
    RegisterKinds(QStringLiteral("TFFDocumentObInv"),
                  {QStringLiteral("TFFPVScoatereUzObInv"), QStringLiteral("TFFPVPunereInMF"),
                   QStringLiteral("TFFModificareCentruCostObInv")});
    // The decomposition PVs: a group over a source card and its results.
    RegisterClass<TFBOPVMFDescompunere>();
    RegisterKind(QStringLiteral("TFBOPVObInvDescompunere"), QStringLiteral("TFBOPVMFDescompunere"));
    // One form class does for both, since it switches its captions to inventory objects when the
    // business object's IsObiectInventar is 1.
    RegisterKinds(QStringLiteral("TFFDocumentMF"),
                  {QStringLiteral("TFFPVMFDescompunere"), QStringLiteral("TFFPVObInvDescompunere")});
    // The movement vouchers: fixed assets and inventory objects.
    RegisterClass<TFBOBonMiscareMF>();
    RegisterKind(QStringLiteral("TFBOBonMiscareObInv"), QStringLiteral("TFBOBonMiscareMF"));
    // The scrapping document of this name also runs on the movement voucher's class, so a change
    // in TFBOBonMiscareMF reaches it as well.
    RegisterKind(QStringLiteral("TFBOPVScoatereUzObInvMaster"), QStringLiteral("TFBOBonMiscareMF"));
    RegisterKind(QStringLiteral("TFBOBonMiscareConsumMF"), QStringLiteral("TFBOBonMiscareMF"));
    RegisterClass<TFFBonMiscareMF>();
    RegisterKind(QStringLiteral("TFFBonMiscareObInv"), QStringLiteral("TFFBonMiscareMF"));
    RegisterKind(QStringLiteral("TFFPVScoatereUzObInvMaster"), QStringLiteral("TFFBonMiscareMF"));
    RegisterKind(QStringLiteral("TFFBonMiscareConsumObInv"), QStringLiteral("TFFBonMiscareMF"));
    // The fixed-asset reception PV.
    RegisterClass<TFBODocPVReceptieMF>();
    // The reception has a business object class of its own but no form class; its screen is a kind
    // of TFFDocIn.
    RegisterKind(QStringLiteral("TFFDocPVReceptieMF"), QStringLiteral("TFFDocIn"));
    // Its cancellation, a kind of the cancellations of the stock documents.
    RegisterKind(QStringLiteral("TFBOMFAnulareReceptie"), QStringLiteral("TFBODocAnulareIesire"));
    RegisterKind(QStringLiteral("TFFMFAnulareReceptie"), QStringLiteral("TFFDocAnulareIesire"));
    // The quantity documents: a card's stock taken out of management.
    RegisterClass<TFBODocumentMFCantitate>();
    RegisterKind(QStringLiteral("TFBODocumentObInvConsum"), QStringLiteral("TFBODocumentMFCantitate"));
    RegisterClass<TFFDocumentObInvCantitate>();
    // The form class serves a kind named for fixed assets too, so its code must not assume
    // inventory objects.
    RegisterKinds(QStringLiteral("TFFDocumentObInvCantitate"),
                  {QStringLiteral("TFFDocumentMFConsum"), QStringLiteral("TFFDocumentObInvConsum")});
    // The composition PV.
    RegisterClass<TFBOPVMFCompunere>();
    // Object and form both have their own code here, and no further kinds are tied to them.
    RegisterClass<TFFPVMFCompunere>();
}

} // namespace pv::assets
