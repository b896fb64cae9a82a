-- The posting source of the product correction (-4000): one row per stock
-- entry a line took out, valued at its cost (ValCost), with the stock
-- account of the product it was (ContStoc) and of the product it becomes
-- (ContStocNou), each as the stock documents' source gives it: the store's
-- account, else the product type's. The template moves the value from one
-- to the other.
create view _vw_C_Contare_D_CorectieProdus as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument, D.Numar,
       D.Descriere, D.Comentariu, E.IdElemDocument, E.IdProdus, PV.IdProdusNou, ET.IdGestiune, ET.CantUV as Cant,
       ET.CostV as ValCost, P.Nume as Produs, PN.Nume as ProdusNou,
       coalesce(G.SymbolCont, KS.SymbolCont) as ContStoc, coalesce(G.SymbolCont, KN.SymbolCont) as ContStocNou
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
inner join _ElemTranzactie ET on ET.IdSpatiu = E.IdSpatiu and ET.IdElemDocument = E.IdElemDocument and ET.Sens = -1
left join _ElemPV PV on PV.IdSpatiu = E.IdSpatiu and PV.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Produs PN on PN.IdProdus = PV.IdProdusNou
left join _Gestiune G on G.IdGestiune = ET.IdGestiune
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KN on KN.IdTipProdus = PN.IdTipProdus and KN.IdTipContare = -50001;
