-- A foreign invoice's VAT under reverse charge (services bought abroad,
-- goods from another member state) is owed by the buyer and deducted at
-- once, not paid to the supplier: the invoice's totals leave it out of
-- ValDePlata when the line's VAT code begins with "TI" or the invoice's
-- acquisition type (dictionary -702) has the code 'ACH_150'. The posting
-- source says so per line, TaxareInversa 1, so that a template posts that
-- VAT 4426 = 4427 and only the rest 4426 = 401. A line of an invoice
-- cleared by a customs declaration is never reverse charge here (its VAT
-- is the declaration's).
drop view _vw_C_Contare_D_FacturaExtern;
create view _vw_C_Contare_D_FacturaExtern as
select S.*,
       case when S.InDVI = 1 then S.ValoareDoc else round(cast(S.ValoareDoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as Valoare,
       case when S.InDVI = 1 then S.ValTVADoc else round(cast(S.ValTVADoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as ValTVA,
       case when S.InDVI = 0 and (upper(substr(trim(coalesce(S.CodTVA, '')), 1, 2)) = 'TI'
                                  or upper(trim(coalesce(S.CodTipAchizitie, ''))) = 'ACH_150')
            then 1 else 0 end as TaxareInversa
from (
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, D.Curs, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, EF.CodTVA, TU.Cod as CodTipAchizitie,
       V.Valoare as ValoareDoc, V.ValTVA as ValTVADoc, V.ValCost, V.ValAmanunt,
       case when exists (select 1 from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiu
                         and N.IdDocument = X.IdDocument
                         where X.IdSpatiuChild = D.IdSpatiu and X.IdDocumentChild = D.IdDocument and N.IdTipTran = -353)
            then 1 else 0 end as InDVI,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       coalesce(G.SymbolCont, KS.SymbolCont) as ContStoc
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _ElemDocumentFactura EF on EF.IdSpatiu = E.IdSpatiu and EF.IdElemDocument = E.IdElemDocument
left join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument
left join _ElemDictionar TU on TU.IdElemDic = FA.IdTipUE
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
) S;
