-- The supplier invoices' posting sources (the domestic and the foreign
-- invoice) read the product card's own accounts first: ContStoc is the
-- card's stock account, else the store's, else the product type's;
-- ContCheltuiala and ContVenit the card's expense and revenue accounts,
-- else the type's (ContCheltuialaTipProdus and ContVenitTipProdus stay the
-- type's). A foreign invoice's line is under reverse charge also when the
-- invoice's acquisition type is an intra-community service (code
-- 'SRV_UE'): the buyer owes its VAT and deducts it at once (4426 = 4427);
-- a line whose VAT code is an exempt one carries no VAT to post.
-- A foreign invoice's line with customs duty or commission that no customs
-- declaration clears (Vamal 1) is an import entered on the invoice: the
-- supplier is owed the goods' value only; the duty (TaxaVamala) and the
-- commission (ComisionVamal), in lei to the ban, raise the goods' cost and
-- with the import VAT are owed to customs (446).
drop view _vw_C_Contare_D_FacturaIntrare;
create view _vw_C_Contare_D_FacturaIntrare as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt, V.ValTVA as ValoareTVA,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       KV.SymbolCont as ContVenitTipProdus, coalesce(PS.SymbolCont, G.SymbolCont, KS.SymbolCont) as ContStoc,
       coalesce(PC.SymbolCont, KC.SymbolCont) as ContCheltuiala, coalesce(PV.SymbolCont, KV.SymbolCont) as ContVenit,
       EF.CodTVA,
       case when upper(substr(trim(coalesce(EF.CodTVA, '')), 1, 2)) = 'TI' then 1 else 0 end as TaxareInversa
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _ElemDocumentFactura EF on EF.IdSpatiu = E.IdSpatiu and EF.IdElemDocument = E.IdElemDocument
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _ProdusContare PS on PS.IdProdus = E.IdProdus and PS.IdTipContare = -50001
left join _ProdusContare PC on PC.IdProdus = E.IdProdus and PC.IdTipContare = -50000
left join _ProdusContare PV on PV.IdProdus = E.IdProdus and PV.IdTipContare = -50002
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
left join _TipProdusContare KV on KV.IdTipProdus = P.IdTipProdus and KV.IdTipContare = -50002;

drop view _vw_C_Contare_D_FacturaExtern;
create view _vw_C_Contare_D_FacturaExtern as
select S.*,
       case when S.InDVI = 1 then S.ValoareDoc else round(cast(S.ValoareDoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as Valoare,
       case when S.InDVI = 1 then S.ValTVADoc else round(cast(S.ValTVADoc * coalesce(S.Curs, 1) as numeric(18, 4)), 2) end as ValTVA,
       case when S.InDVI = 0 and (upper(substr(trim(coalesce(S.CodTVA, '')), 1, 2)) = 'TI'
                                  or upper(trim(coalesce(S.CodTipAchizitie, ''))) in ('ACH_150', 'SRV_UE'))
            then 1 else 0 end as TaxareInversa,
       case when S.InDVI = 0 and (S.ProcTaxaVamala <> 0 or S.ProcComisionVamal <> 0)
                 and upper(substr(trim(coalesce(S.CodTVA, '')), 1, 2)) <> 'TI'
                 and upper(trim(coalesce(S.CodTipAchizitie, ''))) not in ('ACH_150', 'SRV_UE')
            then 1 else 0 end as Vamal,
       case when S.InDVI = 0
            then round(cast(S.ValoareDoc * S.ProcTaxaVamala * coalesce(S.Curs, 1) / 100 as numeric(18, 4)), 2)
            else 0 end as TaxaVamala,
       case when S.InDVI = 0
            then round(cast(S.ValoareDoc * S.ProcComisionVamal * coalesce(S.Curs, 1) / 100 as numeric(18, 4)), 2)
            else 0 end as ComisionVamal
from (
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, D.Curs, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, EF.CodTVA, TU.Cod as CodTipAchizitie,
       coalesce(EV.ProcTaxaVamala, 0) as ProcTaxaVamala, coalesce(EV.ProcComisionVamal, 0) as ProcComisionVamal,
       V.Valoare as ValoareDoc, V.ValTVA as ValTVADoc, V.ValCost, V.ValAmanunt,
       case when exists (select 1 from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiu
                         and N.IdDocument = X.IdDocument
                         where X.IdSpatiuChild = D.IdSpatiu and X.IdDocumentChild = D.IdDocument and N.IdTipTran = -353)
            then 1 else 0 end as InDVI,
       case when coalesce(P.IsServici, 0) = 0 and coalesce(E.IsNotStock, 0) = 0 then 1 else 0 end as IsStoc,
       coalesce(P.IsServici, 0) as IsServici,
       G.SymbolCont as ContGestiune, KS.SymbolCont as ContStocTipProdus, KC.SymbolCont as ContCheltuialaTipProdus,
       coalesce(PS.SymbolCont, G.SymbolCont, KS.SymbolCont) as ContStoc,
       coalesce(PC.SymbolCont, KC.SymbolCont) as ContCheltuiala
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
left join _ElemDocumentFactura EF on EF.IdSpatiu = E.IdSpatiu and EF.IdElemDocument = E.IdElemDocument
left join _ElemDocumentVamal EV on EV.IdSpatiu = E.IdSpatiu and EV.IdElemDocument = E.IdElemDocument
left join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument
left join _ElemDictionar TU on TU.IdElemDic = FA.IdTipUE
left join _Produs P on P.IdProdus = E.IdProdus
left join _Gestiune G on G.IdGestiune = E.IdGestiune
left join _ProdusContare PS on PS.IdProdus = E.IdProdus and PS.IdTipContare = -50001
left join _ProdusContare PC on PC.IdProdus = E.IdProdus and PC.IdTipContare = -50000
left join _TipProdusContare KS on KS.IdTipProdus = P.IdTipProdus and KS.IdTipContare = -50001
left join _TipProdusContare KC on KC.IdTipProdus = P.IdTipProdus and KC.IdTipContare = -50000
) S;
