-- The supplier invoices' posting source: the stock documents' lines as
-- _vw_C_Contare_D_Document gives them (what each line is for the books),
-- with TaxareInversa 1 on a line whose VAT code begins with "TI". Such a
-- line's VAT is the buyer's own under reverse charge: the invoice's totals
-- leave it out of what the supplier is owed, so a template posts it 4426 =
-- 4427 and only the rest 4426 = 401. Written from the tables rather than
-- over that view, which other sides drop and make again.
create view _vw_C_Contare_D_FacturaIntrare as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       KV.SymbolCont as ContVenitTipProdus, coalesce(G.SymbolCont, KS.SymbolCont) as ContStoc, EF.CodTVA,
       case when upper(substr(trim(coalesce(EF.CodTVA, '')), 1, 2)) = 'TI' then 1 else 0 end as TaxareInversa
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _ElemDocumentFactura EF on EF.IdSpatiu = E.IdSpatiu and EF.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
left join _TipProdusContare KV on KV.IdTipProdus = P.IdTipProdus and KV.IdTipContare = -50002;
