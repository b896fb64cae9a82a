-- The stock documents' posting sources also say what a line is for the
-- books, so that one template posts goods, materials and services each to
-- its own account:
--   IsStoc     1 when the line enters or leaves a store (a product that is
--              not a service, on a line that moves stock), else 0;
--   IsServici  1 for a service;
--   ContGestiune, ContStocTipProdus, ContCheltuialaTipProdus,
--   ContVenitTipProdus   the store's account and the product type's
--              stock, expense and revenue accounts (null when not set);
--   ContStoc   the stock account of the line: its store's, else its
--              product type's.
drop view _vw_C_Contare_D_Document;
create view _vw_C_Contare_D_Document as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA, P.IsAvans,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       KV.SymbolCont as ContVenitTipProdus, coalesce(G.SymbolCont, KS.SymbolCont) as ContStoc
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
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
       KV.SymbolCont as ContVenitTipProdus, coalesce(G.SymbolCont, KS.SymbolCont) as ContStoc
from _AnulareDocument A
inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
inner join _Document DA on DA.IdSpatiu = A.IdSpatiu and DA.IdDocument = A.IdDocumentAnulat
inner join _ElemDocument E on E.IdSpatiu = DA.IdSpatiu and E.IdDocument = DA.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
left join _TipProdusContare KV on KV.IdTipProdus = P.IdTipProdus and KV.IdTipContare = -50002;
