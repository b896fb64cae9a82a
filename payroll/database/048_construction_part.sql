-- The construction facilities from 2023 cover the part of the monthly gross
-- up to CONSTR_PLAFON, the rest bearing the common rates and the income tax;
-- before, a gross above the ceiling lost them altogether.
-- docs/payroll-parameters.md names the legal source.
insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values
(61, 'Constructii: facilitatile doar pentru partea din venit pana la plafon (0/1)', 'CONSTR_PARTE_PLAFON', null, 1);

insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) values
(61, '2017-01-01 00:00:00.000', '2022-12-31 00:00:00.000', 0),
(61, '2023-01-01 00:00:00.000', null, 1);
