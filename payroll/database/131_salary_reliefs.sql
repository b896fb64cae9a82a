-- The reliefs of the law of each month, each a dated row; the act and
-- article of every row are in docs/payroll-parameters.md.

-- The meal vouchers joined the CASS base with the income of January 2024
-- (Legea 296/2023, Codul fiscal art. 157 alin. (1)), not of January 2023.
update _HR_ParametruValoare set PanaLa = '2023-12-31 00:00:00.000'
where IdParametru = (select IdParametru from _HR_Parametru where Cod = 'TM_CASS' and IdFG is null)
  and DeLa = '2017-01-01 00:00:00.000' and Valoare = 0;
update _HR_ParametruValoare set DeLa = '2024-01-01 00:00:00.000'
where IdParametru = (select IdParametru from _HR_Parametru where Cod = 'TM_CASS' and IdFG is null)
  and DeLa = '2023-01-01 00:00:00.000' and Valoare = 1;

-- What marks an employee for a relief: the job's field on the contract
-- (software creation, agriculture and food industry; construction has its
-- mark since 044_construction_contracts.sql) and a severe or pronounced
-- disability on the employee.
alter table _HR_AngajatContract add column IsIT smallint not null default 0;
alter table _HR_AngajatContract add column IsAgroalimentar smallint not null default 0;
alter table _HR_Angajat add column IsHandicapGrav smallint not null default 0;

insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'IT: scutire de impozit (0/1)', 'IT_SCUTIRE_IMPOZIT', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'IT: venitul brut lunar pana la care se aplica scutirea (lei; 0: fara plafon)', 'IT_PLAFON', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'IT: scutirea pe partea de venit pana la plafon (1) sau doar pentru venitul sub plafon (0)', 'IT_PARTE_PLAFON', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: scutire de impozit (0/1)', 'AGRI_SCUTIRE_IMPOZIT', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: CAS angajat (%; 0: fara facilitati)', 'AGRI_CAS', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: scutire de CASS (0/1)', 'AGRI_SCUTIRE_CASS', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: CAM (%)', 'AGRI_CAM', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: plafonul venitului brut cu facilitati (lei)', 'AGRI_PLAFON', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: facilitati pe partea de venit pana la plafon (0/1)', 'AGRI_PARTE_PLAFON', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Agricultura/ind. alimentara: salariul de baza cel putin (lei, norma intreaga; 0: fara conditie)', 'AGRI_SALARIU_MIN', null, 1);
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Handicap grav sau accentuat: scutire de impozit (0/1)', 'HANDICAP_SCUTIRE_IMPOZIT', null, 1);

-- Software creation (Codul fiscal art. 60 pct. 2): no income tax, without
-- a ceiling to 2022; the part of the gross up to 10,000 lei from 2023 (OG
-- 16/2022); from the income of November 2023 only a gross of at most
-- 10,000 lei, a higher one taxed whole (Legea 296/2023); none from 2025
-- (OUG 156/2024).
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'IT_SCUTIRE_IMPOZIT' and IdFG is null), '2017-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 1),
((select IdParametru from _HR_Parametru where Cod = 'IT_SCUTIRE_IMPOZIT' and IdFG is null), '2025-01-01 00:00:00.000', null, 0),
((select IdParametru from _HR_Parametru where Cod = 'IT_PLAFON' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'IT_PLAFON' and IdFG is null), '2023-01-01 00:00:00.000', null, 10000),
((select IdParametru from _HR_Parametru where Cod = 'IT_PARTE_PLAFON' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'IT_PARTE_PLAFON' and IdFG is null), '2023-01-01 00:00:00.000', '2023-10-31 00:00:00.000', 1),
((select IdParametru from _HR_Parametru where Cod = 'IT_PARTE_PLAFON' and IdFG is null), '2023-11-01 00:00:00.000', null, 0);

-- Agriculture and the food industry (Codul fiscal art. 60 pct. 7, art.
-- 138^2, art. 154 alin. (1) lit. b^1), art. 220^6, OG 16/2022): from 2023
-- the part of the gross up to 10,000 lei without income tax, at a CAS of
-- 21.25 %, without CASS and at a CAM of 0.3375 %; the CASS due from 2024
-- (Legea 296/2023); none from 2025 (OUG 156/2024).
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_IMPOZIT' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_IMPOZIT' and IdFG is null), '2023-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 1),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_IMPOZIT' and IdFG is null), '2025-01-01 00:00:00.000', null, 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAS' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAS' and IdFG is null), '2023-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 21.25),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAS' and IdFG is null), '2025-01-01 00:00:00.000', null, 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_CASS' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_CASS' and IdFG is null), '2023-01-01 00:00:00.000', '2023-12-31 00:00:00.000', 1),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SCUTIRE_CASS' and IdFG is null), '2024-01-01 00:00:00.000', null, 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAM' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAM' and IdFG is null), '2023-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 0.3375),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_CAM' and IdFG is null), '2025-01-01 00:00:00.000', null, 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_PLAFON' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_PLAFON' and IdFG is null), '2023-01-01 00:00:00.000', null, 10000),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_PARTE_PLAFON' and IdFG is null), '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_PARTE_PLAFON' and IdFG is null), '2023-01-01 00:00:00.000', null, 1),
((select IdParametru from _HR_Parametru where Cod = 'AGRI_SALARIU_MIN' and IdFG is null), '2017-01-01 00:00:00.000', null, 0);

-- A severe or pronounced disability (Codul fiscal art. 60 pct. 1 lit. a)):
-- no income tax, in every year the program covers.
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'HANDICAP_SCUTIRE_IMPOZIT' and IdFG is null), '2017-01-01 00:00:00.000', null, 1);
