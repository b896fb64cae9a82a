-- Switches of the health contribution's (CASS) base, by period:
-- TM_CASS: the meal vouchers of the month join the CASS base;
-- CM_SCUTIRE_CASS: the medical-leave indemnity leaves the CASS base (the
-- pension contribution stays due on it).
-- docs/payroll-parameters.md names the legal source of each value.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(40, 'Tichete de masa: incluse in baza CASS (0/1)', 'TM_CASS', null, 1),
(41, 'Concediu medical: indemnizatia scutita de CASS (0/1)', 'CM_SCUTIRE_CASS', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(40, '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
(40, '2023-01-01 00:00:00.000', null, 1),
(41, '2017-01-01 00:00:00.000', '2017-12-31 00:00:00.000', 0),
(41, '2018-01-01 00:00:00.000', null, 1);

-- The settlement keeps each employee's CASS base beside the base of the
-- other contributions (the month's declaration reports it).
alter table _HR_LichidareAngajat add column BazaCASS numeric(18,4) not null default 0;
