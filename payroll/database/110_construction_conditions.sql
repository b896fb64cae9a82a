-- The construction facilities by the conditions of their period, each a
-- dated row. docs/payroll-parameters.md names the act and article of each.

-- 1 January - 21 July 2019: the facilities held for a monthly gross income
-- from salaries between 3,000 and 30,000 lei inclusive (OUG 114/2018,
-- Codul fiscal art. 60 pct. 5 as first worded); a gross under 3,000 bears
-- the common rates. From 22 July 2019 the condition is on the base salary
-- instead (CONSTR_SALARIU_MIN); 0: no such condition.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Constructii: venitul brut lunar cel putin (lei; 0: fara conditie)', 'CONSTR_VENIT_MIN', null, 1);
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_VENIT_MIN' and IdFG is null),
 '2017-01-01 00:00:00.000', '2018-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_VENIT_MIN' and IdFG is null),
 '2019-01-01 00:00:00.000', '2019-07-21 00:00:00.000', 3000),
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_VENIT_MIN' and IdFG is null),
 '2019-07-22 00:00:00.000', null, 0);

-- From 2023 the base salary the facilities ask for is the sector's
-- guaranteed minimum, 4,000 lei for a full-time month (OUG 168/2022
-- amending OUG 114/2018 art. 71; Codul fiscal art. 60 pct. 5 as worded by
-- OG 16/2022). A later amount of the sector is a new row.
update _HR_ParametruValoare set Valoare = 4000
where IdParametru = (select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null)
  and DeLa = '2023-01-01 00:00:00.000';
