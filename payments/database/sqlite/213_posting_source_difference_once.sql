-- The posting source of payments and collections works out a document's
-- exchange difference once. Its three columns (positive, negative, value
-- without it) each named the difference twice, and SQLite folded the inner
-- select into them: the two sums over the allocations ran six times a
-- document (a confirmation of 10,000 payments read its source in 290 ms,
-- against 5 ms for the same rows without those columns). Grouped by its
-- key, the inner select keeps its one row a document, is no longer folded,
-- and a read by document or by range still goes through that key.
-- PostgreSQL keeps the view as it was: there its confirmations are within
-- their target with it, and the grouped form has not been proven there
-- (a run after allocations deleted from the allocation tables planned the
-- sums by scans).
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
    group by F.IdSpatiu, F.IdDocumentFinanciar
) S;
