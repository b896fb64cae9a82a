-- The posting source of payments and collections works out a document's
-- exchange difference once on PostgreSQL too. The planner folded the inner
-- select into the outer one, so each of the three columns that name the
-- difference (positive, negative, value without it) ran the two sums over
-- the allocations twice: twelve sums for each document posted. The sums are
-- now lateral reads of their own, one row each a document, which the
-- planner does not fold; a read by document still starts from the
-- document's key. The columns and their values are those of 097; SQLite,
-- which has no lateral reads, groups the inner select by its key instead.
drop view _vw_C_Contare_DF_PlataIncasare;

create view _vw_C_Contare_DF_PlataIncasare as
select S.IdSpatiu, S.IdDocument, S.IdTipDocument, S.IdPartener, S.IdValuta, S.DataDocument, S.NumarDocument, S.Numar,
       S.Sens, S.ValDocument, S.Curs, S.IsAvans, S.Comentariu, S.ValoareLei,
       case when S.Dif > 0 then S.Dif else 0 end as DifPozitiva,
       case when S.Dif < 0 then -S.Dif else 0 end as DifNegativa,
       S.ValoareLei - case when S.Dif > 0 then S.Dif else 0 end as ValoareFaraDif,
       case when exists (select 1 from _DocumentCasa C where C.IdSpatiu = S.IdSpatiu and C.IdDocumentFinanciar = S.IdDocument)
            then 1 else 0 end as PrinCasa,
       (select CB.SymbolCont from _DocumentBanca B inner join _ContBanca CB on CB.IdContBanca = B.IdContBancaProprie
        where B.IdSpatiu = S.IdSpatiu and B.IdDocumentFinanciar = S.IdDocument) as ContBanca,
       (select K.SymbolCont from _DocumentCasa DC inner join _Casa K on K.IdCasa = DC.IdCasa
        where DC.IdSpatiu = S.IdSpatiu and DC.IdDocumentFinanciar = S.IdDocument) as ContCasa
from (
    select F.IdSpatiu, F.IdDocumentFinanciar as IdDocument, F.IdTipDocument, F.IdPartener, F.IdValuta,
           F.Data as DataDocument, F.Numar as NumarDocument, F.Numar, F.Sens, F.ValDocument, F.Curs, F.IsAvans,
           F.Comment as Comentariu, F.ValDocument * coalesce(F.Curs, 1) as ValoareLei,
           coalesce(P.Dif, 0) + coalesce(I.Dif, 0) as Dif
    from _DocumentFinanciar F
    cross join lateral (select sum(case when F.IdValuta is null or D.IdValuta is null or F.IdValuta = D.IdValuta
                                         then A.Valoare * coalesce(F.Curs, 1)
                                         when coalesce(A.EchivalentValuta, 0) <> 0 then A.EchivalentValuta * coalesce(F.Curs, 1)
                                         else A.Valoare * coalesce(F.CursValutarAlocare, 1) end
                                    - A.Valoare * coalesce(D.Curs, 1)) as Dif
                        from _DocPlataXFactIn A
                        inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
                        where A.IdSpatiu = F.IdSpatiu and A.IdDocumentFinanciar = F.IdDocumentFinanciar) P
    cross join lateral (select sum(case when F.IdValuta is null or D.IdValuta is null or F.IdValuta = D.IdValuta
                                         then A.Valoare * coalesce(F.Curs, 1)
                                         when coalesce(A.EchivalentValuta, 0) <> 0 then A.EchivalentValuta * coalesce(F.Curs, 1)
                                         else A.Valoare * coalesce(F.CursValutarAlocare, 1) end
                                    - A.Valoare * coalesce(D.Curs, 1)) as Dif
                        from _DocIncasareXFactOut A
                        inner join _Document D on D.IdSpatiu = A.IdSpatiu and D.IdDocument = A.IdDocument
                        where A.IdSpatiu = F.IdSpatiu and A.IdDocumentFinanciar = F.IdDocumentFinanciar) I
) S;
