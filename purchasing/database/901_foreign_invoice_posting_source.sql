-- The foreign invoices' posting source in lei: a foreign invoice typed on
-- its own screen keeps its lines in its currency, so a line's value and VAT
-- are taken at the invoice's rate, to the ban, line by line; the invoices of
-- a customs declaration have their lines rewritten in lei by it and are
-- taken as they are. Like the other stock documents' sources it also says
-- what a line is for the books (IsStoc, IsServici and the store's and the
-- product type's accounts), so that a service bought abroad goes to its
-- expense account and goods to their stock account.
drop view _vw_C_Contare_D_FacturaExtern;
create view _vw_C_Contare_D_FacturaExtern as
select S.*,
       case when S.InDVI = 1 then S.ValoareDoc else round(cast(S.ValoareDoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as Valoare,
       case when S.InDVI = 1 then S.ValTVADoc else round(cast(S.ValTVADoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as ValTVA
from (
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, D.Curs, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA,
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
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
) S;
