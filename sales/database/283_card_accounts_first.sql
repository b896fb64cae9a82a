-- The stock documents' posting sources read the product card's own
-- accounts first, as the card's accounts page promises: ContStoc is the
-- card's stock account, else the store's, else the product type's;
-- ContCheltuiala and ContVenit are the card's expense and revenue accounts,
-- else the product type's (ContCheltuialaTipProdus, ContVenitTipProdus and
-- ContStocTipProdus stay the type's own). Otherwise the same columns.
drop view _vw_C_Contare_D_Document;
create view _vw_C_Contare_D_Document as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA, P.IsAvans,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       KV.SymbolCont as ContVenitTipProdus, coalesce(PS.SymbolCont, G.SymbolCont, KS.SymbolCont) as ContStoc,
       coalesce(PC.SymbolCont, KC.SymbolCont) as ContCheltuiala, coalesce(PV.SymbolCont, KV.SymbolCont) as ContVenit
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _ProdusContare PS on PS.IdProdus = E.IdProdus and PS.IdTipContare = -50001
left join _ProdusContare PC on PC.IdProdus = E.IdProdus and PC.IdTipContare = -50000
left join _ProdusContare PV on PV.IdProdus = E.IdProdus and PV.IdTipContare = -50002
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
left join _TipProdusContare KV on KV.IdTipProdus = P.IdTipProdus and KV.IdTipContare = -50002;

drop view _vw_C_Contare_D_AnulareDocument;
create view _vw_C_Contare_D_AnulareDocument as
select A.IdSpatiu, A.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument, D.Numar,
       D.Descriere, D.Comentariu, D.ValDocument, A.IdDocumentAnulat, DA.NumarDocument as NumarDocumentAnulat,
       E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc, E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA,
       V.ValCost, V.ValAmanunt, P.IsAvans,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       KV.SymbolCont as ContVenitTipProdus, coalesce(PS.SymbolCont, G.SymbolCont, KS.SymbolCont) as ContStoc,
       coalesce(PC.SymbolCont, KC.SymbolCont) as ContCheltuiala, coalesce(PV.SymbolCont, KV.SymbolCont) as ContVenit
from _AnulareDocument A
inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
inner join _Document DA on DA.IdSpatiu = A.IdSpatiu and DA.IdDocument = A.IdDocumentAnulat
inner join _ElemDocument E on E.IdSpatiu = DA.IdSpatiu and E.IdDocument = DA.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _ProdusContare PS on PS.IdProdus = E.IdProdus and PS.IdTipContare = -50001
left join _ProdusContare PC on PC.IdProdus = E.IdProdus and PC.IdTipContare = -50000
left join _ProdusContare PV on PV.IdProdus = E.IdProdus and PV.IdTipContare = -50002
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
left join _TipProdusContare KV on KV.IdTipProdus = P.IdTipProdus and KV.IdTipContare = -50002;
