-- The construction sector's guaranteed minimum from 1 January 2024: 4,582
-- lei for a full-time month (OUG 115/2023, amending OUG 114/2018 art. 71),
-- the base salary the facilities ask for in 2024 (Codul fiscal art. 60
-- pct. 5 as worded by OG 16/2022). The 2023 row of 4,000 lei ends with
-- 2023. A company that typed a row of its own from 2024 keeps it.
update _HR_ParametruValoare set PanaLa = '2023-12-31 00:00:00.000'
where IdParametru = (select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null)
  and DeLa = '2023-01-01 00:00:00.000' and PanaLa is null
  and not exists (select 1 from _HR_ParametruValoare V
                  where V.IdParametru = (select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null)
                    and V.DeLa >= '2024-01-01 00:00:00.000');
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare)
select P.IdParametru, '2024-01-01 00:00:00.000', null, 4582 from _HR_Parametru P
where P.Cod = 'CONSTR_SALARIU_MIN' and P.IdFG is null
  and not exists (select 1 from _HR_ParametruValoare V where V.IdParametru = P.IdParametru
                  and V.DeLa >= '2024-01-01 00:00:00.000');
