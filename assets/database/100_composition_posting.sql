-- The ledger's source of the composition and decomposition PVs: what moves
-- from one card to another. A row per card whose values move: an absorbed
-- asset of a composition (its values before the document) and a new card of
-- a decomposition (the values it took). "In" names the accounts of the card
-- that receives the values (the modernised asset, the new card), "Out"
-- those of the card that gives them (the absorbed asset, the source); each
-- card's own accounts, else its class's, else 2131 / 2813.
create view _vw_C_Contare_MFM_CompunereMF as
select M.IdSpatiu, M.IdDocumentMFMaster as IdDocument, M.IdTipTran, M.DataDocument, M.NumarDocument,
       D.IdDocumentMF, D.IdFisaMF, D.IdTipTran as IdTipTranRand, R.Denumire, R.NrInventar,
       R.InitialValue as Valoare, R.InitialValue - R.CurrentValue as AmortizareCumulata,
       case when D.IdTipTran = -216682 then coalesce(XP.IdContMF, CP.ContMF, '2131')
            else coalesce(XR.IdContMF, CR.ContMF, '2131') end as ContMFIn,
       case when D.IdTipTran = -216682 then coalesce(XR.IdContMF, CR.ContMF, '2131')
            else coalesce(XP.IdContMF, CP.ContMF, '2131') end as ContMFOut,
       case when D.IdTipTran = -216682 then coalesce(XP.IdContAmort, CP.ContAmort, '2813')
            else coalesce(XR.IdContAmort, CR.ContAmort, '2813') end as ContAmortIn,
       case when D.IdTipTran = -216682 then coalesce(XR.IdContAmort, CR.ContAmort, '2813')
            else coalesce(XP.IdContAmort, CP.ContAmort, '2813') end as ContAmortOut
from _MF_DocumentMaster M
inner join _MF_DocumentMasterXDocument L on L.IdSpatiu = M.IdSpatiu and L.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document D on D.IdSpatiu = L.IdSpatiu and D.IdDocumentMF = L.IdDocumentMF and D.IsAnulat = 0
    and D.IdTipTran in (-216682, -200019, -25002)
inner join _MF_FisaIstoric R on R.IdSpatiu = D.IdSpatiu
    and R.IdFisaIstoric = case when D.IdTipTran = -216682 then D.IdFisaIstoricOld else D.IdFisaIstoricNew end
inner join _MF_DocumentMasterXDocument PL on PL.IdSpatiu = M.IdSpatiu and PL.IdDocumentMFMaster = M.IdDocumentMFMaster
inner join _MF_Document PD on PD.IdSpatiu = PL.IdSpatiu and PD.IdDocumentMF = PL.IdDocumentMF and PD.IsAnulat = 0
    and PD.IdTipTran in (-216681, -200018, -25001)
inner join _MF_FisaIstoric P on P.IdSpatiu = PD.IdSpatiu and P.IdFisaIstoric = PD.IdFisaIstoricOld
left join _MF_FisaEx XR on XR.IdSpatiu = R.IdSpatiu and XR.IdFisaMF = R.IdFisaMF and XR.IdFisaIstoric = R.IdFisaIstoric
left join _MF_Clasa CR on CR.IdClasaMF = R.IdClasaMF
left join _MF_FisaEx XP on XP.IdSpatiu = P.IdSpatiu and XP.IdFisaMF = P.IdFisaMF and XP.IdFisaIstoric = P.IdFisaIstoric
left join _MF_Clasa CP on CP.IdClasaMF = P.IdClasaMF;
