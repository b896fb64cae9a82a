-- The posting source of payments and collections reads one document's
-- exchange difference through the allocation tables' keys: the grouped
-- join it replaces summed every allocation of every document for each
-- document posted (SQLite does not narrow a grouped join to the row asked
-- for), so that posting got slower with every document confirmed before.
drop view _vw_C_Contare_DF_PlataIncasare;

create view _vw_C_Contare_DF_PlataIncasare as
select S.IdSpatiu, S.IdDocument, S.IdTipDocument, S.IdPartener, S.IdValuta, S.DataDocument, S.NumarDocument, S.Numar,
       S.Sens, S.ValDocument, S.Curs, S.IsAvans, S.Comentariu, S.ValoareLei,
       case when S.Dif > 0 then S.Dif else 0 end as DifPozitiva,
       case when S.Dif < 0 then -S.Dif else 0 end as DifNegativa,
       S.ValoareLei - case when S.Dif > 0 then S.Dif else 0 end as ValoareFaraDif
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
