-- The posting sources of the stock and commercial documents and of their
-- cancellations also tell whether a line's product is billed as an advance
-- (IsAvans), so that a template can post an advance to the clients'
-- creditor account (419) instead of the sales account, and its reversal
-- on the final invoice back from it. Otherwise the same columns.
drop view _vw_C_Contare_D_Document;
create view _vw_C_Contare_D_Document as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA, P.IsAvans
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus;

drop view _vw_C_Contare_D_AnulareDocument;
create view _vw_C_Contare_D_AnulareDocument as
select A.IdSpatiu, A.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument, D.Numar,
       D.Descriere, D.Comentariu, D.ValDocument, A.IdDocumentAnulat, DA.NumarDocument as NumarDocumentAnulat,
       E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc, E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA,
       V.ValCost, V.ValAmanunt, P.IsAvans
from _AnulareDocument A
inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
inner join _Document DA on DA.IdSpatiu = A.IdSpatiu and DA.IdDocument = A.IdDocumentAnulat
inner join _ElemDocument E on E.IdSpatiu = DA.IdSpatiu and E.IdDocument = DA.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus;
