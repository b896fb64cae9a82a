/*
 * Holds the table of the stock adjustment kinds and finds a row in it by name or by transaction
 * type. The table is built once, on the first call, and both lookups walk it from the top and hand
 * out a pointer into it, so callers share the same constant rows and must not delete them. A
 * lookup without a match gives nullptr, which callers use as the test for "not of this family".
 * The registration of the database procedures walks the same table for the stock lists and
 * stock-outs it has to create.
 */
#include "stock/database/AdjustmentKinds.h"

namespace pv::stock {

using HL = HeadLocation;
using LR = LineRule;
using LM = LineModify;

// Rows are filled by position, so the values must follow the field order of AdjustmentKind; two
// neighbouring strings exchanged would still compile. An empty stockList or stockOut must be ""
// and not nullptr, because the registration reads its first character. A new list or stock-out
// name is registered from here by itself, but posting procedures are registered by name in
// RegisterAdjustmentProcedures, so a new one has to be added there too. Several kinds share a
// list: the damaged goods and the location change both run _StocPVDeteriorare, so changing that
// list changes both pickers.
const QList<AdjustmentKind>& AdjustmentKinds()
{
    // Each kind has a counter, a description and a rights key of its own:
    // the composition once numbered its reports from the minus correction's
    // counter, and the location change and damaged-goods reports answered to
    // the consumption voucher's right.
    static const QList<AdjustmentKind> kinds{
        {"TFBODocPVLotBBD", "TFBODocPV", "TFFDocPVLotBBD", "TFFDocPV", "PV modificare Lot/BBD", "acPVBBDLot", -9947,
         -201, -200, "PVLotBBD", "PV modificare Lot/BBD", "_StocPVLotBBD", "_StocOutPVLotBBD", "_DoTranDocPVBBD", true,
         false, HL::Chosen, 0, false, LM::Parameter, LR::NewBatch, "BBDNou,LotNou"},
        {"TFBODocPVDistrugere", "TFBODocPV", "TFFDocPVDistrugere", "TFFDocPV", "PV Distrugere marfa", "acPVDistrugere",
         -9948, 822, 701, "PVDistrugere", "PV Distrugere", "_StocPVDistrugere", "_StocOutPVDistrugere",
         "_DoTranDocPVDistrugere", false, false, HL::NotStored, 0, true, LM::Parameter, LR::None, ""},
        {"TFBODocPVMarfaDeteriorata", "TFBODocPVMarfaDeteriorata", "TFFDocPVMarfaDeteriorata", "TFFDocBonConsum",
         "Bon consum (fara iesire din inventar)", "acPVDeteriorare", -2026721, -202, -200, "PVDeteriorare",
         "PV Declarare marfa deteriorata", "_StocPVDeteriorare", "_StocOutPVDeteriorare", "_DoTranDocPVDeteriorare",
         true, true, HL::Fixed, DamagedGoodsLocation, true, LM::RePick, LR::None, ""},
        {"TFBODocPVModificareGestiune", "TFBODocPV", "TFFDocPVModificareGestiune", "TFFDocPV", "PV modificare gestiune",
         "acGestiune", -2026720, -203, -200, "PVGestiune", "PV modificare gestiune", "_StocPVDeteriorare",
         "_StocOutPVDeteriorare", "_DoTranDocPVGestiune", true, true, HL::Chosen, 0, true, LM::RePick, LR::NewLocation, "IdGestiuneNou,IdLocatieNou"},
        {"TFBODocPVOrdinMiscare", "TFBODocPV", "TFFDocPVOrdinMiscare", "TFFDocPV", "PV Mutare obiect inventar",
         "acOrdinMutare", -9945, -204, -200, "PVOrdinMiscare", "PV Ordin miscare stoc", "_StocPVOrdinMutare",
         "_StocOutPVDeteriorare", "_DoTranDocPVOrdinMutare", true, false, HL::Fixed, MoveReportLocation, true,
         LM::Parameter, LR::NewPlaceOrPerson, "BBDNou,LotNou,IdGestiuneNou,IdCelulaNoua,IdRaftNou,IdLocatieNou"},
        {"TFBODocPVCorectieMinus", "TFBODocPV", "TFFDocPVCorectieMinus", "TFFDocPV", "PV Corectie stoc minus",
         "acPVCorectieMinus", -9951, 826, 701, "PVCorectieMinus", "PV Corectie cantitate minus", "_StocPVCorectieMinus",
         "_StocOutPVCorectieMinus", "_DoTranDocPVCorectieMinus", true, false, HL::Chosen, 0, true, LM::Parameter,
         LR::None, ""},
        {"TFBODocPVCorectieProdus", "TFBODocPV", "TFFDocPVCorectieProdus", "TFFDocPV", "PV Corectie (mutare) produs",
         "acModificareProdus", -10100, -4000, -200, "PVModProdus", "PV modificare produs", "_StocPVLotBBD",
         "_StocOutPVLotBBD", "_DoTranDocPVProdus", true, false, HL::Chosen, 0, false, LM::Parameter, LR::NewProduct, "IdProdusNou"},
        {"TFBODocPVCompunere", "TFBODocPVCompunere", "TFFDocPVCompunere", "TFFDocPV", "PV Compunere produse",
         "acPVCompunereProduse", -2026704, -2026709, 701, "PVCompunere", "PV Compunere produse",
         "_C_StocCompunereSursa", "_StocOutPVCorectieMinus", "_DoTranDocD", false, false, HL::None, 0, true, LM::None,
         LR::None, ""},
        {"TFBODocPVTransferGestiuneVanzare", "TFBODocPV", "TFFDocPVTransferGestiuneVanzare", "TFFDocPV",
         "PV transfer in gestiunea de vanzare", "acTransferVAnzare", 107, -501, -200, "NumarPVTransfToVanzare",
         "PV transfer in gestiune vanzare", "_StocGrupat", "_StocOutGrupat", "_DoTranDocPVGestiune", true, true,
         HL::NotSales, 0, true, LM::RePick, LR::NewLocationDistinct, "IdGestiuneNou"},
        {"TFBODocPVTransferDinGestiuneVanzare", "TFBODocPV", "TFFDocPVTransferDinGestiuneVanzare", "TFFDocPV",
         "PV transfer din gestiunea de vanzare", "acTransferDinVanzare", 108, -502, -200, "NumarPVTransfFromVanzare",
         "PV transfer din gestiunea de vanzare", "_StocPVGestiune", "_StocOutPVGestiune", "_DoTranDocPVGestiune", true,
         true, HL::SalesOut, 0, true, LM::RePick, LR::NewLocationDistinct, "IdGestiuneNou"},
        {"TFBODocAvizMostre", "TFBODocPV", "TFFDocAvizMostre", "TFFDocOut", "Aviz mostre", "acAvizMostre", 1023, 816,
         701, "AvizMostre", "Aviz mostre", "_StocAvizMostre", "_StocOutAvizMostre", "_DoTranDocAvizMostre", false,
         false, HL::None, 0, true, LM::None, LR::None, ""},
        {"TFBODocAvizProtocol", "TFBODocPV", "TFFDocAvizProtocol", "TFFDocOut", "Aviz protocol", "acAvizProtocol",
         1020, 815, 701, "AvizProtocol", "Aviz protocol", "_StocAvizProtocol", "_StocOutAvizProtocol",
         "_DoTranDocAvizProtocol", false, false, HL::None, 0, true, LM::None, LR::None, ""},
        {"TFBODocAvizIesire", "TFBODocAvizIesire", "TFFDocAvizIesire", "TFFDocOut", "Aviz iesire", "acAvizIesire",
         -10002, -110114, 701, "Nr Aviz iesire materiale", "Aviz iesire materiale", "_StocAvizProtocol",
         "_StocOutAvizProtocol", "_DoTranDocAvizIesire", false, false, HL::None, 0, true, LM::None, LR::None, ""},
        {"TFBODocBonConsum", "TFBODocBonConsum", "TFFDocBonConsum", "TFFDocBonConsum", "Bon consum", "acBonConsum", -9954,
         -110116, 701, "NrBonConsumMateriale", "Bon consum materiale", "_StocAvizMostre", "_StocOutAvizMostre",
         "_DoTranDocAvizMostre", false, false, HL::None, 0, true, LM::None, LR::None, ""},
        {"TFBODocPVCorectieIntrare", "TFBODocPVCorectieIntrare", "TFFDocPVCorectieIntrare", "TFFDocIn",
         "PV corectie stoc intrare", "acPVCorectiePlus", -9950, 825, 702, "PVCorectiePlus", "PV Corectie cantitate plus",
         "", "", "_DoTranDoc", false, false, HL::Chosen, 0, true, LM::None, LR::None, ""},
    };
    // The list is a function-local static, so the reference, and pointers to its rows, stay valid
    // until the program ends.
    return kinds;
}

// Matches the business-object kind or the screen, but not the classes behind them:
// "TFFDocPVDistrugere" and "TFBODocPVDistrugere" give the same row, while "TFFDocPV", a formClass
// of many rows, gives nullptr. "TFFDocBonConsum" is the consumption voucher's form and also the
// damaged-goods row's formClass, and it finds the consumption voucher.
const AdjustmentKind* AdjustmentKindByName(const QString& kindOrForm)
{
    for (const AdjustmentKind& k : AdjustmentKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    // Unknown names are an ordinary answer here, not an error, so the caller must test the result
    // before using it.
    return nullptr;
}

// The transaction types in the table are distinct, so the order of the rows doesn't affect the
// result; a second row with the same type would be hidden behind the first. Cancellation and
// return types such as 831 are not in the table and give nullptr.
const AdjustmentKind* AdjustmentKindByType(int idTipTran)
{
    for (const AdjustmentKind& k : AdjustmentKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    return nullptr;
}

} // namespace pv::stock
