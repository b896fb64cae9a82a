-- The customs declaration's posting source: one row per line of each of
-- its invoices, keyed by the declaration, in lei at the declaration's rate:
-- the goods' net value (quantity x price after discounts), the customs duty
-- and commission on it, and the import VAT on the three together. (The
-- goods against the supplier are each invoice's own posting.)
create view _vw_C_Contare_D_DVI as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, D.Curs, F.IdDocument as IdFactura,
       F.NumarDocument as NumarFactura, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc, E.Cant,
       E.PretDoc, E.PretCuDisc, E.ProcTVA,
       coalesce(V.ProcTaxaVamala, 0) as ProcTaxaVamala, coalesce(V.ProcComisionVamal, 0) as ProcComisionVamal,
       E.CantDoc * E.PretCuDisc * D.Curs as Valoare,
       E.CantDoc * E.PretCuDisc * coalesce(V.ProcTaxaVamala, 0) * D.Curs / 100.0 as TaxaVamala,
       E.CantDoc * E.PretCuDisc * coalesce(V.ProcComisionVamal, 0) * D.Curs / 100.0 as ComisionVamal,
       E.ProcTVA * E.CantDoc * E.PretCuDisc * (100 + coalesce(V.ProcTaxaVamala, 0) + coalesce(V.ProcComisionVamal, 0))
           * D.Curs / 10000.0 as TVAVamal
from _Document D
inner join _DocumentXDocument X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument
inner join _Document F on F.IdSpatiu = X.IdSpatiuChild and F.IdDocument = X.IdDocumentChild
inner join _ElemDocument E on E.IdSpatiu = F.IdSpatiu and E.IdDocument = F.IdDocument
left join _ElemDocumentVamal V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument
where D.IdTipTran = -353;

-- The foreign invoices' posting source: the documents' own, and whether the
-- invoice belongs to a customs declaration (InDVI 1: its import VAT is owed
-- to customs and posted by the declaration, not to the supplier).
create view _vw_C_Contare_D_FacturaExtern as
select D.IdSpatiu, D.IdDocument, D.IdTipTran, D.IdPartener, D.IdValuta, D.DataDocument, D.NumarDocument,
       D.Numar, D.Descriere, D.Comentariu, D.ValDocument, E.IdElemDocument, E.IdProdus, E.IdGestiune, E.CantDoc,
       E.Cant, E.PretDoc, E.ProcTVA, V.Valoare, V.ValTVA, V.ValCost, V.ValAmanunt,
       case when exists (select 1 from _DocumentXDocument X inner join _Document N on N.IdSpatiu = X.IdSpatiu
                         and N.IdDocument = X.IdDocument
                         where X.IdSpatiuChild = D.IdSpatiu and X.IdDocumentChild = D.IdDocument and N.IdTipTran = -353)
            then 1 else 0 end as InDVI
from _Document D
inner join _ElemDocument E on E.IdSpatiu = D.IdSpatiu and E.IdDocument = D.IdDocument
left join _ElemDocumentValoare V on V.IdSpatiu = E.IdSpatiu and V.IdElemDocument = E.IdElemDocument;
