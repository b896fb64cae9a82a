-- The settlement by the law of its month: the CAS base of a medical-leave
-- indemnity in 2017 and the base salary the construction facilities ask
-- for. docs/payroll-parameters.md names the act and article of each.
-- The new system parameters take the next free id from 600 on, below the
-- firms' own (those count from 1000) and clear of the ids earlier scripts
-- wrote out.

-- 2017: the CAS of a month with medical leave is not due on the indemnity
-- but on 35 % of the average gross salary, in proportion to the leave's
-- work days among the month's; 0 from 2018, when CAS is due on the
-- indemnity itself (OUG 79/2017, OUG 3/2018).
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Concediu medical: baza CAS, % din castigul salarial mediu brut (0: indemnizatia)', 'CM_CAS_BAZA_PROCENT', null, 1);
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'CM_CAS_BAZA_PROCENT' and IdFG is null),
 '2017-01-01 00:00:00.000', '2017-12-31 00:00:00.000', 35),
((select IdParametru from _HR_Parametru where Cod = 'CM_CAS_BAZA_PROCENT' and IdFG is null),
 '2018-01-01 00:00:00.000', null, 0);

-- The average gross salary of the social-insurance budget: 2,681 lei until
-- the 2017 budget (the value January's CAS ceiling was set on), 3,131 lei
-- by the 2017 budget law.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Castigul salarial mediu brut (lei)', 'CASTIG_MEDIU_BRUT', null, 1);
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'CASTIG_MEDIU_BRUT' and IdFG is null),
 '2017-01-01 00:00:00.000', '2017-01-31 00:00:00.000', 2681),
((select IdParametru from _HR_Parametru where Cod = 'CASTIG_MEDIU_BRUT' and IdFG is null),
 '2017-02-01 00:00:00.000', '2017-12-31 00:00:00.000', 3131);

-- Construction from 22 July 2019 to 2022: the facilities only for a base
-- salary of at least 3,000 lei for a full-time month (OUG 43/2019); 0: no
-- such condition.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Constructii: salariul de baza cel putin (lei, norma intreaga)', 'CONSTR_SALARIU_MIN', null, 1);
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null),
 '2017-01-01 00:00:00.000', '2019-07-21 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null),
 '2019-07-22 00:00:00.000', '2022-12-31 00:00:00.000', 3000),
((select IdParametru from _HR_Parametru where Cod = 'CONSTR_SALARIU_MIN' and IdFG is null),
 '2023-01-01 00:00:00.000', null, 0);

-- What a contract's row stands in for its medical-leave indemnity in the
-- CAS base (2017), so that "Calculeaza dari" computes as the settlement did.
alter table _HR_LichidareG add column CMBazaCAS numeric(18,4) not null default 0;
-- The base the employee's CAS was computed on (the contributions' base up
-- to the month's ceiling, with the 2017 medical-leave share), which the
-- month's declaration gives with the CAS; 0 on rows written before it.
alter table _HR_LichidareAngajat add column BazaCAS numeric(18,4) not null default 0;
