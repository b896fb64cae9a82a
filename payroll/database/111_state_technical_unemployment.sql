-- Technical unemployment borne by the unemployment insurance budget in the
-- states of emergency and alert of 2020-2021 (OUG 30/2020 art. XI and the
-- acts that prolonged it): a leave kind of its own, the hours of the
-- timesheet it covers and the part of the settlement's indemnity the budget
-- bears. docs/payroll-month.md says how each is used.
insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Cod) values
(-522005, 'Somaj tehnic suportat din bugetul asigurarilor pentru somaj (OUG 30/2020)', -522, 1, 'STB');

-- The indemnity the budget bears: this % of the base salary, and at most
-- this % of the average gross salary of the year's social-insurance budget
-- law, for a whole month of suspension (0: the budget bears none).
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
((select coalesce(max(IdParametru), 599) + 1 from _HR_Parametru where IdParametru >= 600 and IdParametru < 1000),
 'Somaj tehnic din bugetul asigurarilor pentru somaj: % din salariul de baza, plafon % din castigul mediu brut',
 'SOMAJ_TEHNIC_BUGET_PROCENT', null, 1);
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'SOMAJ_TEHNIC_BUGET_PROCENT' and IdFG is null),
 '2017-01-01 00:00:00.000', '2020-03-15 00:00:00.000', 0),
((select IdParametru from _HR_Parametru where Cod = 'SOMAJ_TEHNIC_BUGET_PROCENT' and IdFG is null),
 '2020-03-16 00:00:00.000', '2021-12-31 00:00:00.000', 75),
((select IdParametru from _HR_Parametru where Cod = 'SOMAJ_TEHNIC_BUGET_PROCENT' and IdFG is null),
 '2022-01-01 00:00:00.000', null, 0);

-- The average gross salary the ceiling is on: 5,429 lei (Legea 6/2020, the
-- social-insurance budget of 2020), 5,380 lei (Legea 16/2021, of 2021).
insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
((select IdParametru from _HR_Parametru where Cod = 'CASTIG_MEDIU_BRUT' and IdFG is null),
 '2020-01-01 00:00:00.000', '2020-12-31 00:00:00.000', 5429),
((select IdParametru from _HR_Parametru where Cod = 'CASTIG_MEDIU_BRUT' and IdFG is null),
 '2021-01-01 00:00:00.000', '2021-12-31 00:00:00.000', 5380);

alter table _HR_Pontaj add column OreSomajTehnicBuget integer not null default 0;
alter table _HR_LichidareG add column SomajTehnicBuget numeric(18,4) not null default 0;
