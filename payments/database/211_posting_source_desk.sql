-- The posting source of payments and collections tells a document paid
-- from a cash desk (PrinCasa 1): a kind paid either from a bank account or
-- from a desk posts its money on the desk's account then.
drop view _vw_C_Contare_DF_PlataIncasare;

create view _vw_C_Contare_DF_PlataIncasare as
select S.IdSpatiu, S.IdDocument, S.IdTipDocument, S.IdPartener, S.IdValuta, S.DataDocument, S.NumarDocument, S.Numar,
       S.Sens, S.ValDocument, S.Curs, S.IsAvans, S.Comentariu, S.ValoareLei,
       case when S.Dif > 0 then S.Dif else 0 end as DifPozitiva,
       case when S.Dif < 0 then -S.Dif else 0 end as DifNegativa,
       S.ValoareLei - case when S.Dif > 0 then S.Dif else 0 end as ValoareFaraDif,
       case when exists (select 1 from _DocumentCasa C where C.IdSpatiu = S.IdSpatiu and C.IdDocumentFinanciar = S.IdDocument)
            then 1 else 0 end as PrinCasa
from (
    select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
           F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
           F.Comment as Comentariu, F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
           coalesce((select sum(A.Valoare * (coalesce(F.Curs, 1) - coalesce(D.Curs, 1))) from _DocPlataXFactIn A
                     inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
                     where A.IdSpatiu = F.IdSpatiu and A.IdDocumentFinanciar = F.IdDocumentFinanciar
                       and coalesce(F.IdValuta, 0) = coalesce(D.IdValuta, 0)), 0)
         + coalesce((select sum(A.Valoare * (coalesce(F.Curs, 1) - coalesce(D.Curs, 1))) from _DocIncasareXFactOut A
                     inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
                     where A.IdSpatiu = F.IdSpatiu and A.IdDocumentFinanciar = F.IdDocumentFinanciar
                       and coalesce(F.IdValuta, 0) = coalesce(D.IdValuta, 0)), 0) as Dif
    from _DocumentFinanciar F
) S;
