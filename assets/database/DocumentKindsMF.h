#pragma once
// The documents that act on cards, as the database side and the screens
// both know them: their transaction types, the card states they move
// between, and the two posting kinds (MF a document over one card, head
// _MF_Document; MFM a document over several cards, head _MF_DocumentMaster).

namespace pv::assets {

// Card states besides those of the cards (CardConstants.h).
inline constexpr int CardStateConservation = -10010; // code IC
inline constexpr int CardStateOutOfUse = -10009;     // code S
inline constexpr int CardStateScrapped = -10012;     // code C

// Documents over one card.
inline constexpr int TranCommissioning = -110001;
inline constexpr int TranConservation = -110002;
inline constexpr int TranToInventoryObject = -110003;
inline constexpr int TranRecommissioning = -110004;
inline constexpr int TranDecommissioning = -110005;
inline constexpr int TranRevaluation = -110006;
inline constexpr int TranCostCentreChangeMF = -120032;
inline constexpr int TranScrappingObInv = -120038;
inline constexpr int TranCostCentreChangeObInv = -120039;
inline constexpr int TranToFixedAsset = -120040;
inline constexpr int TranModificationMF = -200012;
inline constexpr int TranModificationObInv = -200013;
// The monthly depreciation sheet and its rows (a month, a correction).
inline constexpr int TranDepreciationSheet = -110008;
inline constexpr int TranDepreciationLine = -200015;
inline constexpr int TranDepreciationCorrection = -200024;
// Documents over several cards: the movement vouchers and the scrapping PV
// of inventory objects (its rows are -120038, as the single object's).
inline constexpr int TranMovementMF = -110007;
inline constexpr int TranMovementObInv = -120036;
inline constexpr int TranScrappingObInvMaster = -200021;
inline constexpr int TranConsumptionObInv = -200014;
inline constexpr int TranConsumptionObInvLine = -200016;
// The fixed-asset reception PV and the investment reception PV (documents
// of _Document).
inline constexpr int TranReceptionMF = -120007;
inline constexpr int TranReceptionCancellationMF = -120151;
// The quantity documents: a card's stock taken out of management.
inline constexpr int TranQuantityMF = -110010;
inline constexpr int TranQuantityObInv = -120037;
inline constexpr int TranInvestmentReception = -120150;
// The composition PV (its rows: the modernised asset, the absorbed ones) and
// the decomposition PVs of fixed assets and of inventory objects.
inline constexpr int TranComposition = -216683;
inline constexpr int TranDecompositionMF = -200011;
inline constexpr int TranDecompositionObInv = -25000;

// The lock kinds of the two heads (_LockDocument's @IdTipDocument).
inline constexpr int DocumentLockType = 3;
inline constexpr int MasterLockType = 4;

// Registers MF and MFM as built kinds (their heads, keys, links, dates).
void RegisterAssetDocumentKinds();

} // namespace pv::assets
